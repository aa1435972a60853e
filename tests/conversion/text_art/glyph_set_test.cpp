// The glyph sets: the character for every single inked dot, the patterns that
// older characters draw (blank, halves, full block), and their UTF-8 bytes.

#include "conversion/text_art/glyph_set.h"
#include "conversion/text_art/unit_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessarine {
namespace {

// One case of the single-dot test: a glyph set, the dot's column and row in that set's layout, the
// expected code point, and a name that becomes the test's suffix.
struct DotCase {
    const char* name;
    GlyphSet set;
    int column;
    int row;
    char32_t glyph;   // that dot alone inked
};

class GlyphDots : public ::testing::TestWithParam<DotCase> {};

TEST_P(GlyphDots, OneInkedDotGivesItsCharacter) {
    const DotCase& c = GetParam();
    // The layout gives the grid size. The asserts stop a case from naming a dot outside the grid,
    // which would set a bit past the set's pattern.
    const DotLayout dots = DotsOf(c.set);
    ASSERT_LT(c.column, dots.columns);
    ASSERT_LT(c.row, dots.rows);
    // A dot's pattern bit is its reading-order index, row * columns + column, so in a two-column
    // layout the dot at column 1, row 2 is bit 5. Both sides are cast to integers so a failure
    // prints numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(GlyphFor(c.set, 1u << (c.row * dots.columns + c.column))),
              static_cast<std::uint32_t>(c.glyph));
}

// Each dot of each set appears once. The Braille cases show that GlyphFor remaps bits: column 1,
// row 0 is pattern bit 1, yet it gives U+2808, which is offset bit 3 from U+2800.
INSTANTIATE_TEST_SUITE_P(
    EveryDot, GlyphDots,
    ::testing::Values(
        // Braille dots 1, 4 / 2, 5 / 3, 6 / 7, 8: bits 0..7 of the offset from U+2800.
        DotCase{"braille_0_0", GlyphSet::Braille, 0, 0, U'\u2801'}, DotCase{"braille_1_0", GlyphSet::Braille, 1, 0, U'\u2808'},
        DotCase{"braille_0_1", GlyphSet::Braille, 0, 1, U'\u2802'}, DotCase{"braille_1_1", GlyphSet::Braille, 1, 1, U'\u2810'},
        DotCase{"braille_0_2", GlyphSet::Braille, 0, 2, U'\u2804'}, DotCase{"braille_1_2", GlyphSet::Braille, 1, 2, U'\u2820'},
        DotCase{"braille_0_3", GlyphSet::Braille, 0, 3, U'\u2840'}, DotCase{"braille_1_3", GlyphSet::Braille, 1, 3, U'\u2880'},
        // Sextants 1 to 6, in reading order.
        DotCase{"sextant_0_0", GlyphSet::Sextants, 0, 0, U'\U0001FB00'}, DotCase{"sextant_1_0", GlyphSet::Sextants, 1, 0, U'\U0001FB01'},
        DotCase{"sextant_0_1", GlyphSet::Sextants, 0, 1, U'\U0001FB03'}, DotCase{"sextant_1_1", GlyphSet::Sextants, 1, 1, U'\U0001FB07'},
        DotCase{"sextant_0_2", GlyphSet::Sextants, 0, 2, U'\U0001FB0F'}, DotCase{"sextant_1_2", GlyphSet::Sextants, 1, 2, U'\U0001FB1E'},
        DotCase{"quadrant_0_0", GlyphSet::Quadrants, 0, 0, U'\u2598'}, DotCase{"quadrant_1_0", GlyphSet::Quadrants, 1, 0, U'\u259D'},
        DotCase{"quadrant_0_1", GlyphSet::Quadrants, 0, 1, U'\u2596'}, DotCase{"quadrant_1_1", GlyphSet::Quadrants, 1, 1, U'\u2597'},
        DotCase{"half_top", GlyphSet::Halves, 0, 0, U'\u2580'}, DotCase{"half_bottom", GlyphSet::Halves, 0, 1, U'\u2584'}),
    [](const auto& info) { return std::string(info.param.name); });

// One whole-pattern case: a set, a bit pattern in the same reading order as the single dots, and
// the expected code point.
struct PatternCase {
    const char* name;
    GlyphSet set;
    // Bits run in reading order, so for quadrants 0b0011 is the top row and 0b0101 the left
    // column.
    std::uint32_t pattern;
    char32_t glyph;
};

class GlyphPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(GlyphPatterns, GiveTheirCharacter) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(static_cast<std::uint32_t>(GlyphFor(c.set, c.pattern)), static_cast<std::uint32_t>(c.glyph));
}

// A blank pattern gives a space in every set except Braille, and the sextant halves and full block
// give the older block elements. Every other sextant pattern p maps to U+1FB00 + p - 1, with minus
// two past 21 and minus three past 42, because 21 (left half) and 42 (right half) have no sextant
// of their own. So 20 gives U+1FB13, 22 gives U+1FB14, 43 gives U+1FB28 and 62 gives U+1FB3B.
INSTANTIATE_TEST_SUITE_P(
    Patterns, GlyphPatterns,
    ::testing::Values(
        PatternCase{"braille_blank", GlyphSet::Braille, 0, U'\u2800'},
        PatternCase{"braille_full", GlyphSet::Braille, 0xFF, U'\u28FF'},
        PatternCase{"braille_left_column", GlyphSet::Braille, 0b01010101, U'\u2847'},
        PatternCase{"sextant_blank", GlyphSet::Sextants, 0, U' '},
        PatternCase{"sextant_left_half", GlyphSet::Sextants, 0b010101, U'\u258C'},
        PatternCase{"sextant_right_half", GlyphSet::Sextants, 0b101010, U'\u2590'},
        PatternCase{"sextant_full", GlyphSet::Sextants, 0b111111, U'\u2588'},
        // Either side of the two halves the sextant block leaves out.
        PatternCase{"sextant_before_left_half", GlyphSet::Sextants, 20, U'\U0001FB13'},
        PatternCase{"sextant_after_left_half", GlyphSet::Sextants, 22, U'\U0001FB14'},
        PatternCase{"sextant_before_right_half", GlyphSet::Sextants, 41, U'\U0001FB27'},
        PatternCase{"sextant_after_right_half", GlyphSet::Sextants, 43, U'\U0001FB28'},
        PatternCase{"sextant_last", GlyphSet::Sextants, 62, U'\U0001FB3B'},
        PatternCase{"quadrant_blank", GlyphSet::Quadrants, 0, U' '},
        PatternCase{"quadrant_upper_half", GlyphSet::Quadrants, 0b0011, U'\u2580'},
        PatternCase{"quadrant_lower_half", GlyphSet::Quadrants, 0b1100, U'\u2584'},
        PatternCase{"quadrant_left_half", GlyphSet::Quadrants, 0b0101, U'\u258C'},
        PatternCase{"quadrant_right_half", GlyphSet::Quadrants, 0b1010, U'\u2590'},
        PatternCase{"quadrant_diagonal", GlyphSet::Quadrants, 0b1001, U'\u259A'},
        PatternCase{"quadrant_anti_diagonal", GlyphSet::Quadrants, 0b0110, U'\u259E'},
        PatternCase{"quadrant_all_but_lower_right", GlyphSet::Quadrants, 0b0111, U'\u259B'},
        PatternCase{"quadrant_all_but_lower_left", GlyphSet::Quadrants, 0b1011, U'\u259C'},
        PatternCase{"quadrant_all_but_upper_right", GlyphSet::Quadrants, 0b1101, U'\u2599'},
        PatternCase{"quadrant_all_but_upper_left", GlyphSet::Quadrants, 0b1110, U'\u259F'},
        PatternCase{"quadrant_full", GlyphSet::Quadrants, 0b1111, U'\u2588'},
        PatternCase{"halves_blank", GlyphSet::Halves, 0, U' '},
        PatternCase{"halves_full", GlyphSet::Halves, 3, U'\u2588'}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pattern of a set draws a character of its own.
TEST(GlyphSets, GiveADifferentCharacterForEveryPattern) {
    // The loop covers only these four dot sets; Strings, which ParseGlyphSet also accepts, is not
    // checked here.
    for (const GlyphSet set : {GlyphSet::Braille, GlyphSet::Sextants, GlyphSet::Quadrants, GlyphSet::Halves}) {
        const std::vector<std::string> texts = Utf8Glyphs(set);
        // A layout with n dots must give 2^n texts, one per pattern, for example 16 for a four-dot
        // layout.
        EXPECT_EQ(texts.size(), std::size_t{1} << DotsOf(set).Dots());
        // A std::set drops duplicate texts, so equal sizes mean no two patterns share a text.
        EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
    }
}

// A code point and the exact UTF-8 bytes Utf8 must return for it.
struct Utf8Case {
    char32_t c;
    std::string bytes;
};

class Utf8Bytes : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Bytes, AtEachLength) { EXPECT_EQ(Utf8(GetParam().c), GetParam().bytes); }

// The cases cover each encoded length and the ends of ranges: a space takes one byte, U+00E9 and
// U+07FF (the last two-byte code point) take two, U+2800 and U+2588 take three, and the sextants
// take four.
INSTANTIATE_TEST_SUITE_P(Lengths, Utf8Bytes,
                         ::testing::Values(Utf8Case{U' ', " "}, Utf8Case{U'\u00E9', "\xC3\xA9"}, Utf8Case{U'\u07FF', "\xDF\xBF"},
                                           Utf8Case{U'\u2800', "\xE2\xA0\x80"}, Utf8Case{U'\u2588', "\xE2\x96\x88"},
                                           Utf8Case{U'\U0001FB00', "\xF0\x9F\xAC\x80"}, Utf8Case{U'\U0001FB3B', "\xF0\x9F\xAC\xBB"}));

// Names are matched exactly and in lower case, so a capitalised name or the empty string gives
// std::nullopt instead of a set.
TEST(GlyphSetNames, ParseEachAndNothingElse) {
    EXPECT_EQ(ParseGlyphSet("braille"), GlyphSet::Braille);
    EXPECT_EQ(ParseGlyphSet("sextants"), GlyphSet::Sextants);
    EXPECT_EQ(ParseGlyphSet("quadrants"), GlyphSet::Quadrants);
    EXPECT_EQ(ParseGlyphSet("halves"), GlyphSet::Halves);
    EXPECT_EQ(ParseGlyphSet("strings"), GlyphSet::Strings);
    EXPECT_EQ(ParseGlyphSet("Braille"), std::nullopt);
    EXPECT_EQ(ParseGlyphSet(""), std::nullopt);
}

}  // namespace
}  // namespace tessarine
