#pragma once
// JPEG files through libjpeg-turbo: baseline and progressive, colour, grey, CMYK
// and YCCK, turned upright by their EXIF orientation.

#include "decoded_picture.h"
#include "conversion/picture/bitmap.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/tcolor.h"

#include <memory>

namespace tessarine::codecs {

// Reads from the reader's position (the SOI marker). Throws Error "JPEG image is
// not valid" for a damaged or cut file, "Bitmap image is not valid" for a size
// beyond `limits` (before any pixel storage is allocated).
std::unique_ptr<TBitmap> DecodeJpeg(ByteReader& reader, const ReadLimits& limits = {});

// The same, reduced to two colours at `threshold` as the rows come when the
// orientation keeps rows whole (1, as stored, and 4, upside down); a picture
// turned or mirrored comes back as its 24-bit bitmap. Same failures.
DecodedPicture DecodeJpegReduced(ByteReader& reader, DarkBoundary threshold, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
