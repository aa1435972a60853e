// A metafile's size in screen pixels, read from its header when the file loads.

#include "conversion/picture/graphic.h"
#include "conversion/files/picture_files.h"
#include "support/metafile_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;

using Bytes = std::vector<std::uint8_t>;

// The enhanced header's frame (left, top, right, bottom) in 0.01 mm, at offset 24.
Bytes emfWithFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // BuildEmf's own frame is overwritten whole, so only these four values set the size. For
    // example, a frame 5080 wide and 1270 tall is two inches by half an inch, which the cases
    // expect as 192 by 48 pixels.
    Bytes bytes = BuildEmf();
    const std::int32_t frame[] = {left, top, right, bottom};
    // Each signed value goes in through set32 as its unsigned bit pattern, so negative corners
    // such as INT32_MIN keep their bits.
    for (int i = 0; i < 4; ++i) set32(bytes, 24 + 4 * i, static_cast<std::uint32_t>(frame[i]));
    return bytes;
}

// The placeable header's bounding box (left, top, right, bottom) at offset 6 and
// its units per inch at 14, with the checksum at 20 made right again.
Bytes wmfWithBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::uint16_t unitsPerInch) {
    Bytes bytes = BuildPlaceableWmf();
    const std::uint16_t words[] = {static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                                   static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom),
                                   unitsPerInch};
    // Each word is stored low byte first. Signed corners are cast to their 16-bit patterns, so -50
    // is written as 0xFFCE.
    for (int i = 0; i < 5; ++i) {
        bytes[6 + 2 * i] = static_cast<std::uint8_t>(words[i]);
        bytes[7 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten little-endian words in bytes 0 to 19. It is taken after
    // the box and units are written, so the header stays consistent with the new values.
    for (int i = 0; i < 10; ++i) checksum ^= static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    bytes[20] = static_cast<std::uint8_t>(checksum);
    bytes[21] = static_cast<std::uint8_t>(checksum >> 8);
    return bytes;
}

struct SizeCase {
    const char* name;
    const char* extension;
    std::function<Bytes()> bytes;
    std::int32_t width;
    std::int32_t height;
};

class MetafileSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MetafileSize, ComesFromTheHeader) {
    const SizeCase& c = GetParam();
    // The extension only picks the route into the reader. Two cases give EMF bytes under "wmf" and
    // the reverse, and still expect the size the bytes describe.
    const std::unique_ptr<TGraphic> graphic = ReadPictureBytes(c.extension, c.bytes());
    // A null result means the bytes were not read as a metafile, which ends the case before the
    // size checks.
    const auto* metafile = dynamic_cast<const TMetafile*>(graphic.get());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(metafile->Width(), c.width);
    EXPECT_EQ(metafile->Height(), c.height);
}

// Sizes are rounded down: a 2539-by-26 frame is 95.99 by 0.98 pixels and reads 95 by 0, and twips
// give 1000 × 96 / 1440 = 66.67, read as 66. A reversed EMF frame is empty, while a reversed WMF
// box is measured by its distance: 300 by 200 at 100 per inch gives 288 by 192. The full INT32
// frame expects 1 << 20 per side, far below straight scaling. Zero units per inch gives 0 by 0.
INSTANTIATE_TEST_SUITE_P(
    Metafiles, MetafileSize,
    ::testing::Values(
        // 2540 hundredths of a millimetre are an inch, 96 pixels.
        SizeCase{"emf_one_inch_square", "emf", [] { return BuildEmf(); }, 96, 96},
        SizeCase{"emf_frame_off_the_origin", "emf", [] { return emfWithFrame(100, 200, 100 + 5080, 200 + 1270); },
                 192, 48},
        SizeCase{"emf_part_pixels_dropped", "emf", [] { return emfWithFrame(0, 0, 2539, 26); }, 95, 0},
        SizeCase{"emf_reversed_frame_is_empty", "emf", [] { return emfWithFrame(2540, 2540, 0, 0); }, 0, 0},
        SizeCase{"emf_frame_across_the_whole_range", "emf",
                 [] { return emfWithFrame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }, 1 << 20, 1 << 20},
        SizeCase{"emf_read_by_contents_as_wmf", "wmf", [] { return BuildEmf(); }, 96, 96},
        // 1000 units at 1440 to the inch.
        SizeCase{"wmf_twips", "wmf", [] { return BuildPlaceableWmf(); }, 66, 66},
        SizeCase{"wmf_reversed_box", "wmf", [] { return wmfWithBox(300, 200, 0, 0, 100); }, 288, 192},
        SizeCase{"wmf_negative_corner", "wmf", [] { return wmfWithBox(-50, -100, 50, 100, 96); }, 100, 200},
        SizeCase{"wmf_widest_box", "wmf", [] { return wmfWithBox(-32768, 0, 32767, 1, 1); }, 65535 * 96, 96},
        SizeCase{"wmf_no_units_per_inch_is_empty", "wmf", [] { return wmfWithBox(0, 0, 100, 100, 0); }, 0, 0},
        SizeCase{"wmf_read_by_contents_as_emf", "emf", [] { return BuildPlaceableWmf(); }, 66, 66}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(MetafileDefaultSize, ADefaultMetafileHasNoSize) {
    const TMetafile metafile;
    EXPECT_EQ(metafile.Width(), 0);
    EXPECT_EQ(metafile.Height(), 0);
}

}  // namespace
}  // namespace tessarine
