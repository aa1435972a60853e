#pragma once
// Small PNG, JPEG, GIF and WebP files made in memory by the libraries' own
// encoders (libpng, libjpeg, giflib, libwebp; libexif for an orientation tag),
// for the decoder and converter tests and the fuzz corpus.

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarine::test_support {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Pixels row by row from the top.
struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

template <typename PixelAt>
TestPicture MakePicture(int width, int height, PixelAt pixelAt) {
    TestPicture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(pixelAt(x, y));
    return p;
}

// ---------------------------------------------------------------------------
// PNG. Grey layouts take the red channel (pictures for them are grey, and for
// fewer than 8 bits use levels the depth holds exactly: multiples of 255 / (2^d - 1)).
// Palette layouts take the picture's distinct colours (alpha included, as tRNS).
enum class PngLayout { Rgb8, Rgba8, Grey8, GreyAlpha8, Rgb16, Rgba16, Grey16, GreyAlpha16, Grey1, Grey2, Grey4,
                       Palette1, Palette4, Palette8 };

struct PngOptions {
    PngLayout layout = PngLayout::Rgb8;
    bool interlaced = false;
    std::optional<Rgba> transparentColor = std::nullopt;   // tRNS key colour of an RGB or grey layout
    std::optional<double> fileGamma = std::nullopt;         // a gAMA chunk
    // 16-bit layouts: every sample stored as this value (else a channel v is stored as v x 257).
    std::optional<std::uint16_t> every16BitSample = std::nullopt;
};

std::vector<std::uint8_t> EncodePng(const TestPicture& picture, const PngOptions& options = {});

// ---------------------------------------------------------------------------
// JPEG. Cmyk writes Adobe's inverted CMYK (ink = 255 - the colour's channel, no
// black ink); Ycck the same through the YCCK transform.
enum class JpegColor { Rgb, Grey, Cmyk, Ycck };

struct JpegOptions {
    int quality = 100;
    bool progressive = false;
    JpegColor color = JpegColor::Rgb;
    bool subsampled = false;             // 4:2:0 chroma instead of full resolution
    std::optional<int> orientation = std::nullopt;      // an EXIF block with this orientation tag
    bool bigEndianExif = false;          // "MM" instead of "II"
};

std::vector<std::uint8_t> EncodeJpeg(const TestPicture& picture, const JpegOptions& options = {});

// An APP1 payload: "Exif\0\0" and a TIFF block with the orientation tag in IFD 0.
std::vector<std::uint8_t> MakeExifBlock(int orientation, bool bigEndian);

// ---------------------------------------------------------------------------
// GIF: the picture's distinct colours as the colour map; pixels with alpha 0
// take an index of their own, marked transparent.
struct GifOptions {
    bool interlaced = false;
    bool localColorMap = false;
    int left = 0;
    int top = 0;
    int screenWidth = 0;    // 0: the frame's extent
    int screenHeight = 0;
    std::optional<TestPicture> secondFrame = std::nullopt;   // drawn after the first, at 0, 0
};

std::vector<std::uint8_t> EncodeGif(const TestPicture& picture, const GifOptions& options = {});

// ---------------------------------------------------------------------------
// WebP: lossless or lossy (quality 100), with the alpha channel when `alpha`.
std::vector<std::uint8_t> EncodeWebP(const TestPicture& picture, bool lossless, bool alpha);

// ---------------------------------------------------------------------------
// Makes a PNG, JPEG, GIF or WebP file's header declare width x height, its pixel
// data left as it is: PNG's header chunk (its checksum made right again), JPEG's
// frame header, GIF's logical screen (the frame keeps its size), WebP's canvas
// and its lossy or lossless frame.
void ClaimSize(std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height);

}  // namespace tessarine::test_support
