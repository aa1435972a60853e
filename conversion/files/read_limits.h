#pragma once
// How large a picture a reader or decoder may make, and how it takes bands.

#include "conversion/picture/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace tessarine {

// The defaults are the bitmap's own limits; the fuzz target lowers them so that
// each input runs in milliseconds.
struct ReadLimits {
    std::int64_t maxPixels = TBitmap::kMaxPixels;
    std::int64_t maxStorageBytes = TBitmap::kMaxStorageBytes;
    // The pixels a decoder that passes over the picture again and again may visit
    // in all: a progressive JPEG's scans times its area. 2^32 is a few seconds of
    // work, and more than any real picture's scans need.
    std::uint64_t maxScanPixels = std::uint64_t{1} << 32;
    // The bytes of file rows a band holds for a row target that takes bands
    // (one row at least): small enough to stay in the processor's cache.
    std::size_t bandBytes = 256 * 1024;
};

}  // namespace tessarine
