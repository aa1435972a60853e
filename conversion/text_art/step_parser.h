#pragma once

#include <cstdint>
#include <string_view>

namespace tessarine {

// A sampling step as the step edits hold it: leading blanks, then decimal with
// an optional sign, or hexadecimal after "$", "x", "X", "0x" or "0X" (at most
// eight significant digits, read as a signed 32-bit pattern). Anything else
// throws Error "'<text>' is not a valid integer value" with the text as given.
std::int32_t ParseStep(std::string_view text);

}  // namespace tessarine
