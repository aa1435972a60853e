#pragma once
// Colour values as the picture model speaks them.

#include <cstdint>

namespace tessarine {

// 0x00BBGGRR: red in the lowest byte. -1 is "no colour" (a read outside the bitmap).
using TColor = std::int32_t;
inline constexpr TColor kNoColor = -1;
inline constexpr TColor kBlack = 0x000000;
inline constexpr TColor kWhite = 0xFFFFFF;

// A colour-table entry as a BMP file stores it: blue, green, red, then a byte of 0.
struct RGBQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const RGBQuad&, const RGBQuad&) = default;
};

constexpr TColor toTColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}
constexpr TColor toTColor(RGBQuad q) { return toTColor(q.red, q.green, q.blue); }
constexpr RGBQuad toRGBQuad(TColor c) {
    return RGBQuad{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(c), 0};
}

// Where dark ends: a colour ends black after the two-colour reduction exactly
// when its luma is below one half, 299 R + 587 G + 114 B < 128000.
constexpr int lumaTimes1000(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 299 * red + 587 * green + 114 * blue;
}
constexpr bool isDarkSide(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return lumaTimes1000(red, green, blue) < 128000;
}
constexpr bool isDarkSide(RGBQuad q) { return isDarkSide(q.red, q.green, q.blue); }

// The generator's dark-pixel test: below 0x808080 in a signed comparison.
constexpr bool isDarkPixel(TColor c) { return c < 0x808080; }

}  // namespace tessarine
