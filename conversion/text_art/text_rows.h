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

#include "dark_row_counts.h"
#include "grid_lines.h"
#include "output_text.h"
#include "two_color_rows.h"
#include "conversion/picture/bitmap.h"
#include "conversion/picture/row_target.h"
#include "conversion/picture/tcolor.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessarine {

class TextRows final : public RowTarget {
public:
    // The settings for a width x height picture (a fitted size depends on it).
    using SettingsFor = std::function<GenerateSettings(std::int32_t width, std::int32_t height)>;

    TextRows(SettingsFor settings, DarkBoundary threshold, LineSink& output);

    // Generate's failures (a bad step, "Division by zero") are thrown by
    // TakeBitmap or EndRows, so that a file that fails to decode is reported
    // first, as when the picture is decoded before Generate runs.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override;
    void BeginRows(std::int32_t width, std::int32_t height) override;
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override;
    void EndRows() override;
    bool TopDownOnly() const noexcept override { return true; }
    bool TakesBands() const noexcept override { return true; }
    void BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) override;
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override;

private:
    SettingsFor settingsFor_;
    DarkBoundary threshold_;
    LineSink& output_;
    std::exception_ptr failure_;
    std::optional<detail::GridLines> lines_;
    std::optional<detail::DarkRowCounts> counts_;   // while rows are counted
    std::unique_ptr<TwoColorRows> bands_;    // while bands arrive
};

}  // namespace tessarine
