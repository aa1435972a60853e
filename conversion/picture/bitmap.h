#pragma once
// The working bitmap: device-independent storage laid out like a BMP pixel
// array, or device-dependent storage (monochrome, or the screen's 32-bit
// format), with the palette, canvas and pixel-format rules of the picture model.

#include "graphic.h"
#include "pixel_format.h"
#include "tcolor.h"
#include "zeroed_memory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessarine {

class TBitmap;
namespace detail {
class PixelBlock;
}

// Pixel reads. Made the first time a pixel is read or the bitmap is drawn.
class TCanvas {
public:
    explicit TCanvas(const TBitmap& bitmap) : bitmap_(bitmap) {}
    // The colour at (x, y), y = 0 the top row; kNoColor outside the bitmap.
    TColor Pixels(std::int32_t x, std::int32_t y) const;

private:
    const TBitmap& bitmap_;
};

// How a device-independent bitmap lays out its pixels.
struct DibLayout {
    std::uint16_t bitCount = 24;                  // 1, 4, 8, 16, 24 or 32
    bool bitFields = false;                       // compression 3; only with 16 or 32 bits
    std::array<std::uint32_t, 3> masks{};         // red, green, blue; used with bitFields
    std::vector<RGBQuad> colorTable;              // at most 256 entries
};

class TBitmap final : public TGraphic {
public:
    // DeviceScreenIndices is the screen format held as one index a pixel into
    // 256 colours (CreateDeviceScreenIndexed): it reads as DeviceScreen in every
    // way, and becomes DeviceScreen the first time ScanLine is asked for a row.
    enum class Storage { Empty, Independent, DeviceMonochrome, DeviceScreen, DeviceScreenIndices };

    // Largest bitmap any reader or conversion makes; larger headers are refused
    // with "Bitmap image is not valid".
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
    static constexpr std::int64_t kMaxStorageBytes = std::int64_t{1} << 31;

    TBitmap();  // empty; reads pfDevice
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Pixels zero-filled (colour-table entry 0, or black). Throw Error with
    // "Bitmap image is not valid" beyond the limits above, for a negative size
    // or for a layout the format cannot hold. A width or height of 0 gives a
    // bitmap of that layout without pixels: it is not Empty() and reads its
    // format, as a file whose header says 0 x 5 gives it.
    static std::unique_ptr<TBitmap> CreateIndependent(std::int32_t width, std::int32_t height,
                                                      DibLayout layout);
    static std::unique_ptr<TBitmap> CreateDeviceScreen(std::int32_t width, std::int32_t height);
    static std::unique_ptr<TBitmap> CreateDeviceMonochrome(std::int32_t width, std::int32_t height);
    // Screen-format storage kept as one index a pixel into `colours` (at most
    // 256; indices past them read black): what a run-length file decodes to.
    // Indices take `indexBits`, 8 (a quarter of the memory) or 4 (an eighth;
    // two a byte, the left pixel in the high half, as a 4-bit row packs them).
    // It reads as the screen format in every way (pixel reads, conversions,
    // RowBytes); ScanLine makes the 32-bit rows the first time it is asked for
    // one. Indices start at 0. Storage DeviceScreenIndices.
    static std::unique_ptr<TBitmap> CreateDeviceScreenIndexed(std::int32_t width, std::int32_t height,
                                                              const std::vector<RGBQuad>& colors,
                                                              int indexBits = 8);

    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    bool Empty() const noexcept { return storage_ == Storage::Empty; }

    TPixelFormat PixelFormat() const noexcept;
    // Converts in place; no change and no notice when the format already reads `target`.
    // Throws Error ("Invalid pixel format" for pfCustom); a failure changes nothing.
    void SetPixelFormat(TPixelFormat target);

    // Creates the canvas on first use (and applies the palette rule for pixel reads).
    const TCanvas& Canvas();
    bool HasCanvas() const noexcept { return canvas_ != nullptr; }
    // What drawing does to the bitmap before it paints: canvas and palette rule.
    void PrepareForDrawing() { Canvas(); }

    // Storage, for the readers, the generator's bulk paths, the UI and tests.
    Storage StorageKind() const noexcept { return storage_; }
    int BitCount() const noexcept;                 // 1 for monochrome, 32 for the screen format
    const DibLayout& Layout() const noexcept { return layout_; }   // device-independent only
    std::size_t RowBytes() const noexcept { return rowBytes_; }    // whole 32-bit words
    // y = 0 the top row. Screen-format indices are first made 32-bit rows; nullptr
    // if the memory for that cannot be had.
    std::uint8_t* ScanLine(std::int32_t y) noexcept;
    const std::uint8_t* ScanLine(std::int32_t y) const noexcept;

    // The pixels as they are stored, in every storage: for screen indices the
    // indices that the rows as read (ScanLine, RowBytes, BitCount) stand for,
    // otherwise those rows. Reading them never changes the bitmap, so a pass
    // may split its rows between threads.
    //
    // Bits a stored pixel takes: BitCount(), or 8 or 4 for screen indices.
    int StoredBitCount() const noexcept {
        return storage_ == Storage::DeviceScreenIndices ? indices_.bits : BitCount();
    }
    // Row y as stored (y = 0 the top row; nullptr outside the bitmap), rows
    // StoredRowStride() bytes apart: whole 32-bit words.
    std::uint8_t* StoredRow(std::int32_t y) noexcept {
        return const_cast<std::uint8_t*>(std::as_const(*this).StoredRow(y));
    }
    const std::uint8_t* StoredRow(std::int32_t y) const noexcept {
        if (!pixels_ || y < 0 || y >= height_) return nullptr;
        return pixels_.get() + static_cast<std::size_t>(y) * StoredRowStride();
    }
    std::size_t StoredRowStride() const noexcept {
        return storage_ == Storage::DeviceScreenIndices ? indices_.rowBytes : rowBytes_;
    }
    // The colour of each stored index: the colour table of a 1-, 4- or 8-bit
    // layout, the screen colours (256) of screen indices; any other storage has
    // no indices (a device-independent layout may still carry a table).
    const std::vector<RGBQuad>& IndexColors() const noexcept {
        return storage_ == Storage::DeviceScreenIndices ? indices_.colors : layout_.colorTable;
    }

    // The colours of row y as pixel reads give them (no canvas made, no palette rule):
    // `out` receives Width() values.
    void ReadRow(std::int32_t y, TColor* out) const;

    // Where dark ends for this bitmap's conversions into 1-, 4- and 8-bit layouts
    // and its reduction to two colours. Level 128 unless set; the window never
    // sets it, the converter does after loading. Setting it changes no pixel and
    // sends no notice.
    DarkBoundary Threshold() const noexcept { return threshold_; }
    void SetThreshold(DarkBoundary threshold) noexcept { threshold_ = threshold; }

    const std::optional<std::vector<RGBQuad>>& Palette() const noexcept { return palette_; }
    void SetPalette(std::vector<RGBQuad> palette);  // readers: RLE and >8-bit files with a table

    // The picture that owns this bitmap listens here for its change notice.
    void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    // For conversions computed outside this class (the two-colour reduction's
    // direct path): `from`, a bitmap of the same width and height, gives its
    // storage, layout and pixels to this one, whose old pixels are freed at once;
    // `from` is left empty. Palette, canvas and palette-rule state stay; then
    // `notices` change notices are sent (one per conversion the step stands for).
    // With `tableInBetween`, the storage stands for a conversion to pfDevice from
    // a 1-bit bitmap with that colour table: the palette rule is applied to it
    // first, as that conversion would.
    void TakeStorageFrom(TBitmap& from, int notices, const std::vector<RGBQuad>* tableInBetween = nullptr);

    // The two colours a conversion to pf1bit would give the colour table.
    std::vector<RGBQuad> OneBitTable() const;

private:
    friend class TCanvas;
    // A bitmap of `storage` over a new zero-filled block of `bitCount` bits a pixel.
    static std::unique_ptr<TBitmap> createOver(std::int32_t width, std::int32_t height, Storage storage,
                                               int bitCount, DibLayout layout = {});
    // The new storage replaces the old in one step that cannot fail.
    void replaceStorage(Storage storage, DibLayout layout, detail::PixelBlock& block) noexcept;
    // SetPixelFormat's two ways: to the device format, and to a device-independent layout.
    void convertToDevice();
    void convertToIndependent(TPixelFormat target);
    // The palette in force after a conversion to `target`.
    std::optional<std::vector<RGBQuad>> paletteAfter(TPixelFormat target) const;
    // Fills `block` with the pixels in `layout`, giving an indexed layout its colour table.
    void copyPixelsTo(detail::PixelBlock& block, TPixelFormat target, DibLayout& layout,
                      const std::optional<std::vector<RGBQuad>>& paletteInForce) const;
    TColor pixelAt(std::int32_t x, std::int32_t y) const noexcept;
    void applyPaletteRule();  // a bitmap without a palette takes its colour table, once
    void notify() const { if (changed_) changed_(); }

    // What the rows of screen indices are; held only in DeviceScreenIndices.
    struct ScreenIndices {
        int bits = 0;                  // 8 or 4
        std::size_t rowBytes = 0;      // of an index row
        std::vector<RGBQuad> colors;   // the colour of each index, 256
    };

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Screen indices become the screen format (ScanLine makes their 32-bit
    // rows), which a const bitmap allows too: the pixels it reads stay the same.
    mutable Storage storage_ = Storage::Empty;
    TPixelFormat emptyFormat_ = pfDevice;  // what an empty bitmap reads
    DibLayout layout_;
    std::size_t rowBytes_ = 0;   // of the storage as read: 32-bit rows for screen indices too
    mutable detail::ZeroedBytes pixels_;   // top-down rows
    mutable ScreenIndices indices_;
    void expandScreenIndices() const noexcept;
    std::optional<std::vector<RGBQuad>> palette_;
    DarkBoundary threshold_;
    bool paletteRuleTried_ = false;
    std::unique_ptr<TCanvas> canvas_;
    std::function<void()> changed_;
};

}  // namespace tessarine
