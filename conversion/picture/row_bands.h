#pragma once
// Whole-picture passes split between threads by bands of whole rows.

#include <cstdint>
#include <functional>

namespace tessarine {

// How many bands a whole-picture pass over `pixels` pixels splits into: a
// second thread pays from about a megapixel on; below that, starting it costs
// more than it saves.
int RowBandCount(std::int64_t pixels) noexcept;

// Runs `work(first, last, band)` for rows [first, last) of each of `bands`
// bands of [0, height), band 0 on the calling thread and each other on a
// thread of its own; returns when all are done. A band whose thread cannot be
// started runs on the calling thread. Each band must write only its own rows,
// and `work` must not throw.
void ForEachRowBand(std::int32_t height, int bands,
                    const std::function<void(std::int32_t first, std::int32_t last, int band)>& work);

}  // namespace tessarine
