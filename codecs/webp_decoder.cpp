#include "webp_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "conversion/errors.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define TESSARINE_RELEASABLE_PAGES 1
#else
#define TESSARINE_RELEASABLE_PAGES 0
#endif

namespace tessarine::codecs {

namespace {

constexpr std::size_t kRiffHeaderSize = 8;   // "RIFF" and the size of what follows
constexpr std::size_t kReadChunk = 1 << 20;

[[noreturn]] void invalid() { throw Error(codec_messages::kWebPNotValid); }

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

// The incremental decoder, fed the file a step at a time, gives out the rows it
// has finished after each step; the output's pages are given back between
// steps, so the smaller the step, the fewer rows are held (a step costs little).
constexpr std::size_t kDecodeStep = 16 * 1024;

struct IncrementalDecoderDeleter {
    void operator()(WebPIDecoder* decoder) const noexcept { WebPIDelete(decoder); }
};

// Room for the rows of the whole picture, as libwebp's incremental decoder
// wants its output, taken as address space only: a page is backed by memory
// once libwebp writes to it, and given back once every row on it has been
// handed on. So the decoder's output costs a band of rows, not the picture.
// (Where pages cannot be given back, the rows stay; nothing else changes.)
class OutputRows {
public:
    OutputRows(std::size_t stride, std::int32_t height) : stride_(stride), size_(stride * static_cast<std::size_t>(height)) {
#if TESSARINE_RELEASABLE_PAGES
        void* at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kNoReserve, -1, 0);
        if (at == MAP_FAILED) throw std::bad_alloc();
        rows_ = static_cast<std::uint8_t*>(at);
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#else
        owned_ = std::make_unique<std::uint8_t[]>(size_);
        rows_ = owned_.get();
#endif
    }
    ~OutputRows() {
#if TESSARINE_RELEASABLE_PAGES
        ::munmap(rows_, size_);
#endif
    }
    OutputRows(const OutputRows&) = delete;
    OutputRows& operator=(const OutputRows&) = delete;

    std::uint8_t* data() const noexcept { return rows_; }
    std::size_t size() const noexcept { return size_; }
    const std::uint8_t* row(std::int32_t y) const noexcept { return rows_ + static_cast<std::size_t>(y) * stride_; }

    // Rows above `y` are handed on and will not be read or written again.
    void releaseAbove(std::int32_t y) noexcept {
#if TESSARINE_RELEASABLE_PAGES
        const std::size_t end = static_cast<std::size_t>(y) * stride_ / page_ * page_;
        if (end <= released_) return;
        ::madvise(rows_ + released_, end - released_, MADV_DONTNEED);
        released_ = end;
#else
        static_cast<void>(y);
#endif
    }

private:
#if TESSARINE_RELEASABLE_PAGES
#ifdef MAP_NORESERVE
    static constexpr int kNoReserve = MAP_NORESERVE;
#else
    static constexpr int kNoReserve = 0;
#endif
    std::size_t page_ = 0;
    std::size_t released_ = 0;
#else
    std::unique_ptr<std::uint8_t[]> owned_;
#endif
    std::size_t stride_;
    std::size_t size_;
    std::uint8_t* rows_ = nullptr;
};

// Rows come from libwebp's incremental decoder as it finishes them and go to
// the target: laid over white when the picture has alpha (libwebp gives such
// rows only as blue, green, red, alpha), else as they are. Its output is an
// OutputRows, so no 24-bit picture is made unless the target keeps one.
void decodeByRows(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height, bool alpha,
                  RowTarget& target) {
    const std::size_t pixelBytes = alpha ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(width) * pixelBytes;
    OutputRows output(stride, height);
    const std::unique_ptr<WebPIDecoder, IncrementalDecoderDeleter> decoder(
        WebPINewRGB(alpha ? MODE_BGRA : MODE_BGR, output.data(), output.size(), static_cast<int>(stride)));
    if (!decoder) throw std::bad_alloc();
    target.BeginRows(width, height);
    std::vector<std::uint8_t> own;
    std::int32_t done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < bytes.size();) {
        fed = std::min(bytes.size(), fed + kDecodeStep);
        status = WebPIUpdate(decoder.get(), bytes.data(), fed);
        int finished = 0;
        if (WebPIDecGetRGB(decoder.get(), &finished, nullptr, nullptr, nullptr) == nullptr) continue;
        for (; done < finished && done < height; ++done) {
            const std::uint8_t* in = output.row(done);
            std::uint8_t* out = target.RowStorage(done);
            if (!alpha && out == nullptr) {
                target.PutRow(done, in);
                continue;
            }
            if (out == nullptr) {
                own.resize(static_cast<std::size_t>(width) * 3);
                out = own.data();
            }
            if (alpha) {
                for (std::int32_t x = 0; x < width; ++x, in += 4) {
                    out[3 * x] = OverWhite(in[0], in[3]);
                    out[3 * x + 1] = OverWhite(in[1], in[3]);
                    out[3 * x + 2] = OverWhite(in[2], in[3]);
                }
            } else {
                std::memcpy(out, in, stride);
            }
            target.PutRow(done, out);
        }
        output.releaseAbove(done);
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
    if (features.has_animation) throw Error(codec_messages::kWebPAnimated);
    if (features.width <= 0 || features.height <= 0) invalid();
    CheckPictureSize(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height), limits);
    decodeByRows(bytes, features.width, features.height, features.has_alpha != 0, target);
}

}  // namespace tessarine::codecs
