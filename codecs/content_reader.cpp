/*
 * Chooses a decoder by the data's first bytes rather than by a name. SniffContent compares the
 * head with each format's signature in a fixed order, and ReadContent passes the reader to that
 * format's decoder. The reader overload only peeks, so the same reader reaches ReadContent at its
 * starting position.
 */
#include "content_reader.h"

#include "gif_decoder.h"
#include "jpeg_decoder.h"
#include "png_decoder.h"
#include "webp_decoder.h"
#include "conversion/errors.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/messages.h"

#include <algorithm>
#include <string_view>

namespace tessarine::codecs {

namespace {

// A head too short for the signature at offset `at` just fails to match; it is never read past its
// end.
bool startsWith(std::span<const std::uint8_t> head, std::string_view signature, std::size_t at = 0) {
    return head.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

}  // namespace

ContentKind SniffContent(std::span<const std::uint8_t> head) noexcept {
    using namespace std::string_view_literals;
    if (startsWith(head, "\x89PNG\r\n\x1A\n"sv)) return ContentKind::Png;
    // SOI and the first byte of the next marker.
    if (startsWith(head, "\xFF\xD8\xFF"sv)) return ContentKind::Jpeg;
    if (startsWith(head, "GIF87a"sv) || startsWith(head, "GIF89a"sv)) return ContentKind::Gif;
    // Offsets 4 to 7 hold a size, so "WEBP" is compared at offset 8, and any other RIFF data stays
    // Unknown.
    if (startsWith(head, "RIFF"sv) && startsWith(head, "WEBP"sv, 8)) return ContentKind::WebP;
    // This two-byte signature is tested last, after the longer ones.
    if (startsWith(head, "BM"sv)) return ContentKind::Bmp;
    return ContentKind::Unknown;
}

ContentKind SniffContent(ByteReader& reader) { return SniffContent(reader.Peek(kSignatureBytes)); }

void ReadContent(ContentKind kind, ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    switch (kind) {
    case ContentKind::Bmp: ReadBmp(reader, target, limits); return;
    case ContentKind::Png: DecodePng(reader, target, limits); return;
    case ContentKind::Jpeg: DecodeJpeg(reader, target, limits); return;
    case ContentKind::Gif: DecodeGif(reader, target, limits); return;
    case ContentKind::WebP: DecodeWebP(reader, target, limits); return;
    case ContentKind::Unknown: break;
    }
    // Unknown leaves the switch and reaches this throw, which uses the unknown-extension message
    // with an empty name.
    throw Error(messages::Format(messages::kUnknownExtension, ""));
}

}  // namespace tessarine::codecs
