// libFuzzer target over the content reader and the four decoders (PNG, JPEG,
// GIF, WebP) through to Generate: see exercise_content.h.

#include "fuzz/exercise_content.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessarine::fuzzing::ExerciseContent({data, size});
    return 0;
}
