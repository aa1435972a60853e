#include "bitmap.h"

#include "pixel_block.h"
#include "row_decoder.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tessarine {

namespace {

bool validLayout(const DibLayout& layout) {
    switch (layout.bitCount) {
    case 1: case 4: case 8: case 24: return !layout.bitFields && layout.colorTable.size() <= 256;
    case 16: case 32: return layout.colorTable.size() <= 256;
    default: return false;
    }
}

}  // namespace

TColor TCanvas::Pixels(std::int32_t x, std::int32_t y) const { return bitmap_.pixelAt(x, y); }

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::unique_ptr<TBitmap> TBitmap::createOver(std::int32_t width, std::int32_t height, Storage storage,
                                             int bitCount, DibLayout layout) {
    detail::PixelBlock block(width, height, bitCount, messages::kBitmapImageNotValid);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->replaceStorage(storage, std::move(layout), block);
    return bitmap;
}

void TBitmap::replaceStorage(Storage storage, DibLayout layout, detail::PixelBlock& block) noexcept {
    storage_ = storage;
    layout_ = std::move(layout);
    rowBytes_ = block.rowBytes();
    pixels_ = block.release();
    indices_ = {};
}

std::unique_ptr<TBitmap> TBitmap::CreateIndependent(std::int32_t width, std::int32_t height, DibLayout layout) {
    if (!validLayout(layout)) throw Error(messages::kBitmapImageNotValid);
    if (!layout.bitFields) layout.masks = {};
    const int bitCount = layout.bitCount;
    return createOver(width, height, Storage::Independent, bitCount, std::move(layout));
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceScreen(std::int32_t width, std::int32_t height) {
    return createOver(width, height, Storage::DeviceScreen, 32);
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceScreenIndexed(std::int32_t width, std::int32_t height,
                                                            const std::vector<RGBQuad>& colors, int indexBits) {
    if (indexBits != 8 && indexBits != 4) throw Error(messages::kBitmapImageNotValid);
    // The limits are those of the 32-bit storage it stands for.
    detail::PixelBlock::check(width, height, 32);
    auto bitmap = createOver(width, height, Storage::DeviceScreenIndices, indexBits);
    ScreenIndices& indices = bitmap->indices_;
    indices.bits = indexBits;
    indices.rowBytes = std::exchange(bitmap->rowBytes_, static_cast<std::size_t>(width) * 4);
    indices.colors.assign(256, RGBQuad{});
    std::copy_n(colors.begin(), std::min<std::size_t>(colors.size(), 256), indices.colors.begin());
    return bitmap;
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceMonochrome(std::int32_t width, std::int32_t height) {
    return createOver(width, height, Storage::DeviceMonochrome, 1);
}

int TBitmap::BitCount() const noexcept {
    switch (storage_) {
    case Storage::Empty: return 0;
    case Storage::DeviceMonochrome: return 1;
    case Storage::DeviceScreen:
    case Storage::DeviceScreenIndices: return 32;
    case Storage::Independent: return layout_.bitCount;
    }
    return 0;
}

TPixelFormat TBitmap::PixelFormat() const noexcept {
    switch (storage_) {
    case Storage::Empty: return emptyFormat_;
    case Storage::DeviceMonochrome:
    case Storage::DeviceScreen:
    case Storage::DeviceScreenIndices: return pfDevice;
    case Storage::Independent: break;
    }
    switch (layout_.bitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
        if (!layout_.bitFields) return pf15bit;
        return layout_.masks[1] == 0x07E0 ? pf16bit : pfCustom;
    case 24: return pf24bit;
    case 32: return layout_.bitFields ? pfCustom : pf32bit;
    default: return pfCustom;
    }
}

std::uint8_t* TBitmap::ScanLine(std::int32_t y) noexcept {
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y));
}

const std::uint8_t* TBitmap::ScanLine(std::int32_t y) const noexcept {
    if (!pixels_ || y < 0 || y >= height_) return nullptr;
    if (storage_ == Storage::DeviceScreenIndices) {
        expandScreenIndices();
        if (storage_ == Storage::DeviceScreenIndices) return nullptr;
    }
    return pixels_.get() + static_cast<std::size_t>(y) * rowBytes_;
}

// Kept as indices if the memory for the 32-bit rows cannot be had.
void TBitmap::expandScreenIndices() const noexcept {
    detail::ZeroedBytes rows = detail::AllocateZeroed(rowBytes_ * static_cast<std::size_t>(height_));
    if (!rows) return;
    std::uint32_t colors[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const RGBQuad& c = indices_.colors[i];
        const std::uint8_t bytes[4] = {c.blue, c.green, c.red, 0};
        std::memcpy(&colors[i], bytes, 4);
    }
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint8_t* in = StoredRow(y);
        std::uint8_t* out = rows.get() + static_cast<std::size_t>(y) * rowBytes_;
        if (indices_.bits == 4) {
            for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 4 * x, &colors[detail::IndexAt(in, x, 4)], 4);
        } else {
            for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 4 * x, &colors[in[x]], 4);
        }
    }
    pixels_ = std::move(rows);
    storage_ = Storage::DeviceScreen;
    indices_ = {};
}

void TBitmap::SetPalette(std::vector<RGBQuad> palette) {
    if (palette.size() > 256) palette.resize(256);   // a palette holds at most 256 colours
    palette_ = std::move(palette);
}

// An empty bitmap reads -1 everywhere, (0, 0) included: it has no pixel to read.
TColor TBitmap::pixelAt(std::int32_t x, std::int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !pixels_ || storage_ == Storage::Empty) return kNoColor;
    return detail::DecodePixelAt(*this, x, y);
}

void TBitmap::ReadRow(std::int32_t y, TColor* out) const {
    if (y < 0 || y >= height_ || !pixels_) {
        std::fill(out, out + width_, kNoColor);
        return;
    }
    detail::RowDecoder(*this).row(y, out);
}

const TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
    applyPaletteRule();
    return *canvas_;
}

// A bitmap without a palette takes its colour table as its palette when it is
// drawn, made ready for pixel reads or converted to the device format. (The
// halftone palette would be its lot if it had more bits per pixel than the
// screen; the screen has 32, so no bitmap does.) One attempt that finds
// nothing is the last.
void TBitmap::applyPaletteRule() {
    if (palette_ || paletteRuleTried_) return;
    if (storage_ == Storage::Independent && !layout_.colorTable.empty()) {
        palette_ = layout_.colorTable;
    } else {
        paletteRuleTried_ = true;
    }
}

void TBitmap::TakeStorageFrom(TBitmap& from, int notices, const std::vector<RGBQuad>* tableInBetween) {
    if (tableInBetween && !palette_ && !paletteRuleTried_) {
        if (!tableInBetween->empty()) palette_ = *tableInBetween;
        else paletteRuleTried_ = true;
    }
    storage_ = std::exchange(from.storage_, Storage::Empty);
    layout_ = std::exchange(from.layout_, DibLayout{});
    rowBytes_ = std::exchange(from.rowBytes_, 0);
    pixels_ = std::move(from.pixels_);
    indices_ = std::exchange(from.indices_, {});
    from.width_ = 0;
    from.height_ = 0;
    for (int i = 0; i < notices; ++i) notify();
}

// The two colours of a 1-bit conversion: black and white for a device-dependent
// bitmap; otherwise the first two entries of the palette, else of the colour
// table. A palette or table of fewer than two entries is passed over, and a
// bitmap with neither (more than 8 bits per pixel and no palette) gets black
// and white as well.
std::vector<RGBQuad> TBitmap::OneBitTable() const {
    const std::vector<RGBQuad> blackWhite{ToRGBQuad(kBlack), ToRGBQuad(kWhite)};
    if (storage_ != Storage::Independent) return blackWhite;
    if (palette_ && palette_->size() >= 2) return {(*palette_)[0], (*palette_)[1]};
    if (layout_.colorTable.size() >= 2) return {layout_.colorTable[0], layout_.colorTable[1]};
    return blackWhite;
}

}  // namespace tessarine
