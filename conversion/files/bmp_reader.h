#pragma once
// Windows bitmap files (.bmp) into a TBitmap.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "byte_reader.h"
#include "read_limits.h"

#include <memory>

namespace tessarine {

// Reads the file strictly in sequence from the reader's current position (its
// start). Throws Error with "Stream read error" or "Bitmap image is not valid".
// A file of 0 bytes, and a valid header of width 0 or height 0, give an empty bitmap.
std::unique_ptr<TBitmap> ReadBmp(ByteReader& reader, const ReadLimits& limits = {});

// The same reading into a row target, with the same failures. A target that
// takes bands gets the rows a band at a time in the file's own layout (every
// row exactly as the bitmap above holds it), so the whole bitmap is never
// made; any other target, a picture without pixels and a file of 0 bytes go
// whole to TakeBitmap.
void ReadBmp(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine
