#pragma once
// Where the sample cells lie: one axis of boundaries for the columns and one for
// the rows. The window's steps make even cells (step pixels each, the remainder
// past the last cell read by none); a fitted axis cuts its whole length into an
// exact number of cells whose boundaries fall at floor(i x length / cells), so
// the cells differ by at most one pixel and every pixel belongs to one.
//
// Both are one formula: cell i starts at i x base + floor(i x extra / parts).
// Even cells have extra 0; a fitted axis has base = length div cells,
// extra = length mod cells and parts = cells. Walking the cells in order needs
// no division (AxisWalk), so the counting loops pay nothing for uneven cells.

#include <cstdint>

namespace tessarine {

class GridAxis {
public:
    // `count` cells of `step` pixels from pixel 0 (step > 0, count >= 0).
    static GridAxis Even(std::int64_t step, std::int64_t count) noexcept { return GridAxis(count, step, 0, 1); }

    // `cells` cells covering all `length` pixels; at most one cell a pixel, so a
    // length below `cells` gives `length` cells of one pixel. A length that the
    // cells divide gives even cells. length >= 0, cells >= 1.
    static GridAxis Fitted(std::int64_t length, std::int64_t cells) noexcept;

    std::int64_t Count() const noexcept { return count_; }
    // The first pixel of cell i (0 <= i <= Count(); Start(Count()) is one past the last cell).
    std::int64_t Start(std::int64_t i) const noexcept { return i * base_ + i * extra_ / parts_; }
    std::int64_t Size(std::int64_t i) const noexcept { return Start(i + 1) - Start(i); }
    // One past the last pixel any cell covers.
    std::int64_t End() const noexcept { return Start(count_); }
    // Whether every cell has the same size, Step() pixels.
    bool Uniform() const noexcept { return extra_ == 0; }
    std::int64_t Step() const noexcept { return base_; }
    // The size of the largest cell.
    std::int64_t LargestCell() const noexcept { return base_ + (extra_ != 0 ? 1 : 0); }

private:
    friend class AxisWalk;
    GridAxis(std::int64_t count, std::int64_t base, std::int64_t extra, std::int64_t parts) noexcept
        : count_(count), base_(base), extra_(extra), parts_(parts) {}

    std::int64_t count_;
    std::int64_t base_;
    std::int64_t extra_;   // < parts_
    std::int64_t parts_;
};

// The cells of an axis in order, their sizes found by adding, not dividing.
class AxisWalk {
public:
    explicit AxisWalk(const GridAxis& axis) noexcept : base_(axis.base_), extra_(axis.extra_), parts_(axis.parts_) {}

    // The size of the next cell (the first call gives cell 0's).
    // Without a branch: fitted cells alternate in no pattern a predictor learns.
    std::int64_t Next() noexcept {
        remainder_ += extra_;
        const bool carry = remainder_ >= parts_;
        remainder_ -= carry ? parts_ : 0;
        return base_ + (carry ? 1 : 0);
    }

private:
    std::int64_t base_;
    std::int64_t extra_;
    std::int64_t parts_;
    std::int64_t remainder_ = 0;   // (i x extra) mod parts before cell i
};

// The sample cells of one run: columns across, rows down.
struct CellGrid {
    GridAxis columns;
    GridAxis rows;

    // The pixel count of cell (c, r), whose majority decides it.
    std::int64_t CellPixels(std::int64_t c, std::int64_t r) const noexcept { return columns.Size(c) * rows.Size(r); }
};

inline GridAxis GridAxis::Fitted(std::int64_t length, std::int64_t cells) noexcept {
    if (cells > length) cells = length;
    if (cells <= 0) return Even(1, 0);
    if (length % cells == 0) return Even(length / cells, cells);
    return GridAxis(cells, length / cells, length % cells, cells);
}

}  // namespace tessarine
