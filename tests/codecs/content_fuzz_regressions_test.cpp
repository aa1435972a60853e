// Replays every input the content fuzz target found trouble with
// (tests/codecs/regressions) and its seed corpus (fuzz/content_corpus) through
// exactly what the target does with them. Under the sanitizer build any
// out-of-bounds access or undefined behaviour fails.

#include "fuzz/exercise_content.h"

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

const std::filesystem::path kSourceDir = TESSARINE_SOURCE_DIR;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ContentFuzzInputs : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(ContentFuzzInputs, DecodeAndGenerateWithoutFault) {
    const std::vector<std::uint8_t> bytes = bytesOf(GetParam());
    EXPECT_NO_THROW(fuzzing::ExerciseContent(bytes));
}

std::string testName(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Regressions, ContentFuzzInputs,
                         ::testing::ValuesIn(filesIn(kSourceDir / "tests" / "codecs" / "regressions")), testName);
INSTANTIATE_TEST_SUITE_P(SeedCorpus, ContentFuzzInputs,
                         ::testing::ValuesIn(filesIn(kSourceDir / "fuzz" / "content_corpus")), testName);

}  // namespace
}  // namespace tessarine
