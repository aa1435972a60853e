#pragma once
// The two-colour reduction of Generate: pf4bit, then pf1bit, then pfDevice.
//
// For every bitmap but an empty or monochrome one, the end state of the three
// conversions is known without making the two intermediate bitmaps. Matching
// into the 16-colour palette keeps each pixel on its side of the dark/light
// boundary (the palette has colours on both sides); pf1bit then takes the
// palette's first two entries, black and maroon, both dark-side, so a dark pixel
// takes black (the darker) and a light one maroon; pfDevice makes black of the
// darker entry and white of the lighter. So a pixel ends black exactly when its
// colour, as a pixel read gives it, is on the dark side of the bitmap's
// Threshold() (at every level: level 0 leaves the dark side empty, so no pixel
// needs a dark entry; level 256 likewise the light side), the palette is the
// 16-colour palette, and three change notices have been sent.
//
// A 4-bit bitmap already reads pf4bit, so that step changes nothing; pf1bit
// takes the first two colours of its palette or table, a dark pixel the darker
// of them, and pfDevice makes black of that one: again black exactly on the dark
// side, but with two notices and the palette rule applied to that 1-bit table.
//
// The direct path computes those end states in one pass over the pixels,
// straight into monochrome storage: 24- and 32-bit rows with vector code, the
// palettized and 16-bit ones through a table of light bits by stored value.
// Empty and monochrome bitmaps take the three conversions one by one.

#include "conversion/picture/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarine {

// Whether `bitmap` takes the direct path.
bool ReducesDirectly(const TBitmap& bitmap) noexcept;

// Sets pf4bit, pf1bit and pfDevice, with the results and change notices of the
// three conversions. Throws Error ("Out of system resources") when the storage
// cannot be had; the bitmap is then unchanged.
void ReduceToTwoColors(TBitmap& bitmap);

// The direct path for rows decoded elsewhere, without their 24-bit bitmap (the
// converter decodes a PNG or JPEG a few rows at a time into a small buffer):
// `count` rows of blue-green-red pixels, `stride` bytes apart from `rows`, become
// rows [first, first + count) of the monochrome `target`, bit for bit as
// ReduceToTwoColors packs a 24-bit bitmap of target's width at `threshold`.
void ReduceBgrRows(const std::uint8_t* rows, std::size_t stride, std::int32_t count, TBitmap& target,
                   std::int32_t first, DarkBoundary threshold) noexcept;

// Once ReduceBgrRows has filled every row of `target`: the rest of the state
// ReduceToTwoColors leaves a 24-bit bitmap in (no palette before) at `threshold`.
void FinishBgrReduction(TBitmap& target, DarkBoundary threshold);

// The direct path for a picture read in bands of rows in its own layout (the
// converter reads a BMP so), without the bitmap of the whole picture: every
// band a bitmap of the picture's width and of the same layout, colour table
// and palette; each row ends in the monochrome target bit for bit as
// ReduceToTwoColors packs that row of the whole bitmap at `threshold`.
class BandReduction {
public:
    // `band` gives the layout of every band to come (ReducesDirectly(band)).
    BandReduction(const TBitmap& band, DarkBoundary threshold);
    ~BandReduction();
    BandReduction(const BandReduction&) = delete;
    BandReduction& operator=(const BandReduction&) = delete;

    // Rows 0 to count - 1 of `band` become rows first, first + step, ... of the
    // monochrome `target` (step 1, or -1 for a band of rows stored bottom-up).
    void Reduce(const TBitmap& band, std::int32_t count, TBitmap& target, std::int32_t first, int step) const;

    // Once every row of `target` is filled: the palette and boundary
    // ReduceToTwoColors leaves a bitmap of this layout with.
    void Finish(TBitmap& target, DarkBoundary threshold) const;

private:
    struct Plan;
    std::unique_ptr<Plan> plan_;
};

namespace detail {

// The direct path's packing of one row: bit 7 - (x % 8) of byte x / 8 is set
// (white) for a light pixel. `threads` > 1 splits the rows between that many
// threads; tests use it to compare both ways.
void ReduceDirectly(TBitmap& bitmap, int threads);

}  // namespace detail

}  // namespace tessarine
