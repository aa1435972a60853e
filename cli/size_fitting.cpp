#include "size_fitting.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace tessarine::cli {

namespace {

std::int64_t stepFor(std::int64_t pixels, std::int64_t cells) {
    return std::max<std::int64_t>(1, (pixels + cells - 1) / cells);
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

GenerateSettings FittedSettings(const Options& options, std::int32_t width, std::int32_t height,
                                std::optional<int> terminalColumns) {
    GenerateSettings settings = options.settings;
    const int cellWidth = std::max({1, DisplayWidth(settings.foreground), DisplayWidth(settings.background)});
    std::optional<std::int64_t> columns = options.columns;
    const bool noSizeGiven = !options.stepXGiven && !options.stepYGiven && !options.columns && !options.rows;
    if (noSizeGiven && terminalColumns) columns = std::max(1, *terminalColumns / cellWidth);

    if (columns) {
        const std::int64_t stepX = stepFor(width, *columns);
        settings.stepXText = std::to_string(stepX);
        if (!options.rows && !options.stepYGiven)
            settings.stepYText = std::to_string(std::max<std::int64_t>(1, (2 * stepX + cellWidth / 2) / cellWidth));
    }
    if (options.rows) settings.stepYText = std::to_string(stepFor(height, *options.rows));
    return settings;
}

GenerateSettings FittedUnitSettings(const Options& options, std::int32_t width, std::int32_t height,
                                    std::optional<int> terminalColumns) {
    const ArtStyle& style = options.style;
    if (style.glyphs == GlyphSet::Strings && style.ramp.empty()) return FittedSettings(options, width, height, terminalColumns);
    GenerateSettings settings = options.settings;
    const DotLayout dots = DotsOf(style.glyphs);
    int cellWidth = 1;
    for (const std::string& c : style.ramp) cellWidth = std::max(cellWidth, DisplayWidth(c));
    std::optional<std::int64_t> columns = options.columns;
    const bool noSizeGiven = !options.stepXGiven && !options.stepYGiven && !options.columns && !options.rows;
    if (noSizeGiven && terminalColumns) columns = std::max(1, *terminalColumns / cellWidth);

    // A unit of stepX pixels across is 1 / dots.columns of a character k cells
    // wide, so 2 x dots.columns / (k x dots.rows) steps tall keep it in proportion.
    const auto proportionalY = [&](std::int64_t stepX) {
        const std::int64_t across = 2 * std::int64_t{dots.columns} * stepX;
        const std::int64_t down = std::int64_t{cellWidth} * dots.rows;
        return std::to_string(std::max<std::int64_t>(1, (across + down / 2) / down));
    };
    if (columns) {
        const std::int64_t stepX = stepFor(width, *columns * dots.columns);
        settings.stepXText = std::to_string(stepX);
        if (!options.rows && !options.stepYGiven) settings.stepYText = proportionalY(stepX);
    } else if (!options.rows && !options.stepYGiven) {
        std::int64_t stepX = 0;
        const std::string& text = settings.stepXText;
        if (std::from_chars(text.data(), text.data() + text.size(), stepX).ec == std::errc() && stepX > 0)
            settings.stepYText = proportionalY(stepX);
    }
    if (options.rows) settings.stepYText = std::to_string(stepFor(height, std::int64_t{*options.rows} * dots.rows));
    return settings;
}

}  // namespace tessarine::cli
