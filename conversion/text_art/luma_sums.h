#pragma once
// The luma sums of the mean-luma drawing modes: each pixel's luma, 299 R +
// 587 G + 114 B in whole numbers (the dark test's weights, a thousand times
// the 0-255 scale), summed over the units of a grid. Integer sums in any order
// are the same sums, so every way here gives the same numbers bit for bit.
//
// The work per pixel is one weighting and one vector add into a row of column
// sums (LumaRowAdder, AddBgrLumas); the column sums of a unit row's pixel rows
// are folded into its units once per unit row (UnitRowSums), so the horizontal
// work is per unit row, not per pixel row.

#include "cell_grid.h"
#include "conversion/picture/stored_pixels.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tessarine {

// Adds the lumas of `width` blue-green-red pixels to sums[0 .. width).
void AddBgrLumas(const std::uint8_t* bgr, std::int32_t width, std::uint32_t* sums) noexcept;

// Adds the lumas of a bitmap's rows, read from their storage as the pixel
// reads would give them.
class LumaRowAdder {
public:
    // For rows of `layout`: a whole bitmap, or bands of its width and layout.
    explicit LumaRowAdder(const TBitmap& layout);

    // Adds pixels 0 .. width - 1 (width <= the layout's) of row y of `bitmap`
    // to sums[0 .. width).
    void Add(const TBitmap& bitmap, std::int32_t y, std::int32_t width, std::uint32_t* sums);
    // The same for rows y .. y + count - 1 (count from 1 to kMostRows), whose
    // pixels' lumas are added up before the sums are: one pass over the sums
    // for all the rows.
    void AddRows(const TBitmap& bitmap, std::int32_t y, int count, std::int32_t width, std::uint32_t* sums);
    static constexpr int kMostRows = 8;

    // The bits of a pixel's stored value where a table gives its luma (8, 4 or
    // 1 for indices, 16 for 16-bit values), else 0: rows of such a layout,
    // copied as stored, can be weighed later by AddStored.
    int TableBits() const noexcept;
    // Adds pixels 0 .. width - 1 of a row as stored (of a kind TableBits() is
    // not 0 for) to sums[0 .. width).
    void AddStored(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) const noexcept;

private:
    StoredPixels kind_;
    std::vector<std::uint32_t> lumas_;   // by stored value (indexed and 16-bit kinds)
    std::vector<TColor> colors_;         // one row of pixel reads (Colors)
};

// A luma sum below 2^24 in three bytes, low byte first: the sum of a unit of
// up to 65 pixels (65 x 255000 < 2^24), kept for every unit of a picture in
// three quarters of the room of 32 bits.
struct LumaSum24 {
    std::uint8_t bytes[3];

    LumaSum24() = default;
    explicit LumaSum24(std::uint64_t sum) noexcept { put(static_cast<std::uint32_t>(sum)); }
    operator std::uint32_t() const noexcept {
        std::uint16_t low;
        std::memcpy(&low, bytes, sizeof low);
        return std::uint32_t{low} | std::uint32_t{bytes[2]} << 16;
    }
    LumaSum24& operator+=(LumaSum24 more) noexcept {
        put(static_cast<std::uint32_t>(*this) + static_cast<std::uint32_t>(more));
        return *this;
    }

private:
    // Two stores, none reaching the next sum's bytes, so that the next sum's
    // read is not held up behind a store that overlaps it in part.
    void put(std::uint32_t sum) noexcept {
        const auto low = static_cast<std::uint16_t>(sum);
        std::memcpy(bytes, &low, sizeof low);
        bytes[2] = static_cast<std::uint8_t>(sum >> 16);
    }
};

// The luma sums of the units of one unit row, from its pixel rows.
class UnitRowSums {
public:
    // The units of `columns` (Count() > 0).
    explicit UnitRowSums(const GridAxis& columns);

    // The column sums the next pixel row is added into (Width() of them), then RowAdded().
    std::uint32_t* Columns() noexcept { return columns_.data(); }
    std::int32_t Width() const noexcept { return static_cast<std::int32_t>(columns_.size()); }
    void RowAdded() noexcept { RowsAdded(1); }
    // After `count` rows (at most LumaRowAdder::kMostRows) added at once.
    void RowsAdded(int count) noexcept;

    // Adds to units[c] the luma sum of unit c over the rows added since the
    // last AddTo (Count() values), and starts over. `Sum` is std::uint64_t, or
    // std::uint32_t or LumaSum24 where the caller knows the sums fit.
    template <class Sum>
    void AddTo(Sum* units) noexcept;

private:
    template <class Sum>
    void foldInto(Sum* units) noexcept;

    std::vector<std::int64_t> widths_;    // of each unit
    std::vector<std::uint32_t> columns_;  // one a pixel column the units cover
    std::vector<std::uint64_t> units_;    // rows folded before the column sums could overflow
    std::int64_t evenWidth_;              // of every unit when all are alike, else 0
    // The vector fold into three-byte sums, taking some units from the first on.
    std::size_t (*fold24_)(std::uint32_t* column, LumaSum24* units, std::size_t count) noexcept;
    std::int32_t rows_ = 0;               // rows in the column sums
    bool folded_ = false;                 // whether units_ holds any
};

// The mean lumas (0 to 255) of a unit row's units from their sums: each the
// sum divided by 1000 x the unit's pixels, exactly as a division of doubles
// gives it, bit for bit.
class UnitMeans {
public:
    // Units of these widths (at least one pixel each).
    explicit UnitMeans(std::vector<std::int64_t> widths);

    // means[c] for each unit c of a unit row `height` pixels high. `Sum` is
    // std::uint64_t, std::uint32_t or LumaSum24.
    template <class Sum>
    void Compute(const Sum* sums, std::int64_t height, double* means);

private:
    void setHeight(std::int64_t height);

    std::vector<std::int64_t> widths_;
    std::vector<double> divisors_;      // of each unit's sum, for unit rows height_ pixels high
    std::vector<double> reciprocals_;   // 1 / divisors_, each rounded as a division rounds it
    std::int64_t height_ = 0;
};

}  // namespace tessarine
