#pragma once
// Windows bitmap files (.bmp) into a TBitmap.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarine {

// How large a bitmap a reader may make. The defaults are the bitmap's own limits;
// the fuzz target lowers them so that each input runs in milliseconds.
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

// Reads the file strictly in sequence from the reader's current position (its
// start). Throws Error with "Stream read error" or "Bitmap image is not valid".
// A file of 0 bytes, and a valid header of width 0 or height 0, give an empty bitmap.
std::unique_ptr<TBitmap> ReadBmp(ByteReader& reader, const ReadLimits& limits = {});

// The same reading into a row target, with the same failures. A target that
// takes bands gets the rows a band at a time in the file's own layout (every
// row exactly as the bitmap above holds it), so the whole bitmap is never
// made; any other target, a picture without pixels and a file of 0 bytes go
// whole to TakeBitmap.
void ReadBmp(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine
