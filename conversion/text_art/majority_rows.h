#pragma once
// What the row targets of the window's majority rule share: the two strings
// (TextRows) and the dots of a glyph set (MajorityUnitRows). Rows that arrive
// one by one (top to bottom) are reduced to two colours and counted as they
// come, each grid row's counts handed on once complete, so only a row of bits
// and a grid row of counts are kept; bands of a file's own layout are reduced
// into the picture's monochrome bits and counted once the last is in; a whole
// bitmap is reduced and counted. Failures of the grid (a bad step) are thrown
// by TakeBitmap or EndRows, once the picture has decoded.

#include "dark_row_counts.h"
#include "generator.h"
#include "two_color_rows.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessarine {

class MajorityRows : public RowTarget {
public:
    // The settings for a width x height picture (a fitted size depends on it).
    using SettingsFor = std::function<GenerateSettings(std::int32_t width, std::int32_t height)>;

    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) final;
    void BeginRows(std::int32_t width, std::int32_t height) final;
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept final;
    void EndRows() final;
    bool TopDownOnly() const noexcept final { return true; }
    bool TakesBands() const noexcept final { return true; }
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) final;
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) final;

protected:
    MajorityRows(SettingsFor settings, DarkBoundary threshold);

private:
    // All the lines of a picture in the state ReduceToTwoColors leaves it in.
    virtual void generate(TBitmap& reduced, const GenerateSettings& settings) = 0;
    // The grid of a width x height picture; throws Generate's failures.
    virtual const CellGrid& planLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings) = 0;
    // Ready for the counts of the grid just planned; whether it has cells to
    // count (rows and columns).
    virtual bool beginLines(const GenerateSettings& settings) = 0;
    // The lines of grid row `row` from its cells' dark counts.
    virtual void putCounts(std::int64_t row, const std::vector<std::uint64_t>& counts) = 0;
    // Once every row has come without a failure: the lines of a grid of rows
    // without columns.
    virtual void endLines() = 0;

    SettingsFor settingsFor_;
    DarkBoundary threshold_;
    std::exception_ptr failure_;
    std::optional<detail::DarkRowCounts> counts_;   // while rows are counted
    std::unique_ptr<TwoColorRows> bands_;           // while bands arrive
};

}  // namespace tessarine
