#pragma once
// PNG files through libpng: every bit depth and colour type, interlaced or not,
// transparency composited over white.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

namespace tessarine::codecs {

// Reads from the reader's position (the signature) into `target`: row by row when
// the file is not interlaced, else whole. Throws Error "PNG image is not valid"
// for a damaged or cut file, "Bitmap image is not valid" for a size beyond
// `limits` (before any pixel storage is allocated).
void DecodePng(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
