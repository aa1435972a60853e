#pragma once
// Dark-pixel counts of the sample cells of one grid row, taken from whole rows
// of pixels. The generator's own helper; a header of its own so that tests can
// run the colour path and the monochrome bit paths side by side.
//
// The counting works a pixel row at a time (Add, then Take once the grid row's
// rows are in), so rows can come from a whole bitmap (CellCounter) or be handed
// in as they are made, without a bitmap behind them (BitRowCounter).

#include "cell_grid.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarine::detail {

// Rows of monochrome bits (the first pixel in the top bit of the first byte,
// 0 = black, the only dark colour such a row holds) counted into the cells of
// `columns`. Cells four pixels wide take the nibble path, any other grid the
// general bit path.
class BitRowCounter {
public:
    // Requires columns.Count() > 0; every row handed to Add holds at least
    // columns.End() pixels.
    explicit BitRowCounter(const GridAxis& columns);

    // One grid row: Begin zeroes `counts` (columns.Count() values), each Add
    // adds one pixel row's dark pixels to them, and once End has run counts[c]
    // is the dark count of cell c over those rows. `counts` stays the caller's.
    void Begin(std::uint64_t* counts);
    void Add(const std::uint8_t* row);
    void End();

    bool UsesNibbles() const noexcept { return nibbles_; }

private:
    void addNibbles(const std::uint8_t* row);
    void addBits(const std::uint8_t* row);
    void flushNibbles();

    GridAxis columns_;
    bool nibbles_;
    std::size_t rowBytes_;              // bytes of a row the cells cover
    std::uint64_t* counts_ = nullptr;   // between Begin and End
    std::vector<std::uint64_t> words_;  // one row of dark bits, or byte-lane sums
    std::vector<std::uint64_t> lanes_;  // second set of byte-lane sums (nibble path)
    std::int32_t laneRows_ = 0;         // rows summed in the lanes since their last flush
};

class CellCounter {
public:
    enum class Path {
        Auto,     // the bit paths when the bitmap is monochrome, else the colour path
        Colors,  // always the colours of TBitmap::ReadRow, tested one by one
    };

    // Cells of `grid`. Requires grid.columns.Count() > 0, grid.columns.End()
    // <= Width(), grid.rows.End() <= Height().
    CellCounter(const TBitmap& bitmap, const CellGrid& grid, Path path = Path::Auto);

    // The window's even grid: cells stepX wide and stepY tall, columnCount of
    // them per grid row (stepX > 0, stepY > 0, columnCount > 0, columnCount *
    // stepX <= Width()), and Height() div stepY grid rows.
    CellCounter(const TBitmap& bitmap, std::int32_t stepX, std::int32_t stepY, std::int32_t columnCount,
                Path path = Path::Auto);

    // counts[c] becomes the number of dark pixels of cell (c, gridRow);
    // `counts` must hold columnCount values.
    void Count(std::int64_t gridRow, std::uint64_t* counts);

    bool UsesMonochromeBits() const noexcept { return monochrome_; }

private:
    void countColors(std::int64_t firstRow, std::int64_t rowCount, std::uint64_t* counts);

    const TBitmap& bitmap_;
    CellGrid grid_;
    bool monochrome_;
    std::optional<BitRowCounter> bits_;   // monochrome storage
    std::vector<TColor> colors_;          // one row of colours (colour path)
};

}  // namespace tessarine::detail
