#pragma once
// Characters that draw a small grid of dots: each cell of the text becomes one
// character whose inked dots follow the picture. Dot (column, row) of a
// character is bit row x columns + column of its pattern, set for ink.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine {

enum class GlyphSet {
    Strings,     // no dots: the two strings, a cell each
    Braille,     // U+2800-U+28FF, 2 x 4
    Sextants,    // U+1FB00-U+1FB3B with the blank, the left and right halves and the full block, 2 x 3
    Quadrants,   // U+2596-U+259F with the blank, the halves and the full block, 2 x 2
    Halves,      // the blank, the upper and lower half blocks and the full block, 1 x 2
};

struct DotLayout {
    int columns;
    int rows;
    int Dots() const noexcept { return columns * rows; }
};

// 1 x 1 for Strings: one unit a cell.
DotLayout DotsOf(GlyphSet set) noexcept;

// The character with exactly the inked dots `pattern` (below 2^Dots()).
char32_t GlyphFor(GlyphSet set, std::uint32_t pattern) noexcept;

// The character's UTF-8 bytes.
std::string Utf8(char32_t c);

// "braille", "sextants", "quadrants", "halves", "strings".
std::optional<GlyphSet> ParseGlyphSet(std::string_view name);

}  // namespace tessarine
