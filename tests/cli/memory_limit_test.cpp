// The converter under an address-space limit: a small file that declares a
// picture too big for the memory left is refused as such, "Out of memory.",
// wherever the memory runs out (a decoder library's own buffers, the bitmap a
// decoder builds, the bitmap --ppm keeps), not as a fault of the file. A bitmap
// file keeps the window's message for a header beyond what memory allows.
//
// Under AddressSanitizer the limit cannot be set (its shadow memory alone takes
// terabytes of address space), so these rows are skipped there.

#include "cli_runner.h"
#include "support/bmp_writer.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TESSARINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARINE_ADDRESS_SANITIZER 1
#endif
#endif

namespace tessarine {
namespace {

using namespace test_support;

// Far more than the program needs for a small picture (about 30 MiB of address
// space with its libraries), far less than any file below asks for (805 MiB
// and up), so the outcome does not depend on the machine or its load.
constexpr rlim_t kAddressLimit = rlim_t{512} << 20;

TestPicture grey(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(x * 16 + y * 4);
        return Rgba{v, v, v, 255};
    });
}

TestPicture translucent(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 16), 40, static_cast<std::uint8_t>(y * 16),
                    static_cast<std::uint8_t>(x * 8 + y)};
    });
}

std::vector<std::uint8_t> claiming(std::vector<std::uint8_t> file, std::uint32_t width, std::uint32_t height) {
    ClaimSize(file, width, height);
    return file;
}

struct MemoryCase {
    const char* name;
    const char* file;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::vector<std::string> options;
    std::string message;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class UnderAnAddressLimit : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(UnderAnAddressLimit, RefusedForWantOfMemory) {
#ifdef TESSARINE_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
#endif
    const MemoryCase& c = GetParam();
    const TempDir dir;
    WriteFileBytes(dir.file(c.file), c.bytes());
    std::vector<std::string> args = c.options;
    args.push_back(c.file);

    CliInput limited;
    limited.addressLimit = kAddressLimit;
    const CliRun r = RunCli(dir, args, limited);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FailureLine(c.file, c.message));
    EXPECT_EQ(r.out, "");
}

constexpr std::uint32_t kSide = 16384;

INSTANTIATE_TEST_SUITE_P(
    Formats, UnderAnAddressLimit,
    ::testing::Values(
        // libpng's row buffers for a row 2^28 pixels wide (805 MiB as 24-bit).
        MemoryCase{"png_row_buffers", "wide.png", [] { return claiming(EncodePng(grey(4, 1), {.layout = PngLayout::Grey8}), 1u << 28, 1); }, {}, "Out of memory."},
        // An interlaced picture is built whole: 16384 x 16384 x 3 bytes.
        MemoryCase{"png_interlaced_bitmap", "interlaced.png", [] { return claiming(EncodePng(grey(8, 8), {.interlaced = true}), kSide, kSide); }, {}, "Out of memory."},
        // --ppm keeps the whole picture, even one that streams.
        MemoryCase{"png_kept_bitmap", "kept.png", [] { return claiming(EncodePng(grey(8, 8)), kSide, kSide); }, {"--ppm", "out.ppm"}, "Out of memory."},
        // libjpeg's coefficients of a whole progressive picture (1.5 GiB).
        MemoryCase{"jpeg_progressive_coefficients", "progressive.jpg", [] { return claiming(EncodeJpeg(grey(16, 16), {.progressive = true}), kSide, kSide); }, {}, "Out of memory."},
        // An interlaced GIF's screen is built whole.
        MemoryCase{"gif_interlaced_screen", "interlaced.gif", [] { return claiming(EncodeGif(grey(8, 8), {.interlaced = true}), kSide, kSide); }, {}, "Out of memory."},
        // libwebp's 32-bit output of a lossy picture with alpha (1 GiB).
        MemoryCase{"webp_lossy_alpha", "alpha.webp", [] { return claiming(EncodeWebP(translucent(16, 16), false, true), 16383, 16383); }, {}, "Out of memory."},
        // libwebp's whole lossless picture, with alpha and without.
        MemoryCase{"webp_lossless_alpha", "lossless_alpha.webp", [] { return claiming(EncodeWebP(translucent(16, 16), true, true), 16383, 16383); }, {}, "Out of memory."},
        MemoryCase{"webp_lossless", "lossless.webp", [] { return claiming(EncodeWebP(grey(16, 16), true, false), 16383, 16383); }, {}, "Out of memory."},
        // libwebp's output rows of an opaque lossy picture: room for all of them
        // (given back as they are handed on) is more address space than the limit.
        MemoryCase{"webp_lossy", "lossy.webp", [] { return claiming(EncodeWebP(grey(16, 16), false, false), 16383, 16383); }, {}, "Out of memory."},
        // A bitmap file's header beyond what memory allows, as the window says it.
        MemoryCase{"bmp_kept_bitmap", "big.bmp", [] {
            BmpSpec s;
            s.width = static_cast<std::int32_t>(kSide);
            s.height = static_cast<std::int32_t>(kSide);
            return BuildBmp(s);
        }, {"--ppm", "out.ppm"}, "Bitmap image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
