#include "palettes.h"

#include <cstdint>

namespace tessarine {

namespace {

constexpr RGBQuad rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return RGBQuad{blue, green, red, 0};
}

}  // namespace

const std::vector<RGBQuad>& SixteenColorPalette() {
    static const std::vector<RGBQuad> palette{
        rgb(0, 0, 0),       rgb(128, 0, 0),     rgb(0, 128, 0),   rgb(128, 128, 0),
        rgb(0, 0, 128),     rgb(128, 0, 128),   rgb(0, 128, 128), rgb(128, 128, 128),
        rgb(192, 192, 192), rgb(255, 0, 0),     rgb(0, 255, 0),   rgb(255, 255, 0),
        rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(0, 255, 255), rgb(255, 255, 255),
    };
    return palette;
}

// The halftone palette is a 6 x 6 x 6 colour cube followed by 40 greys:
//   index 36 r + 6 g + b (r, g, b = 0..5) holds red 51 r, green 51 g, blue 51 b,
//     so index 0 is black and index 215 is white;
//   index 216 + i (i = 0..39) holds the grey 255 (i + 1) / 41, rounded to nearest.
// The cube already has six greys (multiples of 51); the extra 40 fall between
// them (none equals a multiple of 51), so grey ramps, which text art is made
// of, keep 46 distinct levels.
std::vector<RGBQuad> HalftonePalette() {
    std::vector<RGBQuad> palette;
    palette.reserve(kHalftoneColorCount);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(rgb(static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                                      static_cast<std::uint8_t>(51 * b)));
    for (int i = 0; i < 40; ++i) {
        const auto grey = static_cast<std::uint8_t>((255 * (i + 1) + 20) / 41);
        palette.push_back(rgb(grey, grey, grey));
    }
    return palette;
}

}  // namespace tessarine
