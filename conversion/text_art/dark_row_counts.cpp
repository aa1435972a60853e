/*
 * Reduces each arriving blue-green-red row to one row of monochrome bits and adds it to a
 * BitRowCounter; Begin zeroes the counts at a grid row's first pixel row, End closes them at its
 * last.
 */
#include "dark_row_counts.h"

#include "two_color_reduction.h"

namespace tessarine::detail {

DarkRowCounts::DarkRowCounts(std::int32_t width, const CellGrid& grid, DarkBoundary threshold)
    : grid_(grid), threshold_(threshold), counter_(grid.columns), bits_(TBitmap::CreateDeviceMonochrome(width, 1)),
      counts_(static_cast<std::size_t>(grid.columns.Count()), 0), gridRowEnd_(grid.rows.Start(1)) {}

bool DarkRowCounts::Add(std::int32_t y, const std::uint8_t* bgr) noexcept {
    // Rows after the last grid row, or outside the current one, are not counted.
    if (gridRow_ >= grid_.rows.Count() || y >= gridRowEnd_) return false;
    if (!begun_) {
        counter_.Begin(counts_.data());
        begun_ = true;
    }
    ReduceBgrRows(bgr, 0, 1, *bits_, 0, threshold_);
    counter_.Add(bits_->ScanLine(0));
    if (y + 1 < gridRowEnd_) return false;
    counter_.End();
    begun_ = false;
    if (++gridRow_ < grid_.rows.Count()) gridRowEnd_ = grid_.rows.Start(gridRow_ + 1);
    return true;
}

}  // namespace tessarine::detail
