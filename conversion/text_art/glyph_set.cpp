#include "glyph_set.h"

#include <array>

namespace tessarine {

namespace {

constexpr char32_t kSpace = U' ';
constexpr char32_t kFullBlock = U'\u2588';
constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';
constexpr char32_t kLeftHalf = U'\u258C';
constexpr char32_t kRightHalf = U'\u2590';

// Braille numbers its dots down the left column (1, 2, 3), then down the right
// (4, 5, 6), then the bottom row (7 left, 8 right); dot n is bit n - 1 of the
// offset from U+2800.
constexpr std::array<int, 8> kBrailleBit = {0, 3, 1, 4, 2, 5, 6, 7};   // by row x 2 + column

// The quadrant characters have no order of their own: by pattern (bit 0 upper
// left, 1 upper right, 2 lower left, 3 lower right).
constexpr std::array<char32_t, 16> kQuadrants = {
    kSpace,     U'\u2598', U'\u259D', kUpperHalf, U'\u2596', kLeftHalf, U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', kRightHalf, U'\u259C', kLowerHalf, U'\u2599', U'\u259F', kFullBlock,
};

// The sextants are in pattern order (bit 0 upper left ... bit 5 lower right),
// leaving out the four patterns older characters already draw.
char32_t sextant(std::uint32_t pattern) noexcept {
    switch (pattern) {
    case 0: return kSpace;
    case 0b010101: return kLeftHalf;
    case 0b101010: return kRightHalf;
    case 0b111111: return kFullBlock;
    default: break;
    }
    const std::uint32_t skipped = (pattern > 0b010101 ? 1 : 0) + (pattern > 0b101010 ? 1 : 0);
    return static_cast<char32_t>(0x1FB00 + pattern - 1 - skipped);
}

}  // namespace

DotLayout DotsOf(GlyphSet set) noexcept {
    switch (set) {
    case GlyphSet::Braille: return {2, 4};
    case GlyphSet::Sextants: return {2, 3};
    case GlyphSet::Quadrants: return {2, 2};
    case GlyphSet::Halves: return {1, 2};
    case GlyphSet::Strings: break;
    }
    return {1, 1};
}

char32_t GlyphFor(GlyphSet set, std::uint32_t pattern) noexcept {
    switch (set) {
    case GlyphSet::Braille: {
        std::uint32_t offset = 0;
        for (int dot = 0; dot < 8; ++dot)
            if (pattern & (1u << dot)) offset |= 1u << kBrailleBit[static_cast<std::size_t>(dot)];
        return static_cast<char32_t>(0x2800 + offset);
    }
    case GlyphSet::Sextants: return sextant(pattern & 0x3F);
    case GlyphSet::Quadrants: return kQuadrants[pattern & 0xF];
    case GlyphSet::Halves: return std::array<char32_t, 4>{kSpace, kUpperHalf, kLowerHalf, kFullBlock}[pattern & 3];
    case GlyphSet::Strings: break;
    }
    return kSpace;
}

std::string Utf8(char32_t c) {
    std::string out;
    const auto v = static_cast<std::uint32_t>(c);
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
    return out;
}

std::optional<GlyphSet> ParseGlyphSet(std::string_view name) {
    if (name == "strings") return GlyphSet::Strings;
    if (name == "braille") return GlyphSet::Braille;
    if (name == "sextants") return GlyphSet::Sextants;
    if (name == "quadrants") return GlyphSet::Quadrants;
    if (name == "halves") return GlyphSet::Halves;
    return std::nullopt;
}

}  // namespace tessarine
