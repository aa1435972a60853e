#pragma once
// The output text: one byte string in the narrow code page, lines separated
// by CR LF, to which Generate appends one line per grid row.

#include <string>
#include <string_view>

namespace tessarine {

// Where Generate's lines go: the output text here, the window's text pane there.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
};

inline constexpr std::string_view kLineBreak = "\r\n";

// The append rule: a text that is empty or ends with the line break gets the
// line then the break; any other text gets the break then the line.
bool LineGoesFirst(std::string_view text, std::string_view lineBreak = kLineBreak);

class OutputText final : public LineSink {
public:
    void AppendLine(std::string_view line) override;
    const std::string& Bytes() const noexcept { return bytes_; }
    void SetBytes(std::string bytes) { bytes_ = std::move(bytes); }  // the user's edits

private:
    std::string bytes_;
};

}  // namespace tessarine
