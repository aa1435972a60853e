#include "luma_threshold.h"

#include <vector>

namespace tessarine {

LumaHistogram MakeLumaHistogram(const TBitmap& bitmap) {
    LumaHistogram histogram{};
    if (bitmap.Empty()) return histogram;
    std::vector<TColor> colors(static_cast<std::size_t>(bitmap.Width()));
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        bitmap.ReadRow(y, colors.data());
        for (const TColor c : colors) {
            const RGBQuad q = ToRGBQuad(c);
            ++histogram[static_cast<std::size_t>(LumaTimes1000(q.red, q.green, q.blue) / 1000)];
        }
    }
    return histogram;
}

DarkBoundary OtsuThreshold(const LumaHistogram& histogram) {
    // Counts and luma sums are exact integers; the variance between the classes
    // at level t is (N s0 - n0 S)^2 / (n0 n1) up to a constant factor, where n0
    // and s0 are the count and luma sum below t. Levels that split the pixels
    // the same way get the very same inputs and so the very same value.
    std::uint64_t total = 0;
    unsigned __int128 sum = 0;
    for (std::size_t v = 0; v < histogram.size(); ++v) {
        total += histogram[v];
        sum += static_cast<unsigned __int128>(histogram[v]) * v;
    }
    std::uint64_t below = 0;
    unsigned __int128 belowSum = 0;
    long double best = 0;
    int first = -1;
    for (int t = 1; t < static_cast<int>(histogram.size()); ++t) {
        below += histogram[static_cast<std::size_t>(t - 1)];
        belowSum += static_cast<unsigned __int128>(histogram[static_cast<std::size_t>(t - 1)]) * (t - 1);
        if (below == 0 || below == total) continue;
        const __int128 difference = static_cast<__int128>(belowSum * total) - static_cast<__int128>(sum * below);
        const long double spread = static_cast<long double>(difference);
        const long double variance = spread * spread / (static_cast<long double>(below) * (total - below));
        if (variance > best) {
            best = variance;
            first = t;
        }
    }
    if (first < 0) return DarkBoundary{};
    // The levels past `first` whose bin below is empty split the same way.
    int last = first;
    while (last < 255 && histogram[static_cast<std::size_t>(last)] == 0) ++last;
    return DarkBoundary((first + last) / 2);
}

}  // namespace tessarine
