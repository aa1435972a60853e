#pragma once
// --columns and --rows: the steps that fit the picture into a number of cells,
// and the terminal's width as the default number of columns.

#include "cli/options.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace tessarine::cli {

// Display columns of `text` in the current locale (wcwidth of each character); a
// text the locale cannot decode counts one column a byte.
int DisplayWidth(std::string_view text);

// The width of the terminal `out` writes to, when it is one and knows its width.
std::optional<int> TerminalColumns(std::FILE* out);

// The settings Generate gets for a width x height picture. --columns N: horizontal
// step ceil(width / N); --rows N: vertical step ceil(height / N) (at least 1 each,
// so an empty picture still gives no lines rather than a division by zero). With
// --columns alone the vertical step is 2 / k times the horizontal one, rounded to
// the nearest and at least 1, k being the display width of the wider string (at
// least 1): a terminal cell is about twice as tall as wide. `terminalColumns`
// (standard output is a terminal) stands for --columns when no step or size
// option is given; a cell there takes k columns, so the line fits the terminal.
GenerateSettings FittedSettings(const Options& options, std::int32_t width, std::int32_t height,
                                std::optional<int> terminalColumns);

// The same for --glyphs and --ramp, whose steps are those of a unit (a dot of a
// glyph, a cell of a ramp): --columns and --rows count characters, the steps
// of a unit such that a character of `style`'s dots keeps the proportions of a
// 1 : 2 terminal cell. With neither a size nor a vertical step, the vertical
// step follows the horizontal one in the same proportions.
GenerateSettings FittedUnitSettings(const Options& options, std::int32_t width, std::int32_t height,
                                    std::optional<int> terminalColumns);

}  // namespace tessarine::cli
