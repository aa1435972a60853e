#pragma once
// WebP files through libwebp: lossy and lossless, transparency composited over white.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

namespace tessarine::codecs {

// Reads from the reader's position (the RIFF header) into `target`, whole. Throws
// Error "WebP image is not valid" for a damaged, cut or animated file, "Bitmap
// image is not valid" for a size beyond `limits` (before any pixel storage is
// allocated).
void DecodeWebP(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
