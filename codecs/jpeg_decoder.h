#pragma once
// JPEG files through libjpeg-turbo: baseline and progressive, colour, grey, CMYK
// and YCCK, turned upright by their EXIF orientation.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

namespace tessarine::codecs {

// Reads from the reader's position (the SOI marker) into `target`: row by row
// when its orientation keeps rows whole (as stored, upside down), else whole.
// Throws Error "JPEG image is not valid" for a damaged or cut file, "Bitmap image
// is not valid" for a size beyond `limits` (before any pixel storage is allocated).
void DecodeJpeg(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
