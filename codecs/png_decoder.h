#pragma once
// PNG files through libpng: every bit depth and colour type, interlaced or not,
// transparency composited over white.

#include "decoded_picture.h"
#include "conversion/picture/bitmap.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/tcolor.h"

#include <memory>

namespace tessarine::codecs {

// Reads from the reader's position (the signature). Throws Error "PNG image is not
// valid" for a damaged or cut file, "Bitmap image is not valid" for a size beyond
// `limits` (before any pixel storage is allocated).
std::unique_ptr<TBitmap> DecodePng(ByteReader& reader, const ReadLimits& limits = {});

// The same, reduced to two colours at `threshold` as the rows come when the
// picture is not interlaced (an interlaced row is final only after the last
// pass: that picture comes back as its 24-bit bitmap). Same failures.
DecodedPicture DecodePngReduced(ByteReader& reader, DarkBoundary threshold, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
