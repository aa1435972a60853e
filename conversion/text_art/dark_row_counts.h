#pragma once
// The dark counts of a grid's cells made from blue-green-red rows as they
// arrive top to bottom: each row reduced to two colours exactly as
// ReduceToTwoColors would reduce it, and its dark pixels added to the counts
// of the grid row it falls in. One row of bits and one grid row of counts are
// kept, never the picture. The window's strings (TextRows) and the dots of a
// glyph set (MajorityUnitRows) are counted so as a PNG's or a JPEG's rows are
// decoded.

#include "cell_counter.h"
#include "cell_grid.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessarine::detail {

class DarkRowCounts {
public:
    // Requires grid.columns.Count() > 0, grid.rows.Count() > 0 and
    // grid.columns.End() <= width.
    DarkRowCounts(std::int32_t width, const CellGrid& grid, DarkBoundary threshold);

    // Adds row y of the picture (rows come top to bottom; those below the
    // grid are in no cell). True when it completes a grid row: Row() is that
    // row and Counts() its cells' dark counts until the next Add.
    bool Add(std::int32_t y, const std::uint8_t* bgr) noexcept;

    std::int64_t Row() const noexcept { return gridRow_ - 1; }
    const std::vector<std::uint64_t>& Counts() const noexcept { return counts_; }

private:
    CellGrid grid_;
    DarkBoundary threshold_;
    BitRowCounter counter_;
    std::unique_ptr<TBitmap> bits_;        // one row of monochrome bits
    std::vector<std::uint64_t> counts_;
    std::int64_t gridRow_ = 0;             // the grid row the next pixel row falls in
    std::int64_t gridRowEnd_ = 0;          // its last pixel row + 1
    bool begun_ = false;                   // whether its counts have been zeroed
};

}  // namespace tessarine::detail
