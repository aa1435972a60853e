#pragma once
// tessarine-cli's command line: what it asks for, parsed without side effects so
// that tests can check every form of it.

#include "conversion/text_art/generator.h"
#include "conversion/text_art/unit_art.h"
#include "conversion/picture/pixel_format.h"
#include "conversion/picture/tcolor.h"
#include "resources/version.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::cli {

// --threshold: a level given, or one chosen from the picture's lumas.
struct ThresholdChoice {
    bool fromPicture = false;   // "auto"
    DarkBoundary level;         // when not fromPicture
};

struct Options {
    GenerateSettings settings;                 // steps and strings, taken exactly as given
    std::optional<TPixelFormat> depth;         // set before generating, as the depth menu does
    std::optional<ThresholdChoice> threshold;  // set on the bitmap right after loading
    std::optional<std::string> outputFile;     // -o: the text goes here instead of standard output
    std::optional<std::string> ppmFile;        // --ppm: the working bitmap at the end, as P6
    bool lfLineEnds = true;                    // LF, as Unix tools write; --crlf: CR LF, as Save writes
    bool noText = false;                       // --no-text: load and apply --depth only
    std::optional<std::int32_t> columns;       // --columns: at most this many cells a line
    std::optional<std::int32_t> rows;          // --rows: at most this many lines
    bool stepXGiven = false;                   // -x given (the settings keep only its text)
    bool stepYGiven = false;                   // -y given
    bool stringsGiven = false;                 // -f or -b given
    bool ditherStrengthGiven = false;          // --dither-strength given
    ArtStyle style;                            // --glyphs, --ramp, --dither (glyph texts in the locale's codeset)
    std::vector<std::string> pictures;         // converted one after another
};

enum class Action { Convert, Help, Version, BadUsage };

struct ParsedCommandLine {
    Action action = Action::BadUsage;
    Options options;
    std::string problem;   // for BadUsage: what is wrong, one line
};

// `arguments` excludes the program name. --help and --version win as soon as
// they are met; anything after "--" is a picture.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// "device", "1", "4", "8", "15", "16", "24", "32". The menu's 15-bit item sets
// the 16-bit format, and so does 15 here.
std::optional<TPixelFormat> ParseDepth(std::string_view text);

// "auto", or a level 0 to 256 in decimal digits.
std::optional<ThresholdChoice> ParseThreshold(std::string_view text);

// --dither-strength: a whole percentage 0 to 100 (decimal digits only), or
// "auto" (each unit's strength follows the contrast around it).
std::optional<DitherStrength> ParseDitherStrength(std::string_view text);

// --columns and --rows: a whole number from 1 (decimal digits only).
std::optional<std::int32_t> ParseCellCount(std::string_view text);

inline constexpr std::string_view kVersionText = "tessarine-cli " TESSARINE_VERSION_SHORT "\n";

}  // namespace tessarine::cli
