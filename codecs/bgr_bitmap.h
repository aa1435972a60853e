#pragma once
// What every decoder writes into: a 24-bit device-independent bitmap (pf24bit:
// blue, green, red per pixel, rows top-down, each row padded to whole 32-bit words).

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"

#include <cstdint>
#include <memory>

namespace tessarine::codecs {

// Checks the size a header asks for against `limits` before anything is allocated
// and throws Error "Bitmap image is not valid" beyond them (or for a side of 0).
void CheckPictureSize(std::uint64_t width, std::uint64_t height, const ReadLimits& limits);

// The bitmap, after that check; its pixels start black (all bytes 0). Memory that
// cannot be had throws std::bad_alloc.
std::unique_ptr<TBitmap> CreateBgrBitmap(std::uint64_t width, std::uint64_t height, const ReadLimits& limits);

// One colour channel of a pixel with opacity `alpha` (0 transparent, 255 opaque)
// laid over white, rounded to the nearest.
inline std::uint8_t OverWhite(unsigned value, unsigned alpha) noexcept {
    return static_cast<std::uint8_t>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

}  // namespace tessarine::codecs
