#pragma once
// Generate's grid and lines for a picture of a given size, apart from where the
// dark counts come from: the steps parsed (or the fitted counts taken), the grid
// worked out, and each grid row's counts turned into its line. Generate counts
// the cells of a whole bitmap; the streamed text art (TextRows) counts them as
// the rows of a picture arrive.

#include "cell_grid.h"
#include "generator.h"
#include "output_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::detail {

class GridLines {
public:
    // Throws Generate's failures, in its order: a step text that is no integer
    // (horizontal first), "Division by zero" for a vertical step of 0, and for a
    // horizontal one of 0 when there is a grid row. Tells `output` the lines to
    // expect when there are any.
    GridLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings, LineSink& output);

    // Grid rows (0 or more) and cells per grid row (<= 0: every line is empty).
    std::int64_t RowCount() const noexcept { return rowCount_; }
    std::int64_t ColumnCount() const noexcept { return columnCount_; }
    // The cells, when both counts are positive.
    const CellGrid& Grid() const noexcept { return grid_; }

    // The line of grid row r from its cells' dark counts (ColumnCount() values),
    // appended to the output; an empty line when there are no cells.
    void Put(std::int64_t r, const std::vector<std::uint64_t>& counts);

private:
    LineSink& output_;
    std::string foreground_;
    std::string background_;
    std::int64_t rowCount_ = 0;
    std::int64_t columnCount_ = 0;
    CellGrid grid_{GridAxis::Even(1, 0), GridAxis::Even(1, 0)};
    bool even_ = true;
    std::vector<std::uint64_t> columnWidths_;   // uneven grids
    std::vector<std::uint64_t> thresholds_;     // one for an even grid, else one a cell
    std::string line_;
};

}  // namespace tessarine::detail
