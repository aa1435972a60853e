// Writes the content fuzz target's seed corpus into a folder: small pictures of
// every layout the decoders handle, made by the libraries' own encoders, and a
// few cut ones.
//
//   make_content_corpus fuzz/content_corpus

#include "support/picture_encoders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tessarine::test_support;

namespace {

// Writes the bytes to folder/name in binary mode, replacing any file already there; the stream is
// closed when it leaves scope at the end of the call.
void write(const std::filesystem::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes the bytes by value and keeps the first half, rounding down, so a 9-byte encoding keeps 4
// bytes and an empty one stays empty; the result is a file that stops partway through its data.
std::vector<std::uint8_t> half(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the folder, is accepted; anything else prints the usage and exits with
    // status 2 before any file is made.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Creates the folder and any missing parents; a folder that already exists is left as it is.
    std::filesystem::create_directories(folder);

    // The casts wrap each channel modulo 256; on this 9 x 7 grid red reaches 224 at x = 8, green
    // 216 at y = 6 and blue 240 at (8, 6), all fully opaque.
    const TestPicture colorful = MakePicture(9, 7, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(28 * x), static_cast<std::uint8_t>(36 * y), static_cast<std::uint8_t>(x * y * 5), 255};
    });
    // Alpha rises by 51 per column, from 0 at x = 0 to 255 at x = 5, so the alpha layouts get
    // fully transparent, partly transparent and opaque pixels.
    const TestPicture translucent = MakePicture(6, 5, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(40 * x), 90, static_cast<std::uint8_t>(50 * y), static_cast<std::uint8_t>(x * 51)};
    });
    // A checkerboard holding only the values 0 and 255, used for the 1-bit grey PNG and the grey
    // JPEG.
    const TestPicture grey = MakePicture(9, 7, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0);
        return Rgba{v, v, v, 255};
    });
    // Only red varies, through 0, 60, 120 and 180, so the picture has four colours, few enough for
    // the 4-bit palette layout.
    const TestPicture few = MakePicture(8, 6, [](int x, int y) { return Rgba{static_cast<std::uint8_t>((x + y) % 4 * 60), 20, 200, 255}; });

    write(folder, "rgb8.png", EncodePng(colorful));
    write(folder, "rgb16_interlaced.png", EncodePng(colorful, {.layout = PngLayout::Rgb16, .interlaced = true}));
    write(folder, "rgba8.png", EncodePng(translucent, {.layout = PngLayout::Rgba8}));
    write(folder, "grey1.png", EncodePng(grey, {.layout = PngLayout::Grey1}));
    write(folder, "grey_alpha16.png", EncodePng(translucent, {.layout = PngLayout::GreyAlpha16, .interlaced = true}));
    write(folder, "palette4.png", EncodePng(few, {.layout = PngLayout::Palette4}));
    // The key colour equals the few picture's colour wherever (x + y) % 4 is 0, so some pixels
    // really match the transparent colour.
    write(folder, "key_color.png", EncodePng(few, {.layout = PngLayout::Rgb8, .transparentColor = Rgba{0, 20, 200, 255}}));
    write(folder, "cut.png", half(EncodePng(colorful)));
    write(folder, "baseline.jpg", EncodeJpeg(colorful, {.quality = 80}));
    write(folder, "subsampled.jpg", EncodeJpeg(colorful, {.quality = 80, .subsampled = true}));
    write(folder, "progressive.jpg", EncodeJpeg(colorful, {.quality = 80, .progressive = true}));
    write(folder, "grey.jpg", EncodeJpeg(grey, {.quality = 80, .color = JpegColor::Grey}));
    write(folder, "cmyk.jpg", EncodeJpeg(colorful, {.quality = 80, .color = JpegColor::Cmyk}));
    write(folder, "ycck.jpg", EncodeJpeg(colorful, {.quality = 80, .color = JpegColor::Ycck}));
    write(folder, "orientation6.jpg", EncodeJpeg(colorful, {.quality = 80, .orientation = 6}));
    write(folder, "orientation3_big_endian.jpg", EncodeJpeg(colorful, {.quality = 80, .orientation = 3, .bigEndianExif = true}));
    write(folder, "cut.jpg", half(EncodeJpeg(colorful, {.quality = 80})));
    write(folder, "plain.gif", EncodeGif(colorful));
    write(folder, "interlaced.gif", EncodeGif(few, {.interlaced = true, .localColorMap = true}));
    // The 8 x 6 first frame placed at left 2, top 1 ends at column 9 and row 6, inside the 12 x 9
    // screen; the 9 x 7 grey picture is passed as a second frame.
    write(folder, "offset_frames.gif", EncodeGif(few, {.left = 2, .top = 1, .screenWidth = 12, .screenHeight = 9, .secondFrame = grey}));
    // Odd columns are fully transparent and even columns opaque, giving the GIF encoder a picture
    // with transparent pixels.
    write(folder, "transparent.gif", EncodeGif(MakePicture(5, 4, [](int x, int) { return x % 2 ? Rgba{0, 0, 0, 0} : Rgba{9, 9, 9, 255}; })));
    write(folder, "cut.gif", half(EncodeGif(colorful)));
    // Across these four calls the two boolean arguments take every combination once, each paired
    // with the opaque or the translucent picture.
    write(folder, "lossless.webp", EncodeWebP(colorful, true, false));
    write(folder, "lossless_alpha.webp", EncodeWebP(translucent, true, true));
    write(folder, "lossy.webp", EncodeWebP(colorful, false, false));
    write(folder, "lossy_alpha.webp", EncodeWebP(translucent, false, true));
    write(folder, "cut.webp", half(EncodeWebP(colorful, false, false)));
    return 0;
}
