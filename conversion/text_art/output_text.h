#pragma once
// The output text: one byte string in the narrow code page, lines separated
// by CR LF, to which Generate appends one line per grid row.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarine {

// Where Generate's lines go: the output text here, the window's text pane there.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
    // Told once before the lines come: how many there will be and the fewest
    // bytes each will hold, so that a sink can make room for all of them at once.
    virtual void ExpectLines(std::int64_t /*count*/, std::uint64_t /*leastBytesEach*/) {}
};

inline constexpr std::string_view kLineBreak = "\r\n";

// The append rule: a text that is empty or ends with the line break gets the
// line then the break; any other text gets the break then the line.
bool LineGoesFirst(std::string_view text, std::string_view lineBreak = kLineBreak);

// The text with its line break: CR LF, or "\n" for the converter's --lf.
class OutputText final : public LineSink {
public:
    explicit OutputText(std::string_view lineBreak = kLineBreak) : lineBreak_(lineBreak) {}

    void AppendLine(std::string_view line) override;
    // Reserves the text those lines will need at least, unless that is more than
    // a string can hold (the appends then fail as they would have).
    void ExpectLines(std::int64_t count, std::uint64_t leastBytesEach) override;
    const std::string& Bytes() const noexcept { return bytes_; }
    void SetBytes(std::string bytes) { bytes_ = std::move(bytes); }  // the user's edits

private:
    std::string lineBreak_;
    std::string bytes_;
};

}  // namespace tessarine
