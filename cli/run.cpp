#include "run.h"

#include "help.h"
#include "locale_text.h"
#include "picture_input.h"
#include "size_fitting.h"

#include "conversion/picture/bitmap.h"
#include "conversion/picture/bitmap_rows.h"
#include "conversion/errors.h"
#include "conversion/text_art/luma_threshold.h"
#include "conversion/messages.h"
#include "conversion/text_art/output_text.h"
#include "conversion/text_art/two_color_reduction.h"
#include "conversion/text_art/text_rows.h"
#include "conversion/text_art/unit_art.h"
#include "conversion/picture/picture.h"
#include "conversion/files/whole_file_writer.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::cli {

namespace {

// The working bitmap as its pixel reads give it, row by row from the top.
void writePpm(TBitmap& bitmap, WholeFileWriter& file) {
    const std::int32_t width = bitmap.Width();
    const std::int32_t height = bitmap.Height();
    file.Write("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n");
    std::vector<TColor> colors(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        bitmap.ReadRow(y, colors.data());
        for (std::int32_t x = 0; x < width; ++x) {
            const RGBQuad q = ToRGBQuad(colors[x]);
            rgb[3 * x] = q.red;
            rgb[3 * x + 1] = q.green;
            rgb[3 * x + 2] = q.blue;
        }
        file.Write(rgb.data(), rgb.size());
    }
}

// Standard output is written once the text is complete. A reader that has gone
// (`| head -c 10`) ends the program quietly, as it ends other Unix tools; Main()
// raises the signal once no temporary file is left behind.
struct ClosedPipe {};

void writeAll(std::FILE* out, std::string_view bytes) {
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) ||
        std::fflush(out) != 0) {
        if (errno == EPIPE) throw ClosedPipe{};
        throw Error(messages::kStreamWriteError);
    }
}

// Before --depth, so that its conversions keep the chosen boundary too.
void applyThreshold(const ThresholdChoice& choice, TBitmap& bitmap) {
    bitmap.SetThreshold(choice.fromPicture ? OtsuThreshold(MakeLumaHistogram(bitmap)) : choice.level);
}

// Only the text is wanted, at a boundary known before any pixel is: the picture
// can then be turned into text as its rows are decoded, and a PNG's or JPEG's
// 24-bit bitmap is never made. --depth converts that bitmap and --ppm writes it
// out; --threshold auto needs all of its lumas before the first row.
bool textAlone(const Options& options) {
    return !options.noText && !options.depth && !options.ppmFile && !(options.threshold && options.threshold->fromPicture);
}

// Drawing other than the window's strings by its majority rule.
bool drawsUnits(const ArtStyle& style) {
    return style.glyphs != GlyphSet::Strings || !style.ramp.empty() || style.dither != Dither::None;
}

// The text of the whole working bitmap (after --threshold and --depth).
void textOfBitmap(const Options& options, TPicture& picture, const GenerateSettings& settings, LineSink& output) {
    if (!drawsUnits(options.style)) {
        Generate(picture, settings, output);
        return;
    }
    TBitmap& bitmap = picture.Bitmap();
    if (options.style.UsesMeanLumas()) {
        LumaUnitRows rows(settings, options.style, bitmap.Threshold(), output);
        rows.ReadBitmap(bitmap);
        return;
    }
    ReduceToTwoColors(bitmap);
    GenerateUnitsFromTwoColors(bitmap, settings, options.style, output);
}

// The width the text fits when no size is given: standard output's terminal, or COLUMNS.
std::optional<int> defaultColumns(const Options& options, std::FILE* out) {
    return options.outputFile ? std::nullopt : DefaultColumns(out, std::getenv("COLUMNS"));
}

GenerateSettings settingsFor(const Options& options, const TBitmap& bitmap, std::FILE* out) {
    return FittedUnitSettings(options, bitmap.Width(), bitmap.Height(), defaultColumns(options, out));
}

std::string_view lineBreakOf(const Options& options) { return options.lfLineEnds ? "\n" : kLineBreak; }

// A cut bitmap still converts, as the window opens it; the converter says so.
constexpr std::string_view kPixelDataEndsEarly =
    "warning: the picture data ends early; the picture is read as far as it goes";

void warn(std::FILE* err, std::string_view name, std::string_view warning) {
    const std::string line = "tessarine-cli: " + std::string(DisplayName(name)) + ": " + std::string(warning) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
}

// `header` goes before the text on standard output (the line that names the
// picture when there are several); warnings go to `err`.
void convert(const Options& options, const std::string& name, std::string_view header, std::FILE* out,
             std::FILE* err) {
    const auto load = [&](RowTarget& rows) {
        if (LoadPicture(name, rows).pixelDataEndedEarly) warn(err, name, kPixelDataEndsEarly);
    };
    // The whole text first: a failure halfway through must leave no output.
    OutputText output(lineBreakOf(options));
    const DarkBoundary threshold = options.threshold ? options.threshold->level : DarkBoundary{};
    TPicture picture;
    if (!textAlone(options)) {
        BitmapRows rows;
        load(rows);
        picture.Assign(rows.Take());
        if (options.threshold) applyThreshold(*options.threshold, picture.Bitmap());
        if (options.depth) picture.Bitmap().SetPixelFormat(*options.depth);
        if (!options.noText) textOfBitmap(options, picture, settingsFor(options, picture.Bitmap(), out), output);
    } else {
        // The text made as the rows come; the grid is known once the picture's size is.
        const auto settingsOfSize = [&](std::int32_t width, std::int32_t height) {
            return FittedUnitSettings(options, width, height, defaultColumns(options, out));
        };
        if (options.style.UsesMeanLumas()) {
            // Unit lumas summed and decided.
            LumaUnitRows rows(settingsOfSize, options.style, threshold, output);
            load(rows);
        } else if (drawsUnits(options.style)) {
            // Dots by the window's majority rule, counted as the strings are.
            MajorityUnitRows rows(settingsOfSize, options.style, threshold, output);
            load(rows);
        } else {
            // The window's strings: counted and written keeping one row of the
            // picture, not the picture.
            TextRows rows(settingsOfSize, threshold, output);
            load(rows);
        }
    }
    const std::string_view text = output.Bytes();

    // Every output is complete, standard output included, before any file takes
    // its target's place: a failure on the way leaves no file behind.
    std::optional<WholeFileWriter> ppm;
    std::optional<WholeFileWriter> textFile;
    if (options.ppmFile) {
        ppm.emplace(*options.ppmFile);
        writePpm(picture.Bitmap(), *ppm);
        ppm->Finish();
    }
    if (options.outputFile && !options.noText) {
        textFile.emplace(*options.outputFile);
        textFile->Write(text);
        textFile->Finish();
    }
    if (!options.outputFile && !options.noText) {
        writeAll(out, header);
        writeAll(out, text);
    }
    if (textFile) textFile->Commit();
    if (ppm) ppm->Commit();
}

}  // namespace

std::string_view DisplayName(std::string_view picture) {
    return picture == kStandardInput ? "standard input" : picture;
}

int Convert(const Options& options, const std::string& picture, std::string_view header, std::FILE* out,
            std::FILE* err) {
    std::string message;
    try {
        convert(options, picture, header, out, err);
        return kExitSuccess;
    } catch (const Error& e) {
        message = ErrorBoxText(e.message());
    } catch (const SilentCancellation&) {
        return kExitFailure;   // never reported, as the error report never shows one
    } catch (const std::bad_alloc&) {
        message = ErrorBoxText(messages::kOutOfMemory);
    } catch (const ClosedPipe&) {
        return kExitClosedPipe;
    }
    const std::string line = "tessarine-cli: " + std::string(DisplayName(picture)) + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
    return kExitFailure;
}

int ConvertAll(const Options& options, std::FILE* out, std::FILE* err) {
    const std::string_view lineBreak = lineBreakOf(options);
    const bool headers = options.pictures.size() > 1;
    bool anyPrinted = false;
    int status = kExitSuccess;
    for (const std::string& picture : options.pictures) {
        // As head(1) names its files: a blank line between one text and the next name.
        std::string header;
        if (headers) {
            if (anyPrinted) header = lineBreak;
            header += "==> " + std::string(DisplayName(picture)) + " <==" + std::string(lineBreak);
        }
        const int result = Convert(options, picture, header, out, err);
        if (result == kExitClosedPipe) return result;
        if (result == kExitSuccess) anyPrinted = true;
        else status = kExitFailure;
    }
    return status;
}

int Main(const ParsedCommandLine& commandLine, std::FILE* out, std::FILE* err) {
    switch (commandLine.action) {
    case Action::Help: {
        const std::string help = UsageTextIn(LocaleCodeset());
        std::fwrite(help.data(), 1, help.size(), out);
        return kExitSuccess;
    }
    case Action::Version:
        std::fwrite(kVersionText.data(), 1, kVersionText.size(), out);
        return kExitSuccess;
    case Action::BadUsage:
        std::fprintf(err, "tessarine-cli: %s\nTry 'tessarine-cli --help' for more information.\n",
                     commandLine.problem.c_str());
        return kExitBadUsage;
    case Action::Convert: break;
    }
    return ConvertAll(commandLine.options, out, err);
}

}  // namespace tessarine::cli
