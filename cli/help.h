#pragma once
// --help: the usage text, with the sample picture drawn in every mode.

#include <string>

namespace tessarine::cli {

// The usage text in UTF-8.
std::string UsageText();

// The usage text as --help writes it in a locale of `codeset`: in that codeset,
// as the glyphs are written (UTF-8 in the C/POSIX locale). Where the codeset
// cannot hold the sample picture's glyphs, a line saying they need a UTF-8
// locale stands in their place, rather than bytes that would show as garbage.
std::string UsageTextIn(const std::string& codeset);

}  // namespace tessarine::cli
