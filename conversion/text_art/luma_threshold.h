#pragma once
// Choosing the dark boundary from the picture itself: Otsu's method on the
// histogram of its lumas (the classic choice for pictures of two levels), so
// that a dark or a bright photo still splits into readable art.

#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <array>
#include <cstdint>

namespace tessarine {

// Bin v counts the pixels whose luma 299 R + 587 G + 114 B lies in
// [1000 v, 1000 v + 999], so a boundary at level L puts bins 0..L-1 on the dark
// side and the rest on the light side.
using LumaHistogram = std::array<std::uint64_t, 256>;

// The colours of `bitmap` as pixel reads give them; all zero for an empty bitmap.
LumaHistogram MakeLumaHistogram(const TBitmap& bitmap);

// The level that best splits the histogram in two classes (Otsu: the largest
// variance between the classes). Where several levels split it the same way (an
// empty stretch between the classes) the middle of that stretch is taken. A
// histogram that no level splits (no pixels, or all of one luma bin) keeps
// DarkBoundary::kDefaultLevel.
DarkBoundary OtsuThreshold(const LumaHistogram& histogram);

}  // namespace tessarine
