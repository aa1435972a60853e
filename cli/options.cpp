#include "options.h"

#include "locale_text.h"

#include <array>
#include <charconv>
#include <string>

namespace tessarine::cli {

namespace {

constexpr std::size_t kMaxRampCharacters = 256;   // a tone is one byte

enum class Key { StepX, StepY, Foreground, Background, Depth, Output, Ppm, Lf, Crlf, NoText, Columns, Rows, Threshold,
                 Invert, Glyphs, Ramp, Dither, Help, Version };

struct OptionSpec {
    char shortName;             // 0: none
    std::string_view longName;
    Key key;
    bool takesValue;
};

constexpr std::array<OptionSpec, 19> kOptions{{
    {'x', "step-x", Key::StepX, true},
    {'y', "step-y", Key::StepY, true},
    {'f', "fg", Key::Foreground, true},
    {'b', "bg", Key::Background, true},
    {'d', "depth", Key::Depth, true},
    {'o', "output", Key::Output, true},
    {0, "ppm", Key::Ppm, true},
    {0, "lf", Key::Lf, false},
    {0, "crlf", Key::Crlf, false},
    {0, "no-text", Key::NoText, false},
    {0, "columns", Key::Columns, true},
    {0, "rows", Key::Rows, true},
    {0, "threshold", Key::Threshold, true},
    {0, "invert", Key::Invert, false},
    {0, "glyphs", Key::Glyphs, true},
    {0, "ramp", Key::Ramp, true},
    {0, "dither", Key::Dither, true},
    {'h', "help", Key::Help, false},
    {0, "version", Key::Version, false},
}};

const OptionSpec* findLong(std::string_view name) {
    for (const auto& o : kOptions)
        if (o.longName == name) return &o;
    return nullptr;
}

const OptionSpec* findShort(char name) {
    for (const auto& o : kOptions)
        if (o.shortName != 0 && o.shortName == name) return &o;
    return nullptr;
}

ParsedCommandLine badUsage(std::string problem) {
    ParsedCommandLine result;
    result.action = Action::BadUsage;
    result.problem = std::move(problem);
    return result;
}

// Applies one option; returns a problem text, or "" when it is fine.
std::string apply(const OptionSpec& option, const std::string& value, Options& out) {
    switch (option.key) {
    case Key::StepX:
        out.settings.stepXText = value;
        out.stepXGiven = true;
        break;
    case Key::StepY:
        out.settings.stepYText = value;
        out.stepYGiven = true;
        break;
    case Key::Foreground:
        out.settings.foreground = value;
        out.stringsGiven = true;
        break;
    case Key::Background:
        out.settings.background = value;
        out.stringsGiven = true;
        break;
    case Key::Depth:
        out.depth = ParseDepth(value);
        if (!out.depth) return "invalid colour depth '" + value + "' (device, 1, 4, 8, 15, 16, 24 or 32)";
        break;
    case Key::Output: out.outputFile = value; break;
    case Key::Ppm: out.ppmFile = value; break;
    case Key::Lf: out.lfLineEnds = true; break;
    case Key::Crlf: out.lfLineEnds = false; break;
    case Key::NoText: out.noText = true; break;
    case Key::Columns:
        out.columns = ParseCellCount(value);
        if (!out.columns) return "invalid number of columns '" + value + "' (a whole number from 1)";
        break;
    case Key::Rows:
        out.rows = ParseCellCount(value);
        if (!out.rows) return "invalid number of rows '" + value + "' (a whole number from 1)";
        break;
    case Key::Threshold:
        out.threshold = ParseThreshold(value);
        if (!out.threshold) return "invalid threshold '" + value + "' (0 to 256, or auto)";
        break;
    case Key::Invert: out.settings.invert = true; break;
    case Key::Glyphs: {
        const std::optional<GlyphSet> set = ParseGlyphSet(value);
        if (!set) return "invalid glyph set '" + value + "' (braille, sextants, quadrants, halves or strings)";
        out.style.glyphs = *set;
        break;
    }
    case Key::Ramp: {
        std::optional<std::vector<std::string>> characters = SplitCharacters(value, LocaleCodeset());
        if (!characters) return "invalid ramp '" + value + "': not text in the locale's character set";
        if (characters->size() < 2 || characters->size() > kMaxRampCharacters)
            return "invalid ramp '" + value + "' (2 to 256 characters, lightest first)";
        out.style.ramp = std::move(*characters);
        break;
    }
    case Key::Dither: {
        const std::optional<Dither> method = ParseDither(value);
        if (!method) return "invalid dither method '" + value + "' (none, floyd-steinberg, atkinson or ordered)";
        out.style.dither = *method;
        break;
    }
    case Key::Help: case Key::Version: break;
    }
    return "";
}

// The drawing options that exclude each other, and glyphs the output cannot hold.
std::string checkStyle(Options& options) {
    ArtStyle& style = options.style;
    const bool glyphs = style.glyphs != GlyphSet::Strings;
    if (glyphs && !style.ramp.empty()) return "--glyphs and --ramp cannot be used together";
    if ((glyphs || !style.ramp.empty()) && options.stringsGiven)
        return std::string(glyphs ? "--glyphs" : "--ramp") + " draws its own characters: --fg (-f) and --bg (-b) cannot be used with it";
    if (style.ramp.size() == 2) {
        // Two characters are the two strings, lightest (the background) first.
        options.settings.background = style.ramp[0];
        options.settings.foreground = style.ramp[1];
        style.ramp.clear();
    }
    if (!glyphs) return "";
    const std::string codeset = LocaleCodeset();
    std::optional<std::vector<std::string>> texts = GlyphTextsIn(style.glyphs, codeset);
    if (!texts) return "the locale's character set (" + codeset + ") cannot show these glyphs; use a UTF-8 locale";
    style.glyphTexts = std::move(*texts);
    return "";
}

}  // namespace

std::optional<std::int32_t> ParseCellCount(std::string_view text) {
    std::int32_t count = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || at != end || count < 1) return std::nullopt;
    return count;
}

std::optional<TPixelFormat> ParseDepth(std::string_view text) {
    struct Entry {
        std::string_view text;
        TPixelFormat format;
    };
    static constexpr std::array<Entry, 8> kDepths{{{"device", pfDevice}, {"1", pf1bit}, {"4", pf4bit},
                                                   {"8", pf8bit}, {"15", pf16bit}, {"16", pf16bit},
                                                   {"24", pf24bit}, {"32", pf32bit}}};
    for (const auto& d : kDepths)
        if (d.text == text) return d.format;
    return std::nullopt;
}

std::optional<ThresholdChoice> ParseThreshold(std::string_view text) {
    if (text == "auto") return ThresholdChoice{true, DarkBoundary{}};
    // Digits only: no sign, no blanks, nothing after the number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (level < DarkBoundary::kMinLevel || level > DarkBoundary::kMaxLevel) return std::nullopt;
    return ThresholdChoice{false, DarkBoundary(level)};
}

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
    ParsedCommandLine result;
    Options& options = result.options;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const OptionSpec* option = nullptr;
        std::optional<std::string> value;   // given in the same argument
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 2 && arg.starts_with("--")) {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            option = findLong(name);
            if (!option) return badUsage("unknown option '--" + name + "'");
            if (eq != std::string::npos) {
                if (!option->takesValue) return badUsage("option '--" + name + "' takes no value");
                value = arg.substr(eq + 1);
            }
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            option = findShort(arg[1]);
            if (!option) return badUsage("unknown option '-" + std::string(1, arg[1]) + "'");
            if (arg.size() > 2) {
                if (!option->takesValue) return badUsage("option '-" + std::string(1, arg[1]) + "' takes no value");
                value = arg.substr(2);
            }
        } else {
            options.pictures.push_back(arg);
            continue;
        }

        if (option->key == Key::Help || option->key == Key::Version) {
            result.action = option->key == Key::Help ? Action::Help : Action::Version;
            return result;
        }
        if (option->takesValue && !value) {
            // The next argument is the value whatever it looks like: "-3", "", " 4".
            if (i + 1 >= arguments.size()) return badUsage("option '" + arg + "' needs a value");
            value = arguments[++i];
        }
        if (std::string problem = apply(*option, value.value_or(""), options); !problem.empty())
            return badUsage(problem);
    }
    if (options.pictures.empty()) return badUsage("no picture file given");
    // One file cannot hold the outputs of several pictures.
    if (options.pictures.size() > 1 && options.outputFile)
        return badUsage("--output (-o) takes one picture, not " + std::to_string(options.pictures.size()));
    if (options.pictures.size() > 1 && options.ppmFile)
        return badUsage("--ppm takes one picture, not " + std::to_string(options.pictures.size()));
    // A size and a step for the same direction would contradict each other.
    if (options.columns && options.stepXGiven) return badUsage("--columns and --step-x (-x) cannot be used together");
    if (options.rows && options.stepYGiven) return badUsage("--rows and --step-y (-y) cannot be used together");
    if (std::string problem = checkStyle(options); !problem.empty()) return badUsage(problem);
    result.action = Action::Convert;
    return result;
}

std::string_view UsageText() {
    return "Usage: tessarine-cli [options] PICTURE...\n"
           "Turns pictures into text art. PICTURE is a file or - for standard input:\n"
           ".bmp files (.ico, .emf and .wmf load as empty pictures) are read as the window\n"
           "reads them; any other file, and standard input, by its content: PNG, JPEG,\n"
           "GIF (first frame), WebP, and BMP on standard input. Transparent parts count\n"
           "as white; a JPEG is turned upright by its EXIF orientation.\n"
           "\n"
           "  -x, --step-x TEXT   horizontal step, as the horizontal-step edit takes it (default \"4\")\n"
           "  -y, --step-y TEXT   vertical step (default \"4\")\n"
           "      --columns N     exactly N cells a line (one a pixel on a narrower picture),\n"
           "                      cells of uneven width that cover the whole picture; alone,\n"
           "                      the rows keep the proportions (a cell 2 / k times as tall as\n"
           "                      wide, k the display width of the wider string)\n"
           "      --rows N        exactly N lines, fitted alike; alone, the columns keep the\n"
           "                      proportions; with --columns, the largest grid inside the box\n"
           "  -f, --fg TEXT       string for dark cells (default \"*\")\n"
           "  -b, --bg TEXT       string for light cells (default \" \")\n"
           "  -d, --depth D       first set the colour depth as the menu does:\n"
           "                      device, 1, 4, 8, 15, 16, 24 or 32 (15 sets the 16-bit format)\n"
           "  -o, --output FILE   write the text to FILE instead of standard output (one PICTURE)\n"
           "      --crlf          end lines with CR LF, the bytes the window's Save writes\n"
           "      --lf            end lines with LF (the default)\n"
           "      --ppm FILE      also write the working bitmap at the end as binary PPM (P6)\n"
           "                      (one PICTURE)\n"
           "      --no-text       load (and apply --depth) only: no text\n"
           "      --threshold L   a pixel is dark when 299 R + 587 G + 114 B < 1000 L\n"
           "                      (L 0 to 256, default 128); auto picks L from the picture (Otsu)\n"
           "      --invert        mostly dark cells get the --bg string, the others the --fg string\n"
           "      --glyphs SET    draw dots: braille (2 x 4 a character), sextants (2 x 3),\n"
           "                      quadrants (2 x 2), halves (1 x 2), or strings (the default);\n"
           "                      -x/-y are then a dot's size, --columns/--rows count characters\n"
           "      --ramp CHARS    one character a cell by its darkness, lightest first\n"
           "                      (e.g. \" .:-=+*#%@\"); two characters act as --bg and --fg\n"
           "      --dither M      none (the default: the majority rule), floyd-steinberg,\n"
           "                      atkinson or ordered: each dot or cell by its mean luma\n"
           "                      against the threshold, the error carried to its neighbours\n"
           "  -h, --help          show this help\n"
           "      --version       show the version\n"
           "\n"
           "With no step or size option, the lines fit the terminal's width, or off a\n"
           "terminal the width in COLUMNS when it is set (not with -o).\n"
           "Several PICTUREs convert one after another, each text after a line\n"
           "'==> NAME <==' (as head names its files).\n"
           "\n"
           "Examples:\n"
           "  tessarine-cli --columns 80 photo.jpg          80 cells a line, proportions kept\n"
           "  tessarine-cli --rows 40 -x 8 picture.png      40 lines of cells 8 pixels wide\n"
           "  tessarine-cli --columns 100 --rows 40 a.png   inside 100 x 40, proportions kept\n"
           "  tessarine-cli --columns 100 - < picture.webp  from standard input\n"
           "  tessarine-cli --threshold auto --invert photo.bmp  level from the picture, roles swapped\n"
           "  tessarine-cli --glyphs braille --dither floyd-steinberg --columns 80 photo.jpg\n"
           "\n"
           "The sample picture at 16 columns: braille dithered, sextants, quadrants;\n"
           "halves, --ramp \" .:-=+*#%@\", --dither atkinson -f \"#\" -b \".\":\n"
           "  \u2850\u2850\u280c\u2872\u2861\u286a\u2882\u2887\u282e\u2882\u2887\u2826\u28a3\u2882\u2882\u2822          \U0001fb0b  \U0001fb0b                      \n"
           "  \u2840\u2882\u2821\u2810\u2880\u2802\u2881\u2802\u280c\u2802\u2850\u2828\u2870\u28f0\u2810\u2808              \U0001fb1e\U0001fb0f                \u2597\u2596  \n"
           "  \u2860\u28c4\u2842\u28cc\u28f6\u28fb\u28f3\u2894\u2848\u28c4\u28c0\u2802\u2828\u28a0\u28ac\u28e4  \U0001fb1e\U0001fb2d\U0001fb0f\U0001fb1e\U0001fb3b\u2588\U0001fb3a\U0001fb2d \U0001fb2d   \U0001fb1f\U0001fb2d\U0001fb2d  \u2597\u2584\u2596\u2597\u259f\u2588\u2599\u2584 \u2584   \u2597\u2584\u2584\n"
           "  \u287f\u287d\u286f\u28d7\u28f7\u28fb\u28fd\u28bd\u287e\u28fd\u28fa\u28a6\u28fa\u28bf\u28bd\u28fa  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\U0001fb31\U0001fb39\u2588\u2588\u2588  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584\u259f\u2588\u2588\u2588\n"
           "                    ::-==========-::  ...#..#...#.....\n"
           "               \u2584    ::::::::::::-=::  ............##..\n"
           "   \u2584 \u2584\u2588\u2588\u2588\u2584 \u2584    \u2584\u2584  :=--*#*=:-:.:-==  .#..####......##\n"
           "  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584\u2588\u2588\u2588\u2588  ###########+*###  ################\n"
           "\n"
           "Exit status: 0 success, 1 a conversion failed (one line on standard error,\n"
           "'tessarine-cli: NAME: MESSAGE'; the other pictures still convert), 2 bad usage.\n"
           "When standard output is a pipe whose reader has gone (| head),\n"
           "the program ends quietly by SIGPIPE, as other tools do, and leaves no file.\n";
}

}  // namespace tessarine::cli
