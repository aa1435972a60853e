#include "text_rows.h"

#include "two_color_reduction.h"

#include <algorithm>

namespace tessarine {

TextRows::TextRows(SettingsFor settings, DarkBoundary threshold, LineSink& output)
    : settingsFor_(std::move(settings)), threshold_(threshold), output_(output) {}

void TextRows::TakeBitmap(std::unique_ptr<TBitmap> bitmap) {
    bitmap->SetThreshold(threshold_);
    ReduceToTwoColors(*bitmap);
    GenerateFromTwoColors(*bitmap, settingsFor_(bitmap->Width(), bitmap->Height()), output_);
}

void TextRows::BeginRows(std::int32_t width, std::int32_t height) {
    try {
        lines_.emplace(width, height, settingsFor_(width, height), output_);
    } catch (...) {
        failure_ = std::current_exception();
        return;
    }
    if (lines_->RowCount() <= 0 || lines_->ColumnCount() <= 0) return;
    counts_.emplace(width, lines_->Grid(), threshold_);
}

void TextRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    if (!counts_ || !counts_->Add(y, bgr)) return;
    try {
        lines_->Put(counts_->Row(), counts_->Counts());
    } catch (...) {
        failure_ = std::current_exception();   // thrown by EndRows, outside the decoder's frames
        counts_.reset();
    }
}

void TextRows::BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) {
    bands_ = std::make_unique<TwoColorRows>(threshold_);
    bands_->BeginBands(width, height, layout);
}

void TextRows::PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) {
    bands_->PutBand(band, count, first, step);
}

void TextRows::EndRows() {
    if (bands_) {
        bands_->EndRows();
        const std::unique_ptr<TBitmap> bitmap = bands_->Take();
        bands_.reset();
        GenerateFromTwoColors(*bitmap, settingsFor_(bitmap->Width(), bitmap->Height()), output_);
        return;
    }
    if (failure_) std::rethrow_exception(failure_);
    if (lines_ && lines_->RowCount() > 0 && lines_->ColumnCount() <= 0) {
        const std::vector<std::uint64_t> none;
        for (std::int64_t r = 0; r < lines_->RowCount(); ++r) lines_->Put(r, none);
    }
}

}  // namespace tessarine
