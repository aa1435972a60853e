#include "webp_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "conversion/errors.h"

#include <webp/decode.h>

#include <algorithm>
#include <new>
#include <vector>

namespace tessarine::codecs {

namespace {

constexpr std::size_t kRiffHeaderSize = 8;   // "RIFF" and the size of what follows
constexpr std::size_t kReadChunk = 1 << 20;

[[noreturn]] void invalid() { throw Error(messages::kWebPNotValid); }

// libwebp's answer as our failure: memory it could not get is not the file's fault.
void check(VP8StatusCode status) {
    if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();
    if (status != VP8_STATUS_OK) invalid();
}

// libwebp decodes from memory: the file as its RIFF header gives its length (no
// further, so trailing bytes are left alone), read in steps so that a header
// claiming more than the data holds costs no more than the data.
std::vector<std::uint8_t> readRiff(ByteReader& reader) {
    const auto head = reader.Peek(kRiffHeaderSize);
    if (head.size() < kRiffHeaderSize) invalid();
    const std::uint64_t length = kRiffHeaderSize + std::uint64_t{LoadU32(head.data() + 4)};
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < length) {
        const std::size_t at = bytes.size();
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, length - at));
        bytes.resize(at + step);
        const std::size_t got = reader.ReadUpTo(bytes.data() + at, step);
        bytes.resize(at + got);
        if (got < step) break;
    }
    return bytes;
}

class DecoderOutput {
public:
    explicit DecoderOutput(WebPDecBuffer& buffer) : buffer_(buffer) {}
    ~DecoderOutput() { WebPFreeDecBuffer(&buffer_); }
    DecoderOutput(const DecoderOutput&) = delete;
    DecoderOutput& operator=(const DecoderOutput&) = delete;

private:
    WebPDecBuffer& buffer_;
};

// libwebp hands out rows with alpha only as a whole decoded picture, so a
// transparent file is decoded to blue, green, red, alpha first and laid over
// white row by row into the bitmap.
void decodeTransparent(const std::vector<std::uint8_t>& bytes, TBitmap& bitmap) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) invalid();
    config.output.colorspace = MODE_BGRA;
    const DecoderOutput output(config.output);
    check(WebPDecode(bytes.data(), bytes.size(), &config));
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    const std::int32_t width = bitmap.Width();
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* in = rgba.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.stride);
        std::uint8_t* out = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = OverWhite(in[0], in[3]);
            out[1] = OverWhite(in[1], in[3]);
            out[2] = OverWhite(in[2], in[3]);
        }
    }
}

}  // namespace

void DecodeWebP(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    const std::vector<std::uint8_t> bytes = readRiff(reader);
    WebPBitstreamFeatures features;
    check(WebPGetFeatures(bytes.data(), bytes.size(), &features));
    if (features.has_animation) throw Error(messages::kWebPAnimated);
    if (features.width <= 0 || features.height <= 0) invalid();
    auto bitmap = CreateBgrBitmap(static_cast<std::uint64_t>(features.width),
                                  static_cast<std::uint64_t>(features.height), limits);
    if (features.has_alpha) {
        decodeTransparent(bytes, *bitmap);
        target.TakeBitmap(std::move(bitmap));
        return;
    }
    // Opaque: decoded straight into the bitmap's rows, which lie one after another.
    const std::size_t rowBytes = bitmap->RowBytes();
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) invalid();
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = bitmap->ScanLine(0);
    config.output.u.RGBA.stride = static_cast<int>(rowBytes);
    config.output.u.RGBA.size = rowBytes * static_cast<std::size_t>(bitmap->Height());
    const DecoderOutput output(config.output);
    check(WebPDecode(bytes.data(), bytes.size(), &config));
    target.TakeBitmap(std::move(bitmap));
}

}  // namespace tessarine::codecs
