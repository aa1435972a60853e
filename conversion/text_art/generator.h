#pragma once
// Generate: reduce the working bitmap to two colours, then turn each grid row
// of sample cells into one line of text art.

#include "output_text.h"
#include "conversion/picture/picture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessarine {

// The four setting texts as the settings panel holds them.
struct GenerateSettings {
    std::string stepXText = "4";
    std::string stepYText = "4";
    std::string foreground = "*";
    std::string background = " ";
    // The converter's --invert (the window has no such setting): mostly dark
    // cells get the background string and the others the foreground string.
    bool invert = false;
    // The converter's fitted sizes (the window has none): that direction is cut
    // into this many cells (at most one a pixel) that cover the whole picture,
    // their boundaries at floor(i x size / cells) (GridAxis::Fitted), and its
    // step text is not read. Each cell is still dark when more than half of its
    // own pixels are.
    std::optional<std::int32_t> fittedColumns = std::nullopt;
    std::optional<std::int32_t> fittedRows = std::nullopt;
};

// Throws Error at the first failure; lines of grid rows finished before it stay appended.
void Generate(TPicture& picture, const GenerateSettings& settings, LineSink& output);

// Generate's second half, for a bitmap already in the state ReduceToTwoColors
// leaves it in (monochrome storage): the converter reduces PNG and JPEG rows as
// they are decoded. The same lines and failures as Generate on the picture
// whose reduction gave `reduced`.
void GenerateFromTwoColors(TBitmap& reduced, const GenerateSettings& settings, LineSink& output);

}  // namespace tessarine
