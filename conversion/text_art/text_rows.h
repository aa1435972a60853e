#pragma once
// The text art as a row target: the window's two strings by its majority rule,
// made while the picture's rows arrive. Each row is reduced to two colours
// (exactly as ReduceToTwoColors would reduce it), its dark pixels added to the
// counts of the grid row it falls in, and the line written once that grid row
// is complete; so no bitmap of the picture is kept, only one row of bits and the
// counts. A picture that arrives whole is reduced and counted as Generate does.
// Bands of a file's own layout (a BMP, whose rows may come bottom row first)
// are reduced into the picture's monochrome bits as they come, and counted
// once the last has arrived: the monochrome bitmap, not the picture.

#include "grid_lines.h"
#include "majority_rows.h"
#include "output_text.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarine {

class TextRows final : public MajorityRows {
public:
    TextRows(SettingsFor settings, DarkBoundary threshold, LineSink& output);

private:
    void generate(TBitmap& reduced, const GenerateSettings& settings) override;
    const CellGrid& planLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings) override;
    bool beginLines(const GenerateSettings& settings) override;
    void putCounts(std::int64_t row, const std::vector<std::uint64_t>& counts) override;
    void endLines() override;

    LineSink& output_;
    std::optional<detail::GridLines> lines_;
};

}  // namespace tessarine
