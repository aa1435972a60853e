#include "luma_sums.h"

#include "luma_vectors.h"

#include <algorithm>

namespace tessarine {

namespace {

// A column sum of 32 bits holds 16843 rows of the brightest luma (255000);
// the sums are folded into the units' 64-bit sums before they reach that.
constexpr std::int32_t kRowsBeforeFold = 16384;

template <int Stride>
void addStored(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) noexcept {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * Stride;
        sums[x] += static_cast<std::uint32_t>(LumaTimes1000(p[2], p[1], p[0]));
    }
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] inline void addEight(std::uint32_t* sums, __m256i lumas) {
    auto* at = reinterpret_cast<__m256i*>(sums);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), lumas));
}

// Eight pixels a step; a step loads 28 bytes from its first pixel, so the
// vector loop stops where that would pass the row's pixel bytes.
[[gnu::target("avx2")]] void addStored24Avx2(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) noexcept {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::int32_t x = 0;
    for (; static_cast<std::size_t>(x) * 3 + 28 <= rowBytes; x += 8)
        addEight(sums + x, detail::Lumas8(detail::Load24(in + static_cast<std::size_t>(x) * 3), shuffles));
    addStored<3>(in + static_cast<std::size_t>(x) * 3, width - x, sums + x);
}

[[gnu::target("avx2")]] void addStored32Avx2(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) noexcept {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(4);
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + static_cast<std::size_t>(x) * 4));
        addEight(sums + x, detail::Lumas8(pixels, shuffles));
    }
    addStored<4>(in + static_cast<std::size_t>(x) * 4, width - x, sums + x);
}
#endif

using AddStoredRow = void (*)(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) noexcept;

// The loop for 24-bit (`bytes` 3) or 32-bit rows: AVX2 where the processor has it.
AddStoredRow storedRowAdder(int bytes) {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return bytes == 3 ? addStored24Avx2 : addStored32Avx2;
#endif
    return bytes == 3 ? addStored<3> : addStored<4>;
}

std::uint32_t lumaOf(TColor color) {
    const RGBQuad q = ToRGBQuad(color);
    return static_cast<std::uint32_t>(LumaTimes1000(q.red, q.green, q.blue));
}

}  // namespace

void AddBgrLumas(const std::uint8_t* bgr, std::int32_t width, std::uint32_t* sums) noexcept {
    static const AddStoredRow add = storedRowAdder(3);
    add(bgr, width, sums);
}

LumaRowAdder::LumaRowAdder(const TBitmap& layout) {
    StoredPixelPlan plan = PlanStoredPixels(layout);
    kind_ = plan.kind;
    lumas_.reserve(plan.colors.size());
    for (const TColor color : plan.colors) lumas_.push_back(lumaOf(color));
    if (kind_ == StoredPixels::Colors) colors_.resize(static_cast<std::size_t>(layout.Width()));
}

void LumaRowAdder::Add(const TBitmap& bitmap, std::int32_t y, std::int32_t width, std::uint32_t* sums) {
    if (kind_ == StoredPixels::Colors) {
        bitmap.ReadRow(y, colors_.data());
        for (std::int32_t x = 0; x < width; ++x) sums[x] += lumaOf(colors_[static_cast<std::size_t>(x)]);
        return;
    }
    AddStored(StoredRow(bitmap, y), width, sums);
}

int LumaRowAdder::TableBits() const noexcept {
    switch (kind_) {
    case StoredPixels::Indexed8: return 8;
    case StoredPixels::Indexed4: return 4;
    case StoredPixels::Indexed1: return 1;
    case StoredPixels::Lookup16: return 16;
    default: return 0;
    }
}

void LumaRowAdder::AddStored(const std::uint8_t* in, std::int32_t width, std::uint32_t* sums) const noexcept {
    const std::uint32_t* lumas = lumas_.data();
    switch (kind_) {
    case StoredPixels::Rgb24: {
        static const AddStoredRow add = storedRowAdder(3);
        add(in, width, sums);
        break;
    }
    case StoredPixels::Bgrx32: {
        static const AddStoredRow add = storedRowAdder(4);
        add(in, width, sums);
        break;
    }
    case StoredPixels::Indexed8:
        for (std::int32_t x = 0; x < width; ++x) sums[x] += lumas[in[x]];
        break;
    case StoredPixels::Indexed4:
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t b = in[x >> 1];
            sums[x] += lumas[(x & 1) ? b & 0x0F : b >> 4];
        }
        break;
    case StoredPixels::Indexed1:
        for (std::int32_t x = 0; x < width; ++x) sums[x] += lumas[(in[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case StoredPixels::Lookup16:
        for (std::int32_t x = 0; x < width; ++x) sums[x] += lumas[in[2 * x] | (in[2 * x + 1] << 8)];
        break;
    case StoredPixels::Colors: break;   // never stored (Add reads them)
    }
}

UnitRowSums::UnitRowSums(const GridAxis& columns)
    : columns_(static_cast<std::size_t>(columns.End()), 0), units_(static_cast<std::size_t>(columns.Count()), 0),
      evenWidth_(columns.Uniform() ? columns.Step() : 0) {
    AxisWalk walk(columns);
    widths_.resize(units_.size());
    for (auto& w : widths_) w = walk.Next();
}

void UnitRowSums::RowAdded() noexcept {
    if (++rows_ < kRowsBeforeFold) return;
    foldInto(units_.data());
    folded_ = true;
}

namespace {

// Units of `Width` columns each: the compiler unrolls the inner sum.
template <int Width, class Sum>
void foldEven(const std::uint32_t* column, Sum* units, std::size_t count) noexcept {
    for (std::size_t c = 0; c < count; ++c, column += Width) {
        std::uint64_t sum = 0;
        for (int k = 0; k < Width; ++k) sum += column[k];
        units[c] += static_cast<Sum>(sum);
    }
}

}  // namespace

template <class Sum>
void UnitRowSums::foldInto(Sum* units) noexcept {
    const std::uint32_t* column = columns_.data();
    switch (evenWidth_) {
    case 1: foldEven<1>(column, units, units_.size()); break;
    case 2: foldEven<2>(column, units, units_.size()); break;
    case 4: foldEven<4>(column, units, units_.size()); break;
    case 8: foldEven<8>(column, units, units_.size()); break;
    default:
        for (std::size_t c = 0; c < units_.size(); ++c) {
            std::uint64_t sum = 0;
            for (const std::uint32_t* end = column + widths_[c]; column < end; ++column) sum += *column;
            units[c] += static_cast<Sum>(sum);
        }
    }
    std::fill(columns_.begin(), columns_.end(), 0);
    rows_ = 0;
}

template <class Sum>
void UnitRowSums::AddTo(Sum* units) noexcept {
    foldInto(units);
    if (!folded_) return;
    for (std::size_t c = 0; c < units_.size(); ++c) units[c] += static_cast<Sum>(units_[c]);
    std::fill(units_.begin(), units_.end(), 0);
    folded_ = false;
}

template void UnitRowSums::AddTo(LumaSum24* units) noexcept;
template void UnitRowSums::AddTo(std::uint32_t* units) noexcept;
template void UnitRowSums::AddTo(std::uint64_t* units) noexcept;

}  // namespace tessarine
