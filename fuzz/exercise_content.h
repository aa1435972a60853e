#pragma once
// What the content fuzz target does with one input, shared with the regression
// test that replays every input it found: recognise the bytes as tessarine-cli
// does for standard input (PNG, JPEG, GIF, WebP or BMP), decode them, and take
// whatever decodes through pixel reads, a colour-depth change and Generate;
// PNG and JPEG also as the converter reads them for the text alone.

#include "codecs/content_reader.h"
#include "conversion/text_art/two_color_reduction.h"
#include "fuzz/exercise_picture.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine::fuzzing {

// The converter's reading for the text alone: a PNG or JPEG reduced to two
// colours as it is decoded must be refused exactly when its whole decoding is,
// and otherwise hold the bits that reducing the whole bitmap gives. A difference
// stops the run, so that the fuzzer keeps the input.
inline void ExerciseReducedReading(std::span<const std::uint8_t> bytes, DarkBoundary threshold) {
    codecs::DecodedPicture reduced;
    bool reducedRefused = false;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        reduced = codecs::ReadContentReduced(codecs::SniffContent(reader), reader, threshold, kFuzzLimits);
    } catch (const Error&) {
        reducedRefused = true;
    }
    std::unique_ptr<TBitmap> whole;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        whole = codecs::ReadContent(codecs::SniffContent(reader), reader, kFuzzLimits);
    } catch (const Error&) {
    }
    if (reducedRefused != (whole == nullptr)) std::abort();
    if (!whole || !reduced.reduced) return;
    whole->SetThreshold(threshold);
    ReduceToTwoColors(*whole);
    const TBitmap& got = *reduced.bitmap;
    if (got.StorageKind() != whole->StorageKind() || got.Width() != whole->Width() || got.Height() != whole->Height() ||
        got.RowBytes() != whole->RowBytes())
        std::abort();
    for (std::int32_t y = 0; y < got.Height(); ++y)
        if (std::memcmp(got.ScanLine(y), whole->ScanLine(y), got.RowBytes()) != 0) std::abort();
    CountingSink sink;
    try {
        GenerateFromTwoColors(*reduced.bitmap, GenerateSettings{}, sink);
    } catch (const Error&) {
    }
}

inline void ExerciseContent(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    TPicture picture;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        const codecs::ContentKind kind = codecs::SniffContent(reader);
        if (kind == codecs::ContentKind::Unknown) return;
        if (kind == codecs::ContentKind::Png || kind == codecs::ContentKind::Jpeg)
            ExerciseReducedReading(bytes, DarkBoundary(bytes.back()));
        picture.Assign(codecs::ReadContent(kind, reader, kFuzzLimits));
    } catch (const Error&) {
        return;
    }
    ExerciseLoadedPicture(picture, bytes.back());
}

}  // namespace tessarine::fuzzing
