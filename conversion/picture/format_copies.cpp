#include "format_copies.h"

#include "row_bands.h"
#include "row_decoder.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace tessarine::detail {

namespace {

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

// Rows [first, last) of `target` (`targetBits` a pixel), pixel x of row y
// taking `indexOf(row, x)` over the source's stored row y.
template <class IndexOf>
void writeIndexRows(const TBitmap& source, const PixelBlock& target, int targetBits, std::int32_t first,
                    std::int32_t last, IndexOf&& indexOf) {
    const std::int32_t width = source.Width();
    for (std::int32_t y = first; y < last; ++y) {
        const std::uint8_t* in = source.StoredRow(y);
        const auto indexAt = [&](std::int32_t x) { return indexOf(in, x); };
        switch (targetBits) {
        case 8: writeIndexRow<8>(target.row(y), width, indexAt); break;
        case 4: writeIndexRow<4>(target.row(y), width, indexAt); break;
        default: writeIndexRow<1>(target.row(y), width, indexAt); break;
        }
    }
}

// `work(bits)` with the bits of an index (8, 4 or 1) as a constant, so that
// reading an index compiles to its own few instructions.
template <class Work>
void withIndexBits(int bits, Work&& work) {
    switch (bits) {
    case 8: work(std::integral_constant<int, 8>{}); break;
    case 4: work(std::integral_constant<int, 4>{}); break;
    default: work(std::integral_constant<int, 1>{}); break;
    }
}

// Two colours into two colours: the bits are kept, inverted or all set alike.
void copyTwoColors(const TBitmap& source, const PixelBlock& target, const std::array<std::uint8_t, 256>& map) {
    for (std::int32_t y = 0; y < source.Height(); ++y)
        MapOneBitRow(source.StoredRow(y), target.row(y), source.Width(), map[0], map[1]);
}

// Rows [first, last) of a source of layout Kind, a match per pixel.
template <SourceKind Kind, class Match>
void matchRows(const TBitmap& source, const PixelLayout& layout, const PixelBlock& target, int targetBits,
               std::int32_t first, std::int32_t last, Match& match) {
    const auto noIndex = [](unsigned) { return kBlack; };   // not an indexed layout
    writeIndexRows(source, target, targetBits, first, last, [&](const std::uint8_t* in, std::int32_t x) {
        const TColor c = DecodePixel<Kind>(layout, in, x, noIndex);
        return match(RedOf(c), GreenOf(c), BlueOf(c));
    });
}

// Two indices a byte, the first in the high half: a loop the compiler turns
// into vector code, which the AVX2 clone makes twice as wide.
[[gnu::target_clones("avx2", "default")]] void packNibbles(const std::uint8_t* in, std::uint8_t* out,
                                                          std::int32_t width) {
    const std::int32_t pairs = width / 2;
    for (std::int32_t k = 0; k < pairs; ++k) out[k] = static_cast<std::uint8_t>((in[2 * k] << 4) | in[2 * k + 1]);
    if (width & 1) out[pairs] = static_cast<std::uint8_t>(in[width - 1] << 4);
}

// Rows [first, last) of 24- or 32-bit stored rows (`stride` bytes a pixel)
// matched a row at a time; `indices` holds a row's indices before they are
// packed into a 4-bit target.
void matchStoredRows(const TBitmap& source, const PixelBlock& target, int targetBits, int stride,
                     std::int32_t first, std::int32_t last, TableMatcher& match, std::vector<std::uint8_t>& indices) {
    const std::int32_t width = source.Width();
    for (std::int32_t y = first; y < last; ++y) {
        if (targetBits == 8) {
            match.MatchRow(source.StoredRow(y), stride, width, target.row(y));
        } else {
            match.MatchRow(source.StoredRow(y), stride, width, indices.data());
            packNibbles(indices.data(), target.row(y), width);
        }
    }
}

int bandsFor(const TBitmap& source, int bands) {
    return bands != kBandsBySize ? bands : RowBandCount(std::int64_t{source.Width()} * source.Height());
}

template <class Match>
void copyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, Match& match,
                   const std::array<std::uint8_t, 256>* indexMap, int requestedBands) {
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
            map[i] = indexMap ? (*indexMap)[i] : match(RedOf(c), GreenOf(c), BlueOf(c));
        }
        if (decoder.bits() == 1 && targetBits == 1) return copyTwoColors(source, target, map);
        withIndexBits(decoder.bits(), [&](auto bits) {
            writeIndexRows(source, target, targetBits, 0, height,
                           [&](const std::uint8_t* in, std::int32_t x) { return map[IndexAt(in, x, bits)]; });
        });
        return;
    }
    case SourceKind::Fields16: {
        // A value is matched when a pixel first holds it: the first match of a
        // colour can cost the 256-colour matcher microseconds, so matching all
        // 65536 up front would outweigh a small picture's whole conversion.
        constexpr std::uint16_t kUnmatched = 0x100;
        std::vector<std::uint16_t> map(65536, kUnmatched);
        const auto matchValue = [&](std::uint32_t v) {
            const TColor c = decoder.fieldColor(v);
            map[v] = match(RedOf(c), GreenOf(c), BlueOf(c));
            return static_cast<std::uint8_t>(map[v]);
        };
        writeIndexRows(source, target, targetBits, 0, height, [&](const std::uint8_t* in, std::int32_t x) {
            const std::uint32_t v = LoadU16(in + 2 * x);
            const std::uint16_t index = map[v];
            if (index == kUnmatched) [[unlikely]] return matchValue(v);
            return static_cast<std::uint8_t>(index);
        });
        return;
    }
    case SourceKind::Rgb24:
    case SourceKind::Bgrx32:
    case SourceKind::Fields32: {
        // A match per pixel: rows split between threads for large pictures, each
        // band with its own copy of the matcher (which settles its cells as it goes).
        const int bands = bandsFor(source, requestedBands);
        std::vector<Match> matchers(static_cast<std::size_t>(bands), match);
        const PixelLayout layout = PixelLayoutOf(source);
        constexpr bool byRows = std::is_same_v<Match, TableMatcher>;
        std::vector<std::vector<std::uint8_t>> indices(
            static_cast<std::size_t>(bands), std::vector<std::uint8_t>(byRows ? static_cast<std::size_t>(width) : 0));
        ForEachRowBand(height, bands, [&](std::int32_t first, std::int32_t last, int band) {
            Match& bandMatch = matchers[static_cast<std::size_t>(band)];
            if constexpr (byRows) {
                if (layout.kind != SourceKind::Fields32 && targetBits != 1) {
                    const int stride = layout.kind == SourceKind::Rgb24 ? 3 : 4;
                    return matchStoredRows(source, target, targetBits, stride, first, last, bandMatch,
                                           indices[static_cast<std::size_t>(band)]);
                }
            }
            switch (layout.kind) {
            case SourceKind::Rgb24:
                matchRows<SourceKind::Rgb24>(source, layout, target, targetBits, first, last, bandMatch);
                break;
            case SourceKind::Bgrx32:
                matchRows<SourceKind::Bgrx32>(source, layout, target, targetBits, first, last, bandMatch);
                break;
            default:
                matchRows<SourceKind::Fields32>(source, layout, target, targetBits, first, last, bandMatch);
                break;
            }
        });
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// Copies into layouts of more than 8 bits: colours converted directly.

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
    for (std::int32_t x = 0; x < width; ++x) storeDirect<Target>(out, x, RedOf(colors[x]), GreenOf(colors[x]), BlueOf(colors[x]));
}

template <DirectTarget Target>
void copyDirectRows(const TBitmap& source, const RowDecoder& decoder, const PixelBlock& target, std::int32_t first,
                    std::int32_t last, std::vector<TColor>& colors) {
    const std::int32_t width = source.Width();
    for (std::int32_t y = first; y < last; ++y) {
        switch (decoder.kind()) {
        case SourceKind::Rgb24: convertStoredRow<3, Target>(source.StoredRow(y), target.row(y), width); break;
        case SourceKind::Bgrx32: convertStoredRow<4, Target>(source.StoredRow(y), target.row(y), width); break;
        default:
            decoder.row(y, colors.data());
            convertColorRow<Target>(colors.data(), target.row(y), width);
            break;
        }
    }
}

}  // namespace

void CopyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, SideMatcher& match,
                   const std::array<std::uint8_t, 256>* indexMap, int bands) {
    copyToIndices(source, target, targetBits, match, indexMap, bands);
}

void CopyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, TableMatcher& match, int bands) {
    copyToIndices(source, target, targetBits, match, nullptr, bands);
}

// Rows are split between threads for large pictures: each band reads the
// source and writes its own rows of the target only.
void CopyDirect(const TBitmap& source, const PixelBlock& target, DirectTarget layout, int requestedBands) {
    const RowDecoder decoder(source);
    const std::int32_t width = source.Width();
    const int bands = bandsFor(source, requestedBands);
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

}  // namespace tessarine::detail
