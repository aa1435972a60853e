#include "two_color_reduction.h"

#include "stored_pixels.h"

#include "conversion/picture/color_matching.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/palettes.h"
#include "conversion/picture/row_bands.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "luma_vectors.h"

namespace tessarine {

namespace {

// 1 for a light pixel: the exact luma test of DarkBoundary::IsDark, in a form
// the compiler can keep in vector registers (no branch, 32-bit arithmetic).
// `lightFrom` is the boundary's DarkBoundary::LightFrom().
inline unsigned lightBit(unsigned red, unsigned green, unsigned blue, int lightFrom) {
    return static_cast<int>(299 * red + 587 * green + 114 * blue) >= lightFrom ? 1u : 0u;
}

// One monochrome row from blue-green-red pixels `Stride` bytes apart (24-bit
// rows and the 32-bit ones whose fourth byte carries no colour). Eight pixels
// make one byte, the leftmost in the top bit; bits past the last pixel stay 0.
template <int Stride>
[[gnu::always_inline]] inline void packRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const std::uint8_t* p = in + static_cast<std::size_t>(i) * 8 * Stride;
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            byte |= lightBit(p[Stride * k + 2], p[Stride * k + 1], p[Stride * k], lightFrom) << (7 - k);
        out[i] = static_cast<std::uint8_t>(byte);
    }
    if (const std::int32_t rest = width - whole * 8; rest > 0) {
        const std::uint8_t* p = in + static_cast<std::size_t>(whole) * 8 * Stride;
        unsigned byte = 0;
        for (int k = 0; k < rest; ++k)
            byte |= lightBit(p[Stride * k + 2], p[Stride * k + 1], p[Stride * k], lightFrom) << (7 - k);
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Bits 0..7 of a byte in the opposite order: a vector compare yields pixel k
// in bit k, the monochrome row wants it in bit 7 - k.
struct ReversedBits {
    std::uint8_t value[256] = {};
    constexpr ReversedBits() {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k)
                if (v & (1 << k)) value[v] = static_cast<std::uint8_t>(value[v] | (0x80 >> k));
    }
};
constexpr ReversedBits kReversed;

// The monochrome byte of the eight pixels in `pixels`.
[[gnu::target("avx2")]] inline std::uint8_t lightByte(__m256i pixels, const detail::LumaShuffles& shuffles,
                                                      int lightFrom) {
    const __m256i lastDark = _mm256_set1_epi32(lightFrom - 1);   // -1 at level 0: nothing dark
    const __m256i luma = detail::Lumas8(pixels, shuffles);
    return kReversed.value[_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(luma, lastDark)))];
}

// 24-bit rows with AVX2, eight pixels a step: each 128-bit half takes four
// pixels (12 bytes). A step loads 28 bytes from its first pixel, so the vector
// loop stops where that would pass the row's pixel bytes; the scalar loop does
// the rest.
[[gnu::target("avx2")]] void packRow24Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::int32_t i = 0;
    for (; static_cast<std::size_t>(i) * 24 + 28 <= rowBytes; ++i)
        out[i] = lightByte(detail::Load24(in + static_cast<std::size_t>(i) * 24), shuffles, lightFrom);
    const std::int32_t done = i * 8;
    if (done < width) packRow<3>(in + static_cast<std::size_t>(done) * 3, out + i, width - done, lightFrom);
}

// The same for 32-bit rows (blue, green, red, unused): eight whole pixels are
// one 32-byte load, each half four of them.
[[gnu::target("avx2")]] void packRow32Avx2(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                           int lightFrom) {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(4);
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + static_cast<std::size_t>(i) * 32));
        out[i] = lightByte(pixels, shuffles, lightFrom);
    }
    if (whole * 8 < width)
        packRow<4>(in + static_cast<std::size_t>(whole) * 32, out + whole, width - whole * 8, lightFrom);
}
#endif

// The portable packing loops, for processors without AVX2.
void packRow24(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom) {
    packRow<3>(in, out, width, lightFrom);
}
void packRow32(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom) {
    packRow<4>(in, out, width, lightFrom);
}

// The same from colours as pixel reads give them (every other layout).
void packColors(const TColor* colors, std::uint8_t* out, std::int32_t width, int lightFrom) {
    for (std::int32_t x = 0; x < width; x += 8) {
        unsigned byte = 0;
        for (std::int32_t k = 0; k < 8 && x + k < width; ++k) {
            const auto c = static_cast<std::uint32_t>(colors[x + k]);
            byte |= lightBit(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, lightFrom) << (7 - k);
        }
        out[x / 8] = static_cast<std::uint8_t>(byte);
    }
}

// Light bits of palettized and 16-bit pixels, looked up by their stored value.
// Eight pixels make one output byte, the leftmost in the top bit; bits past the
// last pixel stay 0.
template <class LightOf>
[[gnu::always_inline]] inline void packLookedUp(std::uint8_t* out, std::int32_t width, LightOf&& lightOf) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        // Each bit shifted to its place on its own, not through the bits before
        // it: eight lookups that wait for nothing but their loads.
        unsigned byte = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) byte |= unsigned{lightOf(i * 8 + k)} << (7 - k);
        out[i] = static_cast<std::uint8_t>(byte);
    }
    if (const std::int32_t rest = width - whole * 8; rest > 0) {
        unsigned byte = 0;
        for (int k = 0; k < rest; ++k) byte |= unsigned{lightOf(whole * 8 + k)} << (7 - k);
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

// What the direct path reads and the tables it reads through, made once for
// the whole picture.
struct SourcePlan {
    StoredPixels kind = StoredPixels::Colors;
    int lightFrom = 0;                       // DarkBoundary::LightFrom of the bitmap's threshold
    std::array<std::uint8_t, 256> light{};   // Indexed8/4/1: 1 for a light table entry
    std::array<std::uint8_t, 256> pairs{};   // Indexed4: the light bits of a byte's two pixels
    std::vector<std::uint8_t> light16;       // Lookup16: 1 for a light 16-bit pixel value
};

bool isLight(TColor c, int lightFrom) {
    const RGBQuad q = ToRGBQuad(c);
    return LumaTimes1000(q.red, q.green, q.blue) >= lightFrom;
}

SourcePlan planFor(const TBitmap& bitmap, DarkBoundary threshold) {
    SourcePlan plan;
    plan.lightFrom = threshold.LightFrom();
    const StoredPixelPlan stored = PlanStoredPixels(bitmap);
    plan.kind = stored.kind;
    if (plan.kind == StoredPixels::Lookup16) {
        // The light bit of a 16-bit pixel is then one lookup.
        plan.light16.resize(65536);
        for (unsigned v = 0; v < 65536; ++v) plan.light16[v] = isLight(stored.colors[v], plan.lightFrom) ? 1 : 0;
    } else if (!stored.colors.empty()) {
        for (unsigned i = 0; i < 256; ++i) plan.light[i] = isLight(stored.colors[i], plan.lightFrom);
        // The light bits of the two 4-bit pixels of each byte, from those of the entries.
        for (unsigned b = 0; b < 256; ++b)
            plan.pairs[b] = static_cast<std::uint8_t>((plan.light[b >> 4] << 1) | plan.light[b & 15]);
    }
    return plan;
}

void packIndexed4(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const SourcePlan& plan) {
    const std::int32_t whole = width / 8;
    for (std::int32_t i = 0; i < whole; ++i) {
        const std::uint8_t* p = in + static_cast<std::size_t>(i) * 4;
        out[i] = static_cast<std::uint8_t>((plan.pairs[p[0]] << 6) | (plan.pairs[p[1]] << 4) | (plan.pairs[p[2]] << 2) |
                                           plan.pairs[p[3]]);
    }
    if (whole * 8 < width) {
        packLookedUp(out + whole, width - whole * 8, [&](std::int32_t x) {
            const std::uint8_t b = in[static_cast<std::size_t>(whole) * 4 + (x >> 1)];
            return plan.light[(x & 1) ? b & 0x0F : b >> 4];
        });
    }
}

// Two table entries: the row's bits are kept, inverted, or all alike.
void packIndexed1(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const SourcePlan& plan) {
    const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
    switch (plan.light[0] * 2 + plan.light[1]) {
    case 1: std::memcpy(out, in, bytes); break;
    case 2: for (std::size_t k = 0; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(~in[k]); break;
    default: std::memset(out, plan.light[0] ? 0xFF : 0, bytes); break;
    }
    if (width % 8 != 0) out[bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
}

// The packing of 24- and 32-bit rows: the AVX2 loops where the processor has them.
using PackStoredRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom);
PackStoredRow storedRowPacker(StoredPixels kind) {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return kind == StoredPixels::Rgb24 ? packRow24Avx2 : packRow32Avx2;
#endif
    return kind == StoredPixels::Rgb24 ? packRow24 : packRow32;
}

// Row y of `source` into the monochrome row `out`.
void packRow(const TBitmap& source, std::int32_t y, const SourcePlan& plan, PackStoredRow packStoredRow,
             std::uint8_t* out, std::vector<TColor>& colors) {
    const std::int32_t width = source.Width();
    const std::uint8_t* in = StoredRow(source, y);
    switch (plan.kind) {
    case StoredPixels::Rgb24:
    case StoredPixels::Bgrx32: packStoredRow(in, out, width, plan.lightFrom); break;
    case StoredPixels::Indexed8: packLookedUp(out, width, [&](std::int32_t x) { return plan.light[in[x]]; }); break;
    case StoredPixels::Indexed4: packIndexed4(in, out, width, plan); break;
    case StoredPixels::Indexed1: packIndexed1(in, out, width, plan); break;
    case StoredPixels::Lookup16:
        packLookedUp(out, width, [&](std::int32_t x) { return plan.light16[in[2 * x] | (in[2 * x + 1] << 8)]; });
        break;
    case StoredPixels::Colors:
        source.ReadRow(y, colors.data());
        packColors(colors.data(), out, width, plan.lightFrom);
        break;
    }
}

// Rows [first, last) of `target` from `source`.
void packRows(const TBitmap& source, const SourcePlan& plan, TBitmap& target, std::int32_t first, std::int32_t last,
              std::vector<TColor>& colors) {
    const PackStoredRow packStoredRow = storedRowPacker(plan.kind);
    for (std::int32_t y = first; y < last; ++y) packRow(source, y, plan, packStoredRow, target.ScanLine(y), colors);
}

// A pf4bit bitmap ends monochrome through pf1bit's table: when the darker of
// its two entries is entry 1, pfDevice inverts whole bytes, so the bits past
// the last pixel of a row's last byte end up set. The byte to set them in, or 0.
std::uint8_t fourBitPadding(const TBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf4bit || bitmap.Width() % 8 == 0) return 0;
    const std::vector<RGBQuad> table = bitmap.OneBitTable();
    if (OrderTwoColors(table[0], table[1]).darker != 1) return 0;
    return static_cast<std::uint8_t>(0xFF >> (bitmap.Width() % 8));
}

}  // namespace

bool ReducesDirectly(const TBitmap& bitmap) noexcept {
    switch (bitmap.StorageKind()) {
    case TBitmap::Storage::Empty:
    case TBitmap::Storage::DeviceMonochrome: return false;
    case TBitmap::Storage::DeviceScreen: return true;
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
    const PackStoredRow packRow = storedRowPacker(StoredPixels::Rgb24);
    for (std::int32_t i = 0; i < count; ++i)
        packRow(rows + static_cast<std::size_t>(i) * stride, target.ScanLine(first + i), target.Width(),
                threshold.LightFrom());
}

void FinishBgrReduction(TBitmap& target, DarkBoundary threshold) {
    // What ReduceDirectly leaves a 24-bit bitmap with: the monochrome storage,
    // the 16-colour palette of the pf4bit step, the boundary it was reduced at.
    target.SetPalette(SixteenColorPalette());
    target.SetThreshold(threshold);
}

struct BandReduction::Plan {
    SourcePlan source;
    PackStoredRow packStoredRow = nullptr;
    std::uint8_t padding = 0;
    std::vector<TColor> colors;
    std::optional<std::vector<RGBQuad>> palette;   // what the reduced bitmap ends with
};

BandReduction::BandReduction(const TBitmap& band, DarkBoundary threshold) : plan_(std::make_unique<Plan>()) {
    assert(ReducesDirectly(band));
    plan_->source = planFor(band, threshold);
    plan_->packStoredRow = storedRowPacker(plan_->source.kind);
    plan_->padding = fourBitPadding(band);
    if (plan_->source.kind == StoredPixels::Colors) plan_->colors.resize(static_cast<std::size_t>(band.Width()));
    if (band.PixelFormat() == pf4bit) {
        // What TakeStorageFrom's palette rule leaves: the band's palette, else pf1bit's table.
        plan_->palette = band.Palette() ? band.Palette() : std::optional(band.OneBitTable());
    } else {
        plan_->palette = SixteenColorPalette();
    }
}

BandReduction::~BandReduction() = default;

void BandReduction::Reduce(const TBitmap& band, std::int32_t count, TBitmap& target, std::int32_t first,
                           int step) const {
    assert(target.StorageKind() == TBitmap::Storage::DeviceMonochrome && band.Width() == target.Width());
    assert(count >= 0 && count <= band.Height() && (step == 1 || step == -1));
    const std::size_t last = static_cast<std::size_t>(band.Width()) / 8;
    for (std::int32_t j = 0; j < count; ++j) {
        std::uint8_t* out = target.ScanLine(first + step * j);
        packRow(band, j, plan_->source, plan_->packStoredRow, out, plan_->colors);
        if (plan_->padding) out[last] |= plan_->padding;
    }
}

void BandReduction::Finish(TBitmap& target, DarkBoundary threshold) const {
    if (plan_->palette) target.SetPalette(*plan_->palette);
    target.SetThreshold(threshold);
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
    SourcePlan plan;
    try {
        plan = planFor(bitmap, bitmap.Threshold());
    } catch (const Error&) {
        throw Error(messages::kOutOfSystemResources);   // the 16-bit values' row: only memory can fail
    }
    const std::size_t colorCount = plan.kind == StoredPixels::Colors ? static_cast<std::size_t>(width) : 0;

    if (width == 0 || height == 0) {
        // No pixels (a header of 0 x 5, say): the storage changes all the same.
    } else {
        // Each band owns whole rows of the target and its own row of colours.
        const int bands = std::max(1, std::min(threads, height));
        std::vector<std::vector<TColor>> buffers(static_cast<std::size_t>(bands), std::vector<TColor>(colorCount));
        ForEachRowBand(height, bands, [&](std::int32_t first, std::int32_t last, int band) {
            packRows(bitmap, plan, *monochrome, first, last, buffers[static_cast<std::size_t>(band)]);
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
