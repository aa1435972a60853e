#pragma once
// tessarine-cli's command line: what it asks for, parsed without side effects so
// that tests can check every form of it.

#include "conversion/generator.h"
#include "conversion/pixel_format.h"
#include "resources/version.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarine::cli {

struct Options {
    GenerateSettings settings;                 // steps and strings, taken exactly as given
    std::optional<TPixelFormat> depth;         // set before generating, as the depth menu does
    std::optional<std::string> outputFile;     // -o: the text goes here instead of standard output
    std::optional<std::string> ppmFile;        // --ppm: the working bitmap at the end, as P6
    bool lfLineEnds = false;                   // --lf: LF instead of CR LF
    bool noText = false;                       // --no-text: load and apply --depth only
    std::string picture;
};

enum class Action { Convert, Help, Version, BadUsage };

struct ParsedCommandLine {
    Action action = Action::BadUsage;
    Options options;
    std::string problem;   // for BadUsage: what is wrong, one line
};

// `arguments` excludes the program name. --help and --version win as soon as
// they are met; anything after "--" is the picture.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// "device", "1", "4", "8", "15", "16", "24", "32". The menu's 15-bit item sets
// the 16-bit format, and so does 15 here.
std::optional<TPixelFormat> ParseDepth(std::string_view text);

std::string_view UsageText();
inline constexpr std::string_view kVersionText = "tessarine-cli " TESSARINE_VERSION_SHORT "\n";

}  // namespace tessarine::cli
