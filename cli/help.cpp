/*
 * Builds the program's help text from three fixed pieces: the usage and option list, a block of
 * sample drawings, and the exit-status notes. UsageText joins them unchanged. UsageTextIn prepares
 * the same text for a given codeset through TextIn, which returns an optional string. It tries the
 * whole text first. If TextIn gives nothing, it swaps the samples for a short ASCII note and tries
 * again. If that also gives nothing, it returns the ASCII text untouched.
 */
#include "help.h"

#include "locale_text.h"

namespace tessarine::cli {

namespace {

// Plain ASCII, so it passes through any codeset conversion. It ends in an empty line, so whichever
// middle piece follows starts after a blank line.
constexpr std::string_view kBeforeSamples =
    "Usage: tessarine-cli [options] PICTURE...\n"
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
    "      --dither-strength P\n"
    "                      the share in percent (0 to 100, default 100) of the error\n"
    "                      carried on, or of the ordered pattern's spread; lower keeps\n"
    "                      edges and texture crisp close up, higher the shades afar;\n"
    "                      auto: each dot or cell's own, 30 where the picture is\n"
    "                      smooth, up to 100 at its edges and lines\n"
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
    "  tessarine-cli --glyphs braille --dither floyd-steinberg --dither-strength 60 photo.jpg\n"
    "                                               a photo that also looks right close up\n"
    "  tessarine-cli --glyphs sextants --dither floyd-steinberg --dither-strength auto a.png\n"
    "                                               photos and line drawings, close up and afar\n"
    "\n";

// The sample picture drawn each way; the only characters outside ASCII.
constexpr std::string_view kSamples =
    "The sample picture at 16 columns: braille dithered, sextants, quadrants;\n"
    "halves, --ramp \" .:-=+*#%@\", --dither atkinson -f \"#\" -b \".\":\n"
    "  \u2850\u2850\u280c\u2872\u2861\u286a\u2882\u2887\u282e\u2882\u2887\u2826\u28a3\u2882\u2882\u2822          \U0001fb0b  \U0001fb0b                      \n"
    "  \u2840\u2882\u2821\u2810\u2880\u2802\u2881\u2802\u280c\u2802\u2850\u2828\u2870\u28f0\u2810\u2808              \U0001fb1e\U0001fb0f                \u2597\u2596  \n"
    "  \u2860\u28c4\u2842\u28cc\u28f6\u28fb\u28f3\u2894\u2848\u28c4\u28c0\u2802\u2828\u28a0\u28ac\u28e4  \U0001fb1e\U0001fb2d\U0001fb0f\U0001fb1e\U0001fb3b\u2588\U0001fb3a\U0001fb2d \U0001fb2d   \U0001fb1f\U0001fb2d\U0001fb2d  \u2597\u2584\u2596\u2597\u259f\u2588\u2599\u2584 \u2584   \u2597\u2584\u2584\n"
    "  \u287f\u287d\u286f\u28d7\u28f7\u28fb\u28fd\u28bd\u287e\u28fd\u28fa\u28a6\u28fa\u28bf\u28bd\u28fa  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\U0001fb31\U0001fb39\u2588\u2588\u2588  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584\u259f\u2588\u2588\u2588\n"
    "                    ::-==========-::  ...#..#...#.....\n"
    "               \u2584    ::::::::::::-=::  ............##..\n"
    "   \u2584 \u2584\u2588\u2588\u2588\u2584 \u2584    \u2584\u2584  :=--*#*=:-:.:-==  .#..####......##\n"
    "  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584\u2588\u2588\u2588\u2588  ###########+*###  ################\n";

// What stands for the samples where the locale cannot show their glyphs.
constexpr std::string_view kNoSamples =
    "The sample picture drawn each way needs a UTF-8 locale to show its glyphs\n"
    "(LC_ALL=C.UTF-8 tessarine-cli --help).\n";

// The leading newline puts a blank line after the last line of the middle piece. That piece is
// either the final sample row or the second line of the UTF-8 note, and both end in a newline of
// their own.
constexpr std::string_view kAfterSamples =
    "\n"
    "Exit status: 0 success, 1 a conversion failed (one line on standard error,\n"
    "'tessarine-cli: NAME: MESSAGE'; the other pictures still convert), 2 bad usage.\n"
    "When standard output is a pipe whose reader has gone (| head),\n"
    "the program ends quietly by SIGPIPE, as other tools do, and leaves no file.\n";

}  // namespace

// Concatenation order matters: options, then samples, then exit notes. The sample glyphs stay
// exactly as the string literals hold them, so this form only suits output that is shown in the
// literals' own encoding.
std::string UsageText() { return std::string(kBeforeSamples).append(kSamples).append(kAfterSamples); }

// The first attempt keeps the samples, so a codeset that can hold every glyph gets the complete
// help. The fallback below drops only the sample block. The usage and exit-status text is still
// shown whatever TextIn can do with the glyphs.
std::string UsageTextIn(const std::string& codeset) {
    // Dereferencing the moved optional moves the converted string out, rather than copying a text
    // of several kilobytes.
    if (std::optional<std::string> whole = TextIn(UsageText(), codeset)) return *std::move(whole);
    // withoutSamples contains only ASCII, since kNoSamples and both outer pieces are ASCII. That
    // is why it can be returned as it is when the second conversion also yields nothing.
    const std::string withoutSamples = std::string(kBeforeSamples).append(kNoSamples).append(kAfterSamples);
    // A codeset iconv does not know: the rest is ASCII, which every codeset a
    // terminal runs in shares.
    return TextIn(withoutSamples, codeset).value_or(withoutSamples);
}

}  // namespace tessarine::cli
