#include "unit_art.h"

#include "cell_counter.h"
#include "two_color_reduction.h"
#include "step_parser.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tessarine {

namespace {

// Characters of `units` dots `step` pixels apart along `pixels` (never
// negative), truncating toward zero; in 64 bits, so it cannot overflow.
std::int64_t countCharacters(std::int32_t pixels, std::int32_t step, int units) {
    if (step == 0) throw Error(messages::kDivisionByZero);
    return std::int64_t{pixels} / (std::int64_t{step} * units);
}

// The dots of `characters` characters of `units` dots cut from `pixels`, as
// many whole characters as the pixels allow (a dot has at least one pixel).
GridAxis fittedDots(std::int32_t pixels, std::int32_t characters, int units) {
    const std::int64_t whole = std::min<std::int64_t>(characters, pixels / units);
    return GridAxis::Fitted(pixels, std::max<std::int64_t>(whole, 0) * units);
}

// The width of each unit of `columns`.
void unitWidths(const GridAxis& columns, std::vector<std::uint64_t>& widths) {
    widths.resize(static_cast<std::size_t>(columns.Count()));
    AxisWalk walk(columns);
    for (auto& w : widths) w = static_cast<std::uint64_t>(walk.Next());
}

// The majority rule on a unit row's dark counts: a unit is dark when more than
// half of its own pixels are.
void majorityTones(const std::uint64_t* counts, const std::vector<std::uint64_t>& widths, std::int64_t rowHeight,
                   std::uint8_t* tones) noexcept {
    const auto height = static_cast<std::uint64_t>(rowHeight);
    for (std::size_t c = 0; c < widths.size(); ++c) tones[c] = counts[c] > widths[c] * height / 2 ? 1 : 0;
}

// `bytes` zero bytes for the store, in no more memory than that; throws
// std::bad_alloc as a vector would.
detail::ZeroedBytes zeroedStore(std::size_t bytes) {
    detail::ZeroedBytes store = detail::AllocateZeroed(bytes, false);
    if (!store) throw std::bad_alloc();
    return store;
}

}  // namespace

std::vector<std::string> Utf8Glyphs(GlyphSet set) {
    const std::uint32_t patterns = 1u << DotsOf(set).Dots();
    std::vector<std::string> texts;
    texts.reserve(patterns);
    for (std::uint32_t p = 0; p < patterns; ++p) texts.push_back(Utf8(GlyphFor(set, p)));
    return texts;
}

CellGrid UnitGridFor(std::int32_t width, std::int32_t height, const GenerateSettings& settings, const ArtStyle& style) {
    const DotLayout dots = DotsOf(style.glyphs);
    const std::int32_t stepX = settings.fittedColumns ? 0 : ParseStep(settings.stepXText);
    const std::int32_t stepY = settings.fittedRows ? 0 : ParseStep(settings.stepYText);
    CellGrid grid{GridAxis::Even(1, 0), GridAxis::Even(1, 0)};
    if (settings.fittedRows) {
        grid.rows = fittedDots(height, *settings.fittedRows, dots.rows);
    } else {
        const std::int64_t characters = countCharacters(height, stepY, dots.rows);
        if (characters > 0) grid.rows = GridAxis::Even(stepY, characters * dots.rows);
    }
    if (grid.rows.Count() == 0) return grid;
    if (settings.fittedColumns) {
        grid.columns = fittedDots(width, *settings.fittedColumns, dots.columns);
    } else {
        const std::int64_t characters = countCharacters(width, stepX, dots.columns);
        if (characters > 0) grid.columns = GridAxis::Even(stepX, characters * dots.columns);
    }
    return grid;
}

UnitRowWriter::UnitRowWriter(const GenerateSettings& settings, const ArtStyle& style, std::int64_t columns,
                             std::int64_t rows, LineSink& output)
    : style_(style), dots_(DotsOf(style.glyphs)), columns_(std::max<std::int64_t>(columns, 0)), output_(output),
      invert_(settings.invert), tones_(style.Tones()) {
    if (style.glyphs != GlyphSet::Strings) {
        texts_ = style.glyphTexts.empty() ? Utf8Glyphs(style.glyphs) : style.glyphTexts;
        patterns_.assign(static_cast<std::size_t>(columns_ / dots_.columns), 0);
    } else if (!style.ramp.empty()) {
        texts_ = style.ramp;
    } else {
        texts_ = {settings.background, settings.foreground};
    }
    // Inverting trades paper for ink: the strings and the ramp are read the
    // other way round, and a glyph inks its light dots.
    if (invert_ && style.glyphs == GlyphSet::Strings) std::reverse(texts_.begin(), texts_.end());
    singleBytes_ = std::all_of(texts_.begin(), texts_.end(), [](const std::string& t) { return t.size() == 1; });
    if (rows > 0) output.ExpectLines(rows / dots_.rows, 0);
}

void UnitRowWriter::Put(const std::uint8_t* tones) {
    if (style_.glyphs == GlyphSet::Strings) {
        line_.clear();
        if (singleBytes_) {
            line_.resize(static_cast<std::size_t>(columns_));
            for (std::int64_t c = 0; c < columns_; ++c) line_[static_cast<std::size_t>(c)] = texts_[tones[c]][0];
        } else {
            for (std::int64_t c = 0; c < columns_; ++c) line_ += texts_[tones[c]];
        }
        output_.AppendLine(line_);
        return;
    }
    const auto bitBase = static_cast<std::uint32_t>(dotRow_ * dots_.columns);
    if (dots_.columns == 2) putDots<2>(tones, bitBase);
    else putDots<1>(tones, bitBase);
    if (++dotRow_ == dots_.rows) flushGlyphs();
}

// A row of dots into the characters' patterns from bit `bitBase` on, one bit a
// dot across (`Columns` a character); inverting inks the light dots.
template <int Columns>
void UnitRowWriter::putDots(const std::uint8_t* tones, std::uint32_t bitBase) noexcept {
    const std::uint32_t flip = invert_ ? (1u << Columns) - 1 : 0;
    for (std::uint32_t& pattern : patterns_) {
        std::uint32_t ink = 0;
        for (int dx = 0; dx < Columns; ++dx) ink |= std::uint32_t{tones[dx] != 0} << dx;
        pattern |= (ink ^ flip) << bitBase;
        tones += Columns;
    }
}

void UnitRowWriter::flushGlyphs() {
    line_.clear();
    for (std::uint32_t& pattern : patterns_) {
        line_ += texts_[pattern];
        pattern = 0;
    }
    dotRow_ = 0;
    output_.AppendLine(line_);
}

void GenerateUnitsFromTwoColors(TBitmap& reduced, const GenerateSettings& settings, const ArtStyle& style,
                                LineSink& output) {
    const CellGrid grid = UnitGridFor(reduced.Width(), reduced.Height(), settings, style);
    const std::int64_t rows = grid.rows.Count();
    const std::int64_t columns = grid.columns.Count();
    if (rows == 0) return;
    UnitRowWriter writer(settings, style, columns, rows, output);
    std::vector<std::uint8_t> tones(static_cast<std::size_t>(columns));
    if (columns == 0) {
        for (std::int64_t r = 0; r < rows; ++r) writer.Put(tones.data());
        return;
    }
    reduced.Canvas();   // as Generate: the canvas a first pixel read would make
    detail::CellCounter counter(reduced, grid);
    std::vector<std::uint64_t> counts(tones.size());
    std::vector<std::uint64_t> columnWidths(tones.size());
    unitWidths(grid.columns, columnWidths);
    for (std::int64_t r = 0; r < rows; ++r) {
        counter.Count(r, counts.data());
        majorityTones(counts.data(), columnWidths, grid.rows.Size(r), tones.data());
        writer.Put(tones.data());
    }
}

MajorityUnitRows::MajorityUnitRows(SettingsFor settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output)
    : MajorityRows(std::move(settings), threshold), style_(style), output_(output) {}

void MajorityUnitRows::generate(TBitmap& reduced, const GenerateSettings& settings) {
    GenerateUnitsFromTwoColors(reduced, settings, style_, output_);
}

const CellGrid& MajorityUnitRows::planLines(std::int32_t width, std::int32_t height, const GenerateSettings& settings) {
    grid_ = UnitGridFor(width, height, settings, style_);
    return grid_;
}

bool MajorityUnitRows::beginLines(const GenerateSettings& settings) {
    if (grid_.rows.Count() == 0) return false;
    writer_ = std::make_unique<UnitRowWriter>(settings, style_, grid_.columns.Count(), grid_.rows.Count(), output_);
    tones_.assign(static_cast<std::size_t>(grid_.columns.Count()), 0);
    if (tones_.empty()) return false;
    unitWidths(grid_.columns, columnWidths_);
    return true;
}

void MajorityUnitRows::putCounts(std::int64_t row, const std::vector<std::uint64_t>& counts) {
    majorityTones(counts.data(), columnWidths_, grid_.rows.Size(row), tones_.data());
    writer_->Put(tones_.data());
}

void MajorityUnitRows::endLines() {
    // Rows but no columns: an empty line a character row.
    if (writer_ && tones_.empty())
        for (std::int64_t r = 0; r < grid_.rows.Count(); ++r) writer_->Put(tones_.data());
}

LumaUnitRows::LumaUnitRows(SettingsFor settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output)
    : settingsFor_(std::move(settings)), style_(style), threshold_(threshold), output_(output) {}

LumaUnitRows::LumaUnitRows(const GenerateSettings& settings, const ArtStyle& style, DarkBoundary threshold,
                           LineSink& output)
    : LumaUnitRows([settings](std::int32_t, std::int32_t) { return settings; }, style, threshold, output) {}

void LumaUnitRows::start(std::int32_t width, std::int32_t height) {
    const GenerateSettings settings = settingsFor_(width, height);
    grid_ = UnitGridFor(width, height, settings, style_);
    unitRow_ = 0;
    if (grid_.rows.Count() == 0) return;
    writer_ = std::make_unique<UnitRowWriter>(settings, style_, grid_.columns.Count(), grid_.rows.Count(), output_);
    const auto columns = static_cast<std::size_t>(grid_.columns.Count());
    tones_.assign(columns, 0);
    if (columns == 0) return;
    quantizer_ = std::make_unique<ToneQuantizer>(grid_.columns.Count(), style_.Tones(), style_.dither, threshold_.Level(),
                                                 style_.ditherStrength);
    sums_.emplace(grid_.columns);
    unitSums_.assign(columns, 0);
    means_.assign(columns, 0.0);
    std::vector<std::int64_t> widths(columns);
    AxisWalk walk(grid_.columns);
    for (auto& w : widths) w = walk.Next();
    unitMeans_.emplace(std::move(widths));
}

// Whether pixel row y (rows come top to bottom) is the last of the unit row decided next.
bool LumaUnitRows::endsUnitRow(std::int32_t y) const noexcept {
    return unitRow_ < grid_.rows.Count() && y + 1 == grid_.rows.Start(unitRow_ + 1);
}

// Decides the unit row unitRow_ from its units' luma sums and writes it.
template <class Sum>
void LumaUnitRows::decide(const Sum* sums) {
    if (!means_.empty()) {
        unitMeans_->Compute(sums, grid_.rows.Size(unitRow_), means_.data());
        quantizer_->Quantize(means_.data(), tones_.data());
    }
    writer_->Put(tones_.data());
    ++unitRow_;
}

// Decides the unit row unitRow_, one pixel high, from its row as stored.
void LumaUnitRows::decideStoredRow() {
    std::fill(storedSums_.begin(), storedSums_.end(), 0);
    bandAdder_->AddStored(store_.get() + static_cast<std::size_t>(unitRow_) * storedRowBytes_,
                          static_cast<std::int32_t>(storedSums_.size()), storedSums_.data());
    decide(storedSums_.data());
}

// Decides the unit row unitRow_ from the rows summed in sums_.
void LumaUnitRows::decideSummed() {
    if (sums_) {
        std::fill(unitSums_.begin(), unitSums_.end(), 0);
        sums_->AddTo(unitSums_.data());
    }
    decide(unitSums_.data());
}

void LumaUnitRows::ReadBitmap(const TBitmap& bitmap) {
    start(bitmap.Width(), bitmap.Height());
    std::optional<LumaRowAdder> adder;
    if (sums_) adder.emplace(bitmap);
    const std::int64_t last = std::min<std::int64_t>(bitmap.Height(), grid_.rows.End());
    for (std::int32_t y = 0; y < last; ++y) {
        if (sums_) {
            adder->Add(bitmap, y, sums_->Width(), sums_->Columns());
            sums_->RowAdded();
        }
        if (endsUnitRow(y)) decideSummed();
    }
}

void LumaUnitRows::BeginRows(std::int32_t width, std::int32_t height) { start(width, height); }

void LumaUnitRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    // Rows below the last unit row (the remainder) are in no unit.
    if (failure_ || y >= grid_.rows.End()) return;
    if (sums_) {
        AddBgrLumas(bgr, sums_->Width(), sums_->Columns());
        sums_->RowAdded();
    }
    if (!endsUnitRow(y)) return;
    try {
        decideSummed();
    } catch (...) {
        failure_ = std::current_exception();   // thrown by EndRows, outside the decoder's frames
    }
}

void LumaUnitRows::BeginBands(std::int32_t width, std::int32_t height, const TBitmap& layout) {
    // Failures wait for EndRows, so that a file that fails to decode is
    // reported first, as when the whole picture is read before the grid.
    try {
        start(width, height);
        banded_ = true;
        if (!sums_) return;
        bandAdder_ = std::make_unique<LumaRowAdder>(layout);
        const auto columns = static_cast<std::size_t>(grid_.columns.Count());
        const auto units = columns * static_cast<std::size_t>(grid_.rows.Count());
        if (grid_.columns.LargestCell() == 1 && grid_.rows.LargestCell() == 1 && bandAdder_->TableBits() != 0) {
            // Unit c of unit row r is pixel (c, r).
            storedRowBytes_ = (columns * static_cast<std::size_t>(bandAdder_->TableBits()) + 7) / 8;
            store_ = zeroedStore(storedRowBytes_ * static_cast<std::size_t>(grid_.rows.Count()));
            storedSums_.assign(columns, 0);
            return;
        }
        // A unit of k pixels sums to at most 255000 k.
        const std::uint64_t largest = static_cast<std::uint64_t>(grid_.columns.LargestCell()) *
                                      static_cast<std::uint64_t>(grid_.rows.LargestCell()) * 255000u;
        sumBytes_ = largest < (std::uint64_t{1} << 24) ? 3 : largest <= UINT32_MAX ? 4 : 8;
        store_ = zeroedStore(units * static_cast<std::size_t>(sumBytes_));
    } catch (...) {
        failure_ = std::current_exception();
    }
}

// The unit row pixel row y (within the grid) falls in.
std::int64_t LumaUnitRows::unitRowOf(std::int32_t y) const noexcept {
    std::int64_t low = 0;
    std::int64_t high = grid_.rows.Count() - 1;
    while (low < high) {
        const std::int64_t middle = (low + high + 1) / 2;
        if (grid_.rows.Start(middle) <= y) low = middle;
        else high = middle - 1;
    }
    return low;
}

// The rows summed of unit row bandUnitRow_ into the store.
void LumaUnitRows::storeBandRow() noexcept {
    if (bandUnitRow_ < 0) return;
    const auto at = static_cast<std::size_t>(bandUnitRow_) * unitSums_.size();
    if (sumBytes_ == 3) sums_->AddTo(stored<LumaSum24>(at));
    else if (sumBytes_ == 4) sums_->AddTo(stored<std::uint32_t>(at));
    else sums_->AddTo(stored<std::uint64_t>(at));
    bandUnitRow_ = -1;
}

void LumaUnitRows::PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) {
    if (failure_ || !sums_) return;
    for (std::int32_t j = 0; j < count;) {
        const std::int32_t y = first + step * j;
        if (y >= grid_.rows.End()) {
            ++j;
            continue;
        }
        if (storedRowBytes_ != 0) {
            std::memcpy(store_.get() + static_cast<std::size_t>(y) * storedRowBytes_, band.StoredRow(j),
                        storedRowBytes_);
            ++j;
            continue;
        }
        if (bandUnitRow_ < 0 || y < grid_.rows.Start(bandUnitRow_) || y >= grid_.rows.Start(bandUnitRow_ + 1)) {
            storeBandRow();
            bandUnitRow_ = unitRowOf(y);
        }
        // The band's next rows in the same unit row, taken together.
        const std::int64_t inUnitRow =
            step > 0 ? grid_.rows.Start(bandUnitRow_ + 1) - y : y - grid_.rows.Start(bandUnitRow_) + 1;
        const auto rows = static_cast<int>(
            std::min<std::int64_t>({inUnitRow, count - j, std::int64_t{LumaRowAdder::kMostRows}}));
        bandAdder_->AddRows(band, j, rows, sums_->Width(), sums_->Columns());
        sums_->RowsAdded(rows);
        j += rows;
    }
}

void LumaUnitRows::EndRows() {
    if (failure_) std::rethrow_exception(failure_);
    if (!banded_) return;
    if (sums_) storeBandRow();
    const std::size_t columns = unitSums_.size();
    for (std::int64_t r = 0; r < grid_.rows.Count(); ++r) {
        const auto at = static_cast<std::size_t>(r) * columns;
        if (storedRowBytes_ != 0) decideStoredRow();
        else if (sumBytes_ == 3) decide(stored<LumaSum24>(at));
        else if (sumBytes_ == 4) decide(stored<std::uint32_t>(at));
        else if (sumBytes_ == 8) decide(stored<std::uint64_t>(at));
        else decide(unitSums_.data());
    }
}

}  // namespace tessarine
