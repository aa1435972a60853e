#pragma once
// The two fixed palettes of the picture model: the shared 16-colour palette
// that 4-bit conversions use, and the halftone palette of 8-bit conversions.

#include "tcolor.h"

#include <cstddef>
#include <vector>

namespace tessarine {

inline constexpr std::size_t kSixteenColorCount = 16;
inline constexpr std::size_t kHalftoneColorCount = 256;

// The sixteen standard colours, in their fixed order (black, maroon, green,
// olive, navy, purple, teal, gray, silver, red, lime, yellow, blue, fuchsia,
// aqua, white). One instance, made on first use, never changed.
const std::vector<RGBQuad>& SixteenColorPalette();

// A new halftone palette of 256 colours (each 8-bit conversion gets its own).
std::vector<RGBQuad> HalftonePalette();

}  // namespace tessarine
