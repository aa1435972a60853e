#pragma once
// What the fuzz target does with one input, shared with the regression test that
// replays every input the fuzzer ever found: load the bytes as each of the four
// picture kinds, and take whatever loads through pixel reads, a colour-depth
// change and Generate, as Open, the status readout, the depth menu and Generate would;
// a bitmap file also as the converter reads it for the text alone, its text
// made as its bands arrive on a grid the input chooses.

#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/files/picture_files.h"
#include "conversion/text_art/two_color_reduction.h"
#include "conversion/text_art/two_color_rows.h"
#include "conversion/text_art/text_rows.h"
#include "conversion/text_art/unit_art.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tessarine::fuzzing {

class CountingSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override { bytes += line.size() + 2; }
    std::size_t bytes = 0;
};

// Small enough that one input runs in milliseconds under the sanitizers; the
// readers' own limits are tested by the unit tests. Bands of a few rows, so
// that rows read for the text alone cross from band to band.
inline constexpr ReadLimits kFuzzLimits{
    .maxPixels = std::int64_t{1} << 16, .maxStorageBytes = std::int64_t{1} << 20, .bandBytes = 64};

// Pixel reads, a colour-depth change chosen by `choice` (the input's last byte)
// and Generate on whatever loaded.
inline void ExerciseLoadedPicture(TPicture& picture, std::uint8_t choice) {
    TBitmap& bitmap = picture.Bitmap();
    const std::int32_t w = bitmap.Width();
    const std::int32_t h = bitmap.Height();
    const TCanvas& canvas = bitmap.Canvas();
    (void)canvas.Pixels(0, 0);
    (void)canvas.Pixels(w - 1, h - 1);
    (void)canvas.Pixels(w, 0);
    try {
        picture.Bitmap().SetPixelFormat(static_cast<TPixelFormat>(choice % 9));
    } catch (const Error&) {
    }
    CountingSink sink;
    try {
        Generate(picture, GenerateSettings{}, sink);
    } catch (const Error&) {
    }
}

// Stops the run unless `reduced` holds the bits of `whole` reduced to two
// colours (done by the caller), so that the fuzzer keeps the input; then
// generates from it.
inline void CheckSameBits(TBitmap& reduced, const TBitmap& whole) {
    if (reduced.StorageKind() != whole.StorageKind() || reduced.Width() != whole.Width() ||
        reduced.Height() != whole.Height() || reduced.RowBytes() != whole.RowBytes())
        std::abort();
    // A bitmap 0 pixels wide has rows of no bytes, and no storage to point at.
    for (std::int32_t y = 0; y < reduced.Height() && reduced.RowBytes() > 0; ++y)
        if (std::memcmp(reduced.ScanLine(y), whole.ScanLine(y), reduced.RowBytes()) != 0) std::abort();
    CountingSink sink;
    try {
        GenerateFromTwoColors(reduced, GenerateSettings{}, sink);
    } catch (const Error&) {
    }
}

// The grid and strings the input's bytes before its last choose for a text
// made as the rows arrive, for a width x height picture: steps of 0 to 8
// pixels (0 fails, as in the window), or fitted sizes that cut the picture into
// uneven cells, as --columns and --rows do (both, or one beside a step).
inline GenerateSettings ChosenGrid(std::span<const std::uint8_t> bytes, std::int32_t width, std::int32_t height) {
    const auto byteFromEnd = [&](std::size_t i) { return bytes.size() > i ? bytes[bytes.size() - 1 - i] : 0; };
    const std::uint8_t choice = byteFromEnd(1);
    const std::uint8_t across = byteFromEnd(2);
    const std::uint8_t down = byteFromEnd(3);
    GenerateSettings settings;
    settings.stepXText = std::to_string(across % 9);
    settings.stepYText = std::to_string(down % 9);
    // Up to one cell more than the picture has pixels, which is one a pixel.
    if (choice & 1) settings.fittedColumns = 1 + static_cast<std::int32_t>(across % (std::int64_t{width} + 1));
    if (choice & 2) settings.fittedRows = 1 + static_cast<std::int32_t>(down % (std::int64_t{height} + 1));
    settings.invert = (choice & 4) != 0;
    if (choice & 8) {
        settings.foreground = "##";
        settings.background = "";
    }
    return settings;
}

// A reading of the input into a row target; it throws the reading's Error.
using ReadInto = std::function<void(RowTarget&)>;

// "text " and the lines `make` writes, or "failed " and its message: two ways
// of making the text agree when these do.
template <class Make>
std::string TextOrFailure(Make&& make) {
    OutputText output;
    try {
        make(output);
    } catch (const Error& e) {
        return "failed " + e.message();
    }
    return "text " + output.Bytes();
}

// The text made as the picture is read, by the window's strings (TextRows) and
// by one glyph set's majority rule (MajorityUnitRows), on the grid the input
// chooses, must be what Generate and GenerateUnitsFromTwoColors make of the
// whole picture `whole` (which Generate leaves reduced to two colours), or
// fail with the same message: the whole reading's `wholeFailure` when `whole`
// is null, otherwise the grid's. A difference stops the run, so that the
// fuzzer keeps the input.
inline void CheckTextAsWhole(std::span<const std::uint8_t> bytes, const ReadInto& read, TPicture* whole,
                             const std::string& wholeFailure, DarkBoundary threshold) {
    const auto settingsOfSize = [bytes](std::int32_t width, std::int32_t height) {
        return ChosenGrid(bytes, width, height);
    };
    ArtStyle style;
    style.glyphs = static_cast<GlyphSet>(1 + (bytes.size() > 1 ? bytes[bytes.size() - 2] >> 4 : 0) % 4);
    const std::string streamedText = TextOrFailure([&](OutputText& output) {
        TextRows rows(settingsOfSize, threshold, output);
        read(rows);
    });
    const std::string streamedUnits = TextOrFailure([&](OutputText& output) {
        MajorityUnitRows rows(settingsOfSize, style, threshold, output);
        read(rows);
    });
    if (!whole) {
        if (streamedText != "failed " + wholeFailure || streamedUnits != streamedText) std::abort();
        return;
    }
    TBitmap& bitmap = whole->Bitmap();
    const GenerateSettings settings = ChosenGrid(bytes, bitmap.Width(), bitmap.Height());
    bitmap.SetThreshold(threshold);
    // Generate leaves the picture reduced, whether or not the grid then fails.
    if (streamedText != TextOrFailure([&](OutputText& output) { Generate(*whole, settings, output); }))
        std::abort();
    if (streamedUnits != TextOrFailure([&](OutputText& output) {
            GenerateUnitsFromTwoColors(whole->Bitmap(), settings, style, output);
        }))
        std::abort();
}

// A bitmap file read in bands for the text alone must be refused exactly when
// its whole reading is, and otherwise reduce to the same bits and make the
// same text.
inline void ExerciseBandedReading(std::span<const std::uint8_t> bytes, DarkBoundary threshold) {
    const ReadInto read = [bytes](RowTarget& target) {
        MemorySource source(bytes);
        ByteReader reader(source);
        ReadBmp(reader, target, kFuzzLimits);
    };
    TwoColorRows bands(threshold);
    bool banded = true;
    try {
        read(bands);
    } catch (const Error&) {
        banded = false;
    }
    TPicture whole;
    bool wholeRead = true;
    std::string wholeFailure;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        whole.Assign(ReadBmp(reader, kFuzzLimits));
    } catch (const Error& e) {
        wholeRead = false;
        wholeFailure = e.message();
    }
    if (banded != wholeRead) std::abort();
    CheckTextAsWhole(bytes, read, wholeRead ? &whole : nullptr, wholeFailure, threshold);
    if (banded) CheckSameBits(*bands.Take(), whole.Bitmap());
}

inline void ExercisePicture(std::string_view extension, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (extension == "bmp") ExerciseBandedReading(bytes, DarkBoundary(bytes.back()));
    TPicture picture;
    try {
        picture.Assign(ReadPictureBytes(extension, bytes, kFuzzLimits));
    } catch (const Error&) {
        return;
    }
    ExerciseLoadedPicture(picture, bytes.back());
}

inline void ExerciseAllKinds(std::span<const std::uint8_t> bytes) {
    for (std::string_view extension : {"bmp", "ico", "emf", "wmf"}) ExercisePicture(extension, bytes);
}

}  // namespace tessarine::fuzzing
