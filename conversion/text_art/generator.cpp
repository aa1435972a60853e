#include "generator.h"

#include "cell_counter.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "step_parser.h"
#include "two_color_reduction.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// Row and column counts: a count of pixels (never negative) divided by a step,
// truncating toward zero. Computed in 64 bits, so no step can overflow it.
std::int64_t countCells(std::int32_t pixels, std::int32_t step) {
    if (step == 0) throw Error(messages::kDivisionByZero);
    return std::int64_t{pixels} / step;
}

// Every line holds at least the shorter string once per cell; reserving that
// once (up to a bound) covers most lines without betting memory on the longer one.
std::size_t lineReserve(std::int64_t columnCount, const std::string& foreground, const std::string& background) {
    constexpr std::int64_t kMaxReserve = std::int64_t{1} << 24;
    const auto shorter = static_cast<std::int64_t>(std::min(foreground.size(), background.size()));
    if (shorter == 0) return 0;
    return static_cast<std::size_t>(std::min(columnCount, kMaxReserve / shorter) * shorter);
}

// The fewest bytes a line of `columnCount` cells can hold: the shorter string
// once per cell (the most a 64-bit count holds, if more).
std::uint64_t leastLineBytes(std::int64_t columnCount, const std::string& foreground, const std::string& background) {
    const std::uint64_t shorter = std::min(foreground.size(), background.size());
    const auto cells = static_cast<std::uint64_t>(std::max<std::int64_t>(columnCount, 0));
    if (shorter != 0 && cells > std::numeric_limits<std::uint64_t>::max() / shorter)
        return std::numeric_limits<std::uint64_t>::max();
    return cells * shorter;
}

}  // namespace

void Generate(TPicture& picture, const GenerateSettings& settings, LineSink& output) {
    TBitmap& bitmap = picture.Bitmap();

    // Two colours in place; the reduced picture stays whatever fails later.
    ReduceToTwoColors(bitmap);
    GenerateFromTwoColors(bitmap, settings, output);
}

void GenerateFromTwoColors(TBitmap& bitmap, const GenerateSettings& settings, LineSink& output) {
    const std::int32_t width = bitmap.Width();
    const std::int32_t height = bitmap.Height();
    const std::int32_t stepX = ParseStep(settings.stepXText);
    const std::int32_t stepY = ParseStep(settings.stepYText);
    // Inverting is the two strings trading places: the cell test stays the same.
    const std::string& foreground = settings.invert ? settings.background : settings.foreground;
    const std::string& background = settings.invert ? settings.foreground : settings.background;

    const std::int64_t rowCount = countCells(height, stepY);
    if (rowCount <= 0) return;
    // The column count is the same for every grid row; a horizontal step of 0
    // fails at the first one, before any line is appended.
    const std::int64_t columnCount = countCells(width, stepX);
    output.ExpectLines(rowCount, leastLineBytes(columnCount, foreground, background));

    std::string line;
    if (columnCount <= 0) {
        for (std::int64_t r = 0; r < rowCount; ++r) output.AppendLine(line);
        return;
    }

    // Both steps are positive here, so every cell lies inside the bitmap. The
    // cells are counted from whole rows of storage, not through the canvas;
    // the canvas that the first pixel read would make is made here instead.
    bitmap.Canvas();
    const std::int64_t threshold = std::int64_t{stepX} * stepY / 2;
    detail::CellCounter counter(bitmap, stepX, stepY, static_cast<std::int32_t>(columnCount));
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columnCount));
    line.reserve(lineReserve(columnCount, foreground, background));
    const bool singleBytes = foreground.size() == 1 && background.size() == 1;
    for (std::int64_t r = 0; r < rowCount; ++r) {
        counter.Count(r, counts.data());
        if (singleBytes) {
            // One byte a cell (the usual "*" and " "): written in place, no appends.
            line.resize(counts.size());
            char* out = line.data();
            const char dark = foreground[0];
            const char light = background[0];
            for (std::size_t c = 0; c < counts.size(); ++c)
                out[c] = static_cast<std::int64_t>(counts[c]) > threshold ? dark : light;
        } else {
            line.clear();
            for (const std::uint64_t dark : counts) {
                line.append(static_cast<std::int64_t>(dark) > threshold ? foreground : background);
            }
        }
        output.AppendLine(line);
    }
}

}  // namespace tessarine
