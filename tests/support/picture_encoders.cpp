/*
 * Turns a TestPicture into PNG, JPEG, GIF or WebP bytes in memory using each library's own
 * encoder, and can later rewrite the size an encoded file declares. Each Encode function first
 * converts the Rgba pixels into the sample layout its library expects. It then drives the library
 * with an in-memory sink or buffer, copies the result into a vector, and throws std::runtime_error
 * through fail() when the library reports an error. PNG palettes and GIF colour maps are built
 * from the picture's distinct colours in first-seen order, and JPEG can embed an EXIF block from
 * MakeExifBlock. ClaimSize works only on finished files: it recognises the format by its leading
 * bytes and patches width and height at fixed offsets.
 */
#include "picture_encoders.h"

#include <gif_lib.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <jpeglib.h>

namespace tessarine::test_support {

namespace {

// Every library failure ends here, including the setjmp paths that libpng and libjpeg jump back
// to, so callers see one exception type with a "test encoder: " prefix.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("test encoder: ") + what); }

// Keeps colours in first-seen order, and that order becomes the palette index; the linear search
// is quadratic in pixel count.
std::vector<Rgba> distinctColors(const TestPicture& picture) {
    std::vector<Rgba> colors;
    for (const Rgba& p : picture.pixels)
        if (std::find(colors.begin(), colors.end(), p) == colors.end()) colors.push_back(p);
    return colors;
}

// Yields colors.size() for a colour that is absent, so callers must have collected every pixel by
// the same rule beforehand.
std::size_t indexOf(const std::vector<Rgba>& colors, const Rgba& p) {
    return static_cast<std::size_t>(std::find(colors.begin(), colors.end(), p) - colors.begin());
}

// ---------------------------------------------------------------------------
// PNG

void pngWrite(png_structp png, png_bytep data, std::size_t size) {
    // The io pointer is the output vector registered by png_set_write_fn, so chunks are appended
    // in the order libpng emits them.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// Nothing to flush, because the data already lives in the vector.
void pngFlush(png_structp) {}

struct PngLayoutInfo {
    int colorType;
    int depth;
};

// Values outside the enum fall out of the switch and reach fail().
PngLayoutInfo layoutInfo(PngLayout layout) {
    switch (layout) {
    case PngLayout::Rgb8: return {PNG_COLOR_TYPE_RGB, 8};
    case PngLayout::Rgba8: return {PNG_COLOR_TYPE_RGBA, 8};
    case PngLayout::Grey8: return {PNG_COLOR_TYPE_GRAY, 8};
    case PngLayout::GreyAlpha8: return {PNG_COLOR_TYPE_GRAY_ALPHA, 8};
    case PngLayout::Rgb16: return {PNG_COLOR_TYPE_RGB, 16};
    case PngLayout::Rgba16: return {PNG_COLOR_TYPE_RGBA, 16};
    case PngLayout::Grey16: return {PNG_COLOR_TYPE_GRAY, 16};
    case PngLayout::GreyAlpha16: return {PNG_COLOR_TYPE_GRAY_ALPHA, 16};
    case PngLayout::Grey1: return {PNG_COLOR_TYPE_GRAY, 1};
    case PngLayout::Grey2: return {PNG_COLOR_TYPE_GRAY, 2};
    case PngLayout::Grey4: return {PNG_COLOR_TYPE_GRAY, 4};
    case PngLayout::Palette1: return {PNG_COLOR_TYPE_PALETTE, 1};
    case PngLayout::Palette4: return {PNG_COLOR_TYPE_PALETTE, 4};
    case PngLayout::Palette8: return {PNG_COLOR_TYPE_PALETTE, 8};
    }
    fail("png layout");
}

// One row of samples as the layout stores them, packed for depths below 8.
std::vector<std::uint8_t> pngRow(const TestPicture& picture, int y, const PngLayoutInfo& info,
                                 const std::vector<Rgba>& palette, std::optional<std::uint16_t> every16BitSample) {
    std::vector<unsigned> samples;   // at the layout's depth
    // At depth 2 this is 3; at depth 8 it is 255, which leaves 8-bit samples unchanged.
    const unsigned maxSample = (1u << info.depth) - 1;
    const auto scale = [&](std::uint8_t v) {
        // For 16 bits, v × 257 maps 255 to 65535 exactly, unless every16BitSample overrides it;
        // below 16 the division rounds down, so at depth 2, v = 170 gives 170×3/255 = 2.
        if (info.depth == 16) return every16BitSample ? unsigned{*every16BitSample} : v * 257u;
        return v * maxSample / 255u;
    };
    for (int x = 0; x < picture.width; ++x) {
        const Rgba p = picture.at(x, y);
        switch (info.colorType) {
        case PNG_COLOR_TYPE_RGB: samples.insert(samples.end(), {scale(p.r), scale(p.g), scale(p.b)}); break;
        case PNG_COLOR_TYPE_RGBA: samples.insert(samples.end(), {scale(p.r), scale(p.g), scale(p.b), scale(p.a)}); break;
        // Grey layouts read only the red channel.
        case PNG_COLOR_TYPE_GRAY: samples.push_back(scale(p.r)); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: samples.insert(samples.end(), {scale(p.r), scale(p.a)}); break;
        // Palette layouts store the colour's index instead of scaled channels.
        default: samples.push_back(static_cast<unsigned>(indexOf(palette, p))); break;
        }
    }
    std::vector<std::uint8_t> row;
    if (info.depth >= 8) {
        for (unsigned s : samples) {
            // 16-bit samples go big-endian, high byte first, as PNG stores them.
            if (info.depth == 16) row.push_back(static_cast<std::uint8_t>(s >> 8));
            row.push_back(static_cast<std::uint8_t>(s));
        }
        return row;
    }
    // Rows are rounded up to whole bytes: 5 samples at depth 2 are 10 bits, so 2 bytes.
    row.assign((samples.size() * info.depth + 7) / 8, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t bit = i * info.depth;
        // Samples fill each byte from its most significant bits. At depth 2, sample 1 sits at bit
        // 2 and is shifted by 8 − 2 − 2 = 4, so it lands in bits 5–4.
        row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - info.depth - bit % 8));
    }
    return row;
}

// ---------------------------------------------------------------------------
// JPEG

struct JpegErrors {
    // pub must be the first member so that cinfo->err, which points at it, can be cast back to the
    // whole JpegErrors.
    jpeg_error_mgr pub;
    jmp_buf failed;
};
// Jumps back to the setjmp in EncodeJpeg rather than returning, since libjpeg expects error_exit
// not to return.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->failed, 1); }

}  // namespace

std::vector<std::uint8_t> EncodePng(const TestPicture& picture, const PngOptions& options) {
    const PngLayoutInfo info = layoutInfo(options.layout);
    std::vector<Rgba> palette;
    if (info.colorType == PNG_COLOR_TYPE_PALETTE) {
        palette = distinctColors(picture);
        // The palette can hold 1 << depth entries: 2 at depth 1, 16 at depth 4, 256 at depth 8.
        if (palette.size() > (1u << info.depth)) fail("too many colours for the palette");
    }
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < picture.height; ++y) rows.push_back(pngRow(picture, y, info, palette, options.every16BitSample));
    // Row pointers are taken only after rows is complete and is not touched again.
    std::vector<png_bytep> rowPointers;
    for (auto& r : rows) rowPointers.push_back(r.data());

    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png_create_info_struct(png);
    // libpng longjmps here on any error after this point; the structs are destroyed before the
    // exception is thrown.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pngInfo);
        fail("libpng");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, pngInfo, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 info.depth, info.colorType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
    // tRNS alpha values must line up with PLTE entries, so both are filled from the palette in the
    // same order.
    for (const Rgba& c : palette) {
        colors.push_back({c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    if (!palette.empty()) {
        png_set_PLTE(png, pngInfo, colors.data(), static_cast<int>(colors.size()));
        // The tRNS chunk is written only when at least one palette entry is not fully opaque.
        if (std::any_of(alphas.begin(), alphas.end(), [](png_byte a) { return a != 255; }))
            png_set_tRNS(png, pngInfo, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    // The key colour is scaled the same way as the samples so that it matches stored values; gray
    // takes red, as grey layouts do.
    if (options.transparentColor) {
        const unsigned maxSample = (1u << info.depth) - 1;
        const auto scale = [&](std::uint8_t v) {
            return static_cast<png_uint_16>(info.depth == 16 ? v * 257u : v * maxSample / 255u);
        };
        png_color_16 key{};
        key.red = scale(options.transparentColor->r);
        key.green = scale(options.transparentColor->g);
        key.blue = scale(options.transparentColor->b);
        key.gray = scale(options.transparentColor->r);
        png_set_tRNS(png, pngInfo, nullptr, 0, &key);
    }
    if (options.fileGamma) png_set_gAMA(png, pngInfo, *options.fileGamma);
    // libpng needs info first, then the image, then the end chunk.
    png_write_info(png, pngInfo);
    png_write_image(png, rowPointers.data());
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return out;
}

// Builds EXIF data holding a single orientation entry in IFD 0, using Motorola (big-endian) or
// Intel byte order, and serialises it.
std::vector<std::uint8_t> MakeExifBlock(int orientation, bool bigEndian) {
    ExifData* data = exif_data_new();
    const ExifByteOrder order = bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
    exif_data_set_byte_order(data, order);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    // Initialising the entry for the orientation tag sets its format and allocates its data before
    // exif_set_short overwrites the value.
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, order, static_cast<ExifShort>(orientation));
    // This drops only the local reference; the entry stays attached to IFD 0 until
    // exif_data_unref.
    exif_entry_unref(entry);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    // The serialised buffer is malloc'd by libexif, hence the std::free after copying.
    if (bytes == nullptr) fail("libexif");
    std::vector<std::uint8_t> block(bytes, bytes + size);
    std::free(bytes);
    return block;
}

std::vector<std::uint8_t> EncodeJpeg(const TestPicture& picture, const JpegOptions& options) {
    // Samples first, so that nothing with a destructor is made below the setjmp.
    const bool grey = options.color == JpegColor::Grey;
    // Cmyk and Ycck feed identical 4-component input; Ycck differs only in the colour space
    // requested after the defaults are set.
    const bool cmyk = options.color == JpegColor::Cmyk || options.color == JpegColor::Ycck;
    const int components = grey ? 1 : cmyk ? 4 : 3;
    std::vector<std::uint8_t> samples;
    for (const Rgba& p : picture.pixels) {
        // Grey output uses the red channel, as the PNG grey layouts do.
        if (grey) samples.push_back(p.r);
        else if (cmyk) samples.insert(samples.end(), {p.r, p.g, p.b, 255});   // inverted inks, no black
        else samples.insert(samples.end(), {p.r, p.g, p.b});
    }
    std::vector<std::uint8_t> exif;
    // The EXIF block is built before the setjmp as well.
    if (options.orientation) exif = MakeExifBlock(*options.orientation, options.bigEndianExif);

    jpeg_compress_struct cinfo;
    JpegErrors errors;
    // The error manager is installed before jpeg_create_compress, so errors during creation also
    // longjmp.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.failed)) {
        jpeg_destroy_compress(&cinfo);
        // libjpeg allocates the memory destination buffer, so the failure path frees it too.
        std::free(buffer);
        fail("libjpeg");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = components;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults resets the colour space, quality and sampling, so every override must come
    // after it.
    jpeg_set_defaults(&cinfo);
    if (options.color == JpegColor::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (!options.subsampled)
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // The APP1 marker has to be written after jpeg_start_compress and before the first scanline.
    if (!exif.empty()) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row start is scanline × width × components: scanline 2 of a 4-wide RGB picture starts at
        // byte 24.
        JSAMPROW row = samples.data() + static_cast<std::size_t>(cinfo.next_scanline) * picture.width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

int gifWrite(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    // Returning the full size tells giflib that every byte was taken.
    return size;
}

struct GifColors {
    std::vector<Rgba> colors;   // transparent pixels share one entry
    // −1 means no pixel has alpha 0, and then no graphics control extension is written.
    int transparentIndex = -1;
};

GifColors gifColors(const TestPicture& picture) {
    GifColors result;
    for (Rgba p : picture.pixels) {
        // Every fully transparent pixel is folded into one key so that different RGB values under
        // alpha 0 use a single entry; opaque black {0,0,0,255} stays distinct.
        if (p.a == 0) p = Rgba{0, 0, 0, 0};
        if (std::find(result.colors.begin(), result.colors.end(), p) == result.colors.end()) result.colors.push_back(p);
    }
    const auto t = std::find(result.colors.begin(), result.colors.end(), Rgba{0, 0, 0, 0});
    if (t != result.colors.end()) result.transparentIndex = static_cast<int>(t - result.colors.begin());
    // A GIF pixel is one byte, so more than 256 entries cannot be indexed.
    if (result.colors.size() > 256) fail("too many colours for a GIF");
    return result;
}

ColorMapObject* gifMap(const GifColors& colors) {
    // Colour map sizes are powers of two, at least 2: 5 colours give 8 entries, and the unused
    // entries stay black.
    int size = 2;
    while (size < static_cast<int>(colors.colors.size())) size *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < colors.colors.size(); ++i)
        entries[i] = {colors.colors[i].r, colors.colors[i].g, colors.colors[i].b};
    return GifMakeMapObject(size, entries.data());
}

void check(int result) {
    if (result == GIF_ERROR) fail("giflib");
}

void putFrame(GifFileType* gif, const TestPicture& picture, int left, int top, bool interlaced, ColorMapObject* localMap,
              const GifColors& colors) {
    // The graphics control extension must come before the image descriptor it applies to.
    if (colors.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = colors.transparentIndex;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block));
    }
    check(EGifPutImageDesc(gif, left, top, picture.width, picture.height, interlaced, localMap));
    const auto indexAt = [&](int x, int y) {
        Rgba p = picture.at(x, y);
        if (p.a == 0) p = Rgba{0, 0, 0, 0};
        // The same folding as in gifColors keeps each pixel's index in step with the map.
        return static_cast<GifPixelType>(indexOf(colors.colors, p));
    };
    std::vector<GifPixelType> line(static_cast<std::size_t>(picture.width));
    const auto putRow = [&](int y) {
        for (int x = 0; x < picture.width; ++x) line[x] = indexAt(x, y);
        check(EGifPutLine(gif, line.data(), picture.width));
    };
    if (interlaced) {
        // Rows follow GIF's four interlace passes; for height 5 the order is 0, 4, 2, 1, 3.
        const int start[] = {0, 4, 2, 1};
        const int step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < picture.height; y += step[pass]) putRow(y);
    } else {
        for (int y = 0; y < picture.height; ++y) putRow(y);
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const TestPicture& picture, const GifOptions& options) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    if (gif == nullptr) fail("giflib open");
    // Requests GIF89a, which the graphics control extension needs.
    EGifSetGifVersion(gif, true);
    const GifColors colors = gifColors(picture);
    ColorMapObject* map = gifMap(colors);
    // With no explicit size, the screen just covers the frame: left 3 and width 10 give 13.
    const int screenWidth = options.screenWidth != 0 ? options.screenWidth : options.left + picture.width;
    const int screenHeight = options.screenHeight != 0 ? options.screenHeight : options.top + picture.height;
    // The map goes into the screen descriptor as the global map unless localColorMap asks for it
    // to be attached to the frame instead.
    check(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, options.localColorMap ? nullptr : map));
    putFrame(gif, picture, options.left, options.top, options.interlaced, options.localColorMap ? map : nullptr, colors);
    if (options.secondFrame) {
        const GifColors second = gifColors(*options.secondFrame);
        ColorMapObject* secondMap = gifMap(second);
        // The second frame always gets its own local map, origin 0, 0 and no interlacing.
        putFrame(gif, *options.secondFrame, 0, 0, false, secondMap, second);
        GifFreeMapObject(secondMap);
    }
    // The map is freed only after every frame that may use it has been written.
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) fail("giflib close");
    return out;
}

std::vector<std::uint8_t> EncodeWebP(const TestPicture& picture, bool lossless, bool alpha) {
    std::vector<std::uint8_t> samples;
    for (const Rgba& p : picture.pixels) {
        samples.insert(samples.end(), {p.r, p.g, p.b});
        if (alpha) samples.push_back(p.a);
    }
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Samples are packed with no padding, so the stride is width × 3, or × 4 with alpha.
    const int stride = picture.width * (alpha ? 4 : 3);
    if (lossless) {
        size = alpha ? WebPEncodeLosslessRGBA(samples.data(), picture.width, picture.height, stride, &data)
                     : WebPEncodeLosslessRGB(samples.data(), picture.width, picture.height, stride, &data);
    } else {
        // Lossy encoding always uses quality 100.
        size = alpha ? WebPEncodeRGBA(samples.data(), picture.width, picture.height, stride, 100, &data)
                     : WebPEncodeRGB(samples.data(), picture.width, picture.height, stride, 100, &data);
    }
    // libwebp returns size 0 on failure, and then data holds nothing to free.
    if (size == 0) fail("libwebp");
    std::vector<std::uint8_t> out(data, data + size);
    WebPFree(data);
    return out;
}

namespace {

// from is clamped to the file size, so a start past the end simply finds nothing.
std::size_t findBytes(const std::vector<std::uint8_t>& file, std::string_view what, std::size_t from = 0) {
    const auto at = std::search(file.begin() + static_cast<std::ptrdiff_t>(std::min(from, file.size())), file.end(),
                                what.begin(), what.end(),
                                [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    return static_cast<std::size_t>(at - file.begin());   // file.size() when they are not there
}

void putBigEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

void putLittleEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void ClaimSize(std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height) {
    // A PNG file begins with 0x89 'P'. IHDR data follows the 8-byte signature, its length and its
    // type, so width sits at byte 16 and height at byte 20.
    if (file.size() > 8 && file[0] == 0x89 && file[1] == 'P') {
        putBigEndian(file, 16, width, 4);
        putBigEndian(file, 20, height, 4);
        // The header chunk's CRC-32, over its type and data (bytes 12 to 28).
        std::uint32_t crc = 0xFFFFFFFFu;
        // Bytes 12 to 28 are the four type bytes plus the 13 bytes of IHDR data; the CRC is stored
        // big-endian at byte 29.
        for (std::size_t i = 12; i < 29; ++i) {
            crc ^= file[i];
            // A bitwise reflected CRC-32: 0u − (crc & 1) is all ones when the low bit is set,
            // which applies the polynomial.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        putBigEndian(file, 29, ~crc, 4);
    } else if (file.size() > 2 && file[0] == 0xFF && file[1] == 0xD8) {
        // The frame header (SOF0 to SOF2): marker, length, precision, height, width.
        for (std::size_t at = 2; at + 9 < file.size(); ++at)
            if (file[at] == 0xFF && file[at + 1] >= 0xC0 && file[at + 1] <= 0xC2) {
                // After FF Cx come a 2-byte length and a 1-byte precision, so height is at +5 and
                // width at +7; only the first such marker found is changed.
                putBigEndian(file, at + 5, height, 2);
                putBigEndian(file, at + 7, width, 2);
                return;
            }
        fail("no JPEG frame header");
    } else if (file.size() > 10 && file[0] == 'G') {
        // Bytes 6 to 9 follow "GIF89a" and hold the little-endian screen width and height.
        putLittleEndian(file, 6, width, 2);   // the logical screen; the frame keeps its size
        putLittleEndian(file, 8, height, 2);
    } else if (file.size() > 30 && file[0] == 'R') {
        if (file[12] == 'V' && file[15] == 'X') {
            // VP8X stores canvas size minus one in 24 bits, so a width of 1 is stored as 0.
            putLittleEndian(file, 24, width - 1, 3);
            putLittleEndian(file, 27, height - 1, 3);
        }
        if (const std::size_t at = findBytes(file, "VP8L", 12); at < file.size()) {
            // After the signature byte: 14 bits of width - 1, 14 of height - 1, then alpha and version.
            const std::size_t bits = at + 9;
            std::uint32_t packed = 0;
            for (int i = 0; i < 4; ++i) packed |= std::uint32_t{file[bits + i]} << (8 * i);
            // The top 4 bits (alpha hint and version) are kept; width − 1 fills bits 0–13 and
            // height − 1 fills bits 14–27, so a width of 100 is stored as 99.
            packed = (packed & 0xF0000000u) | ((height - 1) << 14) | (width - 1);
            putLittleEndian(file, bits, packed, 4);
        }
        if (const std::size_t at = findBytes(file, "VP8 ", 12); at < file.size()) {
            // After the frame tag and start code: 14 bits of width, 14 of height (no scaling).
            putLittleEndian(file, at + 14, width, 2);
            putLittleEndian(file, at + 16, height, 2);
        }
    } else {
        // Only the PNG, JPEG, GIF and RIFF starts checked above are recognised; anything else
        // throws.
        fail("ClaimSize: not a picture file it knows");
    }
}

}  // namespace tessarine::test_support
