// Small files that ask for a lot of work: the pictures bench/hostile times.
//
//   make_hostile KIND OUT [SIDE] [SCANS]
//
// KIND:
//   progressive-jpeg  SIDE x SIDE grey, SCANS progressive scans (default 16384, 496)
//   tall-png          1 x SIDE grey, not interlaced (default 268435456)
//   gif               SIDE x SIDE, one colour (default 16384)
//   webp-alpha        SIDE x SIDE lossy with an alpha channel (default 16383)
//   webp-lossless     SIDE x SIDE lossless, translucent (default 16383)
//
// Each is a plain, valid file of its format; what makes it hostile is only how
// little data asks for how many pixels or passes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_hostile: %s\n", what.c_str());
    std::exit(1);
}

// A progressive script of `scans` scans over one component: the DC coefficients
// whole (a refinement of them costs a bit a block), then each AC coefficient
// alone, first at the coarsest bit and refined bit by bit; on a flat picture
// every AC scan is a few end-of-band runs.
std::vector<jpeg_scan_info> progressiveScript(int scans) {
    constexpr int kMaxBit = 10;   // libjpeg's largest Ah/Al for 8-bit samples
    std::vector<jpeg_scan_info> script;
    auto add = [&](int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        script.push_back(s);
    };
    add(0, 0, 0, 0);
    for (int k = 1; k < 64; ++k) {
        add(k, k, 0, kMaxBit);
        for (int bit = kMaxBit; bit > 0; --bit) add(k, k, bit, bit - 1);
    }
    if (scans < 1 || static_cast<std::size_t>(scans) > script.size()) fail("scans from 1 to " + std::to_string(script.size()));
    script.resize(static_cast<std::size_t>(scans));
    return script;
}

void progressiveJpeg(std::FILE* out, int side, int scans) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(side);
    c.image_height = static_cast<JDIMENSION>(side);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    const std::vector<jpeg_scan_info> script = progressiveScript(scans);
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side), 128);
    JSAMPROW rows[1] = {row.data()};
    while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
}

void chunk(std::FILE* out, const char* type, const std::vector<std::uint8_t>& data) {
    const std::uint8_t length[4] = {std::uint8_t(data.size() >> 24), std::uint8_t(data.size() >> 16),
                                    std::uint8_t(data.size() >> 8), std::uint8_t(data.size())};
    std::fwrite(length, 1, 4, out);
    std::fwrite(type, 1, 4, out);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), out);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));   // a null buffer restarts it
    const std::uint8_t sum[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                 std::uint8_t(crc)};
    std::fwrite(sum, 1, 4, out);
}

// Rows of one mid-grey 8-bit grey pixel (filter byte 0), deflated by zlib a block at a time.
void tallPng(std::FILE* out, std::uint32_t height) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(kSignature, 1, 8, out);
    std::vector<std::uint8_t> header = {0, 0, 0, 1, std::uint8_t(height >> 24), std::uint8_t(height >> 16),
                                        std::uint8_t(height >> 8), std::uint8_t(height), 8, 0, 0, 0, 0};
    chunk(out, "IHDR", header);
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) fail("zlib");
    constexpr std::uint32_t kRowsPerBlock = 1 << 16;
    std::vector<std::uint8_t> rows(2u * kRowsPerBlock);
    for (std::size_t i = 0; i < rows.size(); i += 2) rows[i] = 0, rows[i + 1] = 128;
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint32_t done = 0; done < height;) {
        const std::uint32_t n = std::min(kRowsPerBlock, height - done);
        done += n;
        z.next_in = rows.data();
        z.avail_in = 2 * n;
        const int flush = done == height ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&z, flush);
            compressed.insert(compressed.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk(out, "IDAT", compressed);
    chunk(out, "IEND", {});
}

int writeGif(GifFileType* gif, const GifByteType* data, int size) {
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(gif->UserData)));
}

void gif(std::FILE* out, int side) {
    int error = 0;
    GifFileType* g = EGifOpen(out, writeGif, &error);
    if (g == nullptr) fail("giflib");
    GifColorType colors[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    if (EGifPutScreenDesc(g, side, side, 1, 0, map) == GIF_ERROR ||
        EGifPutImageDesc(g, 0, 0, side, side, false, nullptr) == GIF_ERROR)
        fail("giflib");
    std::vector<GifPixelType> line(static_cast<std::size_t>(side), 0);
    for (int y = 0; y < side; ++y)
        if (EGifPutLine(g, line.data(), side) == GIF_ERROR) fail("giflib line");
    GifFreeMapObject(map);
    if (EGifCloseFile(g, &error) == GIF_ERROR) fail("giflib close");
}

// Lossy colour with a lossless alpha channel: half-transparent grey.
// One translucent grey, lossy with an alpha plane, or lossless (which keeps alpha).
void webpAlpha(std::FILE* out, int side, bool lossless) {
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 10)) fail("libwebp");
    config.method = 0;
    config.alpha_quality = 0;
    config.lossless = lossless ? 1 : 0;
    // The first partition of a 16383 x 16383 lossy picture outgrows its 512 KiB
    // unless its per-macroblock modes are left cheap.
    config.segments = 1;
    config.partition_limit = 100;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) fail("libwebp");
    picture.use_argb = 1;
    picture.width = side;
    picture.height = side;
    if (!WebPPictureAlloc(&picture)) fail("libwebp: no memory for the picture");
    for (std::size_t i = 0; i < static_cast<std::size_t>(side) * static_cast<std::size_t>(side); ++i)
        picture.argb[i] = 0x80808080u;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture)) fail("libwebp encode");
    std::fwrite(writer.mem, 1, writer.size, out);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: make_hostile progressive-jpeg|tall-png|gif|webp-alpha|webp-lossless OUT [SIDE] [SCANS]");
    const std::string kind = argv[1];
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) fail(std::string("cannot create ") + argv[2]);
    const long side = argc > 3 ? std::atol(argv[3]) : 0;
    if (kind == "progressive-jpeg") progressiveJpeg(out, side ? int(side) : 16384, argc > 4 ? std::atoi(argv[4]) : 496);
    else if (kind == "tall-png") tallPng(out, side ? std::uint32_t(side) : 268435456u);
    else if (kind == "gif") gif(out, side ? int(side) : 16384);
    else if (kind == "webp-alpha") webpAlpha(out, side ? int(side) : 16383, false);
    else if (kind == "webp-lossless") webpAlpha(out, side ? int(side) : 16383, true);
    else fail("unknown kind " + kind);
    if (std::fclose(out) != 0) fail("write failed");
    return 0;
}
