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

constexpr TColor ToTColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}
constexpr TColor ToTColor(RGBQuad q) { return ToTColor(q.red, q.green, q.blue); }
constexpr RGBQuad ToRGBQuad(TColor c) {
    return RGBQuad{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(c), 0};
}

// The weights of red, green and blue in a colour's luma, in thousandths: every
// luma in the engine, one pixel at a time or eight in vector lanes, is weighed
// with these.
inline constexpr int kLumaRed = 299;
inline constexpr int kLumaGreen = 587;
inline constexpr int kLumaBlue = 114;
static_assert(kLumaRed + kLumaGreen + kLumaBlue == 1000, "white weighs 255000");

// Where dark ends: a colour is on the dark side of a boundary at level L
// (0 to 256) when its luma, 299 R + 587 G + 114 B, is below 1000 L. Level 128,
// luma below one half, is the boundary unless someone chooses another; level 0
// makes no colour dark and level 256 every colour.
constexpr int LumaTimes1000(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return kLumaRed * red + kLumaGreen * green + kLumaBlue * blue;
}

class DarkBoundary {
public:
    static constexpr int kDefaultLevel = 128;
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 256;

    constexpr DarkBoundary() = default;
    // `level` is clamped into kMinLevel..kMaxLevel.
    constexpr explicit DarkBoundary(int level)
        : level_(level < kMinLevel ? kMinLevel : level > kMaxLevel ? kMaxLevel : level) {}

    constexpr int Level() const { return level_; }
    // The smallest luma (times 1000) on the light side.
    constexpr int LightFrom() const { return 1000 * level_; }
    constexpr bool IsDark(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
        return LumaTimes1000(red, green, blue) < LightFrom();
    }
    constexpr bool IsDark(RGBQuad q) const { return IsDark(q.red, q.green, q.blue); }
    friend constexpr bool operator==(DarkBoundary, DarkBoundary) = default;

private:
    int level_ = kDefaultLevel;
};

// The generator's dark-pixel test: below 0x808080 in a signed comparison.
constexpr bool IsDarkPixel(TColor c) { return c < 0x808080; }

}  // namespace tessarine
