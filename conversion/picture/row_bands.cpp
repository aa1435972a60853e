/*
 * Chooses how many row bands a pass uses and runs them: band 0 on the caller, the rest on threads,
 * all joined before returning.
 */
#include "row_bands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarine {

int RowBandCount(std::int64_t pixels) noexcept {
    constexpr std::int64_t kThreadedFrom = std::int64_t{1} << 20;
    if (pixels < kThreadedFrom) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 2 ? 2 : 1;
}

void ForEachRowBand(std::int32_t height, int bands,
                    const std::function<void(std::int32_t, std::int32_t, int)>& work) {
    // At least one band and no more bands than rows; a height of 0 still runs band 0 over no rows.
    bands = std::max(1, std::min(bands, height));
    // Height 5 in 2 bands gives rows [0,2) and [2,5).
    const auto start = [&](int band) { return static_cast<std::int32_t>(std::int64_t{height} * band / bands); };
    std::vector<std::thread> workers;
    int started = 1;
    try {
        for (; started < bands; ++started) workers.emplace_back(work, start(started), start(started + 1), started);
    } catch (const std::system_error&) {
        // No thread to be had: the bands not started are done here.
    }
    // Bands whose threads never started run here.
    for (int band = started; band < bands; ++band) work(start(band), start(band + 1), band);
    work(start(0), start(1), 0);
    for (std::thread& worker : workers) worker.join();
}

}  // namespace tessarine
