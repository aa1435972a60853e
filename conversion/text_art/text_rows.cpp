/*
 * Writes the text art into output_: a whole bitmap goes to GenerateFromTwoColors, while for rows
 * planLines builds the GridLines that putCounts then feeds one grid row at a time.
 */
#include "text_rows.h"

namespace tessarine {

TextRows::TextRows(SettingsFor settings, DarkBoundary threshold, LineSink& output)
    : MajorityRows(std::move(settings), threshold), output_(output) {}

void TextRows::generate(TBitmap& reduced, const GenerateSettings& settings) {
    GenerateFromTwoColors(reduced, settings, output_);
}

const CellGrid& TextRows::planLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings) {
    lines_.emplace(width, height, settings, output_);
    return lines_->Grid();
}

bool TextRows::beginLines(const GenerateSettings&) { return lines_->RowCount() > 0 && lines_->ColumnCount() > 0; }

void TextRows::putCounts(std::int64_t row, const std::vector<std::uint64_t>& counts) { lines_->Put(row, counts); }

void TextRows::endLines() {
    // Rows without columns were never counted, so each gets its line from empty counts here.
    if (lines_ && lines_->RowCount() > 0 && lines_->ColumnCount() <= 0) {
        const std::vector<std::uint64_t> none;
        for (std::int64_t r = 0; r < lines_->RowCount(); ++r) lines_->Put(r, none);
    }
}

}  // namespace tessarine
