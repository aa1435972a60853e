#pragma once
// What the content fuzz target does with one input, shared with the regression
// test that replays every input it found: recognise the bytes as tessarine-cli
// does for standard input (PNG, JPEG, GIF, WebP or BMP), decode them, and take
// whatever decodes through pixel reads, a colour-depth change and Generate.

#include "codecs/content_reader.h"
#include "fuzz/exercise_picture.h"

namespace tessarine::fuzzing {

inline void ExerciseContent(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    TPicture picture;
    try {
        MemorySource source(bytes);
        ByteReader reader(source);
        const codecs::ContentKind kind = codecs::SniffContent(reader);
        if (kind == codecs::ContentKind::Unknown) return;
        picture.Assign(codecs::ReadContent(kind, reader, kFuzzLimits));
    } catch (const Error&) {
        return;
    }
    ExerciseLoadedPicture(picture, bytes.back());
}

}  // namespace tessarine::fuzzing
