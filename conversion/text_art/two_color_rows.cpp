#include "two_color_rows.h"

#include "two_color_reduction.h"

namespace tessarine {

void TwoColorRows::TakeBitmap(std::unique_ptr<TBitmap> bitmap) {
    bitmap->SetThreshold(threshold_);
    ReduceToTwoColors(*bitmap);
    bitmap_ = std::move(bitmap);
}

void TwoColorRows::BeginRows(std::int32_t width, std::int32_t height) {
    bitmap_ = TBitmap::CreateDeviceMonochrome(width, height);
}

void TwoColorRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    ReduceBgrRows(bgr, 0, 1, *bitmap_, y, threshold_);
}

void TwoColorRows::EndRows() { FinishBgrReduction(*bitmap_, threshold_); }

}  // namespace tessarine
