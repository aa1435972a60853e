#pragma once
// What the fuzz target does with one input, shared with the regression test that
// replays every input the fuzzer ever found: load the bytes as each of the four
// picture kinds, and take whatever loads through pixel reads, a colour-depth
// change and Generate, as Open, the status readout, the depth menu and Generate would.

#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "conversion/picture/picture.h"
#include "conversion/files/picture_files.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessarine::fuzzing {

class CountingSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override { bytes += line.size() + 2; }
    std::size_t bytes = 0;
};

// Small enough that one input runs in milliseconds under the sanitizers; the
// readers' own limits are tested by the unit tests.
inline constexpr ReadLimits kFuzzLimits{std::int64_t{1} << 16, std::int64_t{1} << 20};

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

inline void ExercisePicture(std::string_view extension, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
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
