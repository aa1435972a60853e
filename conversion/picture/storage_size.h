#pragma once
// The size of a picture's stored pixels: the row length every layout shares,
// and the check of a size against the pixel and storage limits.

#include <cstdint>

namespace tessarine {

// Bytes of one stored row: bit count x width, rounded up to whole 32-bit words.
constexpr std::int64_t StoredRowBytes(std::int64_t width, int bitCount) noexcept {
    return (width * bitCount + 31) / 32 * 4;
}

// Whether `width` x `height` pixels with rows of `rowBytes` stay within
// `maxPixels` and `maxStorageBytes`. Sides are not negative and below 2^31,
// so the pixel count cannot overflow; the storage product is checked. A side
// of 0 counts as 1 against the pixel limit: a bitmap 0 wide still has its rows.
constexpr bool StorageFits(std::int64_t width, std::int64_t height, std::int64_t rowBytes, std::int64_t maxPixels,
                           std::int64_t maxStorageBytes) noexcept {
    const std::int64_t pixels = (width > 0 ? width : 1) * (height > 0 ? height : 1);
    std::int64_t storage = 0;
    return pixels <= maxPixels && !__builtin_mul_overflow(rowBytes, height, &storage) && storage <= maxStorageBytes;
}

}  // namespace tessarine
