#pragma once
// The packing loops of the two-colour reduction: rows of any stored layout
// into monochrome bits, at a dark boundary. Eight pixels make one byte, the
// leftmost in the top bit, set (white) for a light pixel; bits past the last
// pixel stay 0. 24- and 32-bit rows are weighed with vector code, palettized
// and 16-bit ones looked up in a table of light bits by stored value (8- and
// 4-bit indices with byte shuffles, 32 and 64 pixels at a time, where the
// processor has AVX2), any other layout tested through its pixel reads.

#include "conversion/picture/stored_pixels.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessarine::detail {

class LightBits {
public:
    // For rows of `layout` (a whole bitmap, or bands of its layout) at
    // `threshold`. Throws Error when the 16-bit values' row cannot be had.
    LightBits(const TBitmap& layout, DarkBoundary threshold);

    // Row y of `source` (of the layout) into the monochrome row `out`. `colors`
    // holds a row of pixel reads where ReadsColors(): the caller's, so that
    // threads can pack rows side by side.
    void PackRow(const TBitmap& source, std::int32_t y, std::uint8_t* out, std::vector<TColor>& colors) const;
    bool ReadsColors() const noexcept { return plan_.kind == StoredPixels::Colors; }

    // What the loops read and the tables they read through.
    struct Plan {
        StoredPixels kind = StoredPixels::Colors;
        int lightFrom = 0;                       // DarkBoundary::LightFrom of the threshold
        std::array<std::uint8_t, 256> light{};   // Indexed8/4/1: 1 for a light table entry
        std::array<std::uint8_t, 256> pairs{};   // Indexed4: the light bits of a byte's two pixels
        std::array<std::uint8_t, 32> bits{};     // Indexed8: entry 8j + k's light bit at bit k of byte j
        std::vector<std::uint8_t> light16;       // Lookup16: 1 for a light 16-bit pixel value
    };
    using PackStoredRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, int lightFrom);
    using PackIndexedRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, const Plan& plan);

private:
    Plan plan_;
    PackStoredRow packStoredRow_ = nullptr;
    PackIndexedRow packIndexedRow_ = nullptr;
};

// `width` blue-green-red pixels into the monochrome row `out`.
void PackBgrRow(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width, DarkBoundary threshold) noexcept;

}  // namespace tessarine::detail
