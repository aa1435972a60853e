#pragma once
// Reading a bitmap's stored pixels as colours, as pixel reads give them: one
// decoding per layout, shared by the single pixel read, whole rows and the
// conversions' copy loops. Inline: these loops are the engine's hottest.

#include "bitmap.h"
#include "little_endian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessarine::detail {

// A colour field of 16- and 32-bit pixels.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;   // from the lowest to the highest bit of the mask
};

// The masks of a plain 16-bit layout: 5 bits each, red highest, the top bit unused.
inline constexpr std::array<std::uint32_t, 3> kPlain16Masks{0x7C00, 0x03E0, 0x001F};

constexpr Field FieldOf(std::uint32_t mask) {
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
inline constexpr WidenTable kWiden;

inline std::uint8_t Widen(const Field& f, std::uint32_t pixel) {
    const std::uint32_t v = (pixel & f.mask) >> f.shift;
    if (f.width >= 8) return static_cast<std::uint8_t>(v >> (f.width - 8));
    return kWiden.value[f.width][v];
}

// Pixel x of a 1-, 4- or 8-bit row (the leftmost pixel in the highest bits).
[[gnu::always_inline]] inline unsigned IndexAt(const std::uint8_t* row, std::int32_t x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    default: return row[x];
    }
}

// A 1-bit row whose entries 0 and 1 become the bits `zero` and `one` (each 0
// or 1): the bits are kept, inverted or all set alike. The bytes that hold
// `width` pixels are written whole, the bits past the last pixel with them.
inline void MapOneBitRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, unsigned zero,
                         unsigned one) noexcept {
    const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
    switch (zero * 2 + one) {
    case 1: std::memcpy(out, in, bytes); break;
    case 2: for (std::size_t k = 0; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(~in[k]); break;
    default: std::memset(out, zero ? 0xFF : 0, bytes); break;
    }
}

inline std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c); }
inline std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>(c >> 16); }

enum class SourceKind { Indexed, Monochrome, Fields16, Rgb24, Bgrx32, Fields32 };

// How a bitmap's stored pixels decode, without their colours.
struct PixelLayout {
    SourceKind kind = SourceKind::Indexed;
    int bits = 0;
    std::array<Field, 3> fields{};
};

// How a bitmap's pixels are stored, and the bits of one: the one
// classification that the pixel reads, the row decoding and the stored-row
// plan all go by. Inline, so that a single pixel read keeps only the tests its
// storage needs.
struct StoredKind {
    SourceKind kind = SourceKind::Indexed;
    int bits = 0;
};

inline StoredKind StoredKindOf(const TBitmap& bitmap) noexcept {
    switch (bitmap.StorageKind()) {
    case TBitmap::Storage::DeviceMonochrome: return {SourceKind::Monochrome, 1};
    case TBitmap::Storage::DeviceScreen: return {SourceKind::Bgrx32, 32};
    case TBitmap::Storage::DeviceScreenIndices: return {SourceKind::Indexed, bitmap.StoredBitCount()};
    case TBitmap::Storage::Independent:
    case TBitmap::Storage::Empty: break;
    }
    const DibLayout& layout = bitmap.Layout();
    if (layout.bitCount <= 8) return {SourceKind::Indexed, layout.bitCount};
    if (layout.bitCount == 16) return {SourceKind::Fields16, 16};
    if (layout.bitCount == 24) return {SourceKind::Rgb24, 24};
    return {layout.bitFields ? SourceKind::Fields32 : SourceKind::Bgrx32, 32};
}

// The colour fields of a 16- or 32-bit layout (plain 16-bit: 5-5-5).
inline std::array<Field, 3> FieldsOf(const DibLayout& layout) {
    const auto& masks = layout.bitFields ? layout.masks : kPlain16Masks;
    return {FieldOf(masks[0]), FieldOf(masks[1]), FieldOf(masks[2])};
}

// The layout of a bitmap's stored pixels, with the fields a 16- or 32-bit one decodes by.
inline PixelLayout PixelLayoutOf(const TBitmap& bitmap) {
    const StoredKind stored = StoredKindOf(bitmap);
    PixelLayout result{stored.kind, stored.bits, {}};
    if (stored.kind == SourceKind::Fields16 || stored.kind == SourceKind::Fields32) result.fields = FieldsOf(bitmap.Layout());
    return result;
}

inline TColor FieldColor(const std::array<Field, 3>& fields, std::uint32_t pixel) {
    return ToTColor(Widen(fields[0], pixel), Widen(fields[1], pixel), Widen(fields[2], pixel));
}

// Pixel x of a stored row of layout Kind (Indexed for monochrome too);
// `indexColor(i)` gives the colour of index i.
template <SourceKind Kind, class IndexColor>
[[gnu::always_inline]] inline TColor DecodePixel(const PixelLayout& layout, const std::uint8_t* row, std::int32_t x,
                                                 const IndexColor& indexColor) {
    if constexpr (Kind == SourceKind::Indexed || Kind == SourceKind::Monochrome) {
        return indexColor(IndexAt(row, x, layout.bits));
    } else if constexpr (Kind == SourceKind::Fields16) {
        return FieldColor(layout.fields, LoadU16(row + 2 * x));
    } else if constexpr (Kind == SourceKind::Rgb24) {
        return ToTColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    } else if constexpr (Kind == SourceKind::Bgrx32) {
        return ToTColor(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    } else {
        return FieldColor(layout.fields, LoadU32(row + 4 * x));
    }
}

// Everything about a bitmap's layout that decoding its rows needs, its index
// colours looked up once.
class RowDecoder {
public:
    explicit RowDecoder(const TBitmap& bitmap);

    SourceKind kind() const { return layout_.kind; }
    int bits() const { return layout_.bits; }
    // The colour of table entry `index` (black beyond the table; black and white for monochrome).
    TColor indexColor(unsigned index) const { return colors_[index]; }
    TColor fieldColor(std::uint32_t pixel) const { return FieldColor(layout_.fields, pixel); }

    void row(std::int32_t y, TColor* out) const {
        const std::uint8_t* p = bitmap_.StoredRow(y);
        const std::int32_t width = bitmap_.Width();
        const auto colorOf = [this](unsigned index) { return colors_[index]; };
        switch (layout_.kind) {
        case SourceKind::Indexed:
        case SourceKind::Monochrome:
            if (layout_.bits == 8) {
                for (std::int32_t x = 0; x < width; ++x) out[x] = colors_[p[x]];
            } else {
                decodeRow<SourceKind::Indexed>(p, width, out, colorOf);
            }
            break;
        case SourceKind::Fields16: decodeRow<SourceKind::Fields16>(p, width, out, colorOf); break;
        case SourceKind::Rgb24: decodeRow<SourceKind::Rgb24>(p, width, out, colorOf); break;
        case SourceKind::Bgrx32: decodeRow<SourceKind::Bgrx32>(p, width, out, colorOf); break;
        case SourceKind::Fields32: decodeRow<SourceKind::Fields32>(p, width, out, colorOf); break;
        }
    }

private:
    template <SourceKind Kind, class IndexColor>
    void decodeRow(const std::uint8_t* p, std::int32_t width, TColor* out, const IndexColor& colorOf) const {
        for (std::int32_t x = 0; x < width; ++x) out[x] = DecodePixel<Kind>(layout_, p, x, colorOf);
    }

    const TBitmap& bitmap_;
    PixelLayout layout_;
    std::array<TColor, 256> colors_{};
};

// Pixel (x, y) of a bitmap with pixels, x and y inside it, decoded as its rows
// are. A single read cannot pay for a RowDecoder: it looks up only the one
// index colour it needs.
inline TColor DecodePixelAt(const TBitmap& bitmap, std::int32_t x, std::int32_t y) {
    if (bitmap.StorageKind() == TBitmap::Storage::Empty) return kNoColor;
    const StoredKind stored = StoredKindOf(bitmap);
    const std::uint8_t* row = bitmap.StoredRow(y);
    const auto none = [](unsigned) { return kBlack; };   // not an indexed layout
    switch (stored.kind) {
    case SourceKind::Rgb24: return DecodePixel<SourceKind::Rgb24>(PixelLayout{}, row, x, none);
    case SourceKind::Bgrx32: return DecodePixel<SourceKind::Bgrx32>(PixelLayout{}, row, x, none);
    case SourceKind::Monochrome:
        return DecodePixel<SourceKind::Monochrome>(PixelLayout{SourceKind::Monochrome, 1, {}}, row, x,
                                                   [](unsigned index) { return index ? kWhite : kBlack; });
    case SourceKind::Indexed: {
        const std::vector<RGBQuad>& table = bitmap.IndexColors();
        return DecodePixel<SourceKind::Indexed>(
            PixelLayout{SourceKind::Indexed, stored.bits, {}}, row, x,
            [&](unsigned index) { return index < table.size() ? ToTColor(table[index]) : kBlack; });
    }
    case SourceKind::Fields16:
    case SourceKind::Fields32: {
        const PixelLayout fields{stored.kind, stored.bits, FieldsOf(bitmap.Layout())};
        return stored.kind == SourceKind::Fields16 ? DecodePixel<SourceKind::Fields16>(fields, row, x, none)
                                                   : DecodePixel<SourceKind::Fields32>(fields, row, x, none);
    }
    }
    return kNoColor;
}

}  // namespace tessarine::detail
