#pragma once
// The orientation a camera records in a JPEG's EXIF block (tag 0x0112), read with libexif.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessarine::codecs {

// How the stored picture is to be shown, by the values EXIF gives the tag. Stored
// pixel (x, y) of a W x H picture is shown at the place in brackets.
enum class Orientation : std::uint8_t {
    AsStored = 1,              // (x, y)
    MirroredLeftRight = 2,     // (W-1-x, y)
    TurnedHalf = 3,            // (W-1-x, H-1-y)
    MirroredTopBottom = 4,     // (x, H-1-y)
    Transposed = 5,            // (y, x)
    TurnedClockwise = 6,       // (H-1-y, x)
    Transversed = 7,           // (H-1-y, W-1-x)
    TurnedAnticlockwise = 8,   // (y, W-1-x)
};

// AsStored when the block has no valid tag (one of the eight values) or is not
// an EXIF block. `app1` is an APP1 marker's payload ("Exif\0\0" and a TIFF block).
Orientation ExifOrientation(std::span<const std::uint8_t> app1);

}  // namespace tessarine::codecs
