#include "output_text.h"

namespace tessarine {

bool LineGoesFirst(std::string_view text, std::string_view lineBreak) {
    return text.empty() || text.ends_with(lineBreak);
}

void OutputText::AppendLine(std::string_view line) {
    // A text the user left without its final break gets the break first, so the
    // new line starts a line of its own and the text ends without a break.
    if (LineGoesFirst(bytes_)) {
        bytes_.append(line).append(kLineBreak);
    } else {
        bytes_.append(kLineBreak).append(line);
    }
}

}  // namespace tessarine
