#include "luma_sums.h"

#include "luma_vectors.h"

#include <algorithm>
#include <type_traits>
#include <utility>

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

// The lumas of `count` 24-bit rows added up eight pixels at a time, then
// added to the sums once; the row's last pixels one by one.
[[gnu::target("avx2")]] void addRows24Avx2(const std::uint8_t* const* rows, int count, std::int32_t width,
                                           std::uint32_t* sums) noexcept {
    const detail::LumaShuffles shuffles = detail::MakeLumaShuffles(3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::int32_t x = 0;
    for (; static_cast<std::size_t>(x) * 3 + 28 <= rowBytes; x += 8) {
        const std::size_t at = static_cast<std::size_t>(x) * 3;
        __m256i lumas = detail::Lumas8(detail::Load24(rows[0] + at), shuffles);
        for (int r = 1; r < count; ++r)
            lumas = _mm256_add_epi32(lumas, detail::Lumas8(detail::Load24(rows[r] + at), shuffles));
        addEight(sums + x, lumas);
    }
    for (int r = 0; r < count; ++r) addStored<3>(rows[r] + static_cast<std::size_t>(x) * 3, width - x, sums + x);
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
    AddStored(bitmap.StoredRow(y), width, sums);
}

void LumaRowAdder::AddRows(const TBitmap& bitmap, std::int32_t y, int count, std::int32_t width,
                           std::uint32_t* sums) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (kind_ == StoredPixels::Rgb24 && avx2) {
        const std::uint8_t* rows[kMostRows];
        for (int r = 0; r < count; ++r) rows[r] = bitmap.StoredRow(y + r);
        addRows24Avx2(rows, count, width, sums);
        return;
    }
#endif
    for (int r = 0; r < count; ++r) Add(bitmap, y + r, width, sums);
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

#if defined(__x86_64__) || defined(__i386__)
static_assert(sizeof(LumaSum24) == 3, "three-byte sums lie one after another");

// Eight three-byte sums from `sums` (24 bytes, no more), sum k in lane k.
[[gnu::target("avx2")]] inline __m256i loadSums24(const LumaSum24* sums) noexcept {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sums);
    const __m256i raw = _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 16)));
    // Bytes 0 .. 15 in the low half and 12 .. 27 in the high half: sums 0 .. 3
    // and 4 .. 7 each start their half.
    const __m256i halves = _mm256_permutevar8x32_epi32(raw, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(halves, _mm256_broadcastsi128_si256(spread));
}

// Eight sums below 2^24 into `sums` (24 bytes, no more).
[[gnu::target("avx2")]] inline void storeSums24(LumaSum24* sums, __m256i values) noexcept {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed = _mm256_shuffle_epi8(values, _mm256_broadcastsi128_si256(pack));
    // Each half's twelve bytes, one after the other.
    const __m256i joined = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    auto* bytes = reinterpret_cast<std::uint8_t*>(sums);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm256_castsi256_si128(joined));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + 16), _mm256_extracti128_si256(joined, 1));
}

// The sums of eight units of `Width` columns from column[0 .. 8 Width), unit k
// in lane k, each below 2^32; the columns are set to 0 on the way.
template <int Width>
[[gnu::target("avx2")]] inline __m256i takeUnitSums8(std::uint32_t* column) noexcept {
    __m256i part[Width];
    for (int k = 0; k < Width; ++k) {
        auto* at = reinterpret_cast<__m256i*>(column + 8 * k);
        part[k] = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, _mm256_setzero_si256());
    }
    if constexpr (Width == 1) {
        return part[0];
    } else if constexpr (Width == 2) {
        // Pairs come out as units 0 1 4 5 | 2 3 6 7.
        return _mm256_permute4x64_epi64(_mm256_hadd_epi32(part[0], part[1]), 0xD8);
    } else if constexpr (Width == 4) {
        // Fours come out as units 0 2 4 6 | 1 3 5 7.
        const __m256i fours = _mm256_hadd_epi32(_mm256_hadd_epi32(part[0], part[1]), _mm256_hadd_epi32(part[2], part[3]));
        return _mm256_permutevar8x32_epi32(fours, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    } else {
        static_assert(Width == 8);
        // Each unit's first four columns in the low half, its last four in the high half.
        const __m256i low = _mm256_hadd_epi32(_mm256_hadd_epi32(part[0], part[1]), _mm256_hadd_epi32(part[2], part[3]));
        const __m256i high = _mm256_hadd_epi32(_mm256_hadd_epi32(part[4], part[5]), _mm256_hadd_epi32(part[6], part[7]));
        return _mm256_setr_m128i(_mm_add_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1)),
                                 _mm_add_epi32(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)));
    }
}

// Units of `Width` columns, eight a step, added to three-byte sums (the
// caller's sums fit them); returns how many units it took, the rest being
// left to the plain loop.
template <int Width>
[[gnu::target("avx2")]] std::size_t foldEven24Avx2(std::uint32_t* column, LumaSum24* units, std::size_t count) noexcept {
    std::size_t c = 0;
    for (; c + 8 <= count; c += 8, column += 8 * Width)
        storeSums24(units + c, _mm256_add_epi32(loadSums24(units + c), takeUnitSums8<Width>(column)));
    return c;
}
#endif

using FoldEven24 = std::size_t (*)(std::uint32_t* column, LumaSum24* units, std::size_t count) noexcept;

std::size_t foldNone24(std::uint32_t*, LumaSum24*, std::size_t) noexcept { return 0; }

// The vector fold of units `width` columns wide into three-byte sums, where
// the processor has AVX2 and the width is one it takes; else one taking none.
FoldEven24 evenFold24(std::int64_t width) {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) {
        switch (width) {
        case 1: return foldEven24Avx2<1>;
        case 2: return foldEven24Avx2<2>;
        case 4: return foldEven24Avx2<4>;
        case 8: return foldEven24Avx2<8>;
        default: break;
        }
    }
#else
    (void)width;
#endif
    return foldNone24;
}

}  // namespace

UnitRowSums::UnitRowSums(const GridAxis& columns)
    : columns_(static_cast<std::size_t>(columns.End()), 0), units_(static_cast<std::size_t>(columns.Count()), 0),
      evenWidth_(columns.Uniform() ? columns.Step() : 0), fold24_(evenFold24(evenWidth_)) {
    AxisWalk walk(columns);
    widths_.resize(units_.size());
    for (auto& w : widths_) w = walk.Next();
}

void UnitRowSums::RowsAdded(int count) noexcept {
    // Folding at kRowsBeforeFold rows or more leaves room below 16843 for the rows of one call.
    static_assert(kRowsBeforeFold + LumaRowAdder::kMostRows < 16843);
    rows_ += count;
    if (rows_ < kRowsBeforeFold) return;
    foldInto(units_.data());
    folded_ = true;
}

template <class Sum>
void UnitRowSums::foldInto(Sum* units) noexcept {
    std::uint32_t* column = columns_.data();
    std::size_t done = 0;   // units the vector fold took; their columns are 0 again
    if constexpr (std::is_same_v<Sum, LumaSum24>) {
        done = fold24_(column, units, units_.size());
        column += done * static_cast<std::size_t>(evenWidth_);
    }
    const std::size_t left = units_.size() - done;
    switch (evenWidth_) {
    case 1: foldEven<1>(column, units + done, left); break;
    case 2: foldEven<2>(column, units + done, left); break;
    case 4: foldEven<4>(column, units + done, left); break;
    case 8: foldEven<8>(column, units + done, left); break;
    default:
        for (std::size_t c = done; c < units_.size(); ++c) {
            std::uint64_t sum = 0;
            for (const std::uint32_t* end = column + widths_[c]; column < end; ++column) sum += *column;
            units[c] += static_cast<Sum>(sum);
        }
    }
    std::fill(columns_.begin() + static_cast<std::ptrdiff_t>(done * static_cast<std::size_t>(evenWidth_)), columns_.end(), 0);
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

namespace {

#if defined(__x86_64__) || defined(__i386__)
// a / b rounded to the nearest double, from y, the nearest double to 1 / b,
// with no division, for whole numbers a below 2^24 and b below 2^20 (the
// three-byte sums and the pixels of their units times 1000): q = a y is
// within a little over two units in the last place of a / b, so its
// remainder a - b q, a multiple of q's unit no larger than 3 b of them, is
// exact in one fused multiply-add, and q + r y is within one unit.
// From there one more such step gives the nearest double to a / b itself
// (Markstein's theorem: y within half a unit of 1 / b, q within one unit of
// a / b, the remainder exact).
[[gnu::target("avx2,fma")]] inline __m256d nearestQuotient(__m256d a, __m256d b, __m256d y) noexcept {
    __m256d q = _mm256_mul_pd(a, y);
    q = _mm256_fmadd_pd(_mm256_fnmadd_pd(q, b, a), y, q);
    return _mm256_fmadd_pd(_mm256_fnmadd_pd(q, b, a), y, q);
}

// Eight units a step; returns how many units it took.
[[gnu::target("avx2,fma")]] std::size_t means24Fma(const LumaSum24* sums, const double* divisors,
                                                   const double* reciprocals, std::size_t count, double* means) noexcept {
    std::size_t c = 0;
    for (; c + 8 <= count; c += 8) {
        const __m256i values = loadSums24(sums + c);   // below 2^24: exact as signed 32-bit lanes and as doubles
        const __m256d low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(values));
        const __m256d high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(values, 1));
        _mm256_storeu_pd(means + c,
                         nearestQuotient(low, _mm256_loadu_pd(divisors + c), _mm256_loadu_pd(reciprocals + c)));
        _mm256_storeu_pd(means + c + 4,
                         nearestQuotient(high, _mm256_loadu_pd(divisors + c + 4), _mm256_loadu_pd(reciprocals + c + 4)));
    }
    return c;
}
#endif

using Means24 = std::size_t (*)(const LumaSum24* sums, const double* divisors, const double* reciprocals,
                                std::size_t count, double* means) noexcept;

std::size_t meansNone24(const LumaSum24*, const double*, const double*, std::size_t, double*) noexcept { return 0; }

// The vector means of three-byte sums where the processor has AVX2 and fused
// multiply-adds; else one taking none.
Means24 means24() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return means24Fma;
#endif
    return meansNone24;
}

}  // namespace

UnitMeans::UnitMeans(std::vector<std::int64_t> widths)
    : widths_(std::move(widths)), divisors_(widths_.size()), reciprocals_(widths_.size()) {}

void UnitMeans::setHeight(std::int64_t height) {
    if (height == height_) return;
    const double rowHeight = static_cast<double>(height);
    for (std::size_t c = 0; c < divisors_.size(); ++c) {
        divisors_[c] = 1000.0 * rowHeight * static_cast<double>(widths_[c]);
        reciprocals_[c] = 1.0 / divisors_[c];
    }
    height_ = height;
}

template <class Sum>
void UnitMeans::Compute(const Sum* sums, std::int64_t height, double* means) {
    setHeight(height);
    std::size_t c = 0;
    if constexpr (std::is_same_v<Sum, LumaSum24>) {
        static const Means24 vector = means24();
        c = vector(sums, divisors_.data(), reciprocals_.data(), divisors_.size(), means);
    }
    for (; c < divisors_.size(); ++c) means[c] = static_cast<double>(sums[c]) / divisors_[c];
}

template void UnitMeans::Compute(const LumaSum24* sums, std::int64_t height, double* means);
template void UnitMeans::Compute(const std::uint32_t* sums, std::int64_t height, double* means);
template void UnitMeans::Compute(const std::uint64_t* sums, std::int64_t height, double* means);

}  // namespace tessarine
