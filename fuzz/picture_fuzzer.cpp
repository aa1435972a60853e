// libFuzzer target over the picture-file readers, the bitmap's conversions and
// the generator: see exercise_picture.h for what one input goes through.

#include "fuzz/exercise_picture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessarine::fuzzing::ExerciseAllKinds({data, size});
    return 0;
}
