#include "png_decoder.h"

#include "bgr_bitmap.h"
#include "codec_messages.h"
#include "oriented_rows.h"
#include "conversion/errors.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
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

void readBytes(png_structp png, png_bytep out, std::size_t size) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    std::size_t got = 0;
    try {
        got = reader->ReadUpTo(out, size);
    } catch (...) {
        got = 0;   // a failing device; reported below, outside the handler
    }
    if (got != size) png_error(png, "cut short");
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
bool setTransforms(png_structp png, png_infop info, RowLayout layout) {
    if (setjmp(png_jmpbuf(png))) return false;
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

// Rows as they are decoded, when a picture is not interlaced: each into the
// target's own storage when it offers it, else into `own` (3 x width bytes);
// grey rows through `stored` first (width bytes).
struct RowBuffers {
    png_bytep own;
    png_bytep stored;
};

// The same for a picture that is not interlaced, one row at a time, each put
// into the target as soon as it is decoded.
bool readRowByRow(png_structp png, png_infop info, RowTarget& target, RowLayout layout, RowBuffers buffers,
                  png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        const auto shown = static_cast<std::int32_t>(y);
        png_bytep into = target.RowStorage(shown);
        if (into == nullptr) into = buffers.own;
        png_bytep decoded = layout == RowLayout::Grey ? buffers.stored : into;
        png_read_row(png, decoded, nullptr);
        toBgr(layout, decoded, into, width);
        target.PutRow(shown, into);
    }
    png_read_end(png, info);
    return true;
}

}  // namespace

void DecodePng(ByteReader& reader, RowTarget& target, const ReadLimits& limits) {
    ReadStruct read;
    png_structp png = read.png();
    png_set_read_fn(png, &reader, readBytes);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 4);
    // libpng's own size limits lifted (it reads the header without allocating for
    // it), so that the one limit that counts, the engine's, is checked below.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readHeader(png, read.info(), &width, &height)) read.fail();
    CheckPictureSize(width, height, limits);
    const bool interlaced = png_get_interlace_type(png, read.info()) != PNG_INTERLACE_NONE;
    const RowLayout layout = interlaced ? RowLayout::Bgr : layoutOf(png, read.info());
    if (!setTransforms(png, read.info(), layout)) read.fail();

    if (!interlaced) {
        target.BeginRows(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        std::vector<png_byte> own(target.RowStorage(0) == nullptr ? std::size_t{width} * 3 : 0);
        std::vector<png_byte> stored(layout == RowLayout::Grey ? std::size_t{width} : 0);
        if (!readRowByRow(png, read.info(), target, layout, {own.data(), stored.data()}, width, height)) read.fail();
        target.EndRows();
        return;
    }

    // An interlaced row is final only after the last pass: the picture is built whole.
    auto bitmap = CreateBgrBitmap(width, height, limits);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bitmap->ScanLine(static_cast<std::int32_t>(y));
    if (!readRows(png, read.info(), rows.data())) read.fail();
    target.TakeBitmap(std::move(bitmap));
}

}  // namespace tessarine::codecs
