#include "color_matching.h"

#include <algorithm>
#include <cassert>
#include <limits>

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
    // Small tables have few boundaries, so fine cells are cheap to settle;
    // 256-entry tables cost more per cell, so they get fewer, coarser cells.
    bits_ = table.size() <= 16 ? 6 : 5;
    shift_ = 8 - bits_;
    cells_.assign(std::size_t{1} << (3 * bits_), static_cast<std::uint16_t>(kUnknown));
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
    const int size = 1 << shift_;
    const std::uint32_t mask = (1u << bits_) - 1;
    const int lo[3] = {static_cast<int>((key >> (2 * bits_)) & mask) << shift_,
                       static_cast<int>((key >> bits_) & mask) << shift_, static_cast<int>(key & mask) << shift_};
    const int hi[3] = {lo[0] + size - 1, lo[1] + size - 1, lo[2] + size - 1};
    // Luma grows with every component, so the box's sides of the boundary are
    // decided by its darkest and lightest corners.
    const bool hasDark = boundary_.IsDark(static_cast<std::uint8_t>(lo[0]), static_cast<std::uint8_t>(lo[1]),
                                          static_cast<std::uint8_t>(lo[2]));
    const bool hasLight = !boundary_.IsDark(static_cast<std::uint8_t>(hi[0]), static_cast<std::uint8_t>(hi[1]),
                                            static_cast<std::uint8_t>(hi[2]));
    std::vector<std::uint8_t> dark, light;
    if (hasDark) candidatesIn(darkSide_, lo, hi, dark);
    if (hasLight) candidatesIn(lightSide_, lo, hi, light);

    if (hasDark != hasLight) {
        const std::vector<std::uint8_t>& list = hasDark ? dark : light;
        const std::uint8_t centre = nearestAmong(list, lo[0] + size / 2, lo[1] + size / 2, lo[2] + size / 2);
        if (list.size() == 1 || winsEverywhere(centre, list, lo, hi)) {
            cells_[key] = centre;
            return;
        }
    }
    // Mixed: settle each colour of the cell among its candidates.
    const std::size_t slot = fine_.size() >> (3 * shift_);
    if (kFirstSlot + slot >= kUnsettled) {
        cells_[key] = kUnsettled;
        return;
    }
    const std::size_t offset = fine_.size();
    fine_.resize(offset + (std::size_t{1} << (3 * shift_)));
    for (int r = lo[0]; r <= hi[0]; ++r)
        for (int g = lo[1]; g <= hi[1]; ++g)
            for (int b = lo[2]; b <= hi[2]; ++b) {
                const bool darkColor = boundary_.IsDark(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                        static_cast<std::uint8_t>(b));
                fine_[offset + fineIndex(r, g, b)] = nearestAmong(darkColor ? dark : light, r, g, b);
            }
    cells_[key] = static_cast<std::uint16_t>(kFirstSlot + slot);
}

}  // namespace tessarine
