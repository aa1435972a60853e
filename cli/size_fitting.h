#pragma once
// --columns and --rows: the fitted grid that puts the picture into a number of
// cells, and the terminal's width (or COLUMNS) as the default number of columns.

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

// The width the text is fitted to when no step or size option is given: the
// terminal's, when `out` is one; otherwise `columnsVariable` (the COLUMNS
// environment variable) when it is a whole number from 1, as on a terminal.
std::optional<int> DefaultColumns(std::FILE* out, const char* columnsVariable);

// The settings Generate gets for a width x height picture. --columns N: N fitted
// columns (one a pixel on a narrower picture); --rows M: M fitted rows (likewise).
// A fitted size keeps the proportions of a terminal cell, about twice as tall as
// wide and k columns wide, k being the display width of the wider string (at
// least 1): --columns alone gives the rows that keep them, --rows alone the
// columns, and both together the largest such grid inside that box. -x or -y
// keep the window's even cells in their direction. `defaultColumns` stands for
// --columns when no step or size option is given; a cell there takes k columns,
// so the line fits that width. Every picture with pixels gets at least one
// fitted row and column.
GenerateSettings FittedSettings(const Options& options, std::int32_t width, std::int32_t height,
                                std::optional<int> defaultColumns);

// The same for --glyphs and --ramp, whose steps are those of a unit (a dot of a
// glyph, a cell of a ramp): a fitted size counts characters (each as wide as the
// widest ramp character, glyphs one column), the unit grid cutting each into its
// dots. With steps alone and no -y, the vertical step keeps a character's dots
// in the proportions of a 1 : 2 terminal cell. The two strings, dithered or
// not, fit as FittedSettings does.
GenerateSettings FittedUnitSettings(const Options& options, std::int32_t width, std::int32_t height,
                                    std::optional<int> terminalColumns);

}  // namespace tessarine::cli
