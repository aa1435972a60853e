#pragma once
// Text in the locale's codeset: the glyphs written in it, and --ramp's
// characters read from it.

#include "conversion/text_art/glyph_set.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::cli {

// nl_langinfo(CODESET) of the current locale.
std::string LocaleCodeset();

// The glyphs of `set` by dot pattern in `codeset`: UTF-8 for UTF-8 and for the
// C/POSIX locale's ASCII (which holds no glyph at all, and whose terminals are
// nearly always UTF-8 today), else converted by iconv. nullopt when the codeset
// cannot hold every one of them.
std::optional<std::vector<std::string>> GlyphTextsIn(GlyphSet set, const std::string& codeset);

// `utf8` in `codeset` as the glyphs are written: unchanged in UTF-8 and the
// C/POSIX locale's ASCII, else converted by iconv. nullopt when the codeset
// cannot hold all of it.
std::optional<std::string> TextIn(const std::string& utf8, const std::string& codeset);

// `text` cut into its characters as the current locale reads them (as UTF-8 in
// the C/POSIX locale, `codeset` ASCII); nullopt for bytes it cannot read.
std::optional<std::vector<std::string>> SplitCharacters(std::string_view text, const std::string& codeset);

}  // namespace tessarine::cli
