#pragma once
// PNG files through libpng: every bit depth and colour type, interlaced or not,
// transparency composited over white.

#include "decoded_picture.h"
#include "conversion/bitmap.h"
#include "conversion/bmp_reader.h"
#include "conversion/byte_reader.h"
#include "conversion/tcolor.h"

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
