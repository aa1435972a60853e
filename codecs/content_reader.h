#pragma once
// Recognising a picture by its first bytes and reading it with the decoder of its
// format: what the converter does for names the window does not know, and for
// standard input.

#include "conversion/picture/bitmap.h"
#include "conversion/files/read_limits.h"
#include "conversion/files/byte_reader.h"
#include "conversion/picture/row_target.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessarine::codecs {

enum class ContentKind { Unknown, Bmp, Png, Jpeg, Gif, WebP };

// The longest signature: "RIFF", four bytes of size, "WEBP".
inline constexpr std::size_t kSignatureBytes = 12;

// The kind whose signature `head` (the first bytes of the data, up to
// kSignatureBytes) begins with.
ContentKind SniffContent(std::span<const std::uint8_t> head) noexcept;

// The kind of the reader's next bytes, without consuming them.
ContentKind SniffContent(ByteReader& reader);

// Reads a picture of `kind` (not Unknown) from the reader's position into
// `target`: a BMP through the engine's own reader, the others through their
// decoders.
void ReadContent(ContentKind kind, ByteReader& reader, RowTarget& target, const ReadLimits& limits = {});

}  // namespace tessarine::codecs
