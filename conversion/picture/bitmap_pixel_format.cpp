// TBitmap::SetPixelFormat: which palette is in force after a conversion, the
// layout it makes, and the copy of the pixels into that layout's new storage.

#include "bitmap.h"

#include "color_matching.h"
#include "format_copies.h"
#include "palettes.h"
#include "pixel_block.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <utility>

namespace tessarine {

namespace {

bool isPixelFormat(TPixelFormat value) { return value >= pfDevice && value <= pfCustom; }

int bitCountOf(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
    }
}

// The layout of a device-independent format, without its colour table.
DibLayout layoutOf(TPixelFormat format) {
    DibLayout layout;
    layout.bitCount = static_cast<std::uint16_t>(bitCountOf(format));
    if (format == pf16bit) {
        layout.bitFields = true;
        layout.masks = {0xF800, 0x07E0, 0x001F};
    }
    return layout;
}

detail::DirectTarget directTargetOf(TPixelFormat format) {
    return format == pf15bit   ? detail::DirectTarget::Rgb555
           : format == pf16bit ? detail::DirectTarget::Rgb565
           : format == pf24bit ? detail::DirectTarget::Rgb24
                               : detail::DirectTarget::Bgrx32;
}

}  // namespace

void TBitmap::SetPixelFormat(TPixelFormat target) {
    if (!isPixelFormat(target)) throw Error(messages::kInvalidPixelFormat);
    if (target == PixelFormat()) return;   // also for a bit-field bitmap that reads pfCustom
    if (target == pfCustom) throw Error(messages::kInvalidPixelFormat);
    if (target == pfDevice) {
        convertToDevice();
    } else {
        convertToIndependent(target);
    }
}

// A 1-bit bitmap becomes monochrome, any other the screen format.
void TBitmap::convertToDevice() {
    if (Empty()) {
        emptyFormat_ = pfDevice;
        return;
    }
    const bool monochrome = BitCount() == 1;
    detail::PixelBlock block(width_, height_, monochrome ? 1 : 32, messages::kOutOfSystemResources);
    if (!block.hasPixels()) {
        // 0 wide or 0 high: the new storage has nothing to copy.
    } else if (monochrome) {
        // The 1-bit table's darker entry becomes black (0), the lighter white (1).
        const RGBQuad first = layout_.colorTable.size() > 0 ? layout_.colorTable[0] : RGBQuad{};
        const RGBQuad second = layout_.colorTable.size() > 1 ? layout_.colorTable[1] : RGBQuad{};
        const TwoColorOrder order = OrderTwoColors(first, second);
        std::array<std::uint8_t, 256> map{};
        map[order.darker] = 0;
        map[order.lighter] = 1;
        SideMatcher unused;
        detail::CopyToIndices(*this, block, 1, unused, &map);
    } else {
        detail::CopyDirect(*this, block, detail::DirectTarget::Bgrx32);
    }
    applyPaletteRule();
    replaceStorage(monochrome ? Storage::DeviceMonochrome : Storage::DeviceScreen, DibLayout{}, block);
    notify();
}

void TBitmap::convertToIndependent(TPixelFormat target) {
    std::optional<std::vector<RGBQuad>> paletteInForce = paletteAfter(target);
    if (Empty()) {
        emptyFormat_ = target;
        palette_ = std::move(paletteInForce);
        notify();
        return;
    }
    DibLayout layout = layoutOf(target);
    detail::PixelBlock block(width_, height_, layout.bitCount, messages::kOutOfSystemResources);
    copyPixelsTo(block, target, layout, paletteInForce);
    // Everything that can fail is done: the new storage replaces the old in one step.
    replaceStorage(Storage::Independent, std::move(layout), block);
    palette_ = std::move(paletteInForce);
    notify();
}

// 4- and 8-bit conversions bring their own palette; the others keep the bitmap's.
std::optional<std::vector<RGBQuad>> TBitmap::paletteAfter(TPixelFormat target) const {
    if (target == pf4bit) return SixteenColorPalette();
    if (target == pf8bit) return HalftonePalette();
    return palette_;
}

void TBitmap::copyPixelsTo(detail::PixelBlock& block, TPixelFormat target, DibLayout& layout,
                           const std::optional<std::vector<RGBQuad>>& paletteInForce) const {
    if (target == pf1bit) {
        layout.colorTable = OneBitTable();
        const TwoColorOrder order = OrderTwoColors(layout.colorTable[0], layout.colorTable[1]);
        SideMatcher match{order.darker, order.lighter, threshold_};
        if (block.hasPixels()) detail::CopyToIndices(*this, block, 1, match);
    } else if (target == pf4bit || target == pf8bit) {
        layout.colorTable = *paletteInForce;
        TableMatcher match(layout.colorTable, threshold_);
        if (block.hasPixels()) detail::CopyToIndices(*this, block, layout.bitCount, match);
    } else if (block.hasPixels()) {
        detail::CopyDirect(*this, block, directTargetOf(target));
    }
}

}  // namespace tessarine
