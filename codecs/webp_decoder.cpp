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

// Rows as libwebp gives them, handed on to the target: laid over white when the
// picture has alpha (libwebp gives such rows only as blue, green, red, alpha),
// else as they are.
class RowHandout {
public:
    RowHandout(RowTarget& target, std::int32_t width, bool alpha) : target_(target), width_(width), alpha_(alpha) {}

    void put(std::int32_t y, const std::uint8_t* in) {
        std::uint8_t* out = target_.RowStorage(y);
        if (!alpha_ && out == nullptr) {
            target_.PutRow(y, in);
            return;
        }
        if (out == nullptr) {
            own_.resize(static_cast<std::size_t>(width_) * 3);
            out = own_.data();
        }
        if (alpha_) {
            for (std::int32_t x = 0; x < width_; ++x, in += 4) {
                out[3 * x] = OverWhite(in[0], in[3]);
                out[3 * x + 1] = OverWhite(in[1], in[3]);
                out[3 * x + 2] = OverWhite(in[2], in[3]);
            }
        } else {
            std::memcpy(out, in, static_cast<std::size_t>(width_) * 3);
        }
        target_.PutRow(y, out);
    }

private:
    RowTarget& target_;
    std::int32_t width_;
    bool alpha_;
    std::vector<std::uint8_t> own_;
};

std::size_t strideOf(std::int32_t width, bool alpha) { return static_cast<std::size_t>(width) * (alpha ? 4 : 3); }

// Rows come from libwebp's incremental decoder as it finishes them. Its output
// is an OutputRows, so no 24-bit picture is made unless the target keeps one.
void decodeByRows(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height, bool alpha,
                  RowTarget& target) {
    const std::size_t stride = strideOf(width, alpha);
    OutputRows output(stride, height);
    const std::unique_ptr<WebPIDecoder, IncrementalDecoderDeleter> decoder(
        WebPINewRGB(alpha ? MODE_BGRA : MODE_BGR, output.data(), output.size(), static_cast<int>(stride)));
    if (!decoder) throw std::bad_alloc();
    target.BeginRows(width, height);
    RowHandout handout(target, width, alpha);
    std::int32_t done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < bytes.size();) {
        fed = std::min(bytes.size(), fed + kDecodeStep);
        status = WebPIUpdate(decoder.get(), bytes.data(), fed);
        int finished = 0;
        if (WebPIDecGetRGB(decoder.get(), &finished, nullptr, nullptr, nullptr) == nullptr) continue;
        for (; done < finished && done < height; ++done) handout.put(done, output.row(done));
        output.releaseAbove(done);
    }
    if (status == VP8_STATUS_SUSPENDED) invalid();   // the file ended before the picture
    check(status);
    if (done != height) invalid();
    target.EndRows();
}

// The rows a band holds, or 0 where the file is better decoded as it is read:
// a lossless file so small that one decoding step would finish more rows than
// the budget holds (its codes take next to no bits, so the incremental decoder
// finishes the whole picture at once and every page of its output is touched).
std::int32_t bandRowsFor(const WebPBitstreamFeatures& features, std::size_t fileBytes, const WebPBands& bands) {
    constexpr int kLossless = 2;
    if (features.format != kLossless) return 0;
    const auto height = static_cast<std::uint64_t>(features.height);
    const std::uint64_t stride = strideOf(features.width, features.has_alpha != 0);
    const std::uint64_t rowsAStep = std::min<std::uint64_t>(height, height * kDecodeStep / std::max<std::size_t>(fileBytes, 1));
    if (rowsAStep * stride <= bands.budget) return 0;
    const std::uint64_t mostBands = static_cast<std::uint64_t>(std::max(bands.mostBands, 1));
    const std::uint64_t rows = std::max({bands.budget / stride, (height + mostBands - 1) / mostBands, std::uint64_t{1}});
    return static_cast<std::int32_t>(std::min(rows, height));
}

// Cropped decoding of a lossless picture decodes its rows from the top down to
// the crop's bottom and stops there, so band k of n costs k/n of a whole
// decode and n bands cost (n + 1) / 2 decodes. Bands of at least the budget and
// at most eight of them (4.5 decodes) hold a band's rows instead of the
// picture's, for CPU time the files that come here can spare, as they decode
// fastest: 38 bytes of 16383 x 16383 with alpha convert to text in about 2.3 s
// and 280 MB instead of 1.5 s and 1.2 GB.
void decodeInBands(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height, bool alpha,
                   std::int32_t bandRows, RowTarget& target) {
    const std::size_t stride = strideOf(width, alpha);
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRows));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) invalid();   // a libwebp of another interface
    target.BeginRows(width, height);
    RowHandout handout(target, width, alpha);
    for (std::int32_t top = 0; top < height; top += bandRows) {
        const std::int32_t rows = std::min(bandRows, height - top);
        config.options.use_cropping = 1;
        config.options.crop_left = 0;
        config.options.crop_top = top;
        config.options.crop_width = width;
        config.options.crop_height = rows;
        config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = band.data();
        config.output.u.RGBA.stride = static_cast<int>(stride);
        config.output.u.RGBA.size = stride * static_cast<std::size_t>(rows);
        check(WebPDecode(bytes.data(), bytes.size(), &config));
        for (std::int32_t r = 0; r < rows; ++r) handout.put(top + r, band.data() + static_cast<std::size_t>(r) * stride);
    }
    target.EndRows();
}

}  // namespace

void DecodeWebP(ByteReader& reader, RowTarget& target, const ReadLimits& limits, const WebPBands& bands) {
    const std::vector<std::uint8_t> bytes = readRiff(reader);
    WebPBitstreamFeatures features;
    check(WebPGetFeatures(bytes.data(), bytes.size(), &features));
    if (features.has_animation) throw Error(codec_messages::kWebPAnimated);
    if (features.width <= 0 || features.height <= 0) invalid();
    CheckPictureSize(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height), limits);
    const bool alpha = features.has_alpha != 0;
    if (const std::int32_t bandRows = bandRowsFor(features, bytes.size(), bands); bandRows > 0)
        decodeInBands(bytes, features.width, features.height, alpha, bandRows, target);
    else
        decodeByRows(bytes, features.width, features.height, alpha, target);
}

std::int32_t WebPBandRows(std::span<const std::uint8_t> bytes, const WebPBands& bands) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return 0;
    if (features.width <= 0 || features.height <= 0) return 0;
    return bandRowsFor(features, bytes.size(), bands);
}

}  // namespace tessarine::codecs
