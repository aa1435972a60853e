#pragma once
// GIF files through giflib: the first frame on the logical screen, transparent
// and uncovered pixels white.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

namespace tessarine::codecs {

// Reads from the reader's position (the signature) into `target`, whole. Throws
// Error "GIF image is not valid" for a damaged or cut file or one without a
// picture, "Bitmap image is not valid" for a size beyond `limits` (before any
// pixel storage is allocated).
void DecodeGif(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

// giflib's error code (DGifOpen's, or GifFileType::Error after a call failed)
// as our failure: std::bad_alloc for memory giflib could not get, which is no
// fault of the file; Error "GIF image is not valid" for any other.
[[noreturn]] void ThrowGifError(int giflibError);

}  // namespace tessarine::codecs
