// Recognising a picture's format by its first bytes.

#include "codecs/content_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine {
namespace {

using codecs::ContentKind;

// head holds raw first bytes as a std::string so that embedded zero bytes survive; the cases build
// it with the s suffix, since a plain literal would end at its first zero.
struct SniffCase {
    const char* name;
    std::string head;
    ContentKind kind;
};

class Sniffing : public ::testing::TestWithParam<SniffCase> {};

TEST_P(Sniffing, NamesTheFormat) {
    const SniffCase& c = GetParam();
    // Views the string's chars as unsigned bytes without copying; the span is valid only while c,
    // a reference to the parameter, is.
    const std::span<const std::uint8_t> head(reinterpret_cast<const std::uint8_t*>(c.head.data()), c.head.size());
    EXPECT_EQ(codecs::SniffContent(head), c.kind);
}

using namespace std::string_literals;

// Each format sits beside near misses that must give Unknown: a head cut inside the signature, a
// changed byte, another version, a RIFF file of another kind. A start that is only partly or
// nearly right is thus not taken for the format, and an empty head names nothing.
INSTANTIATE_TEST_SUITE_P(
    Signatures, Sniffing,
    ::testing::Values(SniffCase{"png", "\x89PNG\r\n\x1A\n\0\0\0\x0D"s, ContentKind::Png},
                      SniffCase{"png_cut_in_signature", "\x89PNG\r\n"s, ContentKind::Unknown},
                      SniffCase{"png_line_ends_changed", "\x89PNG\n\x1A\n\0\0\0\x0D"s, ContentKind::Unknown},
                      SniffCase{"jpeg", "\xFF\xD8\xFF\xE0"s, ContentKind::Jpeg},
                      SniffCase{"jpeg_start_marker_only", "\xFF\xD8"s, ContentKind::Unknown},
                      SniffCase{"gif87a", "GIF87a\1\0"s, ContentKind::Gif},
                      SniffCase{"gif89a", "GIF89a"s, ContentKind::Gif},
                      SniffCase{"gif_other_version", "GIF90a"s, ContentKind::Unknown},
                      SniffCase{"webp", "RIFF\x10\0\0\0WEBPVP8L"s, ContentKind::WebP},
                      SniffCase{"riff_wave", "RIFF\x10\0\0\0WAVEfmt "s, ContentKind::Unknown},
                      SniffCase{"bmp", "BM\x36\0\0\0"s, ContentKind::Bmp},
                      SniffCase{"text", "hello, world"s, ContentKind::Unknown},
                      SniffCase{"empty", ""s, ContentKind::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
