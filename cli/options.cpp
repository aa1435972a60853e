#include "options.h"

#include "locale_text.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace tessarine::cli {

namespace {

constexpr std::size_t kMaxRampCharacters = 256;   // a tone is one byte

enum class Key { StepX, StepY, Foreground, Background, Depth, Output, Ppm, Lf, Crlf, NoText, Columns, Rows, Threshold,
                 Invert, Glyphs, Ramp, Dither, DitherStrength, Help, Version };

struct OptionSpec {
    char shortName;             // 0: none
    std::string_view longName;
    Key key;
    bool takesValue;
};

// Each long and short name must appear once here: the lookups return the first entry that matches.
constexpr std::array<OptionSpec, 20> kOptions{{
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
    {0, "dither-strength", Key::DitherStrength, true},
    {'h', "help", Key::Help, false},
    {0, "version", Key::Version, false},
}};

// Exact match only: an abbreviation such as --step is an unknown option.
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

// A number in decimal digits alone (no sign, no blank) from `low` to `high`.
template <typename Number>
std::optional<Number> decimalIn(std::string_view text, Number low, Number high) {
    // The digit check rejects what from_chars alone would take, such as the leading '-' it accepts
    // for a signed type.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    Number value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // A value too large for Number gives result_out_of_range; a value outside the bounds fails
    // too, so ParseCellCount("0") is nullopt because its low is 1.
    if (error != std::errc() || at != end || value < low || value > high) return std::nullopt;
    return value;
}

// Only action and problem are set; options keeps its defaults.
ParsedCommandLine badUsage(std::string problem) {
    ParsedCommandLine result;
    result.action = Action::BadUsage;
    result.problem = std::move(problem);
    return result;
}

// Applies one option; returns a problem text, or "" when it is fine.
std::string apply(const OptionSpec& option, const std::string& value, Options& out) {
    // A later occurrence of an option overwrites an earlier one: "--lf --crlf" ends with CR LF
    // line breaks, and a second --depth replaces the first.
    switch (option.key) {
    case Key::StepX:
        out.settings.stepXText = value;
        // The flag is kept because settings hold only the step's text; ParseCommandLine uses it to
        // refuse --columns with -x.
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
        // Characters are cut as the locale's LC_CTYPE reads them, so a multibyte character counts
        // once.
        std::optional<std::vector<std::string>> characters = SplitCharacters(value, LocaleCodeset());
        if (!characters) return "invalid ramp '" + value + "': not text in the locale's character set";
        // The bounds count characters, not bytes: ".:#" is 3 and passes, while a single "#" is
        // refused.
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
    case Key::DitherStrength: {
        const std::optional<DitherStrength> strength = ParseDitherStrength(value);
        if (!strength) return "invalid dither strength '" + value + "' (0 to 100, in percent, or auto)";
        out.style.ditherStrength = *strength;
        out.ditherStrengthGiven = true;
        break;
    }
    // Never reached from ParseCommandLine, which returns for these two before calling apply.
    case Key::Help: case Key::Version: break;
    }
    return "";
}

// The drawing options that exclude each other, and glyphs the output cannot hold.
std::string checkStyle(Options& options) {
    ArtStyle& style = options.style;
    // Strings is the drawing by foreground and background strings; any other set draws glyphs.
    const bool glyphs = style.glyphs != GlyphSet::Strings;
    if (glyphs && !style.ramp.empty()) return "--glyphs and --ramp cannot be used together";
    // Checked before the two-character ramp is turned into strings below, so that rewrite never
    // overwrites an -f or -b that was given.
    if ((glyphs || !style.ramp.empty()) && options.stringsGiven)
        return std::string(glyphs ? "--glyphs" : "--ramp") + " draws its own characters: --fg (-f) and --bg (-b) cannot be used with it";
    if (options.ditherStrengthGiven && style.dither == Dither::None)
        return "--dither-strength scales dithering: it needs --dither floyd-steinberg, atkinson or ordered";
    // For example, --ramp " #" sets background " " and foreground "#" and empties the ramp, which
    // leaves plain string drawing.
    if (style.ramp.size() == 2) {
        // Two characters are the two strings, lightest (the background) first.
        options.settings.background = style.ramp[0];
        options.settings.foreground = style.ramp[1];
        style.ramp.clear();
    }
    // Only a glyph set needs its glyphs looked up in the output codeset.
    if (!glyphs) return "";
    const std::string codeset = LocaleCodeset();
    std::optional<std::vector<std::string>> texts = GlyphTextsIn(style.glyphs, codeset);
    if (!texts) return "the locale's character set (" + codeset + ") cannot show these glyphs; use a UTF-8 locale";
    // The converted texts are stored on the style, so later drawing writes them without converting
    // again.
    style.glyphTexts = std::move(*texts);
    return "";
}

}  // namespace

std::optional<DitherStrength> ParseDitherStrength(std::string_view text) {
    // "auto" is matched exactly; "Auto" goes on to the digit check and fails.
    if (text == "auto") return DitherStrength::FollowingContrast();
    const std::optional<int> percent = decimalIn<int>(text, 0, kFullDitherStrength);
    if (!percent) return std::nullopt;
    return DitherStrength::Percent(*percent);
}

std::optional<std::int32_t> ParseCellCount(std::string_view text) {
    return decimalIn<std::int32_t>(text, 1, std::numeric_limits<std::int32_t>::max());
}

std::optional<TPixelFormat> ParseDepth(std::string_view text) {
    struct Entry {
        std::string_view text;
        TPixelFormat format;
    };
    // "15" and "16" both give pf16bit; any other text, including "0" or "016", gives nullopt.
    static constexpr std::array<Entry, 8> kDepths{{{"device", pfDevice}, {"1", pf1bit}, {"4", pf4bit},
                                                   {"8", pf8bit}, {"15", pf16bit}, {"16", pf16bit},
                                                   {"24", pf24bit}, {"32", pf32bit}}};
    for (const auto& d : kDepths)
        if (d.text == text) return d.format;
    return std::nullopt;
}

std::optional<ThresholdChoice> ParseThreshold(std::string_view text) {
    // With auto the level is left at its default, and fromPicture marks it as unused.
    if (text == "auto") return ThresholdChoice{true, DarkBoundary{}};
    // Digits only: no sign, no blanks, nothing after the number.
    const std::optional<int> level = decimalIn<int>(text, DarkBoundary::kMinLevel, DarkBoundary::kMaxLevel);
    if (!level) return std::nullopt;
    return ThresholdChoice{false, DarkBoundary(*level)};
}

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
    ParsedCommandLine result;
    Options& options = result.options;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const OptionSpec* option = nullptr;
        std::optional<std::string> value;   // given in the same argument
        // Only the first "--" ends the options; a later one fails this test and becomes a picture.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A length above 2 keeps "--" out; "--=3" gives an empty name and is refused as unknown
        // option '--'.
        if (!optionsEnded && arg.size() > 2 && arg.starts_with("--")) {
            const std::size_t eq = arg.find('=');
            // For "--step-x=3", eq is 8, the name is the 6 bytes from index 2, "step-x", and the
            // value is "3"; "--step-x=" gives an empty value.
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

        // Returns at once and ignores the arguments after it; a problem met before it has already
        // returned BadUsage.
        if (option->key == Key::Help || option->key == Key::Version) {
            result.action = option->key == Key::Help ? Action::Help : Action::Version;
            return result;
        }
        if (option->takesValue && !value) {
            // The next argument is the value whatever it looks like: "-3", "", " 4".
            if (i + 1 >= arguments.size()) return badUsage("option '" + arg + "' needs a value");
            // Advancing i keeps the value from being read again as an option or a picture.
            value = arguments[++i];
        }
        // Options without a value receive "", which apply ignores for them.
        if (std::string problem = apply(*option, value.value_or(""), options); !problem.empty())
            return badUsage(problem);
    }
    // These cross-checks need every argument seen, so they come after the loop, and the first that
    // fails gives the message.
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

}  // namespace tessarine::cli
