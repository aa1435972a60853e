#pragma once
// The row target of the text art: the picture reduced to two colours at a
// boundary known before the first row, exactly as Generate's reduction leaves
// it. Rows that arrive one by one, or a band at a time in their file's layout,
// are packed into monochrome bits as they come, so the bitmap of the whole
// picture never exists; a whole bitmap is reduced in place.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "conversion/picture/tcolor.h"
#include "two_color_reduction.h"

#include <memory>

namespace tessarine {

class TwoColorRows final : public RowTarget {
public:
    explicit TwoColorRows(DarkBoundary threshold) noexcept : threshold_(threshold) {}

    // Sets the boundary on `bitmap` and runs ReduceToTwoColors on it.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override;
    void BeginRows(std::int32_t width, std::int32_t height) override;
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override;
    bool TakesBands() const noexcept override { return true; }
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) override;
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override;
    void EndRows() override;

    // The reduced picture, ready for GenerateFromTwoColors; nullptr before it arrived.
    std::unique_ptr<TBitmap> Take() noexcept { return std::move(bitmap_); }

private:
    DarkBoundary threshold_;
    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<BandReduction> bands_;   // while bands arrive
};

}  // namespace tessarine
