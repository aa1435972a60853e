#pragma once
// Dark-pixel counts of the sample cells of one grid row, taken from whole rows
// of the working bitmap. The generator's own helper; a header of its own so
// that tests can run the colour path and the monochrome bit path side by side.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <vector>

namespace tessarine::detail {

class CellCounter {
public:
    enum class Path {
        Auto,     // the bit path when the bitmap is monochrome, else the colour path
        Colors,  // always the colours of TBitmap::ReadRow, tested one by one
    };

    // The grid: cells stepX wide and stepY tall, columnCount of them per grid
    // row. Requires stepX > 0, stepY > 0, columnCount > 0, columnCount * stepX
    // <= Width(); every grid row passed to Count must lie inside the bitmap.
    CellCounter(const TBitmap& bitmap, std::int32_t stepX, std::int32_t stepY, std::int32_t columnCount,
                Path path = Path::Auto);

    // counts[c] becomes the number of dark pixels of cell (c, gridRow);
    // `counts` must hold columnCount values.
    void Count(std::int64_t gridRow, std::uint64_t* counts);

    bool UsesMonochromeBits() const noexcept { return kind_ != Kind::Colors; }

private:
    enum class Kind { Colors, MonochromeNibbles, MonochromeBits };

    void CountColors(std::int64_t firstRow, std::uint64_t* counts);
    void CountNibbles(std::int64_t firstRow, std::uint64_t* counts);
    void CountBits(std::int64_t firstRow, std::uint64_t* counts);

    const TBitmap& bitmap_;
    std::int32_t stepX_;
    std::int32_t stepY_;
    std::int32_t columnCount_;
    Kind kind_;
    std::vector<TColor> colors_;        // one row of colours (colour path)
    std::vector<std::uint64_t> words_;   // one row of dark bits, or byte-lane sums
    std::vector<std::uint64_t> lanes_;   // second set of byte-lane sums (nibble path)
};

}  // namespace tessarine::detail
