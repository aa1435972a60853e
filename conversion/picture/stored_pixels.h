#pragma once
// How the pixels of a bitmap's rows are stored, for the passes that read every
// pixel of a picture straight from its storage (the two-colour reduction, the
// mean lumas of the drawing modes): blue-green-red bytes read as they are, an
// index or a 16-bit value read through a table of the colour it stands for, any
// other layout through the bitmap's pixel reads. The colours are exactly those
// TBitmap::ReadRow gives. The kinds follow the row decoding's classification of
// the layout (PixelLayoutOf).

#include "bitmap.h"
#include "tcolor.h"

#include <cstdint>
#include <vector>

namespace tessarine {

enum class StoredPixels {
    Rgb24,      // blue, green, red
    Bgrx32,     // blue, green, red, a byte of no colour
    Indexed8,   // an index a byte
    Indexed4,   // two indices a byte, the left pixel in the high half
    Indexed1,   // eight indices a byte, the left pixel in the top bit
    Lookup16,   // a 16-bit value, low byte first
    Colors,     // only the pixel reads tell
};

struct StoredPixelPlan {
    StoredPixels kind = StoredPixels::Colors;
    // The colour of each stored value: 256 for the indexed kinds (an index past
    // the colour table reads black), 65536 for Lookup16, none otherwise.
    std::vector<TColor> colors;
};

// The plan for `bitmap`'s rows (or for bands of its layout). Empty and
// monochrome bitmaps read through their pixel reads. Throws Error when the
// 16-bit values' row cannot be had.
StoredPixelPlan PlanStoredPixels(const TBitmap& bitmap);

}  // namespace tessarine
