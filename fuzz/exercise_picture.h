#pragma once
// What the fuzz target does with one input, shared with the regression test that
// replays every input the fuzzer ever found: load the bytes as each of the four
// picture kinds, and take whatever loads through pixel reads, a colour-depth
// change and Generate, as Open, the status readout, the depth menu and Generate would;
// a bitmap file also as the converter reads it for the text alone.

#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/files/picture_files.h"
#include "conversion/text_art/two_color_reduction.h"
#include "conversion/text_art/two_color_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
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

// Stops the run unless `reduced` holds the bits that reducing `whole` at
// `threshold` gives, so that the fuzzer keeps the input; then generates from it.
inline void CheckReducedAsWhole(TBitmap& reduced, TBitmap& whole, DarkBoundary threshold) {
    whole.SetThreshold(threshold);
    ReduceToTwoColors(whole);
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

// A bitmap file read in bands for the text alone must be refused exactly when
// its whole reading is, and otherwise reduce to the same bits.
inline void ExerciseBandedReading(std::span<const std::uint8_t> bytes, DarkBoundary threshold) {
    const auto read = [&](auto&& readBmp) {
        MemorySource source(bytes);
        ByteReader reader(source);
        try {
            readBmp(reader);
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    TwoColorRows bands(threshold);
    std::unique_ptr<TBitmap> whole;
    const bool banded = read([&](ByteReader& reader) { ReadBmp(reader, bands, kFuzzLimits); });
    if (banded != read([&](ByteReader& reader) { whole = ReadBmp(reader, kFuzzLimits); })) std::abort();
    if (banded) CheckReducedAsWhole(*bands.Take(), *whole, threshold);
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
