#include "generator.h"

#include "cell_counter.h"
#include "cell_grid.h"
#include "grid_lines.h"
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

// The cells along `pixels`: fitted to the count asked, or `count` cells of `step`.
GridAxis axis(const std::optional<std::int32_t>& fitted, std::int32_t pixels, std::int32_t step, std::int64_t count) {
    return fitted ? GridAxis::Fitted(pixels, *fitted) : GridAxis::Even(step, count);
}

// One grid row's line: for each cell the foreground string when its count is
// above its threshold, else the background string.
template <typename Threshold>
void writeLine(const std::vector<std::uint64_t>& counts, Threshold threshold, const std::string& foreground,
               const std::string& background, std::string& line) {
    if (foreground.size() == 1 && background.size() == 1) {
        // One byte a cell (the usual "*" and " "): written in place, no appends.
        line.resize(counts.size());
        char* out = line.data();
        const char dark = foreground[0];
        const char light = background[0];
        for (std::size_t c = 0; c < counts.size(); ++c) out[c] = counts[c] > threshold(c) ? dark : light;
    } else {
        line.clear();
        for (std::size_t c = 0; c < counts.size(); ++c) line.append(counts[c] > threshold(c) ? foreground : background);
    }
}

}  // namespace

void Generate(TPicture& picture, const GenerateSettings& settings, LineSink& output) {
    TBitmap& bitmap = picture.Bitmap();

    // Two colours in place; the reduced picture stays whatever fails later.
    ReduceToTwoColors(bitmap);
    GenerateFromTwoColors(bitmap, settings, output);
}

void GenerateFromTwoColors(TBitmap& bitmap, const GenerateSettings& settings, LineSink& output) {
    detail::GridLines lines(bitmap.Width(), bitmap.Height(), settings, output);
    if (lines.RowCount() <= 0) return;
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(std::max<std::int64_t>(lines.ColumnCount(), 0)));
    if (lines.ColumnCount() <= 0) {
        for (std::int64_t r = 0; r < lines.RowCount(); ++r) lines.Put(r, counts);
        return;
    }
    // Both counts are positive here, so every cell lies inside the bitmap. The
    // cells are counted from whole rows of storage, not through the canvas;
    // the canvas that the first pixel read would make is made here instead.
    bitmap.Canvas();
    detail::CellCounter counter(bitmap, lines.Grid());
    for (std::int64_t r = 0; r < lines.RowCount(); ++r) {
        counter.Count(r, counts.data());
        lines.Put(r, counts);
    }
}

namespace detail {

GridLines::GridLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings, LineSink& output)
    : output_(output),
      // Inverting is the two strings trading places: the cell test stays the same.
      foreground_(settings.invert ? settings.background : settings.foreground),
      background_(settings.invert ? settings.foreground : settings.background) {
    const std::int32_t stepX = settings.fittedColumns ? 0 : ParseStep(settings.stepXText);
    const std::int32_t stepY = settings.fittedRows ? 0 : ParseStep(settings.stepYText);
    rowCount_ = settings.fittedRows ? GridAxis::Fitted(height, *settings.fittedRows).Count() : countCells(height, stepY);
    if (rowCount_ <= 0) return;
    // The column count is the same for every grid row; a horizontal step of 0
    // fails at the first one, before any line is appended.
    columnCount_ =
        settings.fittedColumns ? GridAxis::Fitted(width, *settings.fittedColumns).Count() : countCells(width, stepX);
    output.ExpectLines(rowCount_, leastLineBytes(columnCount_, foreground_, background_));
    if (columnCount_ <= 0) return;

    grid_ = CellGrid{axis(settings.fittedColumns, width, stepX, columnCount_),
                     axis(settings.fittedRows, height, stepY, rowCount_)};
    // A cell is dark when more than half of its pixels are: with even cells one
    // threshold serves them all, uneven ones get theirs a grid row at a time.
    even_ = grid_.columns.Uniform() && grid_.rows.Uniform();
    thresholds_.assign(even_ ? 1 : static_cast<std::size_t>(columnCount_),
                       static_cast<std::uint64_t>(grid_.CellPixels(0, 0) / 2));
    if (!even_) {
        columnWidths_.resize(static_cast<std::size_t>(columnCount_));
        AxisWalk walk(grid_.columns);
        for (auto& w : columnWidths_) w = static_cast<std::uint64_t>(walk.Next());
    }
    line_.reserve(lineReserve(columnCount_, foreground_, background_));
}

void GridLines::Put(std::int64_t r, const std::vector<std::uint64_t>& counts) {
    if (columnCount_ <= 0) {
        line_.clear();
    } else if (even_) {
        writeLine(counts, [t = thresholds_[0]](std::size_t) { return t; }, foreground_, background_, line_);
    } else {
        const auto rowHeight = static_cast<std::uint64_t>(grid_.rows.Size(r));
        for (std::size_t c = 0; c < columnWidths_.size(); ++c) thresholds_[c] = columnWidths_[c] * rowHeight / 2;
        writeLine(counts, [this](std::size_t c) { return thresholds_[c]; }, foreground_, background_, line_);
    }
    output_.AppendLine(line_);
}

}  // namespace detail

}  // namespace tessarine
