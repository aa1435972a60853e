// Each decoder on pictures written by its own library's encoder: the pixels of
// every layout, transparency over white, EXIF orientations, and the refusals of
// damaged, cut and oversized files.

#include "decode_test_support.h"

#include "codecs/codec_messages.h"
#include "codecs/gif_decoder.h"
#include "codecs/webp_decoder.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace tessarine {
namespace {

using namespace test_support;
using Encoder = std::function<std::vector<std::uint8_t>(const TestPicture&)>;

// Builds a PNG encoder for a case from the layout and interlace flag alone. The two further
// options are left empty; the key-colour case below fills the third and the gamma case fills the
// fourth.
Encoder png(PngLayout layout, bool interlaced = false) {
    return [=](const TestPicture& p) { return EncodePng(p, {layout, interlaced, std::nullopt, std::nullopt}); };
}

// Prints only red, green and blue, since every compared pixel has already been laid over white and
// its alpha no longer matters.
std::string describe(Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// Checks each colour channel on its own against the tolerance and ignores alpha. With a tolerance
// of 1, (128,10,5) is near (127,10,6), but (130,10,5) is not near (128,10,5).
bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// ---------------------------------------------------------------------------
// Lossless files: every pixel as the picture, laid over white.

struct LosslessCase {
    // The case name is also the test's name, through the naming lambda at the end of the
    // instantiation, so it may hold only letters, digits and underscores.
    const char* name;
    // The picture as drawn, before encoding. The expected pixels come from this, not from the
    // file.
    TestPicture picture;
    // Turns the picture into file bytes. Some cases change the picture before encoding, so the
    // file can differ from the expectation.
    Encoder encode;
    int tolerance = 0;   // 16-bit samples with alpha are laid over white before they are narrowed
};

// A parameterised fixture with no state of its own; each LosslessCase below becomes one test.
class LosslessDecoding : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessDecoding, GivesEveryPixelOverWhite) {
    const LosslessCase& c = GetParam();
    // The whole file is decoded in one call. Anything the decoder refuses throws here and fails
    // the case.
    const auto bitmap = DecodeBytes(c.encode(c.picture));
    // Every decoded picture must come out as 24-bit, whatever its stored layout: grey, palette,
    // 16-bit and alpha files alike.
    ASSERT_EQ(bitmap->PixelFormat(), pf24bit);
    ASSERT_EQ(bitmap->Width(), c.picture.width);
    ASSERT_EQ(bitmap->Height(), c.picture.height);
    // Compares every pixel rather than a sample, so a row put in the wrong place, as interlacing
    // could cause, is caught.
    for (int y = 0; y < c.picture.height; ++y)
        for (int x = 0; x < c.picture.width; ++x) {
            // Transparency is expected to be flattened onto white. A fully transparent pixel
            // therefore comes out white, whatever colour it stores.
            const Rgba want = OverWhite(c.picture.at(x, y));
            const Rgba got = PixelOf(*bitmap, x, y);
            // EXPECT rather than ASSERT, so one bad picture reports every wrong pixel with its
            // coordinates, the colour found and the colour wanted.
            EXPECT_TRUE(near(got, want, c.tolerance)) << "at " << x << "," << y << ": " << describe(got) << " not " << describe(want);
        }
}

// The colour the key-colour case marks as transparent. The PNG encoder is given it as its third
// option.
const Rgba kKey{10, 200, 30, 255};

// Each case pairs a picture with how it is written. The grey lists hold only values the layout's
// bit depth can store exactly: 0 and 255 at 1 bit, steps of 85 at 2 bits, steps of 17 at 4 bits.
// The noise case is 160 x 160 x 3 = 76,800 raw bytes, more than 65,536.
INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessDecoding,
    ::testing::Values(
        LosslessCase{"png_rgb8", Colorful(), png(PngLayout::Rgb8)},
        LosslessCase{"png_rgb8_interlaced", Colorful(11, 10), png(PngLayout::Rgb8, true)},
        LosslessCase{"png_rgb16", Colorful(), png(PngLayout::Rgb16)},
        LosslessCase{"png_grey8", Greys({0, 1, 127, 128, 254, 255}), png(PngLayout::Grey8)},
        LosslessCase{"png_grey16", Greys({0, 1, 127, 128, 254, 255}), png(PngLayout::Grey16)},
        LosslessCase{"png_grey1", Greys({0, 255}), png(PngLayout::Grey1)},
        LosslessCase{"png_grey2", Greys({0, 85, 170, 255}), png(PngLayout::Grey2)},
        LosslessCase{"png_grey4", Greys({0, 17, 119, 136, 238, 255}), png(PngLayout::Grey4)},
        LosslessCase{"png_grey4_interlaced", Greys({0, 17, 119, 136, 238, 255}, 9, 9), png(PngLayout::Grey4, true)},
        LosslessCase{"png_palette1", FewColors(2), png(PngLayout::Palette1)},
        LosslessCase{"png_palette4", FewColors(16), png(PngLayout::Palette4)},
        LosslessCase{"png_palette8", Colorful(), png(PngLayout::Palette8)},
        LosslessCase{"png_rgba8", Translucent(), png(PngLayout::Rgba8)},
        LosslessCase{"png_rgba8_interlaced", Translucent(false, 10, 9), png(PngLayout::Rgba8, true)},
        LosslessCase{"png_rgba16", Translucent(), png(PngLayout::Rgba16), 1},
        LosslessCase{"png_grey_alpha8", Translucent(true), png(PngLayout::GreyAlpha8)},
        LosslessCase{"png_grey_alpha16", Translucent(true), png(PngLayout::GreyAlpha16), 1},
        LosslessCase{"png_palette_with_alpha", Translucent(), png(PngLayout::Palette8)},
        // A file larger than one piece of the progressive reading, chunks and rows across the pieces.
        LosslessCase{"png_rgb8_noise_past_64_kib", Noise(160, 160), png(PngLayout::Rgb8)},
        LosslessCase{"png_bytes_after_the_end_chunk", Colorful(),
                     [](const TestPicture& p) {
                         // A plain encoding with default options; the trailing bytes are added
                         // afterwards.
                         std::vector<std::uint8_t> bytes = EncodePng(p);
                         // Appends 100 filler bytes after the end chunk. The decoder must stop at
                         // the end chunk and not treat them as damage.
                         bytes.insert(bytes.end(), 100, 0xAB);
                         return bytes;
                     }},
        LosslessCase{"png_rgba8_with_gamma",
                     Translucent(), [](const TestPicture& p) { return EncodePng(p, {PngLayout::Rgba8, false, std::nullopt, 0.45455}); }},
        // A tRNS key colour: pixels of exactly that colour are transparent.
        LosslessCase{"png_rgb8_key_colour",
                     MakePicture(5, 3, [](int x, int y) { return (x + y) % 2 ? Rgba{kKey.r, kKey.g, kKey.b, 0} : Rgba{50, 60, 70, 255}; }),
                     [](const TestPicture& p) {
                         // The file cannot store alpha in an RGB layout, so every transparent
                         // pixel is rewritten as the opaque key colour. Only the tRNS entry tells
                         // the decoder to make those pixels transparent again.
                         TestPicture opaque = p;
                         // Pixels with alpha 0 become kKey. All others are kept, and these are
                         // opaque (50,60,70), so the check against the original picture expects
                         // white exactly where the key sits.
                         for (Rgba& px : opaque.pixels) px = px.a == 0 ? kKey : px;
                         // The third option is the key colour written as tRNS; there is no gamma.
                         return EncodePng(opaque, {PngLayout::Rgb8, false, kKey, std::nullopt});
                     }},
        LosslessCase{"png_grey8_key_colour",
                     MakePicture(5, 3, [](int x, int) { return x % 2 ? Rgba{0, 0, 0, 0} : Rgba{90, 90, 90, 255}; }),
                     [](const TestPicture& p) {
                         // The same approach in grey: transparent pixels become opaque black, and
                         // black is the key.
                         TestPicture opaque = p;
                         for (Rgba& px : opaque.pixels) px = px.a == 0 ? Rgba{0, 0, 0, 255} : px;
                         // The key is given as an RGBA colour even for a grey layout. Its grey
                         // level of 0 matches the black pixels written just above.
                         return EncodePng(opaque, {PngLayout::Grey8, false, Rgba{0, 0, 0, 255}, std::nullopt});
                     }},
        LosslessCase{"gif", Colorful(), [](const TestPicture& p) { return EncodeGif(p); }},
        LosslessCase{"gif_interlaced", Colorful(9, 19), [](const TestPicture& p) { return EncodeGif(p, {.interlaced = true}); }},
        LosslessCase{"gif_local_colour_map", FewColors(5), [](const TestPicture& p) { return EncodeGif(p, {.localColorMap = true}); }},
        LosslessCase{"gif_transparent",
                     MakePicture(6, 4, [](int x, int y) { return (x * y) % 3 ? Rgba{0, 0, 0, 0} : Rgba{20, 40, 60, 255}; }),
                     [](const TestPicture& p) { return EncodeGif(p); }},
        // The transparent pixel first, so that it takes the colour map's entry 0.
        LosslessCase{"gif_transparent_index_0",
                     MakePicture(3, 2, [](int x, int y) { return x == 0 && y == 0 ? Rgba{0, 0, 0, 0} : Rgba{20, 40, 60, 255}; }),
                     [](const TestPicture& p) { return EncodeGif(p); }},
        LosslessCase{"webp_lossless", Colorful(), [](const TestPicture& p) { return EncodeWebP(p, true, false); }},
        LosslessCase{"webp_lossless_alpha", Translucent(), [](const TestPicture& p) { return EncodeWebP(p, true, true); }},
        // Noise that compresses little: rows come over many decoding steps, and the
        // decoder's output pages of rows already handed on are given back meanwhile.
        LosslessCase{"webp_lossless_alpha_many_steps",
                     MakePicture(300, 200, [](int x, int y) {
                         // Mixes x and y into a 32-bit hash whose bit ranges fill all four
                         // channels. Alpha varies too, so the file compresses poorly and needs
                         // many decoding steps.
                         const auto h = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
                         return Rgba{std::uint8_t(h >> 3), std::uint8_t(h >> 11), std::uint8_t(h >> 19), std::uint8_t(h >> 25)};
                     }),
                     [](const TestPicture& p) { return EncodeWebP(p, true, true); }},
        LosslessCase{"webp_lossless_many_steps",
                     MakePicture(300, 200, [](int x, int y) {
                         // Same idea without alpha. Alpha is fixed at 255 because the file is
                         // encoded without it.
                         const auto h = static_cast<std::uint32_t>(x * 2246822519u ^ y * 3266489917u);
                         return Rgba{std::uint8_t(h >> 5), std::uint8_t(h >> 13), std::uint8_t(h >> 21), 255};
                     }),
                     [](const TestPicture& p) { return EncodeWebP(p, true, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A first frame smaller than the screen sits at its offset on white; later frames are not shown.
TEST(GifFrames, FirstFrameAtItsOffsetOnWhite) {
    // The first frame is 5 x 3, drawn from four colours.
    const TestPicture frame = FewColors(4, 5, 3);
    // A second frame covering the whole 12 x 9 screen in black. If any later frame were composed,
    // pixels outside the first frame would turn black instead of white.
    const TestPicture second = MakePicture(12, 9, [](int, int) { return Rgba{0, 0, 0, 255}; });
    // The first frame is placed at (2,1) on a 12 x 9 logical screen. It covers columns 2 to 6 and
    // rows 1 to 3.
    const auto bitmap = DecodeBytes(EncodeGif(frame, {.left = 2, .top = 1, .screenWidth = 12, .screenHeight = 9, .secondFrame = second}));
    ASSERT_EQ(bitmap->Width(), 12);
    ASSERT_EQ(bitmap->Height(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            // The frame's area as a half-open range: for example, (6,3) is inside and (7,3) is
            // outside. Inside, the pixel maps back to frame coordinates (4,2).
            const bool inFrame = x >= 2 && x < 7 && y >= 1 && y < 4;
            const Rgba want = inFrame ? frame.at(x - 2, y - 1) : Rgba{255, 255, 255, 255};
            EXPECT_EQ(PixelOf(*bitmap, x, y), want) << x << "," << y;
        }
}

// A screen too small for the first frame grows to hold it.
TEST(GifFrames, ScreenGrowsToHoldTheFirstFrame) {
    // A 5 x 3 frame at left offset 1 on a 2 x 2 screen. It needs 1 + 5 = 6 columns and 3 rows.
    const TestPicture frame = FewColors(4, 5, 3);
    const auto bitmap = DecodeBytes(EncodeGif(frame, {.left = 1, .screenWidth = 2, .screenHeight = 2}));
    // The result takes the larger extent in each direction: width max(2, 1 + 5) = 6 and height
    // max(2, 0 + 3) = 3.
    ASSERT_EQ(bitmap->Width(), 6);
    ASSERT_EQ(bitmap->Height(), 3);
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), (Rgba{255, 255, 255, 255}));
    // Column 0 lies left of the frame's offset and is white. The last column, 5, holds the frame's
    // column 4.
    EXPECT_EQ(PixelOf(*bitmap, 5, 2), frame.at(4, 2));
}

// ---------------------------------------------------------------------------
// Lossy files: the centre of each flat block keeps its colour closely.

struct LossyCase {
    // Doubles as the test name.
    const char* name;
    // Passed to Blocks to draw grey blocks, and to BlockColor to compute the same expected
    // colours.
    bool grey;
    // When set, each block gets one of four alpha levels and the encoder writes alpha.
    bool translucent;
    Encoder encode;
    // The largest difference per channel allowed at a block's centre. It is set per format by how
    // lossy that format is.
    int tolerance;
};

// Fixture for the lossy formats. Only block centres are checked, not every pixel.
class LossyDecoding : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyDecoding, KeepsTheBlockColors) {
    const LossyCase& c = GetParam();
    constexpr int kAcross = 4, kDown = 3, kBlock = 16;
    // A 4 x 3 grid of 16-pixel blocks, 64 x 48 pixels in all. Flat blocks keep compression error
    // small away from the block edges.
    const auto bitmap = DecodeBytes(c.encode(Blocks(kAcross, kDown, kBlock, c.grey, c.translucent)));
    ASSERT_EQ(bitmap->PixelFormat(), pf24bit);
    ASSERT_EQ(bitmap->Width(), kAcross * kBlock);
    ASSERT_EQ(bitmap->Height(), kDown * kBlock);
    for (int by = 0; by < kDown; ++by)
        for (int bx = 0; bx < kAcross; ++bx) {
            // Repeats the alpha the picture uses for each block: 255, 195, 135 and 75 as (bx + by)
            // % 4 goes 0 to 3. Block (1,2), for example, gets 255 - 60 * 3 = 75.
            const std::uint8_t alpha = c.translucent ? static_cast<std::uint8_t>(255 - 60 * ((bx + by) % 4)) : 255;
            const Rgba want = OverWhite(BlockColor(bx, by, c.grey, alpha));
            // Samples only the centre of each block, at offset 8 of 16. Blurring and ringing at
            // block edges from lossy coding and chroma subsampling do not count.
            const Rgba got = PixelOf(*bitmap, bx * kBlock + kBlock / 2, by * kBlock + kBlock / 2);
            EXPECT_TRUE(near(got, want, c.tolerance)) << "block " << bx << "," << by << ": " << describe(got) << " not " << describe(want);
        }
}

// Binds JPEG options to an encoder, so each lossy case can name its options inline.
Encoder jpeg(JpegOptions options) {
    return [=](const TestPicture& p) { return EncodeJpeg(p, options); };
}

// Tolerances widen with the loss: subsampled JPEG allows 6, YCCK 4, and lossy WebP 8. Both grey
// cases allow 2.
INSTANTIATE_TEST_SUITE_P(
    Formats, LossyDecoding,
    ::testing::Values(
        LossyCase{"jpeg_baseline", false, false, jpeg({}), 3},
        LossyCase{"jpeg_subsampled", false, false, jpeg({.quality = 95, .subsampled = true}), 6},
        LossyCase{"jpeg_progressive", false, false, jpeg({.progressive = true}), 3},
        LossyCase{"jpeg_grey", true, false, jpeg({.color = JpegColor::Grey}), 2},
        LossyCase{"jpeg_grey_progressive", true, false, jpeg({.progressive = true, .color = JpegColor::Grey}), 2},
        LossyCase{"jpeg_cmyk", false, false, jpeg({.color = JpegColor::Cmyk}), 3},
        LossyCase{"jpeg_ycck", false, false, jpeg({.color = JpegColor::Ycck}), 4},
        LossyCase{"webp_lossy", false, false, [](const TestPicture& p) { return EncodeWebP(p, false, false); }, 8},
        LossyCase{"webp_lossy_alpha", false, true, [](const TestPicture& p) { return EncodeWebP(p, false, true); }, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// EXIF orientation: a 3 x 2 grid of flat blocks comes out as the tag says it is shown.

struct OrientationCase {
    // An EXIF orientation tag value. Values 1 to 8 are defined; larger values are tested
    // separately.
    int orientation;
    // Writes the EXIF block big-endian instead of little-endian, so both byte orders of the tag
    // are read.
    bool bigEndian;
    // Encodes progressively, so the turning is checked on multi-scan files as well.
    bool progressive;
};

class ExifOrientations : public ::testing::TestWithParam<OrientationCase> {};

// Each block centre is looked up where the orientation puts it in the shown picture, and must keep
// its stored colour.
TEST_P(ExifOrientations, TurnThePictureUpright) {
    const OrientationCase& c = GetParam();
    constexpr int kAcross = 3, kDown = 2, kBlock = 8;
    constexpr int w = kAcross * kBlock, h = kDown * kBlock;
    // Encodes a 24 x 16 picture and records only the orientation tag. The stored pixels are never
    // turned.
    const auto bitmap = DecodeBytes(EncodeJpeg(Blocks(kAcross, kDown, kBlock),
                                               {.progressive = c.progressive, .orientation = c.orientation, .bigEndianExif = c.bigEndian}));
    // Orientations 5 to 8 swap the axes, so the shown picture is 16 wide and 24 high.
    const bool turned = c.orientation >= 5;
    ASSERT_EQ(bitmap->Width(), turned ? h : w);
    ASSERT_EQ(bitmap->Height(), turned ? w : h);
    for (int by = 0; by < kDown; ++by)
        for (int bx = 0; bx < kAcross; ++bx) {
            // The stored block's centre pixel and where the orientation shows it.
            const int x = bx * kBlock + kBlock / 2, y = by * kBlock + kBlock / 2;
            // Orientations 1 and out-of-range values leave a pixel where it is stored.
            int sx = x, sy = y;
            switch (c.orientation) {
            // Mirrors left to right: with w = 24, centre x = 4 goes to 19.
            case 2: sx = w - 1 - x; break;
            // Turns the picture half a turn: (4,4) goes to (19,11).
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            // Transposes, so x and y swap: (12,4) is shown at (4,12).
            case 5: sx = y; sy = x; break;
            // A quarter turn clockwise. The stored row y becomes column h - 1 - y: (4,4) goes to
            // (11,4) with h = 16.
            case 6: sx = h - 1 - y; sy = x; break;
            // Transposes across the other diagonal: (4,4) goes to (11,19).
            case 7: sx = h - 1 - y; sy = w - 1 - x; break;
            // A quarter turn counter-clockwise: (4,4) goes to (4,19).
            case 8: sx = y; sy = w - 1 - x; break;
            default: break;
            }
            const Rgba got = PixelOf(*bitmap, sx, sy);
            EXPECT_TRUE(near(got, BlockColor(bx, by, false), 3)) << "block " << bx << "," << by << " shown at " << sx << "," << sy;
        }
}

// Two cases per orientation, 16 in all. The first is little-endian baseline.
std::vector<OrientationCase> orientationCases() {
    std::vector<OrientationCase> cases;
    for (int o = 1; o <= 8; ++o) {
        cases.push_back({o, false, false});
        // The big-endian case is also progressive for even orientations only. That mixes the byte
        // orders with both encodings without doubling the count again.
        cases.push_back({o, true, o % 2 == 0});
    }
    return cases;
}

// The name spells out all three fields, for example orientation_6_big_endian_progressive, so every
// case has a distinct name.
INSTANTIATE_TEST_SUITE_P(AllEight, ExifOrientations, ::testing::ValuesIn(orientationCases()), [](const auto& info) {
    return "orientation_" + std::to_string(info.param.orientation) + (info.param.bigEndian ? "_big_endian" : "_little_endian") +
           (info.param.progressive ? "_progressive" : "");
});

// Tag value 9 lies outside 1 to 8. The picture stays 24 wide, and block (0,0) stays at its stored
// centre (4,4).
TEST(ExifOrientation, AnOutOfRangeTagLeavesThePictureAsStored) {
    const auto bitmap = DecodeBytes(EncodeJpeg(Blocks(3, 2, 8), {.orientation = 9}));
    EXPECT_EQ(bitmap->Width(), 24);
    EXPECT_TRUE(near(PixelOf(*bitmap, 4, 4), BlockColor(0, 0, false), 3));
}

// ---------------------------------------------------------------------------
// Refusals: a damaged or cut file is never shown half-decoded.

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    // The vector is taken by value, so the caller's bytes stay whole. Resizing to a smaller size
    // drops the tail.
    bytes.resize(size);
    return bytes;
}
// Keeps size / 2 bytes. The cut is meant to land inside the pixel data of files whose headers are
// small compared with their pixels.
std::vector<std::uint8_t> half(std::vector<std::uint8_t> bytes) { return cut(bytes, bytes.size() / 2); }

std::vector<std::uint8_t> withFlippedByte(std::vector<std::uint8_t> bytes, std::size_t at) {
    // XOR with a nonzero mask always changes the byte, so the file's checksum no longer matches.
    bytes[at] ^= 0x55;
    return bytes;
}

// The first half of the file, then an end-of-image marker where data should be.
std::vector<std::uint8_t> jpegWithEarlyEnd(std::vector<std::uint8_t> bytes) {
    // Keeps the first half of the file.
    bytes.resize(bytes.size() / 2);
    // FF D9 is the JPEG end-of-image marker, placed where entropy-coded data should continue.
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

// One damaged file and the message its decoder must throw.
struct RefusalCase {
    const char* name;
    // The bytes are built lazily inside the test, not when the case list is built at start-up.
    std::function<std::vector<std::uint8_t>()> bytes;
    // Compared by value with the thrown error's message. Each format has its own "not valid" text.
    std::string_view message;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, ThrowTheFormatsMessage) {
    const RefusalCase& c = GetParam();
    try {
        // Any exception other than Error escapes the try and fails the test as unexpected.
        DecodeBytes(c.bytes());
        // Reached only if decoding returned, which means the damaged file was accepted.
        FAIL() << "decoded";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), c.message);
    }
}

// A 64 x 64 noise picture. It compresses poorly, so half of its file lies well into the pixel
// data.
const TestPicture kNoise = Noise(64, 64);
using codecs::codec_messages::kGifNotValid;
using codecs::codec_messages::kJpegNotValid;
using codecs::codec_messages::kPngNotValid;
using codecs::codec_messages::kWebPNotValid;

// Each refusal damages the file a different way. Cutting 12 bytes removes the PNG end chunk, which
// is exactly 12 bytes: length, type and checksum with no data. Offset 29 is the first checksum
// byte of the header chunk, after the 8-byte signature and the header chunk's 4-byte length,
// 4-byte type and 13 data bytes. A 12-byte WebP holds only the RIFF header.
INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, Refusals,
    ::testing::Values(
        RefusalCase{"png_cut_in_pixels", [] { return half(EncodePng(kNoise)); }, kPngNotValid},
        RefusalCase{"png_interlaced_cut_in_pixels", [] { return half(EncodePng(kNoise, {.layout = PngLayout::Rgb8, .interlaced = true})); }, kPngNotValid},
        RefusalCase{"png_cut_before_end_chunk", [] { auto b = EncodePng(kNoise); return cut(b, b.size() - 12); }, kPngNotValid},
        RefusalCase{"png_signature_only", [] { return cut(EncodePng(kNoise), 8); }, kPngNotValid},
        RefusalCase{"png_header_checksum_wrong", [] { return withFlippedByte(EncodePng(kNoise), 29); }, kPngNotValid},
        RefusalCase{"png_pixel_data_damaged", [] { auto b = EncodePng(kNoise); return withFlippedByte(b, b.size() / 2); }, kPngNotValid},
        // Whole chunks, checksums right, but the compressed rows end a row short of the header's height.
        RefusalCase{"png_rows_end_before_the_height", [] { auto b = EncodePng(kNoise); ClaimSize(b, 64, 65); return b; }, kPngNotValid},
        RefusalCase{"png_grey_rows_end_before_the_height",
                    [] { auto b = EncodePng(Greys({0, 255}, 4, 4), {.layout = PngLayout::Grey8}); ClaimSize(b, 4, 5); return b; },
                    kPngNotValid},
        RefusalCase{"jpeg_cut_in_pixels", [] { return half(EncodeJpeg(kNoise, {.quality = 90})); }, kJpegNotValid},
        RefusalCase{"jpeg_progressive_cut", [] { return half(EncodeJpeg(kNoise, {.quality = 90, .progressive = true})); }, kJpegNotValid},
        RefusalCase{"jpeg_grey_cut", [] { return half(EncodeJpeg(kNoise, {.quality = 90, .color = JpegColor::Grey})); }, kJpegNotValid},
        RefusalCase{"jpeg_cmyk_cut", [] { return half(EncodeJpeg(kNoise, {.quality = 90, .color = JpegColor::Cmyk})); }, kJpegNotValid},
        RefusalCase{"jpeg_end_marker_in_pixels", [] { return jpegWithEarlyEnd(EncodeJpeg(kNoise, {.quality = 90})); }, kJpegNotValid},
        RefusalCase{"jpeg_start_marker_only", [] { return std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}; }, kJpegNotValid},
        RefusalCase{"jpeg_cut_in_headers", [] { return cut(EncodeJpeg(kNoise), 100); }, kJpegNotValid},
        RefusalCase{"gif_cut_in_pixels", [] { return half(EncodeGif(Noise(64, 3))); }, kGifNotValid},
        RefusalCase{"gif_interlaced_cut", [] { return half(EncodeGif(FewColors(16, 30, 40), {.interlaced = true})); }, kGifNotValid},
        RefusalCase{"gif_header_only", [] { return cut(EncodeGif(Colorful()), 6); }, kGifNotValid},
        RefusalCase{"gif_without_a_picture",
                    [] {   // header, a 2 x 2 screen without colour map, the trailer
                        // GIF89a, width 2 and height 2 little-endian, a zero flags byte (so no
                        // global colour map), zero background and aspect bytes, then the 0x3B
                        // trailer with no image descriptor.
                        return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B};
                    },
                    kGifNotValid},
        RefusalCase{"webp_lossy_cut", [] { return half(EncodeWebP(kNoise, false, false)); }, kWebPNotValid},
        RefusalCase{"webp_lossless_cut", [] { return half(EncodeWebP(kNoise, true, false)); }, kWebPNotValid},
        RefusalCase{"webp_alpha_cut", [] { return half(EncodeWebP(Translucent(false, 64, 64), false, true)); }, kWebPNotValid},
        RefusalCase{"webp_riff_header_only", [] { return cut(EncodeWebP(kNoise, true, false), 12); }, kWebPNotValid}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A lossless WebP so small that one decoding step would finish more rows than
// the band budget holds is decoded in cropped bands: every row once, the same
// rows as the decoder fed the file as it is read, with or without alpha, into
// the target's storage or through the decoder's own row.

class CountedRows final : public RowTarget {
public:
    // Wraps a BitmapRows that builds the real bitmap and records how often each row is put.
    explicit CountedRows(bool offerStorage) : offerStorage_(offerStorage) {}
    // Passes bitmap ownership straight to the wrapped rows.
    void TakeBitmap(std::unique_ptr<TBitmap> bitmap) override { inner_.TakeBitmap(std::move(bitmap)); }
    // Resets the counts to one zero per row. Each decode therefore starts counting afresh, and a
    // row put twice shows as 2.
    void BeginRows(std::int32_t width, std::int32_t height) override {
        inner_.BeginRows(width, height);
        timesPut.assign(static_cast<std::size_t>(height), 0);
    }
    // When storage is not offered, it returns nullptr, which makes the decoder write through its
    // own row buffer and call PutRow instead.
    std::uint8_t* RowStorage(std::int32_t y) noexcept override { return offerStorage_ ? inner_.RowStorage(y) : nullptr; }
    void PutRow(std::int32_t y, const std::uint8_t* bgr) noexcept override {
        // Uses at(), so a row index outside the height begun in BeginRows is checked rather than
        // written past the vector.
        ++timesPut.at(static_cast<std::size_t>(y));
        inner_.PutRow(y, bgr);
    }
    // Hands over the finished bitmap from the wrapped rows.
    std::unique_ptr<TBitmap> Take() { return inner_.Take(); }

    // One count per row, set up in BeginRows. A correct decode leaves every entry at 1.
    std::vector<int> timesPut;

private:
    // Whether RowStorage offers the wrapped rows' storage.
    bool offerStorage_;
    BitmapRows inner_;
};

using codecs::WebPBands;
// A budget of SIZE_MAX bytes can never be exceeded, so WebPBandRows gives 0 and the file is
// decoded as it is read. The second field matches the eight-band default used elsewhere.
constexpr WebPBands kAsRead{SIZE_MAX, 8};

// Decodes WebP directly rather than through DecodeBytes, so the band settings and the counting
// target can be supplied. The third argument is left default-built.
std::unique_ptr<TBitmap> decodeWebP(const std::vector<std::uint8_t>& bytes, const WebPBands& bands, CountedRows& rows) {
    // The source and reader live only for this call; the bitmap is taken out before they go.
    MemorySource source(bytes);
    ByteReader reader(source);
    codecs::DecodeWebP(reader, rows, {}, bands);
    return rows.Take();
}

// Noise with every opacity: a lossless file of several decoding steps.
TestPicture translucentNoise(int width, int height) {
    TestPicture p = Noise(width, height);
    // Alpha is (i * 97) >> 3 kept to its low 8 bits, so it cycles through many levels: pixel 1
    // gets 12, pixel 3 gets 36, and pixel 22 gets 2134 >> 3 = 266, which wraps to 10.
    for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i].a = static_cast<std::uint8_t>(i * 97 >> 3);
    return p;
}

// One banded decode, with the band height WebPBandRows must report for it.
struct WebPBandCase {
    const char* name;
    TestPicture picture;
    // Whether the file is encoded with alpha. Without alpha, the picture's alpha is ignored when
    // checking.
    bool alpha;
    // The byte budget first, then the most bands, as the cases below use them.
    WebPBands bands;
    std::int32_t bandRows;   // 0: decoded as it is read
    // Passed to CountedRows, to choose between writing into the bitmap's own rows and handing rows
    // through PutRow.
    bool offerStorage = false;
};

class WebPBandDecoding : public ::testing::TestWithParam<WebPBandCase> {};

// The banded decode is checked three ways: against the predicted band height, against a decode of
// the same file as read, and against the picture itself.
TEST_P(WebPBandDecoding, GivesTheRowsOfTheFileAsRead) {
    const WebPBandCase& c = GetParam();
    const auto bytes = EncodeWebP(c.picture, true, c.alpha);
    // Checks the predicted band height before decoding, then that the same file under kAsRead gets
    // 0.
    ASSERT_EQ(codecs::WebPBandRows(bytes, c.bands), c.bandRows);
    ASSERT_EQ(codecs::WebPBandRows(bytes, kAsRead), 0);
    CountedRows banded(c.offerStorage);
    // Decodes the same bytes twice, once in bands and once as read, into separate targets of the
    // same storage mode.
    const auto got = decodeWebP(bytes, c.bands, banded);
    CountedRows asRead(c.offerStorage);
    const auto want = decodeWebP(bytes, kAsRead, asRead);
    // Every row must be put exactly once. A row skipped between bands, or repeated by overlapping
    // bands, fails here.
    EXPECT_EQ(banded.timesPut, std::vector<int>(static_cast<std::size_t>(c.picture.height), 1));
    ASSERT_EQ(got->Width(), c.picture.width);
    ASSERT_EQ(got->Height(), c.picture.height);
    for (int y = 0; y < c.picture.height; ++y) {
        // The banded bitmap must match the as-read bitmap byte for byte, 3 bytes per pixel across
        // the width.
        ASSERT_EQ(0, std::memcmp(got->ScanLine(y), want->ScanLine(y), 3 * static_cast<std::size_t>(c.picture.width))) << "row " << y;
        for (int x = 0; x < c.picture.width; ++x) {
            // A file written without alpha stores no transparency, so the expected pixel is the
            // colour made opaque before laying it over white.
            const Rgba expected = OverWhite(c.alpha ? c.picture.at(x, y) : Rgba{c.picture.at(x, y).r, c.picture.at(x, y).g, c.picture.at(x, y).b, 255});
            const Rgba pixel = PixelOf(*got, x, y);
            // Tolerance 0 because the files are lossless.
            ASSERT_TRUE(near(pixel, expected, 0)) << "at " << x << "," << y << ": " << describe(pixel) << " not " << describe(expected);
        }
    }
}

// Strides: 3 bytes a pixel, 4 with alpha. Budgets below a row give rows of one
// unless the most bands ask for more.
INSTANTIATE_TEST_SUITE_P(
    Lossless, WebPBandDecoding,
    ::testing::Values(
        WebPBandCase{"one_band", Colorful(9, 7), false, {1, 1}, 7},
        WebPBandCase{"one_band_alpha", Translucent(false, 9, 7), true, {1, 1}, 7, true},
        WebPBandCase{"rows_of_one", Colorful(5, 6), false, {1, 100}, 1},
        WebPBandCase{"rows_of_one_alpha_into_storage", Translucent(false, 5, 6), true, {1, 100}, 1, true},
        WebPBandCase{"rows_of_one_alpha", Translucent(false, 5, 6), true, {1, 100}, 1},
        // 5, 5, 5, 5 and a last band of 3.
        WebPBandCase{"odd_bands_last_shorter", Colorful(11, 23), false, {5 * 33, 100}, 5},
        WebPBandCase{"odd_bands_last_shorter_into_storage", Colorful(11, 23), false, {5 * 33 + 32, 100}, 5, true},
        WebPBandCase{"odd_bands_last_shorter_alpha", Translucent(false, 11, 23), true, {5 * 44 + 43, 100}, 5},
        // Seven bands: six of 6 rows and one of 5.
        WebPBandCase{"at_most_eight_bands", Colorful(7, 41), false, {1, 8}, 6},
        WebPBandCase{"at_most_eight_bands_alpha", Translucent(false, 7, 41), true, {1, 8}, 6, true},
        WebPBandCase{"a_band_below_one_is_one", Colorful(7, 9), false, {1, 0}, 9},
        // The whole output within the budget: decoded as read; one byte less: bands of the budget's rows.
        WebPBandCase{"output_within_the_budget", Colorful(7, 5), false, {7 * 5 * 3, 8}, 0},
        WebPBandCase{"output_a_byte_over_the_budget", Colorful(7, 5), false, {7 * 5 * 3 - 1, 8}, 4},
        WebPBandCase{"alpha_output_within_the_budget", Translucent(false, 7, 5), true, {7 * 5 * 4, 8}, 0},
        WebPBandCase{"alpha_output_a_byte_over_the_budget", Translucent(false, 7, 5), true, {7 * 5 * 4 - 1, 8}, 4},
        // A file of several 16 KiB steps finishes about a step's share of its rows a step (here 14 of 200).
        WebPBandCase{"file_of_several_steps", translucentNoise(300, 200), true, {40 * 1200, 8}, 0},
        WebPBandCase{"file_of_several_steps_in_bands", translucentNoise(300, 200), true, {10 * 1200, 8}, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// Lossy files are never banded. Even a 1-byte budget with eight bands gives 0, both with and
// without alpha.
TEST(WebPBandRows, LossyFilesAreDecodedAsRead) {
    EXPECT_EQ(codecs::WebPBandRows(EncodeWebP(Colorful(16, 16), false, false), {1, 8}), 0);
    EXPECT_EQ(codecs::WebPBandRows(EncodeWebP(Translucent(false, 16, 16), false, true), {1, 8}), 0);
}

// A file that fails after some bands were handed on is refused all the same;
// so is a cut file, whose container claims more than it holds.
std::vector<std::uint8_t> cutWithContainerToMatch(std::vector<std::uint8_t> bytes, std::size_t size) {
    // Truncates the file, then rewrites its size fields so the container agrees with the shorter
    // length. The cut is then found only when the pixel data runs out.
    bytes.resize(size);
    // Writes a 32-bit value little-endian over four bytes starting at the given offset.
    const auto put32 = [&](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // The RIFF size counts everything after its first 8 bytes, the tag and the size itself: a
    // 1000-byte file gets 992.
    put32(4, size - 8);    // RIFF: what follows its size
    // The chunk's size field sits at offset 16, and its data starts after 12 bytes of RIFF header
    // plus 8 of chunk header: 1000 bytes give 980. This assumes the lossless chunk is the first
    // chunk after the WEBP tag.
    put32(16, size - 20);  // the lossless chunk's data
    return bytes;
}

// A WebP file that must be refused, with the band settings to decode it under.
struct WebPBandRefusal {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    WebPBands bands;
    // When true, the test also requires that at least one row was put before the failure, so a
    // refusal after bands were handed on is covered.
    bool someRowsFirst;
};

class WebPBandRefusals : public ::testing::TestWithParam<WebPBandRefusal> {};

TEST_P(WebPBandRefusals, SayTheFileIsNotValid) {
    const WebPBandRefusal& c = GetParam();
    const auto bytes = c.bytes();
    // No storage is offered, so every row passes through PutRow and is counted.
    CountedRows rows(false);
    try {
        decodeWebP(bytes, c.bands, rows);
        FAIL() << "decoded";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), kWebPNotValid);
    }
    // Counts rows put exactly once, and only after the exception has been caught, so rows handed
    // on before the failure still show.
    const auto put = std::count(rows.timesPut.begin(), rows.timesPut.end(), 1);
    // Cases with this flag unset do not check the count, since a cut container may be refused
    // before any row.
    if (c.someRowsFirst) {
        EXPECT_GT(put, 0);
    }
}

// Half-cut files keep container sizes that claim more than they hold. The 3/5 cuts have matching
// containers, so in bands the first rows are handed on before the data ends. The same file read as
// it is read is still refused.
INSTANTIATE_TEST_SUITE_P(
    Lossless, WebPBandRefusals,
    ::testing::Values(
        WebPBandRefusal{"cut_in_bands", [] { return half(EncodeWebP(kNoise, true, false)); }, {1, 64}, false},
        WebPBandRefusal{"cut_alpha_in_bands", [] { return half(EncodeWebP(translucentNoise(64, 64), true, true)); }, {1, 64}, false},
        WebPBandRefusal{"ends_early_in_bands",
                        [] { const auto b = EncodeWebP(kNoise, true, false); return cutWithContainerToMatch(b, b.size() * 3 / 5); },
                        {1, 64}, true},
        WebPBandRefusal{"ends_early_as_read",
                        [] { const auto b = EncodeWebP(kNoise, true, false); return cutWithContainerToMatch(b, b.size() * 3 / 5); },
                        kAsRead, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every code giflib's decoder can report, as our failure: only memory it could
// not get is no fault of the file (the converter then says "Out of memory.").
// giflib allocates only small structures, so no file makes it run out.
struct GifErrorCase {
    // Doubles as the test name.
    const char* name;
    // An error code passed straight to ThrowGifError.
    int code;
    // Whether the code must come out as std::bad_alloc rather than as the format's Error.
    bool outOfMemory;
};

class GifErrors : public ::testing::TestWithParam<GifErrorCase> {};

// ThrowGifError must always throw. Only its exception type and message are checked.
TEST_P(GifErrors, MemoryIsNotTheFilesFault) {
    const GifErrorCase& c = GetParam();
    try {
        // Called outside any decode, so the mapping of every code is tested without crafting a
        // file for each.
        codecs::ThrowGifError(c.code);
    } catch (const std::bad_alloc&) {
        EXPECT_TRUE(c.outOfMemory);
        return;
    } catch (const Error& e) {
        EXPECT_FALSE(c.outOfMemory);
        EXPECT_EQ(e.message(), kGifNotValid);
        return;
    }
    // Reached only if neither catch returned, meaning ThrowGifError returned normally.
    FAIL() << "nothing thrown";
}

// Code 0 and every D_GIF_ERR code give kGifNotValid, except D_GIF_ERR_NOT_ENOUGH_MEM, which gives
// bad_alloc.
INSTANTIATE_TEST_SUITE_P(
    EveryDecoderCode, GifErrors,
    ::testing::Values(GifErrorCase{"none_recorded", 0, false},
                      GifErrorCase{"open_failed", D_GIF_ERR_OPEN_FAILED, false},
                      GifErrorCase{"read_failed", D_GIF_ERR_READ_FAILED, false},
                      GifErrorCase{"not_gif_file", D_GIF_ERR_NOT_GIF_FILE, false},
                      GifErrorCase{"no_screen_descriptor", D_GIF_ERR_NO_SCRN_DSCR, false},
                      GifErrorCase{"no_image_descriptor", D_GIF_ERR_NO_IMAG_DSCR, false},
                      GifErrorCase{"no_colour_map", D_GIF_ERR_NO_COLOR_MAP, false},
                      GifErrorCase{"wrong_record", D_GIF_ERR_WRONG_RECORD, false},
                      GifErrorCase{"data_too_big", D_GIF_ERR_DATA_TOO_BIG, false},
                      GifErrorCase{"not_enough_memory", D_GIF_ERR_NOT_ENOUGH_MEM, true},
                      GifErrorCase{"close_failed", D_GIF_ERR_CLOSE_FAILED, false},
                      GifErrorCase{"not_readable", D_GIF_ERR_NOT_READABLE, false},
                      GifErrorCase{"image_defect", D_GIF_ERR_IMAGE_DEFECT, false},
                      GifErrorCase{"eof_too_soon", D_GIF_ERR_EOF_TOO_SOON, false},
                      // The encoder's memory code is never the decoder's.
                      GifErrorCase{"encoder_not_enough_memory", E_GIF_ERR_NOT_ENOUGH_MEM, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// 16-bit samples narrowed to 8 bits by rounding (v / 257), not by dropping the
// low byte: 0x00FF is 1, 0xFF00 is 254.

struct Sample16Case {
    // Doubles as the test name.
    const char* name;
    // The value every 16-bit sample of the file is set to.
    std::uint16_t stored;
    // The 8-bit value expected after rounding v / 257. For example, 0x8080 = 32896 and 32896 / 257
    // = 128 exactly, while 0x0080 = 128 and 128 / 257 ≈ 0.498 rounds to 0.
    std::uint8_t read;
};

class Png16BitSamples : public ::testing::TestWithParam<Sample16Case> {};

TEST_P(Png16BitSamples, AreRoundedTo8Bits) {
    const Sample16Case& c = GetParam();
    // Tries the same sample in a grey and a colour layout, so both 16-bit paths round alike.
    for (const PngLayout layout : {PngLayout::Grey16, PngLayout::Rgb16}) {
        PngOptions options;
        options.layout = layout;
        // Every sample of the file is replaced by the stored value, whatever the colours the 1 x 1
        // picture gives.
        options.every16BitSample = c.stored;
        const auto bitmap = DecodeBytes(EncodePng(Colorful(1, 1), options));
        const Rgba got = PixelOf(*bitmap, 0, 0);
        // All three channels must read the same value, whether it came from one grey sample or
        // three colour samples, and the pixel must be opaque.
        EXPECT_EQ(got, (Rgba{c.read, c.read, c.read, 255})) << describe(got);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Png16BitSamples,
    ::testing::Values(Sample16Case{"zero", 0x0000, 0}, Sample16Case{"low_byte_only", 0x00FF, 1},
                      Sample16Case{"high_byte_only", 0xFF00, 254}, Sample16Case{"middle", 0x8080, 128},
                      Sample16Case{"below_one_half_step", 0x0080, 0}, Sample16Case{"full", 0xFFFF, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Sizes beyond the limits are refused from the header, with the engine's message.

std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height);

// A file whose claimed size exceeds the limits, and the limits to read it under.
struct LimitCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    // Empty braces give default limits, so only the decoder's own ceiling applies.
    ReadLimits limits;
};

class SizeLimits : public ::testing::TestWithParam<LimitCase> {};

// Every format must give the same bitmap message, not its own "not valid" text.
TEST_P(SizeLimits, RefuseTheHeader) {
    const LimitCase& c = GetParam();
    try {
        // The limits are passed with the bytes. The 40 x 40 files are otherwise valid, so only the
        // size can refuse them.
        DecodeBytes(c.bytes(), c.limits);
        FAIL() << "decoded";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kBitmapImageNotValid);
    }
}

// 1600 pixels against a limit of 1024 (and the same picture in 1 MiB of storage).
constexpr ReadLimits kSmall{1024, 1 << 20};
// 40 x 40 = 1600 pixels, over the 1024 of kSmall.
const TestPicture k40x40 = Colorful(40, 40);

// The bytes of a JPEG whose frame header claims width x height.
std::vector<std::uint8_t> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    // An 8 x 8 JPEG, whose frame header is then edited.
    std::vector<std::uint8_t> bytes = EncodeJpeg(Colorful(8, 8));
    // The bound i + 8 < size keeps every byte written below inside the vector.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {   // SOF0: length, precision, height, width
            // After FF C0 come a 2-byte length and a 1-byte precision, so the big-endian height
            // starts at i + 5 and the width at i + 7.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            // Stops at the first match, so any later FF C0 pair is left as it is. If none is
            // found, the bytes are returned unchanged.
            break;
        }
    return bytes;
}

std::vector<std::uint8_t> gifClaiming(std::uint16_t width, std::uint16_t height) {
    // Only the logical screen size is rewritten; the image descriptor keeps its own size.
    std::vector<std::uint8_t> bytes = EncodeGif(Colorful());
    // The GIF logical screen width and height are little-endian 16-bit values at offsets 6 to 9,
    // right after the six signature bytes.
    bytes[6] = static_cast<std::uint8_t>(width);
    bytes[7] = static_cast<std::uint8_t>(width >> 8);
    bytes[8] = static_cast<std::uint8_t>(height);
    bytes[9] = static_cast<std::uint8_t>(height >> 8);
    return bytes;
}

// The turned JPEG (orientation 6) is 40 x 40, so its pixel count is still 1600, and it must be
// refused too. The size-only cases use default limits. Width 0x7FFFFFFF is the largest width a PNG
// header may hold.
INSTANTIATE_TEST_SUITE_P(
    Formats, SizeLimits,
    ::testing::Values(
        LimitCase{"png", [] { return EncodePng(k40x40); }, kSmall},
        LimitCase{"png_interlaced_alpha", [] { return EncodePng(Translucent(false, 40, 40), {.layout = PngLayout::Rgba8, .interlaced = true}); }, kSmall},
        LimitCase{"jpeg", [] { return EncodeJpeg(k40x40); }, kSmall},
        LimitCase{"jpeg_turned", [] { return EncodeJpeg(k40x40, {.orientation = 6}); }, kSmall},
        LimitCase{"gif", [] { return EncodeGif(FewColors(16, 40, 40)); }, kSmall},
        LimitCase{"webp_lossy", [] { return EncodeWebP(k40x40, false, false); }, kSmall},
        LimitCase{"webp_lossless_alpha", [] { return EncodeWebP(Translucent(false, 40, 40), true, true); }, kSmall},
        // Headers far beyond the engine's own limit, in files of a few bytes.
        LimitCase{"png_100000_by_100000", [] { return pngClaiming(100000, 100000); }, {}},
        LimitCase{"png_widest", [] { return pngClaiming(0x7FFFFFFF, 1); }, {}},
        LimitCase{"jpeg_65000_by_65000", [] { return jpegClaiming(65000, 65000); }, {}},
        LimitCase{"gif_65535_by_65535", [] { return gifClaiming(65535, 65535); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A progressive JPEG's scans are bounded by their number times the area: libjpeg's
// simple progression writes 10 scans of a colour picture and 6 of a grey one.

struct ScanWorkCase {
    // Doubles as the test name.
    const char* name;
    // Encoding options, chosen to set how many scans the file has.
    JpegOptions options;
    // Compared with the number of scans times the picture's area. A 24 x 16 picture is 384 pixels,
    // so ten scans cost 3840.
    std::uint64_t scanPixels;   // the limit
    // Whether the file must be refused with kJpegTooManyScans rather than loaded.
    bool refused;
};

class ScanWork : public ::testing::TestWithParam<ScanWorkCase> {};

// The limit is inclusive: scans times area equal to the limit loads, and one less refuses.
TEST_P(ScanWork, IsBoundedByScansTimesArea) {
    const ScanWorkCase& c = GetParam();
    ReadLimits limits;
    // Only the scan bound is changed; the other limits keep their defaults.
    limits.maxScanPixels = c.scanPixels;
    const std::vector<std::uint8_t> bytes = EncodeJpeg(Colorful(24, 16), c.options);
    // A case that must load only checks the width, since the pixels are covered by the lossy
    // tests.
    if (!c.refused) {
        EXPECT_EQ(DecodeBytes(bytes, limits)->Width(), 24);
        return;
    }
    try {
        DecodeBytes(bytes, limits);
        FAIL() << "decoded";
    } catch (const Error& e) {
        // Too many scans has its own message, separate from kJpegNotValid.
        EXPECT_EQ(e.message(), codecs::codec_messages::kJpegTooManyScans);
    }
}

// Ten colour scans at 3840 load and at 3839 refuse. Six grey scans at 2304 load and at 2303
// refuse. One baseline scan fits a limit of 384, and a limit of 384 refuses the ten-scan file.
INSTANTIATE_TEST_SUITE_P(
    Limits, ScanWork,
    ::testing::Values(ScanWorkCase{"progressive_at_the_limit", {.progressive = true}, 384 * 10, false},
                      ScanWorkCase{"progressive_one_over", {.progressive = true}, 384 * 10 - 1, true},
                      ScanWorkCase{"progressive_far_over", {.progressive = true}, 384, true},
                      ScanWorkCase{"grey_at_the_limit", {.progressive = true, .color = JpegColor::Grey}, 384 * 6, false},
                      ScanWorkCase{"grey_one_over", {.progressive = true, .color = JpegColor::Grey}, 384 * 6 - 1, true},
                      ScanWorkCase{"baseline_one_scan", {}, 384, false},
                      ScanWorkCase{"progressive_default_limit", {.progressive = true}, ReadLimits{}.maxScanPixels, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of exactly the limit's pixels loads: the limit is the most allowed.
class AtTheLimit : public ::testing::TestWithParam<LimitCase> {};

// Reuses LimitCase, but each file here must decode.
TEST_P(AtTheLimit, Loads) {
    const LimitCase& c = GetParam();
    const auto bitmap = DecodeBytes(c.bytes(), c.limits);
    // Width times height is taken in 64 bits before comparing with maxPixels. The test also
    // confirms that the picture really uses the whole limit, 32 x 32 = 1024.
    EXPECT_EQ(std::int64_t{bitmap->Width()} * bitmap->Height(), c.limits.maxPixels);
}

// 32 x 32 = 1024 pixels, exactly kSmall's limit.
const TestPicture k32x32 = Colorful(32, 32);

// The same formats as the refusals, one step smaller. A picture at the limit must load, so the
// limit counts as allowed.
INSTANTIATE_TEST_SUITE_P(
    Formats, AtTheLimit,
    ::testing::Values(LimitCase{"png", [] { return EncodePng(k32x32); }, kSmall},
                      LimitCase{"png_interlaced", [] { return EncodePng(k32x32, {.layout = PngLayout::Rgb8, .interlaced = true}); }, kSmall},
                      LimitCase{"jpeg", [] { return EncodeJpeg(k32x32); }, kSmall},
                      LimitCase{"gif", [] { return EncodeGif(FewColors(16, 32, 32)); }, kSmall},
                      LimitCase{"webp", [] { return EncodeWebP(k32x32, true, false); }, kSmall},
                      LimitCase{"webp_alpha", [] { return EncodeWebP(Translucent(false, 32, 32), true, true); }, kSmall}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A 1 x 1 PNG whose header chunk claims width x height (with a matching checksum).
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    // A 1 x 1 PNG whose header chunk is then rewritten, checksum included, to claim the requested
    // size. The file holds far fewer rows than it claims.
    std::vector<std::uint8_t> bytes = EncodePng(Colorful(1, 1));
    ClaimSize(bytes, width, height);
    return bytes;
}

}  // namespace
}  // namespace tessarine
