#include "unit_art.h"

#include "cell_counter.h"
#include "step_parser.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <algorithm>

namespace tessarine {

namespace {

// A count of pixels (never negative) divided by a step of `units` units of
// `step` pixels each, truncating toward zero; in 64 bits, so it cannot overflow.
std::int64_t countCharacters(std::int32_t pixels, std::int32_t step, int units) {
    if (step == 0) throw Error(messages::kDivisionByZero);
    return std::int64_t{pixels} / (std::int64_t{step} * units);
}

}  // namespace

std::vector<std::string> Utf8Glyphs(GlyphSet set) {
    const std::uint32_t patterns = 1u << DotsOf(set).Dots();
    std::vector<std::string> texts;
    texts.reserve(patterns);
    for (std::uint32_t p = 0; p < patterns; ++p) texts.push_back(Utf8(GlyphFor(set, p)));
    return texts;
}

UnitGrid UnitGridFor(std::int32_t width, std::int32_t height, const GenerateSettings& settings, const ArtStyle& style) {
    const DotLayout dots = DotsOf(style.glyphs);
    UnitGrid grid;
    grid.stepX = ParseStep(settings.stepXText);
    grid.stepY = ParseStep(settings.stepYText);
    const std::int64_t characterRows = countCharacters(height, grid.stepY, dots.rows);
    if (characterRows <= 0) return grid;
    grid.rows = characterRows * dots.rows;
    grid.columns = countCharacters(width, grid.stepX, dots.columns);
    if (grid.columns > 0) grid.columns *= dots.columns;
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
    if (rows > 0) output.ExpectLines(rows / dots_.rows, 0);
}

void UnitRowWriter::Put(const std::uint8_t* tones) {
    if (style_.glyphs == GlyphSet::Strings) {
        line_.clear();
        for (std::int64_t c = 0; c < columns_; ++c) line_ += texts_[tones[c]];
        output_.AppendLine(line_);
        return;
    }
    const auto bitBase = static_cast<std::uint32_t>(dotRow_ * dots_.columns);
    for (std::size_t ch = 0; ch < patterns_.size(); ++ch)
        for (int dx = 0; dx < dots_.columns; ++dx) {
            const bool ink = (tones[ch * static_cast<std::size_t>(dots_.columns) + static_cast<std::size_t>(dx)] != 0) != invert_;
            if (ink) patterns_[ch] |= 1u << (bitBase + static_cast<std::uint32_t>(dx));
        }
    if (++dotRow_ == dots_.rows) flushGlyphs();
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
    const UnitGrid grid = UnitGridFor(reduced.Width(), reduced.Height(), settings, style);
    if (grid.rows <= 0) return;
    UnitRowWriter writer(settings, style, grid.columns, grid.rows, output);
    std::vector<std::uint8_t> tones(static_cast<std::size_t>(std::max<std::int64_t>(grid.columns, 0)));
    if (grid.columns <= 0) {
        for (std::int64_t r = 0; r < grid.rows; ++r) writer.Put(tones.data());
        return;
    }
    reduced.Canvas();   // as Generate: the canvas a first pixel read would make
    detail::CellCounter counter(reduced, grid.stepX, grid.stepY, static_cast<std::int32_t>(grid.columns));
    std::vector<std::uint64_t> counts(tones.size());
    const std::uint64_t half = std::uint64_t(grid.stepX) * std::uint64_t(grid.stepY) / 2;
    for (std::int64_t r = 0; r < grid.rows; ++r) {
        counter.Count(r, counts.data());
        for (std::size_t c = 0; c < counts.size(); ++c) tones[c] = counts[c] > half ? 1 : 0;
        writer.Put(tones.data());
    }
}

LumaUnitRows::LumaUnitRows(SettingsFor settings, const ArtStyle& style, DarkBoundary threshold, LineSink& output)
    : settingsFor_(std::move(settings)), style_(style), threshold_(threshold), output_(output) {}

LumaUnitRows::LumaUnitRows(const GenerateSettings& settings, const ArtStyle& style, DarkBoundary threshold,
                           LineSink& output)
    : LumaUnitRows([settings](std::int32_t, std::int32_t) { return settings; }, style, threshold, output) {}

void LumaUnitRows::start(std::int32_t width, std::int32_t height) {
    const GenerateSettings settings = settingsFor_(width, height);
    grid_ = UnitGridFor(width, height, settings, style_);
    if (grid_.rows <= 0) return;
    writer_ = std::make_unique<UnitRowWriter>(settings, style_, grid_.columns, grid_.rows, output_);
    const auto columns = static_cast<std::size_t>(std::max<std::int64_t>(grid_.columns, 0));
    tones_.assign(columns, 0);
    if (columns == 0) return;
    quantizer_ = std::make_unique<ToneQuantizer>(grid_.columns, style_.Tones(), style_.dither, threshold_.Level());
    sums_.assign(columns, 0);
    means_.assign(columns, 0.0);
}

// Adds pixel row y to the unit sums; the last pixel row of a unit row decides
// that unit row and writes it. `luma(x)` is pixel x's 299 R + 587 G + 114 B.
template <typename Luma>
void LumaUnitRows::addRow(std::int32_t y, Luma luma) {
    if (grid_.rows <= 0 || y >= grid_.rows * grid_.stepY) return;
    const std::size_t columns = sums_.size();
    if (columns == 0) {
        if ((y + 1) % grid_.stepY == 0) writer_->Put(tones_.data());
        return;
    }
    std::int32_t x = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        std::uint64_t sum = 0;
        for (const std::int32_t end = x + grid_.stepX; x < end; ++x) sum += luma(x);
        sums_[c] += sum;
    }
    if ((y + 1) % grid_.stepY != 0) return;
    const double pixels = 1000.0 * grid_.stepX * grid_.stepY;
    for (std::size_t c = 0; c < columns; ++c) {
        means_[c] = static_cast<double>(sums_[c]) / pixels;
        sums_[c] = 0;
    }
    quantizer_->Quantize(means_.data(), tones_.data());
    writer_->Put(tones_.data());
}

void LumaUnitRows::ReadBitmap(const TBitmap& bitmap) {
    start(bitmap.Width(), bitmap.Height());
    std::vector<TColor> colors(static_cast<std::size_t>(bitmap.Width()));
    const std::int64_t last = std::min<std::int64_t>(bitmap.Height(), grid_.rows * grid_.stepY);
    for (std::int32_t y = 0; y < last; ++y) {
        bitmap.ReadRow(y, colors.data());
        addRow(y, [&](std::int32_t x) {
            const RGBQuad q = ToRGBQuad(colors[static_cast<std::size_t>(x)]);
            return 299u * q.red + 587u * q.green + 114u * q.blue;
        });
    }
}

void LumaUnitRows::BeginRows(std::int32_t width, std::int32_t height) { start(width, height); }

void LumaUnitRows::PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept {
    if (failure_) return;
    try {
        addRow(y, [bgr](std::int32_t x) {
            const std::uint8_t* p = bgr + 3 * static_cast<std::size_t>(x);
            return 299u * p[2] + 587u * p[1] + 114u * p[0];
        });
    } catch (...) {
        failure_ = std::current_exception();   // thrown by EndRows, outside the decoder's frames
    }
}

void LumaUnitRows::EndRows() {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace tessarine
