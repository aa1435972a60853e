#include "color_matching.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tessarine {

namespace {

constexpr int square(int v) { return v * v; }

int distance2(RGBQuad q, int red, int green, int blue) {
    return square(q.red - red) + square(q.green - green) + square(q.blue - blue);
}

}  // namespace

std::uint8_t NearestOnSide(std::span<const RGBQuad> table, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue, DarkBoundary boundary) {
    assert(!table.empty() && table.size() <= 256);
    const bool dark = boundary.IsDark(red, green, blue);
    const bool sideHasEntry = std::any_of(table.begin(), table.end(),
                                          [&](RGBQuad q) { return boundary.IsDark(q) == dark; });
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (sideHasEntry && boundary.IsDark(table[i]) != dark) continue;
        const int d = distance2(table[i], red, green, blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

TwoColorOrder OrderTwoColors(RGBQuad first, RGBQuad second) {
    const bool secondDarker = LumaTimes1000(second.red, second.green, second.blue) <
                              LumaTimes1000(first.red, first.green, first.blue);
    return secondDarker ? TwoColorOrder{1, 0} : TwoColorOrder{0, 1};
}

TableMatcher::Answers::Answers()
    : bytes_(detail::AllocateZeroed(kIndexRun + (std::size_t{kMaxSlots} << kFineShift) + kGatherSlack)) {
    if (!bytes_) throw std::bad_alloc();
}

TableMatcher::Answers::Answers(const Answers& other) : Answers() {
    std::memcpy(bytes_.get(), other.bytes_.get(), other.used);
    used = other.used;
}

TableMatcher::TableMatcher(std::span<const RGBQuad> table, DarkBoundary boundary) : boundary_(boundary) {
    assert(!table.empty() && table.size() <= 256);
    for (std::size_t i = 0; i < table.size(); ++i) {
        channel_[0].push_back(table[i].red);
        channel_[1].push_back(table[i].green);
        channel_[2].push_back(table[i].blue);
        (boundary_.IsDark(table[i]) ? darkSide_ : lightSide_).push_back(static_cast<std::uint8_t>(i));
    }
    // A side without entries of its own matches among all of them.
    std::vector<std::uint8_t> all(table.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
    if (darkSide_.empty()) darkSide_ = all;
    if (lightSide_.empty()) lightSide_ = all;
    for (std::uint32_t i = 0; i < kIndexRun; ++i) fine_[i] = static_cast<std::uint8_t>(i);
    fine_.used = kIndexRun;
    cells_.assign((std::size_t{1} << (3 * kBits)) + 1, static_cast<std::uint16_t>(kUnknown));
    const std::size_t blocks = std::size_t{1} << (3 * (kBits - kBlockBits));
    for (int side = 0; side < 2; ++side) {
        blocks_[side].resize(blocks);
        blockMade_[side].assign(blocks, false);
    }
}

// A candidate of a box is one of every larger box holding it (its nearest
// distance only grows and the others' farthest only shrinks), so a cell's
// candidates are found among those of its block, not of the whole side.
const std::vector<std::uint8_t>& TableMatcher::blockCandidates(bool dark, std::uint32_t key) {
    const int blockBits = kBits - kBlockBits;
    const std::uint32_t mask = (1u << blockBits) - 1;
    const std::uint32_t r = (key >> (2 * kBits + kBlockBits)) & mask;
    const std::uint32_t g = (key >> (kBits + kBlockBits)) & mask;
    const std::uint32_t b = (key >> kBlockBits) & mask;
    const std::uint32_t block = (r << (2 * blockBits)) | (g << blockBits) | b;
    std::vector<std::uint8_t>& list = blocks_[dark][block];
    if (!blockMade_[dark][block]) {
        const int shift = kShift + kBlockBits;
        const int lo[3] = {static_cast<int>(r) << shift, static_cast<int>(g) << shift, static_cast<int>(b) << shift};
        const int hi[3] = {lo[0] + (1 << shift) - 1, lo[1] + (1 << shift) - 1, lo[2] + (1 << shift) - 1};
        candidatesIn(dark ? darkSide_ : lightSide_, lo, hi, list);
        blockMade_[dark][block] = true;
    }
    return list;
}

// The nearest entry on its side for every colour of a mixed cell: entry by
// entry over the whole cell, the squared distance the sum of one small table
// per channel, plus a distance beyond any real one where the colour lies on
// the entry's other side. Every colour has candidates on its own side, so those
// win in the end; each side's entries come in index order and replace only a
// strictly nearer one, so the lowest index wins a tie. No branch in the inner loop,
// which the compiler can run several colours at a time.
[[gnu::target_clones("avx2", "default")]] void TableMatcher::fillMixed(std::uint8_t* out, const int lo[3], const std::vector<std::uint8_t>& dark,
                             const std::vector<std::uint8_t>& light) const {
    constexpr int size = 1 << kShift;
    constexpr int count = 1 << kFineShift;
    constexpr std::int32_t kOtherSide = 1 << 20;   // above 3 x 255^2
    std::int32_t best[count];
    std::int32_t index[count];
    std::int32_t darkPenalty[count];    // added to a dark entry's distance
    std::int32_t lightPenalty[count];   // added to a light entry's distance
    for (int r = 0, i = 0; r < size; ++r)
        for (int g = 0; g < size; ++g)
            for (int b = 0; b < size; ++b, ++i) {
                const bool darkColor = boundary_.IsDark(static_cast<std::uint8_t>(lo[0] + r),
                                                        static_cast<std::uint8_t>(lo[1] + g),
                                                        static_cast<std::uint8_t>(lo[2] + b));
                darkPenalty[i] = darkColor ? 0 : kOtherSide;
                lightPenalty[i] = darkColor ? kOtherSide : 0;
                best[i] = std::numeric_limits<std::int32_t>::max();
                index[i] = 0;
            }
    const auto consider = [&](const std::uint8_t entry, const std::int32_t* penalty) {
        std::int32_t d[3][size];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < size; ++k) d[c][k] = square(lo[c] + k - channel_[c][entry]);
        for (int r = 0, i = 0; r < size; ++r)
            for (int g = 0; g < size; ++g, i += size) {
                const std::int32_t rg = d[0][r] + d[1][g];
                for (int b = 0; b < size; ++b) {
                    const std::int32_t distance = rg + d[2][b] + penalty[i + b];
                    const bool nearer = distance < best[i + b];
                    best[i + b] = nearer ? distance : best[i + b];
                    index[i + b] = nearer ? entry : index[i + b];
                }
            }
    };
    for (const std::uint8_t entry : dark) consider(entry, darkPenalty);
    for (const std::uint8_t entry : light) consider(entry, lightPenalty);
    for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(index[i]);
}

std::uint8_t TableMatcher::settleAndMatch(std::uint32_t key, std::uint8_t red, std::uint8_t green,
                                          std::uint8_t blue) {
    if (cells_[key] == kUnknown) settle(key);
    if (cells_[key] == kUnsettled)
        return nearestAmong(boundary_.IsDark(red, green, blue) ? darkSide_ : lightSide_, red, green, blue);
    return (*this)(red, green, blue);
}

std::uint8_t TableMatcher::nearestAmong(const std::vector<std::uint8_t>& list, int red, int green,
                                        int blue) const {
    std::uint8_t best = list[0];
    int bestDistance = std::numeric_limits<int>::max();
    for (const std::uint8_t i : list) {
        const int d = square(channel_[0][i] - red) + square(channel_[1][i] - green) + square(channel_[2][i] - blue);
        if (d < bestDistance) {   // lists are in index order, so the lowest index wins a tie
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The entries of `side` that are nearest to some colour of the box [lo, hi]:
// an entry whose smallest distance to the box exceeds the largest distance of
// some other entry to the box is never nearest there, not even on a tie.
void TableMatcher::candidatesIn(const std::vector<std::uint8_t>& side, const int lo[3], const int hi[3],
                                std::vector<std::uint8_t>& out) const {
    int bound = std::numeric_limits<int>::max();
    for (const std::uint8_t i : side) {
        int far = 0;
        for (int c = 0; c < 3; ++c) far += std::max(square(channel_[c][i] - lo[c]), square(hi[c] - channel_[c][i]));
        bound = std::min(bound, far);
    }
    out.clear();
    for (const std::uint8_t i : side) {
        int near = 0;
        for (int c = 0; c < 3; ++c) {
            const int v = channel_[c][i];
            near += v < lo[c] ? square(lo[c] - v) : v > hi[c] ? square(v - hi[c]) : 0;
        }
        if (near <= bound) out.push_back(i);
    }
}

// Whether `winner` is the answer for every colour p of the box against each of
// `others`: |p - f|^2 - |p - w|^2 is linear in p, so its least value over the
// box is found axis by axis at one of the box's ends. It must stay above 0, or
// at 0 only where the winner has the lower index.
bool TableMatcher::winsEverywhere(std::uint8_t winner, const std::vector<std::uint8_t>& others, const int lo[3],
                                  const int hi[3]) const {
    for (const std::uint8_t f : others) {
        if (f == winner) continue;
        long long least = 0;
        for (int c = 0; c < 3; ++c) {
            const int w = channel_[c][winner];
            const int v = channel_[c][f];
            // (p - v)^2 - (p - w)^2 = 2 p (w - v) + v^2 - w^2
            const long long atLo = 2LL * lo[c] * (w - v) + v * v - w * w;
            const long long atHi = 2LL * hi[c] * (w - v) + v * v - w * w;
            least += std::min(atLo, atHi);
        }
        if (least < 0 || (least == 0 && f < winner)) return false;
    }
    return true;
}

void TableMatcher::settle(std::uint32_t key) {
    const int size = 1 << kShift;
    const std::uint32_t mask = (1u << kBits) - 1;
    const int lo[3] = {static_cast<int>((key >> (2 * kBits)) & mask) << kShift,
                       static_cast<int>((key >> kBits) & mask) << kShift, static_cast<int>(key & mask) << kShift};
    const int hi[3] = {lo[0] + size - 1, lo[1] + size - 1, lo[2] + size - 1};
    // Luma grows with every component, so the box's sides of the boundary are
    // decided by its darkest and lightest corners.
    const bool hasDark = boundary_.IsDark(static_cast<std::uint8_t>(lo[0]), static_cast<std::uint8_t>(lo[1]),
                                          static_cast<std::uint8_t>(lo[2]));
    const bool hasLight = !boundary_.IsDark(static_cast<std::uint8_t>(hi[0]), static_cast<std::uint8_t>(hi[1]),
                                            static_cast<std::uint8_t>(hi[2]));
    std::vector<std::uint8_t> dark, light;
    if (hasDark) candidatesIn(blockCandidates(true, key), lo, hi, dark);
    if (hasLight) candidatesIn(blockCandidates(false, key), lo, hi, light);

    if (hasDark != hasLight) {
        const std::vector<std::uint8_t>& list = hasDark ? dark : light;
        const std::uint8_t centre = nearestAmong(list, lo[0] + size / 2, lo[1] + size / 2, lo[2] + size / 2);
        if (list.size() == 1 || winsEverywhere(centre, list, lo, hi)) {
            cells_[key] = static_cast<std::uint16_t>(centre << 1);
            return;
        }
    }
    // Mixed: settle each colour of the cell among its candidates.
    const std::size_t offset = fine_.used;
    const std::size_t slot = (offset - kIndexRun) >> kFineShift;
    if (slot >= kMaxSlots) {
        cells_[key] = kUnsettled;
        return;
    }
    fine_.used += std::size_t{1} << kFineShift;
    fillMixed(fine_.data() + offset, lo, dark, light);
    cells_[key] = static_cast<std::uint16_t>(slot << 1 | 1);
}

void TableMatcher::MatchRow(const std::uint8_t* in, int stride, std::int32_t width, std::uint8_t* out) {
    assert(stride == 3 || stride == 4);
    std::int32_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2) x = matchRowAvx2(in, stride, width, out);
#endif
    for (; x < width; ++x) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * stride;
        out[x] = (*this)(p[2], p[1], p[0]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The shuffle that puts byte `channel` of four pixels `stride` bytes apart into
// 32-bit lanes, in each 128-bit half.
[[gnu::target("avx2")]] __m256i channelSpread(int stride, int channel) {
    const auto at = [&](int pixel) { return static_cast<char>(pixel * stride + channel); };
    return _mm256_broadcastsi128_si256(
        _mm_setr_epi8(at(0), -1, -1, -1, at(1), -1, -1, -1, at(2), -1, -1, -1, at(3), -1, -1, -1));
}

// The low byte of each 32-bit lane of `lanes`, in order, as eight bytes at `out`.
[[gnu::target("avx2")]] void storeLowBytes(std::uint8_t* out, __m256i lanes) {
    const __m256i lowBytes = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i halvesTogether = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(lanes, lowBytes), halvesTogether);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

}  // namespace

// operator() eight pixels at a time: each 128-bit half holds four pixels, each
// channel is spread into 32-bit lanes, and the two table reads are gathers. A
// step whose eight cells are not all settled goes pixel by pixel (which
// settles them). Where the last row's steps mostly met one-entry cells only
// (smooth pictures), such a step skips the second read; on noisy pictures the
// branch would cost more than the read. A 24-bit step loads 28 bytes from its first pixel, so the loop
// stops where that would pass the row's pixel bytes; returns the pixels done.
[[gnu::target("avx2")]] std::int32_t TableMatcher::matchRowAvx2(const std::uint8_t* in, int stride,
                                                                std::int32_t width, std::uint8_t* out) {
    const __m256i toRed = channelSpread(stride, 2);
    const __m256i toGreen = channelSpread(stride, 1);
    const __m256i toBlue = channelSpread(stride, 0);
    const __m256i cellBits = _mm256_set1_epi32(0x1F << kShift);
    const __m256i fineBits = _mm256_set1_epi32((1 << kShift) - 1);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i lastSettled = _mm256_set1_epi32(static_cast<int>(kUnsettled) - 1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i mixedShift = _mm256_set1_epi32(static_cast<int>(kFineShift));
    const __m256i indexRun = _mm256_set1_epi32(static_cast<int>(kIndexRun));

    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(stride);
    const std::size_t loadBytes = stride == 3 ? 28 : 32;
    const bool skipOneEntry = skipOneEntry_;
    std::int32_t oneEntrySteps = 0;
    std::int32_t x = 0;
    for (; static_cast<std::size_t>(x) * stride + loadBytes <= rowBytes; x += 8) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * stride;
        const __m256i pixels =
            stride == 3 ? _mm256_inserti128_si256(
                              _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1)
                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i red = _mm256_shuffle_epi8(pixels, toRed);
        const __m256i green = _mm256_shuffle_epi8(pixels, toGreen);
        const __m256i blue = _mm256_shuffle_epi8(pixels, toBlue);
        const __m256i key = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(red, cellBits), 2 * kBits - kShift),
                            _mm256_slli_epi32(_mm256_and_si256(green, cellBits), kBits - kShift)),
            _mm256_srli_epi32(blue, kShift));
        const __m256i cell = _mm256_and_si256(
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(cells_.data()), key, 2), lowHalf);
        const __m256i unsettled = _mm256_cmpgt_epi32(cell, lastSettled);
        if (!_mm256_testz_si256(unsettled, unsettled)) {
            for (std::int32_t k = x; k < x + 8; ++k) {
                const std::uint8_t* q = in + static_cast<std::size_t>(k) * stride;
                out[k] = (*this)(q[2], q[1], q[0]);
            }
            continue;
        }
        const bool allOneEntry = _mm256_testz_si256(cell, one);
        oneEntrySteps += allOneEntry;
        if (skipOneEntry && allOneEntry) {   // the cells' entries are the answers
            storeLowBytes(out + x, _mm256_srli_epi32(cell, 1));
            continue;
        }
        // As operator(): a one-entry cell reads fine_[entry], a mixed one its table.
        const __m256i mixed = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_and_si256(cell, one));
        const __m256i start = _mm256_sllv_epi32(_mm256_srli_epi32(cell, 1), _mm256_and_si256(mixed, mixedShift));
        const __m256i fine = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(red, fineBits), 2 * kShift),
                            _mm256_slli_epi32(_mm256_and_si256(green, fineBits), kShift)),
            _mm256_and_si256(blue, fineBits));
        const __m256i at = _mm256_add_epi32(start, _mm256_and_si256(mixed, _mm256_add_epi32(indexRun, fine)));
        storeLowBytes(out + x, _mm256_i32gather_epi32(reinterpret_cast<const int*>(fine_.data()), at, 1));
    }
    skipOneEntry_ = oneEntrySteps * 2 >= x / 8;
    return x;
}
#endif

}  // namespace tessarine
