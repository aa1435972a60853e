#pragma once
// JPEG files through libjpeg-turbo: baseline and progressive, colour, grey, CMYK
// and YCCK, turned upright by their EXIF orientation.

#include "conversion/bitmap.h"
#include "conversion/bmp_reader.h"
#include "conversion/byte_reader.h"

#include <memory>

namespace tessarine::codecs {

// Reads from the reader's position (the SOI marker). Throws Error "JPEG image is
// not valid" for a damaged or cut file, "Bitmap image is not valid" for a size
// beyond `limits` (before any pixel storage is allocated).
std::unique_ptr<TBitmap> DecodeJpeg(ByteReader& reader, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
