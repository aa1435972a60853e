#include "bitmap.h"

#include "color_matching.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "palettes.h"
#include "row_bands.h"
#include "conversion/text_art/two_color_reduction.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace tessarine {

namespace {

// ---------------------------------------------------------------------------
// Storage

constexpr std::int64_t kHugeBlockBytes = std::int64_t{8} << 20;

// madvise takes whole pages; the block's first and last part pages are left out.
void adviseHugePages(std::uint8_t* data, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Pixel memory comes from calloc: a fresh block is zero (entry 0, or black)
// without a pass over it, and the kernel's zero pages cost nothing until a
// reader or a conversion writes a row. A bitmap 0 wide or 0 high (a file's
// header may say so) has its layout and no pixel memory at all.
class PixelBlock {
public:
    // The row bytes of a block of this size; throws Error with "Bitmap image is
    // not valid" beyond the limits.
    static std::int64_t check(std::int32_t width, std::int32_t height, int bitCount) {
        if (width < 0 || height < 0) throw Error(messages::kBitmapImageNotValid);
        // Width and height are below 2^31, so their product fits 64 bits. Once it is
        // within the pixel limit, both are at most 2^28 and the byte count fits too.
        // 0 wide or high counts as 1: its rows or columns are bounded all the same.
        const std::int64_t pixels = std::int64_t{std::max(width, 1)} * std::max(height, 1);
        if (pixels > TBitmap::kMaxPixels) throw Error(messages::kBitmapImageNotValid);
        const std::int64_t rowBytes = (std::int64_t{width} * bitCount + 31) / 32 * 4;
        if (rowBytes * height > TBitmap::kMaxStorageBytes) throw Error(messages::kBitmapImageNotValid);
        return rowBytes;
    }

    PixelBlock(std::int32_t width, std::int32_t height, int bitCount, std::string_view failure) {
        const std::int64_t rowBytes = check(width, height, bitCount);
        const std::int64_t bytes = rowBytes * height;
        rowBytes_ = static_cast<std::size_t>(rowBytes);
        if (bytes == 0) return;
        data_ = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(bytes), 1));
        if (data_ == nullptr) throw Error(failure);
        // Large blocks in huge pages where the system offers them: one fault per
        // 2 MiB instead of one per 4 KiB when the rows are first written.
        if (bytes >= kHugeBlockBytes) adviseHugePages(data_, static_cast<std::size_t>(bytes));
    }
    ~PixelBlock() { std::free(data_); }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    std::uint8_t* row(std::int32_t y) const { return data_ + static_cast<std::size_t>(y) * rowBytes_; }
    std::size_t rowBytes() const { return rowBytes_; }
    bool hasPixels() const { return data_ != nullptr; }
    std::uint8_t* release() { return std::exchange(data_, nullptr); }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t rowBytes_ = 0;
};

bool validLayout(const DibLayout& layout) {
    switch (layout.bitCount) {
    case 1: case 4: case 8: case 24: return !layout.bitFields && layout.colorTable.size() <= 256;
    case 16: case 32: return layout.colorTable.size() <= 256;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Colour fields of 16- and 32-bit pixels

struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;   // from the lowest to the highest bit of the mask
};

// The masks of a plain 16-bit layout: 5 bits each, red highest, the top bit unused.
constexpr std::array<std::uint32_t, 3> kPlain16Masks{0x7C00, 0x03E0, 0x001F};

Field fieldOf(std::uint32_t mask) {
    Field f;
    f.mask = mask;
    if (mask == 0) return f;
    f.shift = std::countr_zero(mask);
    f.width = std::bit_width(mask) - f.shift;
    return f;
}

// A component narrower than 8 bits is widened by repeating its bits from the
// top down (5 bits abcde give abcdeabc, 6 bits abcdef give abcdefab), so that
// the smallest value reads 0 and the largest 255. A wider one keeps its top 8 bits.
struct WidenTable {
    std::uint8_t value[8][256] = {};
    constexpr WidenTable() {
        for (int width = 1; width < 8; ++width)
            for (int v = 0; v < (1 << width); ++v) {
                int result = 0;
                for (int pos = 8 - width; pos > -width; pos -= width)
                    result |= pos >= 0 ? v << pos : v >> -pos;
                value[width][v] = static_cast<std::uint8_t>(result & 0xFF);
            }
    }
};
constexpr WidenTable kWiden;

inline std::uint8_t widen(const Field& f, std::uint32_t pixel) {
    const std::uint32_t v = (pixel & f.mask) >> f.shift;
    if (f.width >= 8) return static_cast<std::uint8_t>(v >> (f.width - 8));
    return kWiden.value[f.width][v];
}

// ---------------------------------------------------------------------------
// Reading rows as pixel reads give them

enum class SourceKind { Indexed, Monochrome, Fields16, Rgb24, Bgrx32, Fields32 };

inline std::uint32_t load16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
inline unsigned indexAt(const std::uint8_t* row, std::int32_t x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    default: return row[x];
    }
}

// A row as stored: screen indices stay indices.
inline const std::uint8_t* storedRow(const TBitmap& bitmap, std::int32_t y) {
    return bitmap.HoldsScreenIndices() ? bitmap.ScreenIndexRow(y) : bitmap.ScanLine(y);
}

// Everything about a bitmap's layout that decoding its rows needs.
class RowDecoder {
public:
    explicit RowDecoder(const TBitmap& bitmap) : bitmap_(bitmap) {
        switch (bitmap.StorageKind()) {
        case TBitmap::Storage::DeviceMonochrome:
            kind_ = SourceKind::Monochrome;
            bits_ = 1;
            colors_[0] = kBlack;
            colors_[1] = kWhite;
            break;
        case TBitmap::Storage::DeviceScreen:
            if (bitmap.HoldsScreenIndices()) {
                kind_ = SourceKind::Indexed;
                bits_ = bitmap.ScreenIndexBits();
                for (std::size_t i = 0; i < 256; ++i) colors_[i] = ToTColor(bitmap.ScreenColors()[i]);
            } else {
                kind_ = SourceKind::Bgrx32;
            }
            break;
        case TBitmap::Storage::Independent:
        case TBitmap::Storage::Empty: {
            const DibLayout& layout = bitmap.Layout();
            bits_ = layout.bitCount;
            if (bits_ <= 8) {
                kind_ = SourceKind::Indexed;
                // An index beyond the colour table reads black.
                const std::size_t n = std::min<std::size_t>(layout.colorTable.size(), 256);
                for (std::size_t i = 0; i < n; ++i) colors_[i] = ToTColor(layout.colorTable[i]);
            } else if (bits_ == 16) {
                kind_ = SourceKind::Fields16;
                const auto masks = layout.bitFields ? layout.masks : kPlain16Masks;
                for (int c = 0; c < 3; ++c) fields_[c] = fieldOf(masks[c]);
            } else if (bits_ == 24) {
                kind_ = SourceKind::Rgb24;
            } else if (!layout.bitFields) {
                kind_ = SourceKind::Bgrx32;
            } else {
                kind_ = SourceKind::Fields32;
                for (int c = 0; c < 3; ++c) fields_[c] = fieldOf(layout.masks[c]);
            }
            break;
        }
        }
    }

    SourceKind kind() const { return kind_; }
    int bits() const { return bits_; }
    // The colour of table entry `index` (black beyond the table; black and white for monochrome).
    TColor indexColor(unsigned index) const { return colors_[index]; }
    TColor fieldColor(std::uint32_t pixel) const {
        return ToTColor(widen(fields_[0], pixel), widen(fields_[1], pixel), widen(fields_[2], pixel));
    }

    void row(std::int32_t y, TColor* out) const {
        const std::uint8_t* p = storedRow(bitmap_, y);
        const std::int32_t width = bitmap_.Width();
        switch (kind_) {
        case SourceKind::Indexed:
        case SourceKind::Monochrome:
            if (bits_ == 8) {
                for (std::int32_t x = 0; x < width; ++x) out[x] = colors_[p[x]];
            } else {
                for (std::int32_t x = 0; x < width; ++x) out[x] = colors_[indexAt(p, x, bits_)];
            }
            break;
        case SourceKind::Fields16:
            for (std::int32_t x = 0; x < width; ++x) out[x] = fieldColor(load16(p + 2 * x));
            break;
        case SourceKind::Rgb24:
            for (std::int32_t x = 0; x < width; ++x, p += 3) out[x] = ToTColor(p[2], p[1], p[0]);
            break;
        case SourceKind::Bgrx32:
            for (std::int32_t x = 0; x < width; ++x, p += 4) out[x] = ToTColor(p[2], p[1], p[0]);
            break;
        case SourceKind::Fields32:
            for (std::int32_t x = 0; x < width; ++x) out[x] = fieldColor(load32(p + 4 * x));
            break;
        }
    }

private:
    const TBitmap& bitmap_;
    SourceKind kind_ = SourceKind::Indexed;
    int bits_ = 0;
    std::array<TColor, 256> colors_{};
    std::array<Field, 3> fields_{};
};

inline std::uint8_t redOf(TColor c) { return static_cast<std::uint8_t>(c); }
inline std::uint8_t greenOf(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t blueOf(TColor c) { return static_cast<std::uint8_t>(c >> 16); }

// ---------------------------------------------------------------------------
// Copies into palettized and monochrome layouts: every pixel becomes an index.

// One row of a 1-, 4- or 8-bit target from `indexOf(x)`, packed as it goes
// (the leftmost pixel in the highest bits). Instantiated per source layout, so
// `indexOf` is inlined into the loop.
template <int Bits, class IndexOf>
void writeIndexRow(std::uint8_t* out, std::int32_t width, IndexOf&& indexOf) {
    if constexpr (Bits == 8) {
        for (std::int32_t x = 0; x < width; ++x) out[x] = indexOf(x);
    } else if constexpr (Bits == 4) {
        std::int32_t x = 0;
        for (; x + 1 < width; x += 2) {
            const unsigned high = indexOf(x);
            out[x >> 1] = static_cast<std::uint8_t>((high << 4) | indexOf(x + 1));
        }
        if (x < width) out[x >> 1] = static_cast<std::uint8_t>(indexOf(x) << 4);
    } else {
        std::int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k) byte = (byte << 1) | indexOf(x + k);
            out[x >> 3] = static_cast<std::uint8_t>(byte);
        }
        if (x < width) {
            unsigned byte = 0;
            for (int k = 0; x + k < width; ++k) byte |= unsigned{indexOf(x + k)} << (7 - k);
            out[x >> 3] = static_cast<std::uint8_t>(byte);
        }
    }
}

template <class IndexOf>
void writeIndexRow(int bits, std::uint8_t* out, std::int32_t width, IndexOf&& indexOf) {
    switch (bits) {
    case 8: writeIndexRow<8>(out, width, indexOf); break;
    case 4: writeIndexRow<4>(out, width, indexOf); break;
    default: writeIndexRow<1>(out, width, indexOf); break;
    }
}

// Fills `target` (1, 4 or 8 bits per pixel) with the index `match` gives each
// pixel's colour. `indexMap`, when given, replaces `match` for the entries of
// a palettized or monochrome source (the monochrome copy of a 1-bit bitmap
// goes by its table's order, not by colour). Palettized sources and 16-bit
// ones go through a map from pixel value to index made once per conversion.
template <class Match>
void copyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, Match& match,
                   const std::array<std::uint8_t, 256>* indexMap = nullptr) {
    const RowDecoder decoder(source);
    const std::int32_t width = source.Width();
    const std::int32_t height = source.Height();

    switch (decoder.kind()) {
    case SourceKind::Indexed:
    case SourceKind::Monochrome: {
        std::array<std::uint8_t, 256> map{};
        const unsigned entries = 1u << decoder.bits();
        for (unsigned i = 0; i < entries; ++i) {
            const TColor c = decoder.indexColor(i);
            map[i] = indexMap ? (*indexMap)[i] : match(redOf(c), greenOf(c), blueOf(c));
        }
        if (decoder.bits() == 1 && targetBits == 1) {
            // Two colours into two colours: the bits are kept, inverted or all set alike.
            const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
            const int pattern = map[0] * 2 + map[1];   // 0b01 keep, 0b10 invert, 0b00 / 0b11 constant
            for (std::int32_t y = 0; y < height; ++y) {
                const std::uint8_t* in = storedRow(source, y);
                std::uint8_t* out = target.row(y);
                switch (pattern) {
                case 1: std::memcpy(out, in, bytes); break;
                case 2: for (std::size_t k = 0; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(~in[k]); break;
                default: std::memset(out, pattern == 3 ? 0xFF : 0, bytes); break;
                }
            }
            return;
        }
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* in = storedRow(source, y);
            switch (decoder.bits()) {
            case 8: writeIndexRow(targetBits, target.row(y), width, [&](std::int32_t x) { return map[in[x]]; }); break;
            case 4:
                writeIndexRow(targetBits, target.row(y), width,
                              [&](std::int32_t x) { return map[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4]; });
                break;
            default:
                writeIndexRow(targetBits, target.row(y), width,
                              [&](std::int32_t x) { return map[(in[x >> 3] >> (7 - (x & 7))) & 1]; });
                break;
            }
        }
        return;
    }
    case SourceKind::Fields16: {
        std::vector<std::uint8_t> map(65536);
        for (std::uint32_t v = 0; v < 65536; ++v) {
            const TColor c = decoder.fieldColor(v);
            map[v] = match(redOf(c), greenOf(c), blueOf(c));
        }
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* in = storedRow(source, y);
            writeIndexRow(targetBits, target.row(y), width, [&](std::int32_t x) { return map[load16(in + 2 * x)]; });
        }
        return;
    }
    case SourceKind::Rgb24:
    case SourceKind::Bgrx32:
    case SourceKind::Fields32: {
        // A match per pixel: rows split between threads for large pictures, each
        // band with its own copy of the matcher (which settles its cells as it goes).
        const int bands = detail::ReductionThreads(std::int64_t{width} * height);
        std::vector<Match> matchers(static_cast<std::size_t>(bands), match);
        ForEachRowBand(height, bands, [&](std::int32_t first, std::int32_t last, int band) {
            Match& bandMatch = matchers[static_cast<std::size_t>(band)];
            for (std::int32_t y = first; y < last; ++y) {
                const std::uint8_t* in = storedRow(source, y);
                switch (decoder.kind()) {
                case SourceKind::Rgb24:
                    writeIndexRow(targetBits, target.row(y), width, [&](std::int32_t x) {
                        const std::uint8_t* p = in + 3 * x;
                        return bandMatch(p[2], p[1], p[0]);
                    });
                    break;
                case SourceKind::Bgrx32:
                    writeIndexRow(targetBits, target.row(y), width, [&](std::int32_t x) {
                        const std::uint8_t* p = in + 4 * x;
                        return bandMatch(p[2], p[1], p[0]);
                    });
                    break;
                default:
                    writeIndexRow(targetBits, target.row(y), width, [&](std::int32_t x) {
                        const TColor c = decoder.fieldColor(load32(in + 4 * x));
                        return bandMatch(redOf(c), greenOf(c), blueOf(c));
                    });
                    break;
                }
            }
        });
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// Copies into layouts of more than 8 bits: colours converted directly.

enum class DirectTarget { Rgb555, Rgb565, Rgb24, Bgrx32 };

// One pixel into the target layout; a 32-bit pixel's fourth byte is 0.
template <DirectTarget Target>
[[gnu::always_inline]] inline void storeDirect(std::uint8_t* out, std::int32_t x, unsigned r, unsigned g, unsigned b) {
    if constexpr (Target == DirectTarget::Rgb555 || Target == DirectTarget::Rgb565) {
        const unsigned v = Target == DirectTarget::Rgb555 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                                                          : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        out[2 * x] = static_cast<std::uint8_t>(v);
        out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    } else if constexpr (Target == DirectTarget::Rgb24) {
        out[3 * x] = static_cast<std::uint8_t>(b);
        out[3 * x + 1] = static_cast<std::uint8_t>(g);
        out[3 * x + 2] = static_cast<std::uint8_t>(r);
    } else {
        const std::uint32_t v = b | (g << 8) | (r << 16);
        std::memcpy(out + 4 * x, &v, 4);
    }
}

// A row of blue-green-red pixels `Stride` bytes apart (24-bit, and 32-bit
// whose fourth byte carries no colour), read as they are stored.
template <int Stride, DirectTarget Target>
void convertStoredRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x, in += Stride) storeDirect<Target>(out, x, in[2], in[1], in[0]);
}

template <DirectTarget Target>
void convertColorRow(const TColor* colors, std::uint8_t* out, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x) storeDirect<Target>(out, x, redOf(colors[x]), greenOf(colors[x]), blueOf(colors[x]));
}

template <DirectTarget Target>
void copyDirectRows(const TBitmap& source, const RowDecoder& decoder, const PixelBlock& target, std::int32_t first,
                    std::int32_t last, std::vector<TColor>& colors) {
    const std::int32_t width = source.Width();
    for (std::int32_t y = first; y < last; ++y) {
        switch (decoder.kind()) {
        case SourceKind::Rgb24: convertStoredRow<3, Target>(storedRow(source, y), target.row(y), width); break;
        case SourceKind::Bgrx32: convertStoredRow<4, Target>(storedRow(source, y), target.row(y), width); break;
        default:
            decoder.row(y, colors.data());
            convertColorRow<Target>(colors.data(), target.row(y), width);
            break;
        }
    }
}

// Rows are split between threads for large pictures: each band reads the
// source and writes its own rows of the target only.
void copyDirect(const TBitmap& source, const PixelBlock& target, DirectTarget layout) {
    const RowDecoder decoder(source);
    const std::int32_t width = source.Width();
    const int bands = detail::ReductionThreads(std::int64_t{width} * source.Height());
    const bool stored = decoder.kind() == SourceKind::Rgb24 || decoder.kind() == SourceKind::Bgrx32;
    // Made before any thread starts: only this may fail.
    std::vector<std::vector<TColor>> colors(static_cast<std::size_t>(bands),
                                            std::vector<TColor>(stored ? 0 : static_cast<std::size_t>(width)));
    ForEachRowBand(source.Height(), bands, [&](std::int32_t first, std::int32_t last, int band) {
        std::vector<TColor>& buffer = colors[static_cast<std::size_t>(band)];
        switch (layout) {
        case DirectTarget::Rgb555: copyDirectRows<DirectTarget::Rgb555>(source, decoder, target, first, last, buffer); break;
        case DirectTarget::Rgb565: copyDirectRows<DirectTarget::Rgb565>(source, decoder, target, first, last, buffer); break;
        case DirectTarget::Rgb24: copyDirectRows<DirectTarget::Rgb24>(source, decoder, target, first, last, buffer); break;
        case DirectTarget::Bgrx32: copyDirectRows<DirectTarget::Bgrx32>(source, decoder, target, first, last, buffer); break;
        }
    });
}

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

}  // namespace

// ---------------------------------------------------------------------------

TColor TCanvas::Pixels(std::int32_t x, std::int32_t y) const { return bitmap_.pixelAt(x, y); }

void TBitmap::FreeDeleter::operator()(std::uint8_t* p) const noexcept { std::free(p); }

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::unique_ptr<TBitmap> TBitmap::CreateIndependent(std::int32_t width, std::int32_t height, DibLayout layout) {
    if (!validLayout(layout)) throw Error(messages::kBitmapImageNotValid);
    if (!layout.bitFields) layout.masks = {};
    PixelBlock block(width, height, layout.bitCount, messages::kBitmapImageNotValid);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->storage_ = Storage::Independent;
    bitmap->layout_ = std::move(layout);
    bitmap->rowBytes_ = block.rowBytes();
    bitmap->pixels_.reset(block.release());
    return bitmap;
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceScreen(std::int32_t width, std::int32_t height) {
    PixelBlock block(width, height, 32, messages::kBitmapImageNotValid);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->storage_ = Storage::DeviceScreen;
    bitmap->rowBytes_ = block.rowBytes();
    bitmap->pixels_.reset(block.release());
    return bitmap;
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceScreenIndexed(std::int32_t width, std::int32_t height,
                                                            const std::vector<RGBQuad>& colors, int indexBits) {
    if (indexBits != 8 && indexBits != 4) throw Error(messages::kBitmapImageNotValid);
    // The limits are those of the 32-bit storage it stands for.
    PixelBlock::check(width, height, 32);
    PixelBlock block(width, height, indexBits, messages::kBitmapImageNotValid);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->storage_ = Storage::DeviceScreen;
    bitmap->rowBytes_ = static_cast<std::size_t>(width) * 4;
    bitmap->indexRowBytes_ = block.rowBytes();
    bitmap->screenIndexBits_ = indexBits;
    bitmap->screenColors_.assign(256, RGBQuad{});
    std::copy_n(colors.begin(), std::min<std::size_t>(colors.size(), 256), bitmap->screenColors_.begin());
    bitmap->pixels_.reset(block.release());
    return bitmap;
}

std::unique_ptr<TBitmap> TBitmap::CreateDeviceMonochrome(std::int32_t width, std::int32_t height) {
    PixelBlock block(width, height, 1, messages::kBitmapImageNotValid);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->storage_ = Storage::DeviceMonochrome;
    bitmap->rowBytes_ = block.rowBytes();
    bitmap->pixels_.reset(block.release());
    return bitmap;
}

int TBitmap::BitCount() const noexcept {
    switch (storage_) {
    case Storage::Empty: return 0;
    case Storage::DeviceMonochrome: return 1;
    case Storage::DeviceScreen: return 32;
    case Storage::Independent: return layout_.bitCount;
    }
    return 0;
}

TPixelFormat TBitmap::PixelFormat() const noexcept {
    switch (storage_) {
    case Storage::Empty: return emptyFormat_;
    case Storage::DeviceMonochrome:
    case Storage::DeviceScreen: return pfDevice;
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
    if (HoldsScreenIndices()) {
        expandScreenIndices();
        if (HoldsScreenIndices()) return nullptr;
    }
    return pixels_.get() + static_cast<std::size_t>(y) * rowBytes_;
}

std::uint8_t* TBitmap::ScreenIndexRow(std::int32_t y) noexcept {
    return const_cast<std::uint8_t*>(std::as_const(*this).ScreenIndexRow(y));
}

const std::uint8_t* TBitmap::ScreenIndexRow(std::int32_t y) const noexcept {
    if (!HoldsScreenIndices() || y < 0 || y >= height_) return nullptr;
    return pixels_.get() + static_cast<std::size_t>(y) * indexRowBytes_;
}

void TBitmap::expandScreenIndices() const noexcept {
    std::uint8_t* rows = static_cast<std::uint8_t*>(std::calloc(rowBytes_ * static_cast<std::size_t>(height_), 1));
    if (rows == nullptr) return;
    std::uint32_t colors[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t bytes[4] = {screenColors_[i].blue, screenColors_[i].green, screenColors_[i].red, 0};
        std::memcpy(&colors[i], bytes, 4);
    }
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint8_t* in = pixels_.get() + static_cast<std::size_t>(y) * indexRowBytes_;
        std::uint8_t* out = rows + static_cast<std::size_t>(y) * rowBytes_;
        if (screenIndexBits_ == 4) {
            for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 4 * x, &colors[indexAt(in, x, 4)], 4);
        } else {
            for (std::int32_t x = 0; x < width_; ++x) std::memcpy(out + 4 * x, &colors[in[x]], 4);
        }
    }
    pixels_.reset(rows);
    screenColors_.clear();
    indexRowBytes_ = 0;
    screenIndexBits_ = 0;
}

void TBitmap::SetPalette(std::vector<RGBQuad> palette) {
    if (palette.size() > 256) palette.resize(256);   // a palette holds at most 256 colours
    palette_ = std::move(palette);
}

// An empty bitmap reads -1 everywhere, (0, 0) included: it has no pixel to read.
TColor TBitmap::pixelAt(std::int32_t x, std::int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !pixels_) return kNoColor;
    if (HoldsScreenIndices()) return ToTColor(screenColors_[indexAt(ScreenIndexRow(y), x, screenIndexBits_)]);
    const std::uint8_t* row = ScanLine(y);
    switch (storage_) {
    case Storage::Empty: return kNoColor;
    case Storage::DeviceMonochrome: return ((row[x >> 3] >> (7 - (x & 7))) & 1u) ? kWhite : kBlack;
    case Storage::DeviceScreen: return ToTColor(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case Storage::Independent: break;
    }
    if (layout_.bitCount <= 8) {
        const unsigned index = indexAt(row, x, layout_.bitCount);
        return index < layout_.colorTable.size() ? ToTColor(layout_.colorTable[index]) : kBlack;
    }
    if (layout_.bitCount == 24) return ToTColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    if (layout_.bitCount == 32 && !layout_.bitFields) return ToTColor(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    const auto& masks = layout_.bitFields ? layout_.masks : kPlain16Masks;
    const std::uint32_t pixel = layout_.bitCount == 16 ? load16(row + 2 * x) : load32(row + 4 * x);
    return ToTColor(widen(fieldOf(masks[0]), pixel), widen(fieldOf(masks[1]), pixel), widen(fieldOf(masks[2]), pixel));
}

void TBitmap::ReadRow(std::int32_t y, TColor* out) const {
    if (y < 0 || y >= height_ || !pixels_) {
        std::fill(out, out + width_, kNoColor);
        return;
    }
    RowDecoder(*this).row(y, out);
}

const TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
    ApplyPaletteRule();
    return *canvas_;
}

// A bitmap without a palette takes its colour table as its palette when it is
// drawn, made ready for pixel reads or converted to the device format. (The
// halftone palette would be its lot if it had more bits per pixel than the
// screen; the screen has 32, so no bitmap does.) One attempt that finds
// nothing is the last.
void TBitmap::ApplyPaletteRule() {
    if (palette_ || paletteRuleTried_) return;
    if (storage_ == Storage::Independent && !layout_.colorTable.empty()) {
        palette_ = layout_.colorTable;
    } else {
        paletteRuleTried_ = true;
    }
}

void TBitmap::SetPixelFormat(TPixelFormat target) {
    if (!isPixelFormat(target)) throw Error(messages::kInvalidPixelFormat);
    if (target == PixelFormat()) return;   // also for a bit-field bitmap that reads pfCustom
    if (target == pfCustom) throw Error(messages::kInvalidPixelFormat);

    if (target == pfDevice) {
        if (Empty()) {
            emptyFormat_ = pfDevice;
            return;
        }
        const bool monochrome = BitCount() == 1;
        PixelBlock block(width_, height_, monochrome ? 1 : 32, messages::kOutOfSystemResources);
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
            copyToIndices(*this, block, 1, unused, &map);
        } else {
            copyDirect(*this, block, DirectTarget::Bgrx32);
        }
        ApplyPaletteRule();
        storage_ = monochrome ? Storage::DeviceMonochrome : Storage::DeviceScreen;
        layout_ = DibLayout{};
        rowBytes_ = block.rowBytes();
        pixels_.reset(block.release());
        dropScreenIndices();
        Notify();
        return;
    }

    std::optional<std::vector<RGBQuad>> paletteInForce;
    if (target == pf4bit) {
        paletteInForce = SixteenColorPalette();
    } else if (target == pf8bit) {
        paletteInForce = HalftonePalette();
    } else {
        paletteInForce = palette_;
    }

    if (Empty()) {
        emptyFormat_ = target;
        palette_ = std::move(paletteInForce);
        Notify();
        return;
    }

    DibLayout layout;
    layout.bitCount = static_cast<std::uint16_t>(bitCountOf(target));
    if (target == pf16bit) {
        layout.bitFields = true;
        layout.masks = {0xF800, 0x07E0, 0x001F};
    }
    PixelBlock block(width_, height_, layout.bitCount, messages::kOutOfSystemResources);
    if (target == pf1bit) {
        layout.colorTable = oneBitTable();
        const TwoColorOrder order = OrderTwoColors(layout.colorTable[0], layout.colorTable[1]);
        SideMatcher match{order.darker, order.lighter, threshold_};
        if (block.hasPixels()) copyToIndices(*this, block, 1, match);
    } else if (target == pf4bit || target == pf8bit) {
        layout.colorTable = *paletteInForce;
        TableMatcher match(layout.colorTable, threshold_);
        if (block.hasPixels()) copyToIndices(*this, block, layout.bitCount, match);
    } else if (block.hasPixels()) {
        copyDirect(*this, block,
                   target == pf15bit   ? DirectTarget::Rgb555
                   : target == pf16bit ? DirectTarget::Rgb565
                   : target == pf24bit ? DirectTarget::Rgb24
                                       : DirectTarget::Bgrx32);
    }
    // Everything that can fail is done: the new storage replaces the old in one step.
    storage_ = Storage::Independent;
    layout_ = std::move(layout);
    rowBytes_ = block.rowBytes();
    pixels_.reset(block.release());
    dropScreenIndices();
    palette_ = std::move(paletteInForce);
    Notify();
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
    screenColors_ = std::exchange(from.screenColors_, {});
    indexRowBytes_ = std::exchange(from.indexRowBytes_, 0);
    screenIndexBits_ = std::exchange(from.screenIndexBits_, 0);
    from.width_ = 0;
    from.height_ = 0;
    for (int i = 0; i < notices; ++i) Notify();
}

// The two colours of a 1-bit conversion: black and white for a device-dependent
// bitmap; otherwise the first two entries of the palette, else of the colour
// table. A palette or table of fewer than two entries is passed over, and a
// bitmap with neither (more than 8 bits per pixel and no palette) gets black
// and white as well.
std::vector<RGBQuad> TBitmap::oneBitTable() const {
    const std::vector<RGBQuad> blackWhite{ToRGBQuad(kBlack), ToRGBQuad(kWhite)};
    if (storage_ != Storage::Independent) return blackWhite;
    if (palette_ && palette_->size() >= 2) return {(*palette_)[0], (*palette_)[1]};
    if (layout_.colorTable.size() >= 2) return {layout_.colorTable[0], layout_.colorTable[1]};
    return blackWhite;
}

}  // namespace tessarine
