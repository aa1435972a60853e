/*
 * Builds file-naming errors that keep their pattern and raw name, and adds a report's closing full
 * stop.
 */
#include "errors.h"

#include "messages.h"

namespace tessarine {

Error Error::NamingFile(std::string_view pattern, std::string_view name) {
    Error error(messages::Format(pattern, name));
    error.pattern_ = pattern;
    error.fileName_ = name;
    return error;
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // "Disk full" ends in 'l' (0x6C), above '.' (0x2E), so it becomes "Disk full."
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text.push_back('.');
    return text;
}

}  // namespace tessarine
