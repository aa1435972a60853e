#pragma once
// The copy loops of a pixel-format conversion: every pixel of a bitmap into a
// new block of the target layout. Large pictures are split between threads.

#include "bitmap.h"
#include "color_matching.h"
#include "pixel_block.h"

#include <array>
#include <cstdint>

namespace tessarine::detail {

// The band count that lets the copies split rows by the picture's size
// (RowBandCount); tests ask for other counts to compare the splits.
constexpr int kBandsBySize = 0;

// Fills `target` (1, 4 or 8 bits per pixel) with the index `match` gives each
// pixel's colour. `indexMap`, when given, replaces `match` for the entries of
// a palettized or monochrome source (the monochrome copy of a 1-bit bitmap
// goes by its table's order, not by colour). Palettized sources and 16-bit
// ones go through a map from pixel value to index made once per conversion
// (for a 16-bit source, filled as the pixels meet its values).
void CopyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, SideMatcher& match,
                   const std::array<std::uint8_t, 256>* indexMap = nullptr, int bands = kBandsBySize);
void CopyToIndices(const TBitmap& source, const PixelBlock& target, int targetBits, TableMatcher& match,
                   int bands = kBandsBySize);

// Layouts of more than 8 bits, which take the colours directly.
enum class DirectTarget { Rgb555, Rgb565, Rgb24, Bgrx32 };

// Fills `target` with each pixel's colour in `layout`; a 32-bit pixel's fourth byte is 0.
void CopyDirect(const TBitmap& source, const PixelBlock& target, DirectTarget layout, int bands = kBandsBySize);

}  // namespace tessarine::detail
