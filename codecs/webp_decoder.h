#pragma once
// WebP files through libwebp: lossy and lossless, transparency composited over white.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessarine::codecs {

// A lossless file so small that one decoding step would finish more rows than
// `budget` bytes of output hold (a picture whose codes take next to no bits) is
// decoded in bands of rows cropped from the picture, each into one buffer of a
// band: at least `budget` bytes of rows a band, and no more than `mostBands`
// bands. Every other file is decoded as it is read.
struct WebPBands {
    std::size_t budget = std::size_t{64} << 20;
    std::int32_t mostBands = 8;
};

// Reads from the reader's position (the RIFF header) into `target`, whole. Throws
// Error "WebP image is not valid" for a damaged, cut or animated file, "Bitmap
// image is not valid" for a size beyond `limits` (before any pixel storage is
// allocated).
void DecodeWebP(ByteReader& reader, RowTarget& target, const ReadLimits& limits = {}, const WebPBands& bands = {});

// The rows of a band in which DecodeWebP decodes the file `bytes` (from its RIFF
// header), or 0 where it decodes the file as it is read (and for a file whose
// header libwebp does not read).
std::int32_t WebPBandRows(std::span<const std::uint8_t> bytes, const WebPBands& bands = {});

}  // namespace tessarine::codecs
