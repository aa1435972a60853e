#pragma once
// Colours either side of the dark/light boundary, for every test of the
// reduction to black and white: the pixels where a rounding or an off-by-one
// in the luma sends a colour to the wrong side.

#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <vector>

namespace tessarine::test_support {

// Chosen by hand for the default level (one half): the ends, the greys round
// one half, colours whose luma (299 R + 587 G + 114 B) is one from it, and the
// primaries and a few entries of the sixteen-colour palette.
inline const std::vector<TColor>& BoundaryExamples() {
    static const std::vector<TColor> colors{
        0x000000, 0xFFFFFF, 0x7F7F7F, 0x808080, 0x818181, 0x7E7E7E,
        ToTColor(255, 67, 109),   // luma 128000: light
        ToTColor(255, 67, 108),   // 127886: dark
        ToTColor(0, 173, 232),    // 127999: dark
        ToTColor(0, 173, 233),    // light
        ToTColor(6, 215, 0),      // 127999: dark
        ToTColor(7, 215, 0),      // light
        0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
        0x000080, 0x008000, 0x800000, 0xC0C0C0, 0x010101, 0xFEFEFE};
    return colors;
}

// Colours whose luma is within a few thousandths of `level`, on both sides of
// it and right at it (at the default level 299 R + 587 G + 114 B = 127999,
// 128000, 128001), then the examples above.
inline std::vector<TColor> BoundaryColors(int level = DarkBoundary::kDefaultLevel) {
    std::vector<TColor> colors;
    const int at = 1000 * level;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 1)
            for (int b = 0; b < 256; b += 5) {
                const int luma = LumaTimes1000(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                               static_cast<std::uint8_t>(b));
                if (luma >= at - 10 && luma <= at + 10) {
                    colors.push_back(ToTColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                              static_cast<std::uint8_t>(b)));
                }
            }
    colors.insert(colors.end(), BoundaryExamples().begin(), BoundaryExamples().end());
    return colors;
}

}  // namespace tessarine::test_support
