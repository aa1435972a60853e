/*
 * Fills a message pattern's placeholder with its argument, as "Cannot create file %s" becomes that
 * sentence ending in the file name.
 */
#include "messages.h"

namespace tessarine::messages {

std::string Format(std::string_view pattern, std::string_view argument) {
    const auto at = pattern.find("%s");
    // Without a "%s" the pattern comes back unchanged and the argument is dropped; any "%s" after
    // the first stays as written.
    if (at == std::string_view::npos) return std::string(pattern);
    std::string text;
    text.reserve(pattern.size() + argument.size());
    text.append(pattern.substr(0, at)).append(argument).append(pattern.substr(at + 2));
    return text;
}

}  // namespace tessarine::messages
