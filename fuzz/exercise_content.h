#pragma once
// What the content fuzz target does with one input, shared with the regression
// test that replays every input it found: recognise the bytes as tessarine-cli
// does for standard input (PNG, JPEG, GIF, WebP or BMP), decode them, and take
// whatever decodes through pixel reads, a colour-depth change and Generate;
// also as the converter reads them for the text alone: reduced to two colours
// as they are decoded, and made into text on the way (the window's strings, a
// glyph set by the majority rule, dithered braille) on grids the input chooses.

#include "codecs/content_reader.h"
#include "conversion/picture/bitmap_rows.h"
#include "conversion/text_art/two_color_reduction.h"
#include "conversion/text_art/two_color_rows.h"
#include "conversion/text_art/unit_art.h"
#include "fuzz/exercise_picture.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine::fuzzing {

// Decodes the bytes into `target`; throws the decoding's Error.
inline void Decode(std::span<const std::uint8_t> bytes, RowTarget& target) {
    MemorySource source(bytes);
    ByteReader reader(source);
    codecs::ReadContent(codecs::SniffContent(reader), reader, target, kFuzzLimits);
}

// Decodes the bytes into `target`; false when they are refused.
inline bool DecodeInto(std::span<const std::uint8_t> bytes, RowTarget& target) {
    try {
        Decode(bytes, target);
        return true;
    } catch (const Error&) {
        return false;
    }
}

// Dithered braille on a fitted grid from the rows as they are decoded must give
// the lines that the whole bitmap gives.
inline void ExerciseLumaUnits(std::span<const std::uint8_t> bytes, const TBitmap& whole, DarkBoundary threshold) {
    GenerateSettings settings;
    settings.fittedColumns = 1 + bytes.size() % 13;
    settings.fittedRows = 1 + bytes.size() % 7;
    ArtStyle style;
    style.glyphs = GlyphSet::Braille;
    style.dither = Dither::FloydSteinberg;
    OutputText streamed;
    LumaUnitRows streamedRows(settings, style, threshold, streamed);
    if (!DecodeInto(bytes, streamedRows)) std::abort();
    OutputText read;
    LumaUnitRows wholeRows(settings, style, threshold, read);
    wholeRows.ReadBitmap(whole);
    if (streamed.Bytes() != read.Bytes()) std::abort();
}

// The converter's reading for the text alone: the picture reduced to two
// colours as it is decoded (a BMP as its bands are read) must be refused
// exactly when its whole decoding is, and otherwise hold the bits that reducing
// the whole bitmap gives; the text made as it is decoded must be the whole
// bitmap's. A difference stops the run, so that the fuzzer keeps the input.
inline void ExerciseReducedReading(std::span<const std::uint8_t> bytes, DarkBoundary threshold) {
    TwoColorRows reducedRows(threshold);
    const bool reducedRead = DecodeInto(bytes, reducedRows);
    BitmapRows wholeRows;
    bool wholeRead = true;
    std::string wholeFailure;
    try {
        Decode(bytes, wholeRows);
    } catch (const Error& e) {
        wholeRead = false;
        wholeFailure = e.message();
    }
    if (reducedRead != wholeRead) std::abort();
    const ReadInto read = [bytes](RowTarget& target) { Decode(bytes, target); };
    if (!wholeRead) {
        CheckTextAsWhole(bytes, read, nullptr, wholeFailure, threshold);
        return;
    }
    TPicture whole;
    whole.Assign(wholeRows.Take());
    ExerciseLumaUnits(bytes, whole.Bitmap(), threshold);
    CheckTextAsWhole(bytes, read, &whole, wholeFailure, threshold);
    CheckSameBits(*reducedRows.Take(), whole.Bitmap());
}

inline void ExerciseContent(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    TPicture picture;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        const codecs::ContentKind kind = codecs::SniffContent(reader);
        if (kind == codecs::ContentKind::Unknown) return;
        ExerciseReducedReading(bytes, DarkBoundary(bytes.back()));
        BitmapRows rows;
        codecs::ReadContent(kind, reader, rows, kFuzzLimits);
        picture.Assign(rows.Take());
    } catch (const Error&) {
        return;
    }
    ExerciseLoadedPicture(picture, bytes.back());
}

}  // namespace tessarine::fuzzing
