/*
 * Sends a picture's pixels to the subclass by one of three paths: a whole bitmap gets the
 * threshold, is reduced to two colours and generated at once; bands are reduced by a TwoColorRows
 * and generated when EndRows comes; rows are counted by DarkRowCounts, which hands on each
 * complete grid row's counts. Failures in BeginRows or PutRow are kept and rethrown by EndRows.
 */
#include "majority_rows.h"

#include "two_color_reduction.h"

namespace tessarine {

MajorityRows::MajorityRows(SettingsFor settings, DarkBoundary threshold)
    : settingsFor_(std::move(settings)), threshold_(threshold) {}

void MajorityRows::TakeBitmap(std::unique_ptr<TBitmap> bitmap) {
    bitmap->SetThreshold(threshold_);
    ReduceToTwoColors(*bitmap);
    generate(*bitmap, settingsFor_(bitmap->Width(), bitmap->Height()));
}

void MajorityRows::BeginRows(std::int32_t width, std::int32_t height) {
    GenerateSettings settings;
    const CellGrid* grid = nullptr;
    try {
        settings = settingsFor_(width, height);
        grid = &planLines(width, height, settings);
    } catch (...) {
        // counts_ stays empty, so PutRow then ignores every row.
        failure_ = std::current_exception();
        return;
    }
    // A grid without cells is never counted; endLines then writes its lines.
    if (beginLines(settings)) counts_.emplace(width, *grid, threshold_);
}

void MajorityRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    if (!counts_ || !counts_->Add(y, bgr)) return;
    try {
        putCounts(counts_->Row(), counts_->Counts());
    } catch (...) {
        failure_ = std::current_exception();   // thrown by EndRows, outside the decoder's frames
        // Dropping the counts stops any later row from being counted.
        counts_.reset();
    }
}

void MajorityRows::BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) {
    bands_ = std::make_unique<TwoColorRows>(threshold_);
    bands_->BeginBands(width, height, layout);
}

void MajorityRows::PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) {
    bands_->PutBand(band, count, first, step);
}

void MajorityRows::EndRows() {
    if (bands_) {
        bands_->EndRows();
        const std::unique_ptr<TBitmap> bitmap = bands_->Take();
        bands_.reset();
        generate(*bitmap, settingsFor_(bitmap->Width(), bitmap->Height()));
        return;
    }
    // Rethrown before endLines, so no closing lines follow a failure.
    if (failure_) std::rethrow_exception(failure_);
    endLines();
}

}  // namespace tessarine
