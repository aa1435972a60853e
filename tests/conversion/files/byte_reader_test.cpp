// The checked byte reader: every mix of small, buffered and large direct reads
// hands out exactly the source's bytes in order, and never more than there are.

#include "conversion/files/byte_reader.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;

// The i / 251 term keeps bytes 256 apart different by 1 or 2, so a read that lands a whole
// 256-byte block off still fails the compare. For example, byte 0 is 0 and byte 256 is 1793 mod
// 256, which is 1.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

struct Steps {
    const char* name;
    std::vector<std::size_t> reads;   // 0 means a Peek of 100 bytes, 1'000'001 a skip of 1000
};

class ByteReaderSteps : public ::testing::TestWithParam<Steps> {};

// Most step cycles do not divide this size, so the runs end on a short read. With 70000-byte
// reads, the fifth read gets only the last 20000 bytes.
constexpr std::size_t kDataSize = 300 * 1000;
constexpr std::size_t kPeek = 0;
constexpr std::size_t kSkip1000 = 1'000'001;

// Reads the steps in a loop until the data ends; checks every byte, the position
// and that the end shows as a short count.
void readAll(ByteSource& source, const std::vector<std::uint8_t>& data, const std::vector<std::size_t>& reads) {
    ByteReader reader(source);
    std::size_t at = 0;
    // The read sizes repeat in order until the data runs out. A Peek does not advance at, so each
    // cycle needs at least one read or skip for the loop to end.
    for (std::size_t step = 0; at < data.size(); ++step) {
        const std::size_t n = reads[step % reads.size()];
        if (n == kPeek) {
            const auto peek = reader.Peek(100);
            // Near the end a Peek returns only what is left, such as 60 bytes when 60 remain. It
            // must not consume them, or the next read would compare against the wrong offset.
            ASSERT_EQ(peek.size(), std::min<std::size_t>(100, data.size() - at));
            ASSERT_TRUE(std::equal(peek.begin(), peek.end(), data.begin() + at));
            continue;
        }
        if (n == kSkip1000) {
            const std::uint64_t skipped = reader.SkipUpTo(1000);
            // A skip is clamped to what remains, the same way a read is, and it moves the position
            // by exactly the bytes skipped.
            ASSERT_EQ(skipped, std::min<std::size_t>(1000, data.size() - at));
            at += skipped;
            ASSERT_EQ(reader.Position(), at);
            continue;
        }
        // The buffer is filled with 0xEE so that any byte written beyond the returned count shows
        // up. With whole_in_one the buffer is 300010 bytes, and its last 10 must stay 0xEE.
        std::vector<std::uint8_t> out(n, 0xEE);
        const std::size_t got = reader.ReadUpTo(out.data(), n);
        ASSERT_EQ(got, std::min(n, data.size() - at)) << "step " << step;
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + got, data.begin() + at)) << "step " << step;
        ASSERT_TRUE(std::all_of(out.begin() + got, out.end(), [](std::uint8_t b) { return b == 0xEE; }))
            << "nothing written past the data";
        at += got;
        ASSERT_EQ(reader.Position(), at);
    }
    // Once every byte is consumed, each kind of call must report the end as zero or empty rather
    // than throwing.
    std::uint8_t byte = 0;
    EXPECT_EQ(reader.ReadUpTo(&byte, 1), 0u);
    EXPECT_TRUE(reader.Peek(10).empty());
    EXPECT_EQ(reader.SkipUpTo(5), 0u);
}

TEST_P(ByteReaderSteps, GiveTheBytesInOrderFromMemory) {
    const auto data = pattern(kDataSize);
    MemorySource source(data);
    readAll(source, data, GetParam().reads);
}

// These are the same steps through a file on disk, so reading a real file is held to the same byte
// order and end handling as reading from memory.
TEST_P(ByteReaderSteps, GiveTheBytesInOrderFromAFile) {
    const auto data = pattern(kDataSize);
    TempDir dir;
    WriteFileBytes(dir.file("data.bin"), data);
    FileSource source(dir.file("data.bin"));
    readAll(source, data, GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, ByteReaderSteps,
    ::testing::Values(Steps{"bytes", {1, 2, 3, 4}}, Steps{"rows_below_the_direct_size", {15000}},
                      Steps{"large_rows_read_directly", {70000}}, Steps{"small_then_large", {14, 40, 100000, 3}},
                      Steps{"peeks_between_reads", {kPeek, 13, kPeek, 20000, kPeek}},
                      Steps{"skips_between_reads", {kSkip1000, 5, kSkip1000, 65536}},
                      Steps{"whole_in_one", {kDataSize + 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ReadUpTo, exact reads throw at the end. The seven bytes give ReadU16 1,0 and ReadU32
// 2,0,0,0, which leaves one byte, so the next two-byte read must fail. Skip(8) on a fresh reader
// asks for one byte more than there are.
TEST(ByteReader, ExactReadsFailWithStreamReadErrorAtTheEnd) {
    const std::vector<std::uint8_t> data = {1, 0, 2, 0, 0, 0, 9};
    MemorySource source(data);
    ByteReader reader(source);
    EXPECT_EQ(reader.ReadU16(), 1u);
    EXPECT_EQ(reader.ReadU32(), 2u);
    try {
        reader.ReadU16();
        FAIL() << "read past the end";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kStreamReadError);
    }
    MemorySource again(data);
    ByteReader skipper(again);
    EXPECT_THROW(skipper.Skip(8), Error);
}

TEST(ByteReader, LittleEndianFields) {
    const std::uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    // Fields are little-endian with the lowest byte first, so 78 56 reads as 0x5678. FE FF FF FF
    // taken as a signed 32-bit value is -2.
    EXPECT_EQ(LoadU16(bytes), 0x5678);
    EXPECT_EQ(LoadU32(bytes), 0x12345678u);
    EXPECT_EQ(LoadI32(bytes + 4), -2);
}

TEST(FileSource, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    try {
        // A directory exists but is not a regular file, and it must fail with the open message
        // that names its path. A missing file only has to throw.
        FileSource folder(dir.path().string());
        FAIL() << "a folder opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::Format(messages::kCannotOpenFile, dir.path().string()));
    }
    EXPECT_THROW(FileSource(dir.file("missing")), Error);
}

}  // namespace
}  // namespace tessarine
