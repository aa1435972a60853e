#include "size_fitting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace tessarine::cli {

namespace {

// A count of cells along `pixels`: `wanted` rounded to the nearest, from 1 to the
// pixels (one cell a pixel at most).
std::int32_t cellCount(double wanted, std::int32_t pixels) {
    const double rounded = std::floor(wanted + 0.5);
    return static_cast<std::int32_t>(std::clamp(rounded, 1.0, static_cast<double>(std::max(pixels, 1))));
}

// A cell is k display columns wide and about 2 tall, so the cells of N columns
// across `width` pixels keep the proportions with height x N x k / (2 x width)
// rows, and M rows with 2 x width x M / (height x k) columns.
std::int32_t rowsFor(std::int32_t columns, std::int32_t width, std::int32_t height, int k) {
    return cellCount(double(height) * columns * k / (2.0 * width), height);
}
std::int32_t columnsFor(std::int32_t rows, std::int32_t width, std::int32_t height, int k) {
    return cellCount(2.0 * width * rows / (double(height) * k), width);
}

}  // namespace

int DisplayWidth(std::string_view text) {
    std::mbstate_t state{};
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            return static_cast<int>(std::min<std::size_t>(text.size(), 1u << 20));
        }
        at += n == 0 ? 1 : n;   // an embedded NUL byte
        columns += std::max(0, ::wcwidth(c));
    }
    return columns;
}

std::optional<int> TerminalColumns(std::FILE* out) {
    const int fd = ::fileno(out);
    if (fd < 0 || !::isatty(fd)) return std::nullopt;
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

std::optional<int> DefaultColumns(std::FILE* out, const char* columnsVariable) {
    if (const std::optional<int> terminal = TerminalColumns(out)) return terminal;
    if (columnsVariable == nullptr) return std::nullopt;
    // Digits only, as the shell sets it; anything else is not a width.
    const char* end = columnsVariable + std::strlen(columnsVariable);
    int columns = 0;
    const auto [at, error] = std::from_chars(columnsVariable, end, columns);
    if (error != std::errc() || at != end || columns < 1) return std::nullopt;
    return columns;
}

GenerateSettings FittedSettings(const Options& options, std::int32_t width, std::int32_t height,
                                std::optional<int> defaultColumns) {
    GenerateSettings settings = options.settings;
    const int k = std::max({1, DisplayWidth(settings.foreground), DisplayWidth(settings.background)});
    std::optional<std::int32_t> columns = options.columns;
    const std::optional<std::int32_t> rows = options.rows;
    const bool noSizeGiven = !options.stepXGiven && !options.stepYGiven && !columns && !rows;
    if (noSizeGiven && defaultColumns) columns = std::max(1, *defaultColumns / k);
    if (!columns && !rows) return settings;
    // An empty picture gets no cells whatever is asked; the proportions need pixels.
    if (width <= 0 || height <= 0) {
        if (columns) settings.fittedColumns = 1;
        if (rows) settings.fittedRows = 1;
        return settings;
    }

    if (columns && rows) {
        // The box: as many columns as asked unless the rows that keep the
        // proportions would not fit, then as many rows as asked.
        const std::int32_t n = std::min(*columns, width);
        const std::int32_t m = rowsFor(n, width, height, k);
        if (m <= *rows) {
            settings.fittedColumns = n;
            settings.fittedRows = m;
        } else {
            settings.fittedRows = std::min(*rows, height);
            settings.fittedColumns = std::min(n, columnsFor(*settings.fittedRows, width, height, k));
        }
    } else if (columns) {
        settings.fittedColumns = std::min(*columns, width);
        if (!options.stepYGiven) settings.fittedRows = rowsFor(*settings.fittedColumns, width, height, k);
    } else {
        settings.fittedRows = std::min(*rows, height);
        if (!options.stepXGiven) settings.fittedColumns = columnsFor(*settings.fittedRows, width, height, k);
    }
    return settings;
}

GenerateSettings FittedUnitSettings(const Options& options, std::int32_t width, std::int32_t height,
                                    std::optional<int> defaultColumns) {
    const ArtStyle& style = options.style;
    const bool plainStrings = style.glyphs == GlyphSet::Strings && style.ramp.empty();
    if (plainStrings) return FittedSettings(options, width, height, defaultColumns);

    // Characters are fitted as cells of strings as wide as the widest character
    // are; the unit grid then cuts each into its dots.
    int cellWidth = 1;
    for (const std::string& c : style.ramp) cellWidth = std::max(cellWidth, DisplayWidth(c));
    Options characters = options;
    characters.settings.foreground = std::string(static_cast<std::size_t>(cellWidth), 'x');
    characters.settings.background.clear();
    const GenerateSettings fitted = FittedSettings(characters, width, height, defaultColumns);
    GenerateSettings settings = options.settings;
    settings.fittedColumns = fitted.fittedColumns;
    settings.fittedRows = fitted.fittedRows;
    if (settings.fittedRows || options.stepYGiven) return settings;

    // Steps alone: a dot of stepX pixels across is 1 / dots.columns of a character
    // k cells wide, so 2 x dots.columns / (k x dots.rows) steps tall keep the
    // character's proportions.
    const DotLayout dots = DotsOf(style.glyphs);
    std::int64_t stepX = 0;
    const std::string& text = settings.stepXText;
    if (std::from_chars(text.data(), text.data() + text.size(), stepX).ec != std::errc() || stepX <= 0) return settings;
    const std::int64_t across = 2 * std::int64_t{dots.columns} * stepX;
    const std::int64_t down = std::int64_t{cellWidth} * dots.rows;
    settings.stepYText = std::to_string(std::max<std::int64_t>(1, (across + down / 2) / down));
    return settings;
}

}  // namespace tessarine::cli
