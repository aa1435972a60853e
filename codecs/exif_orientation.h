#pragma once
// The orientation a camera records in a JPEG's EXIF block (tag 0x0112), read with libexif.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessarine::codecs {

// 1 to 8 as EXIF numbers them; 1 (as stored) when the block has no valid tag or
// is not an EXIF block. `app1` is an APP1 marker's payload ("Exif\0\0" and a TIFF block).
int ExifOrientation(std::span<const std::uint8_t> app1);

}  // namespace tessarine::codecs
