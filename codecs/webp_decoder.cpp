#include "webp_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "conversion/errors.h"

#include <webp/decode.h>

#include <algorithm>
#include <memory>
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

// The incremental decoder, fed the file a step at a time, gives out the rows it
// has finished after each step.
constexpr std::size_t kDecodeStep = 64 * 1024;

struct IncrementalDecoderDeleter {
    void operator()(WebPIDecoder* decoder) const noexcept { WebPIDelete(decoder); }
};

// libwebp gives rows with alpha only as blue, green, red, alpha in its own
// output buffer. Rows are taken from it as the incremental decoder finishes
// them, laid over white and handed to the target, so that no 24-bit picture
// is made beside that buffer unless the target keeps one.
void decodeTransparent(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height,
                       RowTarget& target) {
    // Its own output buffer (no final copy into another, as a decoder made from a
    // config would make at the end).
    const std::unique_ptr<WebPIDecoder, IncrementalDecoderDeleter> decoder(WebPINewRGB(MODE_BGRA, nullptr, 0, 0));
    if (!decoder) throw std::bad_alloc();
    target.BeginRows(width, height);
    std::vector<std::uint8_t> own;
    std::int32_t done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < bytes.size();) {
        fed = std::min(bytes.size(), fed + kDecodeStep);
        status = WebPIUpdate(decoder.get(), bytes.data(), fed);
        int finished = 0;
        int stride = 0;
        const std::uint8_t* rgba = WebPIDecGetRGB(decoder.get(), &finished, nullptr, nullptr, &stride);
        if (rgba == nullptr) continue;
        for (; done < finished && done < height; ++done) {
            std::uint8_t* out = target.RowStorage(done);
            if (out == nullptr) {
                own.resize(static_cast<std::size_t>(width) * 3);
                out = own.data();
            }
            const std::uint8_t* in = rgba + static_cast<std::size_t>(done) * static_cast<std::size_t>(stride);
            for (std::int32_t x = 0; x < width; ++x, in += 4) {
                out[3 * x] = OverWhite(in[0], in[3]);
                out[3 * x + 1] = OverWhite(in[1], in[3]);
                out[3 * x + 2] = OverWhite(in[2], in[3]);
            }
            target.PutRow(done, out);
        }
    }
    if (status == VP8_STATUS_SUSPENDED) invalid();   // the file ended before the picture
    check(status);
    if (done != height) invalid();
    target.EndRows();
}

}  // namespace

void DecodeWebP(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    const std::vector<std::uint8_t> bytes = readRiff(reader);
    WebPBitstreamFeatures features;
    check(WebPGetFeatures(bytes.data(), bytes.size(), &features));
    if (features.has_animation) throw Error(messages::kWebPAnimated);
    if (features.width <= 0 || features.height <= 0) invalid();
    if (features.has_alpha) {
        CheckPictureSize(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height),
                         limits);
        decodeTransparent(bytes, features.width, features.height, target);
        return;
    }
    auto bitmap = CreateBgrBitmap(static_cast<std::uint64_t>(features.width),
                                  static_cast<std::uint64_t>(features.height), limits);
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
