// Replays every input the content fuzz target found trouble with
// (tests/codecs/regressions) and its seed corpus (fuzz/content_corpus) through
// exactly what the target does with them. Under the sanitizer build any
// out-of-bounds access or undefined behaviour fails.

#include "fuzz/exercise_content.h"
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessarine {
namespace {

using namespace test_support;

const std::filesystem::path kSourceDir = TESSARINE_SOURCE_DIR;

class ContentFuzzInputs : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(ContentFuzzInputs, DecodeAndGenerateWithoutFault) {
    EXPECT_NO_THROW(fuzzing::ExerciseContent(FuzzInputBytes(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Regressions, ContentFuzzInputs,
                         ::testing::ValuesIn(FuzzInputsIn(kSourceDir / "tests" / "codecs" / "regressions")),
                         FuzzInputTestName);
INSTANTIATE_TEST_SUITE_P(SeedCorpus, ContentFuzzInputs,
                         ::testing::ValuesIn(FuzzInputsIn(kSourceDir / "fuzz" / "content_corpus")), FuzzInputTestName);

}  // namespace
}  // namespace tessarine
