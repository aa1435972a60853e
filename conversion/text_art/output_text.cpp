#include "output_text.h"

namespace tessarine {

bool LineGoesFirst(std::string_view text, std::string_view lineBreak) {
    return text.empty() || text.ends_with(lineBreak);
}

void OutputText::AppendLine(std::string_view line) {
    // A text the user left without its final break gets the break first, so the
    // new line starts a line of its own and the text ends without a break.
    if (LineGoesFirst(bytes_, lineBreak_)) {
        bytes_.append(line).append(lineBreak_);
    } else {
        bytes_.append(lineBreak_).append(line);
    }
}

void OutputText::ExpectLines(std::int64_t count, std::uint64_t leastBytesEach) {
    // Every line brings one break, before or after it. Growing by doubling
    // instead would copy the text about once more and touch twice its pages.
    if (count <= 0) return;
    const std::uint64_t room = bytes_.max_size() - bytes_.size();
    const std::uint64_t each = leastBytesEach + lineBreak_.size();
    if (each < leastBytesEach || each > room / static_cast<std::uint64_t>(count)) return;
    bytes_.reserve(bytes_.size() + static_cast<std::size_t>(each * static_cast<std::uint64_t>(count)));
}

}  // namespace tessarine
