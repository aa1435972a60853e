// Replays every input the fuzzer found trouble with (tests/conversion/regressions)
// and the fuzz seed corpus through exactly what the fuzz target does with them.
// Under the sanitizer build any out-of-bounds access or undefined behaviour fails.

#include "fuzz/exercise_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// From the build: __FILE__ is relative to the build folder when that lies inside the sources.
const std::filesystem::path kSourceDir = TESSARINE_CONVERSION_TEST_DIR;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzInputs, LoadAndGenerateWithoutFault) {
    const std::vector<std::uint8_t> bytes = bytesOf(GetParam());
    EXPECT_NO_THROW(fuzzing::ExerciseAllKinds(bytes));
}

std::string testName(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzInputs, ::testing::ValuesIn(filesIn(kSourceDir / "regressions")), testName);
INSTANTIATE_TEST_SUITE_P(SeedCorpus, FuzzInputs,
                         ::testing::ValuesIn(filesIn(kSourceDir.parent_path().parent_path() / "fuzz" / "corpus")),
                         testName);

}  // namespace
}  // namespace tessarine
