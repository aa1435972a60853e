#include "options.h"

#include <array>

namespace tessarine::cli {

namespace {

enum class Key { StepX, StepY, Foreground, Background, Depth, Output, Ppm, Lf, NoText, Help, Version };

struct OptionSpec {
    char shortName;             // 0: none
    std::string_view longName;
    Key key;
    bool takesValue;
};

constexpr std::array<OptionSpec, 11> kOptions{{
    {'x', "step-x", Key::StepX, true},
    {'y', "step-y", Key::StepY, true},
    {'f', "fg", Key::Foreground, true},
    {'b', "bg", Key::Background, true},
    {'d', "depth", Key::Depth, true},
    {'o', "output", Key::Output, true},
    {0, "ppm", Key::Ppm, true},
    {0, "lf", Key::Lf, false},
    {0, "no-text", Key::NoText, false},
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
    case Key::StepX: out.settings.stepXText = value; break;
    case Key::StepY: out.settings.stepYText = value; break;
    case Key::Foreground: out.settings.foreground = value; break;
    case Key::Background: out.settings.background = value; break;
    case Key::Depth:
        out.depth = ParseDepth(value);
        if (!out.depth) return "invalid colour depth '" + value + "' (device, 1, 4, 8, 15, 16, 24 or 32)";
        break;
    case Key::Output: out.outputFile = value; break;
    case Key::Ppm: out.ppmFile = value; break;
    case Key::Lf: out.lfLineEnds = true; break;
    case Key::NoText: out.noText = true; break;
    case Key::Help: case Key::Version: break;
    }
    return "";
}

}  // namespace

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

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
    ParsedCommandLine result;
    Options& options = result.options;
    bool havePicture = false;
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
            if (havePicture) return badUsage("more than one picture file given ('" + options.picture + "', '" + arg + "')");
            options.picture = arg;
            havePicture = true;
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
    if (!havePicture) return badUsage("no picture file given");
    result.action = Action::Convert;
    return result;
}

std::string_view UsageText() {
    return "Usage: tessarine-cli [options] PICTURE\n"
           "Turns a picture file (.bmp; .ico, .emf and .wmf load as empty pictures) into text art.\n"
           "\n"
           "  -x, --step-x TEXT   horizontal step, as the horizontal-step edit takes it (default \"4\")\n"
           "  -y, --step-y TEXT   vertical step (default \"4\")\n"
           "  -f, --fg TEXT       string for dark cells (default \"*\")\n"
           "  -b, --bg TEXT       string for light cells (default \" \")\n"
           "  -d, --depth D       first set the colour depth as the menu does:\n"
           "                      device, 1, 4, 8, 15, 16, 24 or 32 (15 sets the 16-bit format)\n"
           "  -o, --output FILE   write the text to FILE instead of standard output\n"
           "      --lf            end lines with LF instead of CR LF\n"
           "      --ppm FILE      also write the working bitmap at the end as binary PPM (P6)\n"
           "      --no-text       load (and apply --depth) only: no text\n"
           "  -h, --help          show this help\n"
           "      --version       show the version\n"
           "\n"
           "Exit status: 0 success, 1 the conversion failed (message on standard error),\n"
           "2 bad usage. When standard output is a pipe whose reader has gone (| head),\n"
           "the program ends quietly by SIGPIPE, as other tools do, and leaves no file.\n";
}

}  // namespace tessarine::cli
