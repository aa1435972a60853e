/*
 * Packs each source into two-colour bits: a whole bitmap is reduced in place, while single BGR
 * rows or file-layout bands fill a monochrome bitmap made by BeginRows or BeginBands, which
 * EndRows then finishes.
 */
#include "two_color_rows.h"

#include "two_color_reduction.h"

namespace tessarine {

void TwoColorRows::TakeBitmap(std::unique_ptr<TBitmap> bitmap) {
    // ReduceToTwoColors reads the bitmap's own Threshold(), so the boundary is set first.
    bitmap->SetThreshold(threshold_);
    ReduceToTwoColors(*bitmap);
    bitmap_ = std::move(bitmap);
}

void TwoColorRows::BeginRows(std::int32_t width, std::int32_t height) {
    bitmap_ = TBitmap::CreateDeviceMonochrome(width, height);
}

void TwoColorRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    // One row, so the stride is never stepped.
    ReduceBgrRows(bgr, 0, 1, *bitmap_, y, threshold_);
}

void TwoColorRows::BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) {
    bitmap_ = TBitmap::CreateDeviceMonochrome(width, height);
    bands_ = std::make_unique<BandReduction>(layout, threshold_);
}

void TwoColorRows::PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) {
    bands_->Reduce(band, count, *bitmap_, first, step);
}

void TwoColorRows::EndRows() {
    // A BandReduction here means bands arrived; otherwise BGR rows did.
    if (bands_) {
        bands_->Finish(*bitmap_, threshold_);
        bands_.reset();
    } else {
        FinishBgrReduction(*bitmap_, threshold_);
    }
}

}  // namespace tessarine
