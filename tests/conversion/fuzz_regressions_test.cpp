// Replays every input the fuzzer found trouble with (tests/conversion/regressions)
// and the fuzz seed corpus through exactly what the fuzz target does with them.
// Under the sanitizer build any out-of-bounds access or undefined behaviour fails.

#include "fuzz/exercise_picture.h"
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessarine {
namespace {

using namespace test_support;

// From the build: __FILE__ is relative to the build folder when that lies inside the sources.
const std::filesystem::path kSourceDir = TESSARINE_CONVERSION_TEST_DIR;

class FuzzInputs : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzInputs, LoadAndGenerateWithoutFault) {
    EXPECT_NO_THROW(fuzzing::ExerciseAllKinds(FuzzInputBytes(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzInputs, ::testing::ValuesIn(FuzzInputsIn(kSourceDir / "regressions")),
                         FuzzInputTestName);
INSTANTIATE_TEST_SUITE_P(SeedCorpus, FuzzInputs,
                         ::testing::ValuesIn(FuzzInputsIn(kSourceDir.parent_path().parent_path() / "fuzz" / "corpus")),
                         FuzzInputTestName);

}  // namespace
}  // namespace tessarine
