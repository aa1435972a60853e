#include "two_color_reduction.h"

#include "light_bits.h"

#include "conversion/picture/color_matching.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/palettes.h"
#include "conversion/picture/row_bands.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessarine {

namespace {

// A pf4bit bitmap ends monochrome through pf1bit's table: when the darker of
// its two entries is entry 1, pfDevice inverts whole bytes, so the bits past
// the last pixel of a row's last byte end up set. The byte to set them in, or 0.
std::uint8_t fourBitPadding(const TBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf4bit || bitmap.Width() % 8 == 0) return 0;
    const std::vector<RGBQuad> table = bitmap.OneBitTable();
    if (OrderTwoColors(table[0], table[1]).darker != 1) return 0;
    return static_cast<std::uint8_t>(0xFF >> (bitmap.Width() % 8));
}

// The palette the reduction leaves a bitmap of `layout`'s format with: a pf4bit
// one keeps its palette, else takes pf1bit's table (TakeStorageFrom's palette
// rule); any other the 16 colours of the pf4bit step.
std::vector<RGBQuad> endPalette(const TBitmap& layout) {
    if (layout.PixelFormat() != pf4bit) return SixteenColorPalette();
    return layout.Palette() ? *layout.Palette() : layout.OneBitTable();
}

// The reduced bitmap's state besides its bits: its palette and the boundary it was reduced at.
void setEndState(TBitmap& target, std::vector<RGBQuad> palette, DarkBoundary threshold) {
    target.SetPalette(std::move(palette));
    target.SetThreshold(threshold);
}

}  // namespace

bool ReducesDirectly(const TBitmap& bitmap) noexcept {
    switch (bitmap.StorageKind()) {
    case TBitmap::Storage::Empty:
    case TBitmap::Storage::DeviceMonochrome: return false;
    case TBitmap::Storage::DeviceScreen:
    case TBitmap::Storage::DeviceScreenIndices: return true;
    case TBitmap::Storage::Independent: break;
    }
    return true;
}

void ReduceToTwoColors(TBitmap& bitmap) {
    if (!ReducesDirectly(bitmap)) {
        bitmap.SetPixelFormat(pf4bit);
        bitmap.SetPixelFormat(pf1bit);
        bitmap.SetPixelFormat(pfDevice);
        return;
    }
    detail::ReduceDirectly(bitmap, RowBandCount(std::int64_t{bitmap.Width()} * bitmap.Height()));
}

void ReduceBgrRows(const std::uint8_t* rows, std::size_t stride, std::int32_t count, TBitmap& target,
                   std::int32_t first, DarkBoundary threshold) noexcept {
    assert(target.StorageKind() == TBitmap::Storage::DeviceMonochrome);
    assert(first >= 0 && count >= 0 && first + count <= target.Height());
    for (std::int32_t i = 0; i < count; ++i)
        detail::PackBgrRow(rows + static_cast<std::size_t>(i) * stride, target.ScanLine(first + i), target.Width(),
                           threshold);
}

void FinishBgrReduction(TBitmap& target, DarkBoundary threshold) {
    // What ReduceDirectly leaves a 24-bit bitmap with besides the monochrome storage.
    setEndState(target, SixteenColorPalette(), threshold);
}

struct BandReduction::Plan {
    Plan(const TBitmap& band, DarkBoundary threshold)
        : bits(band, threshold), padding(fourBitPadding(band)),
          colors(bits.ReadsColors() ? static_cast<std::size_t>(band.Width()) : 0), palette(endPalette(band)) {}

    detail::LightBits bits;
    std::uint8_t padding;
    std::vector<TColor> colors;
    std::vector<RGBQuad> palette;   // what the reduced bitmap ends with
};

BandReduction::BandReduction(const TBitmap& band, DarkBoundary threshold)
    : plan_(std::make_unique<Plan>(band, threshold)) {
    assert(ReducesDirectly(band));
}

BandReduction::~BandReduction() = default;

void BandReduction::Reduce(const TBitmap& band, std::int32_t count, TBitmap& target, std::int32_t first,
                           int step) const {
    assert(target.StorageKind() == TBitmap::Storage::DeviceMonochrome && band.Width() == target.Width());
    assert(count >= 0 && count <= band.Height() && (step == 1 || step == -1));
    const std::size_t last = static_cast<std::size_t>(band.Width()) / 8;
    for (std::int32_t j = 0; j < count; ++j) {
        std::uint8_t* out = target.ScanLine(first + step * j);
        plan_->bits.PackRow(band, j, out, plan_->colors);
        if (plan_->padding) out[last] |= plan_->padding;
    }
}

void BandReduction::Finish(TBitmap& target, DarkBoundary threshold) const {
    setEndState(target, plan_->palette, threshold);
}

namespace detail {

void ReduceDirectly(TBitmap& bitmap, int threads) {
    assert(ReducesDirectly(bitmap));
    const std::int32_t width = bitmap.Width();
    const std::int32_t height = bitmap.Height();
    std::unique_ptr<TBitmap> monochrome;
    try {
        monochrome = TBitmap::CreateDeviceMonochrome(width, height);
    } catch (const Error&) {
        // The size is within every limit (the bitmap exists), so only memory can fail.
        throw Error(messages::kOutOfSystemResources);
    }
    std::optional<LightBits> bits;
    try {
        bits.emplace(bitmap, bitmap.Threshold());
    } catch (const Error&) {
        throw Error(messages::kOutOfSystemResources);   // the 16-bit values' row: only memory can fail
    }
    const std::size_t colorCount = bits->ReadsColors() ? static_cast<std::size_t>(width) : 0;

    if (width == 0 || height == 0) {
        // No pixels (a header of 0 x 5, say): the storage changes all the same.
    } else {
        // Each band owns whole rows of the target and its own row of colours.
        const int bands = std::max(1, std::min(threads, height));
        std::vector<std::vector<TColor>> buffers(static_cast<std::size_t>(bands), std::vector<TColor>(colorCount));
        ForEachRowBand(height, bands, [&](std::int32_t first, std::int32_t last, int band) {
            for (std::int32_t y = first; y < last; ++y)
                bits->PackRow(bitmap, y, monochrome->ScanLine(y), buffers[static_cast<std::size_t>(band)]);
        });
    }

    if (bitmap.PixelFormat() == pf4bit) {
        // pf4bit changes nothing. pf1bit takes the pixel's side to the darker or
        // the lighter of its two colours, and pfDevice makes black of the darker:
        // black exactly on the dark side again, whatever the two colours.
        if (const std::uint8_t padding = fourBitPadding(bitmap)) {
            const std::size_t last = static_cast<std::size_t>(width) / 8;
            for (std::int32_t y = 0; y < height; ++y) monochrome->ScanLine(y)[last] |= padding;
        }
        const std::vector<RGBQuad> table = bitmap.OneBitTable();
        bitmap.TakeStorageFrom(*monochrome, 2, &table);   // pf1bit and pfDevice each sent one
        return;
    }
    std::vector<RGBQuad> palette = SixteenColorPalette();
    bitmap.SetPalette(std::move(palette));
    bitmap.TakeStorageFrom(*monochrome, 3);   // pf4bit, pf1bit and pfDevice each sent one
}

}  // namespace detail

}  // namespace tessarine
