#include "step_parser.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

#include <cstddef>
#include <limits>
#include <optional>

namespace tessarine {
namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of the hexadecimal prefix at the start of `s`, or 0 when there is none.
// "0x" is checked before the single "x": a lone "0" is a decimal number.
std::size_t hexPrefixLength(std::string_view s) {
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 2;
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) return 1;
    return 0;
}

// One or more hexadecimal digits and nothing else. Leading zeros are free; at
// most eight significant digits, and the 32 bits they make are read as signed.
std::optional<std::int32_t> parseHexDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0) return std::nullopt;
        if (significant == 0 && d == 0) continue;
        if (++significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(value);
}

// An optional sign directly followed by one or more decimal digits and nothing
// else; leading zeros do not make the number octal.
std::optional<std::int32_t> parseDecimal(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // Accumulated as a magnitude in 64 bits, so -2147483648 needs no special case.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::int32_t ParseStep(std::string_view text) {
    std::string_view s = text;
    // Only the space character counts as a leading blank; a tab is an error.
    const std::size_t first = s.find_first_not_of(' ');
    s.remove_prefix(first == std::string_view::npos ? s.size() : first);

    std::optional<std::int32_t> value;
    if (const std::size_t prefix = hexPrefixLength(s); prefix != 0) {
        value = parseHexDigits(s.substr(prefix));
    } else {
        value = parseDecimal(s);
    }
    if (!value) throw Error(messages::Format(messages::kInvalidInteger, text));
    return *value;
}

}  // namespace tessarine
