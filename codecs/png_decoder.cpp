#include "png_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "oriented_rows.h"
#include "conversion/errors.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace tessarine::codecs {

namespace {

// libpng reports a failure by a longjmp out of its own frames. So the functions
// that call setjmp below hold only plain C data, and every C++ object (the
// bitmap, the row table, any exception) lives outside them.

// The largest chunk libpng is to hold in memory (text, profiles): more than any
// real file's needs, and a bound on what a hostile one can make us allocate.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// Colour-space chunks are passed over: with a gamma, libpng would lay transparent
// pixels over white in linear light, and the picture would come out lighter than
// the same picture as a GIF or WebP, whose colours are mixed as stored.
constexpr png_byte kIgnoredChunks[] = "gAMA\0cHRM\0sRGB\0iCCP";

[[noreturn]] void invalid() { throw Error(codec_messages::kPngNotValid); }

// libpng allocates through these, so that a failure it reports can be told
// apart: memory it could not get is not the file's fault. (libpng gives up on
// some allocations quietly and goes on; the mark counts only if it then fails.)
struct Allocations {
    bool failed = false;
};

png_voidp allocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) static_cast<Allocations*>(png_get_mem_ptr(png))->failed = true;
    return memory;
}

void release(png_structp, png_voidp memory) { std::free(memory); }

// The file's bytes for libpng: the first ones, already read to learn how the
// picture is stored, and then the reader's. A failing device ends the bytes, so
// that the file reads as cut.
class Input {
public:
    Input(ByteReader& reader, const png_byte* head, std::size_t headSize) noexcept
        : reader_(reader), head_(head), headSize_(headSize) {}

    std::size_t Read(png_bytep out, std::size_t size) noexcept {
        const std::size_t fromHead = std::min(size, headSize_ - headUsed_);
        std::memcpy(out, head_ + headUsed_, fromHead);
        headUsed_ += fromHead;
        if (fromHead == size) return size;
        try {
            return fromHead + reader_.ReadUpTo(out + fromHead, size - fromHead);
        } catch (...) {
            return fromHead;
        }
    }

private:
    ByteReader& reader_;
    const png_byte* head_;
    std::size_t headSize_;
    std::size_t headUsed_ = 0;
};

void readBytes(png_structp png, png_bytep out, std::size_t size) {
    if (static_cast<Input*>(png_get_io_ptr(png))->Read(out, size) != size) png_error(png, "cut short");
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}   // decoder warnings never reach the terminal

class ReadStruct {
public:
    ReadStruct() {
        png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning, &allocations_, allocate,
                                        release);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw std::bad_alloc();
        }
    }
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

    // The failure libpng reported: the file's, unless memory ran out on the way.
    [[noreturn]] void fail() const {
        if (allocations_.failed) throw std::bad_alloc();
        invalid();
    }

private:
    Allocations allocations_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

// How the rows libpng gives become blue, green, red. Where libpng's own
// transforms are needed they make the rows so (Bgr); 8-bit grey and RGB without
// transparency are read as stored and put in that order here, which spares
// libpng its per-row pass through its transforms: the larger part of its cost
// for a picture of many narrow rows.
enum class RowLayout { Bgr, Grey, Rgb };

RowLayout layoutOf(png_structp png, png_infop info) {
    if (png_get_bit_depth(png, info) != 8 || png_get_valid(png, info, PNG_INFO_tRNS) != 0) return RowLayout::Bgr;
    switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: return RowLayout::Grey;
    case PNG_COLOR_TYPE_RGB: return RowLayout::Rgb;
    default: return RowLayout::Bgr;
    }
}

// Every colour type and depth to 8-bit blue, green, red, the order of the bitmap's
// bytes. Transparency (an alpha channel or a tRNS chunk) is laid over white by
// libpng itself, so that rows with alpha, interlaced ones included, still go
// straight into the bitmap.
// Without a setjmp of its own: libpng's failures go to the caller's. False when
// the rows would not come out as `layout` says.
bool applyTransforms(png_structp png, png_infop info, RowLayout layout) {
    if (layout == RowLayout::Bgr) {
        png_set_scale_16(png);
        png_set_expand(png);        // palette to RGB, grey below 8 bits to 8, tRNS to alpha
        png_set_gray_to_rgb(png);
        const bool transparent = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                                 png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        if (transparent) {
            png_color_16 white{};
            white.red = white.green = white.blue = white.gray = 255;
            png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
        png_set_bgr(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_byte channels = layout == RowLayout::Grey ? 1 : 3;
    return png_get_channels(png, info) == channels && png_get_bit_depth(png, info) == 8;
}

bool setTransforms(png_structp png, png_infop info, RowLayout layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    return applyTransforms(png, info, layout);
}

// All rows (every interlace pass) and then the chunks up to IEND, so that a file
// cut after its pixel data is refused as well.
bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// `count` pixels as stored in `layout` to blue, green, red; `in` may be `out`
// for RGB.
void toBgr(RowLayout layout, const png_byte* in, png_bytep out, std::size_t count) noexcept {
    if (layout == RowLayout::Grey) {
        for (std::size_t x = 0; x < count; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
    } else if (layout == RowLayout::Rgb) {
        for (std::size_t x = 0; x < count; ++x, in += 3, out += 3) {
            const png_byte red = in[0];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = red;
        }
    }
}

// A picture that is not interlaced is read by libpng's progressive reader, fed
// the file in large pieces: it hands out each row from its own buffer, where
// reading row by row costs a call into zlib, a copy and libpng's bookkeeping a
// row, the larger part of the work for a picture of many narrow rows. libpng
// calls back with each row as it is decoded, which goes straight to the target.
constexpr std::size_t kFeedBytes = std::size_t{64} << 10;

// What the callbacks share with DecodePng, which owns it; a C++ failure inside a
// callback is kept here and libpng stopped with png_error.
struct Progress {
    Progress(RowTarget& rowTarget, const ReadLimits& readLimits, std::vector<png_byte>& ownRow) noexcept
        : target(rowTarget), limits(readLimits), own(ownRow) {}

    // Runs `step`; false, with its failure kept, when it throws.
    template <class Step>
    bool keepFailure(Step step) noexcept {
        try {
            step();
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    }

    RowTarget& target;
    const ReadLimits& limits;
    std::vector<png_byte>& own;   // a row when the target offers no storage
    std::exception_ptr failure;
    RowLayout layout = RowLayout::Bgr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_uint_32 rowsPut = 0;
    bool ended = false;
};

// The header's checks before libpng allocates for the rows: the size against
// the limits; false (the failure kept) when it is refused.
bool checkHeader(Progress& progress, png_structp png, png_infop info) noexcept {
    return progress.keepFailure([&] {
        progress.width = png_get_image_width(png, info);
        progress.height = png_get_image_height(png, info);
        CheckPictureSize(progress.width, progress.height, progress.limits);
        progress.layout = layoutOf(png, info);
    });
}

// The target told the size, and room for a row made when it keeps none.
bool beginRows(Progress& progress) noexcept {
    return progress.keepFailure([&] {
        progress.target.BeginRows(static_cast<std::int32_t>(progress.width),
                                  static_cast<std::int32_t>(progress.height));
        if (progress.target.RowStorage(0) == nullptr) progress.own.resize(std::size_t{progress.width} * 3);
    });
}

// libpng's callbacks hold no C++ object across a libpng call: png_error leaves
// them by a longjmp.
void onInfo(png_structp png, png_infop info) {
    auto& progress = *static_cast<Progress*>(png_get_progressive_ptr(png));
    if (!checkHeader(progress, png, info)) png_error(png, "refused");
    if (!applyTransforms(png, info, progress.layout)) png_error(png, "unexpected row layout");
    if (!beginRows(progress)) png_error(png, "refused");
}

void onRow(png_structp png, png_bytep row, png_uint_32, int) {
    auto& progress = *static_cast<Progress*>(png_get_progressive_ptr(png));
    if (row == nullptr || progress.rowsPut >= progress.height) return;
    const auto y = static_cast<std::int32_t>(progress.rowsPut);
    png_bytep into = progress.target.RowStorage(y);
    if (into == nullptr) into = progress.own.data();
    if (progress.layout == RowLayout::Bgr)
        std::memcpy(into, row, std::size_t{progress.width} * 3);
    else
        toBgr(progress.layout, row, into, progress.width);
    progress.target.PutRow(y, into);
    ++progress.rowsPut;
}

void onEnd(png_structp png, png_infop) { static_cast<Progress*>(png_get_progressive_ptr(png))->ended = true; }

bool feed(png_structp png, png_infop info, png_bytep bytes, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_process_data(png, info, bytes, size);
    return true;
}

}  // namespace

void DecodePng(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    ReadStruct read;
    png_structp png = read.png();
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 4);
    // libpng's own size limits lifted (it reads the header without allocating for
    // it), so that the one limit that counts, the engine's, is checked first.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);

    // The signature and the header chunk up to its interlace method (its 29th
    // byte), which chooses the reading; a file that does not hold them is
    // refused by either.
    std::array<png_byte, 29> head{};
    std::size_t headSize = 0;
    try {
        headSize = reader.ReadUpTo(head.data(), head.size());
    } catch (...) {
        headSize = 0;   // a failing device: the file reads as cut
    }
    Input input(reader, head.data(), headSize);
    const bool rowByRow = headSize == head.size() && head.back() == PNG_INTERLACE_NONE;

    if (rowByRow) {
        std::vector<png_byte> own;
        Progress progress(target, limits, own);
        png_set_progressive_read_fn(png, &progress, onInfo, onRow, onEnd);
        std::vector<png_byte> bytes(kFeedBytes);
        while (!progress.ended) {
            const std::size_t got = input.Read(bytes.data(), bytes.size());
            if (got == 0) break;
            if (!feed(png, read.info(), bytes.data(), got)) {
                if (progress.failure) std::rethrow_exception(progress.failure);
                read.fail();
            }
        }
        // Cut before its end, or a compressed stream that ended before the last row.
        if (!progress.ended || progress.rowsPut != progress.height) invalid();
        target.EndRows();
        return;
    }

    // An interlaced row is final only after the last pass: the picture is built whole.
    png_set_read_fn(png, &input, readBytes);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readHeader(png, read.info(), &width, &height)) read.fail();
    CheckPictureSize(width, height, limits);
    if (!setTransforms(png, read.info(), RowLayout::Bgr)) read.fail();
    auto bitmap = CreateBgrBitmap(width, height, limits);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bitmap->ScanLine(static_cast<std::int32_t>(y));
    if (!readRows(png, read.info(), rows.data())) read.fail();
    target.TakeBitmap(std::move(bitmap));
}

}  // namespace tessarine::codecs
