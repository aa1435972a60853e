#pragma once
// Text art from units finer or richer than the window's two strings: dots of a
// glyph set decided one by one, a ramp of characters by tone, and dithering.
//
// A unit is a dot of a glyph (the steps are then a dot's size) or a whole cell
// (strings and ramps). Two ways to decide them:
// - the window's majority rule (no dithering, two tones): a unit is dark when
//   more than half of its pixels are dark, counted on the picture reduced to two
//   colours (GenerateUnitsFromTwoColors), so dots follow exactly what cells do;
// - mean lumas (dithering, ramps of more than two characters): each unit's mean
//   luma, summed from the picture's rows or bands as they arrive (LumaUnitRows),
//   goes through the ToneQuantizer.
// Either way each unit row is turned into text at once (UnitRowWriter).

#include "cell_grid.h"
#include "glyph_set.h"
#include "luma_sums.h"
#include "majority_rows.h"
#include "generator.h"
#include "output_text.h"
#include "tone_quantizer.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "conversion/picture/tcolor.h"
#include "conversion/picture/zeroed_memory.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarine {

struct ArtStyle {
    GlyphSet glyphs = GlyphSet::Strings;
    // --ramp: one text a character, lightest first (two or more); empty for the
    // two strings or a glyph set.
    std::vector<std::string> ramp;
    Dither dither = Dither::None;
    DitherStrength ditherStrength = DitherStrength::Full();   // --dither-strength
    // The bytes of each glyph by dot pattern (2^dots entries) in the output's
    // code page; empty for UTF-8.
    std::vector<std::string> glyphTexts;

    // Whether the units are decided by their mean lumas rather than by the
    // majority rule.
    bool UsesMeanLumas() const noexcept { return dither != Dither::None || ramp.size() > 2; }
    int Tones() const noexcept { return ramp.empty() ? 2 : static_cast<int>(ramp.size()); }
};

// The glyphs of `set` by dot pattern, as UTF-8.
std::vector<std::string> Utf8Glyphs(GlyphSet set);

// The units of one run, a whole number of characters across and down: with
// steps, characters of dots `step` pixels apart from the top-left corner (the
// remainder of the picture, as with the window's cells, read by none); with
// fitted sizes (GenerateSettings::fittedColumns, fittedRows, counting
// characters), the dots of that many characters cut from the whole picture at
// floor(i x size / dots), fewer where the picture has fewer pixels than dots.
// Generate's failures in Generate's order: a step text that is no integer, then
// "Division by zero" for a vertical step of 0 and, when there is a row, for a
// horizontal step of 0. No rows: an empty grid; rows but no columns: empty lines.
CellGrid UnitGridFor(std::int32_t width, std::int32_t height, const GenerateSettings& settings, const ArtStyle& style);

// Rows of unit tones (0 the lightest) into lines of text.
class UnitRowWriter {
public:
    UnitRowWriter(const GenerateSettings& settings, const ArtStyle& style, std::int64_t columns, std::int64_t rows,
                  LineSink& output);

    // The next unit row, top to bottom; a line goes out once a character row is complete.
    void Put(const std::uint8_t* tones);

private:
    template <int Columns>
    void putDots(const std::uint8_t* tones, std::uint32_t bitBase) noexcept;
    void flushGlyphs();

    ArtStyle style_;
    std::vector<std::string> texts_;   // by tone (strings, ramp) or by dot pattern (glyphs)
    bool singleBytes_ = false;         // whether every text is one byte (a line is then a byte a unit)
    DotLayout dots_;
    std::int64_t columns_;
    LineSink& output_;
    bool invert_;
    int tones_;
    std::vector<std::uint32_t> patterns_;   // the character row being built (glyphs)
    int dotRow_ = 0;
    std::string line_;
};

// The majority rule on a picture in the state ReduceToTwoColors leaves it in.
void GenerateUnitsFromTwoColors(TBitmap& reduced, const GenerateSettings& settings, const ArtStyle& style,
                                LineSink& output);

// The majority rule as a row target, as the window's strings are made
// (TextRows): each character row written once its unit row of counts is complete.
class MajorityUnitRows final : public MajorityRows {
public:
    MajorityUnitRows(SettingsFor settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output);

private:
    void generate(TBitmap& reduced, const GenerateSettings& settings) override;
    const CellGrid& planLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings) override;
    bool beginLines(const GenerateSettings& settings) override;
    void putCounts(std::int64_t row, const std::vector<std::uint64_t>& counts) override;
    void endLines() override;

    ArtStyle style_;
    LineSink& output_;
    CellGrid grid_{GridAxis::Even(1, 0), GridAxis::Even(1, 0)};
    std::unique_ptr<UnitRowWriter> writer_;
    std::vector<std::uint64_t> columnWidths_;
    std::vector<std::uint8_t> tones_;
};

// The mean-luma way as a row target: the lines are made as the rows come (top
// to bottom), and a whole bitmap is read through its stored pixels. Bands of a
// file's own layout (a BMP, whose rows may come bottom row first) are summed as
// they come into the sums of every unit, and decided once the last is in: the
// units' sums are kept, not the picture. A failure on the way (a bad step,
// memory) is thrown by BeginRows, TakeBitmap or EndRows.
class LumaUnitRows final : public RowTarget {
public:
    // The settings for a width x height picture (the sizes may depend on it).
    using SettingsFor = std::function<GenerateSettings(std::int32_t width, std::int32_t height)>;

    LumaUnitRows(SettingsFor settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output);
    LumaUnitRows(const GenerateSettings& settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output);

    // The lines of a whole bitmap; the bitmap stays the caller's.
    void ReadBitmap(const TBitmap& bitmap);

    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override { ReadBitmap(*bitmap); }
    void BeginRows(std::int32_t width, std::int32_t height) override;
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override;
    bool TakesBands() const noexcept override { return true; }
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) override;
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override;
    void EndRows() override;
    bool TopDownOnly() const noexcept override { return true; }

private:
    void start(std::int32_t width, std::int32_t height);
    bool endsUnitRow(std::int32_t y) const noexcept;
    template <class Sum>
    void decide(const Sum* sums);
    void decideStoredRow();
    void decideSummed();
    std::int64_t unitRowOf(std::int32_t y) const noexcept;
    void storeBandRow() noexcept;
    template <class Sum>
    Sum* stored(std::size_t unit) noexcept { return reinterpret_cast<Sum*>(store_.get()) + unit; }

    SettingsFor settingsFor_;
    ArtStyle style_;
    DarkBoundary threshold_;
    LineSink& output_;
    CellGrid grid_{GridAxis::Even(1, 0), GridAxis::Even(1, 0)};
    std::int64_t unitRow_ = 0;   // the unit row decided next
    std::unique_ptr<UnitRowWriter> writer_;
    std::unique_ptr<ToneQuantizer> quantizer_;
    std::optional<UnitRowSums> sums_;     // of the unit row being summed; none without units
    std::vector<std::uint64_t> unitSums_; // a unit row's sums
    std::vector<double> means_;
    std::optional<UnitMeans> unitMeans_;  // none without units
    std::vector<std::uint8_t> tones_;
    std::exception_ptr failure_;
    // Bands: the sums of every unit, by unit row, in the narrowest of 24, 32
    // and 64 bits that holds the largest unit's; or, where every unit is one
    // pixel whose stored value a table weighs (an index, a 16-bit value), the
    // rows as stored, which take no more room than the picture; and the unit
    // row sums_ holds rows of.
    bool banded_ = false;
    std::unique_ptr<LumaRowAdder> bandAdder_;
    // The sums or rows, zeroed by the system: mapped in huge pages where
    // large, so that filling them costs few page faults.
    detail::ZeroedBytes store_;
    int sumBytes_ = 0;                 // 3 (LumaSum24), 4 or 8 a unit's sum; 0 for rows as stored
    std::size_t storedRowBytes_ = 0;   // of a row as stored; 0 for sums
    std::vector<std::uint32_t> storedSums_;   // a unit row's sums from storedRows_
    std::int64_t bandUnitRow_ = -1;
};

}  // namespace tessarine
