// Icon and metafile files: what loads, and the message of everything that does not.

#include "conversion/errors.h"
#include "conversion/picture/graphic.h"
#include "conversion/messages.h"
#include "conversion/files/picture_files.h"
#include "support/metafile_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarine {
namespace {

using namespace test_support;
namespace msg = messages;

enum class Expect { Icon, Metafile };

// Each case is one file: the extension passed to the loader, a builder for its bytes, the expected
// error message, and, for files that load, which graphic type must come back.
struct Case {
    const char* name;
    const char* extension;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string_view message;   // "" when the file loads
    Expect kind = Expect::Metafile;
};

class IconAndMetafiles : public ::testing::TestWithParam<Case> {};

// A failing load sets message. A load that succeeds when an error was expected leaves message
// empty and fails the compare. Only successful loads check the graphic's dynamic type.
TEST_P(IconAndMetafiles, LoadOrFailWithTheirMessage) {
    const Case& c = GetParam();
    const std::vector<std::uint8_t> bytes = c.bytes();
    std::string message;
    std::unique_ptr<TGraphic> graphic;
    try {
        graphic = ReadPictureBytes(c.extension, bytes);
    } catch (const Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, c.message);
    if (c.message.empty()) {
        if (c.kind == Expect::Icon) EXPECT_NE(dynamic_cast<TIcon*>(graphic.get()), nullptr);
        else EXPECT_NE(dynamic_cast<TMetafile*>(graphic.get()), nullptr);
    }
}

// std::vector::at throws out_of_range for an index beyond the bytes, so a case cannot quietly
// write past the built file.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}
// Extra 0x5A bytes are appended after the built content, for cases where trailing data must be
// ignored.
std::vector<std::uint8_t> plus(std::vector<std::uint8_t> bytes, std::size_t extra) {
    bytes.resize(bytes.size() + extra, 0x5A);
    return bytes;
}
std::vector<std::uint8_t> set32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t v) {
    // The value is written little-endian, low byte first. For example, 100000 is 0x000186A0 and
    // lands as A0 86 01 00.
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    return bytes;
}

const std::vector<std::uint8_t> kPadding(12, 0);   // a record payload that keeps sizes at multiples of 4
// This is the byte offset where cases overwrite the EMF's declared total size.
constexpr std::size_t kEmfSizeField = 48;
// The 22-byte placeable header plus the 18-byte header after it puts the first record's 32-bit
// size at byte 40.
constexpr std::size_t kWmfFirstRecord = 22 + 18;

// Both ICO and ico load, and the built type decides the result: 0 and 1 load, while 2 is refused
// as an invalid icon. A bare 6-byte header loads, but 4 bytes or none fail as a read past the end
// rather than as a bad icon.
INSTANTIATE_TEST_SUITE_P(
    Icons, IconAndMetafiles,
    ::testing::Values(
        Case{"icon", "ico", [] { return BuildIcon(1); }, "", Expect::Icon},
        Case{"icon_type_0", "ICO", [] { return BuildIcon(0); }, "", Expect::Icon},
        Case{"icon_header_only", "ico", [] { return cut(BuildIcon(1), 6); }, "", Expect::Icon},
        Case{"icon_4_bytes", "ico", [] { return cut(BuildIcon(1), 4); }, msg::kStreamReadError},
        Case{"icon_empty", "ico", [] { return std::vector<std::uint8_t>{}; }, msg::kStreamReadError},
        Case{"cursor", "ico", [] { return BuildIcon(2); }, msg::kIconImageNotValid},
        Case{"icon_type_256", "ico", [] { return withByte(BuildIcon(1), 3, 1); }, msg::kIconImageNotValid}),
    [](const auto& info) { return std::string(info.param.name); });

// The content, not the extension, picks the format, so an EMF named .wmf loads. A declared size
// beyond the file's bytes is a read error, even when a record is also bad. A record below 8 bytes,
// one not a multiple of 4, one past the declared size, or a record of type 0 or an unknown type
// makes the metafile not valid. Bytes after the declared size are ignored.
INSTANTIATE_TEST_SUITE_P(
    Enhanced, IconAndMetafiles,
    ::testing::Values(
        Case{"emf", "emf", [] { return BuildEmf(); }, ""},
        Case{"emf_with_records", "emf", [] { return BuildEmf({{0x4B, kPadding}, {0x27, {}}}); }, ""},
        Case{"emf_in_a_wmf_file", "wmf", [] { return BuildEmf({{0x4B, kPadding}}); }, ""},
        Case{"emf_with_bytes_after_its_size", "emf", [] { return plus(BuildEmf(), 64); }, ""},
        Case{"emf_shorter_than_its_size", "emf", [] { return cut(BuildEmf({{0x4B, kPadding}}), 120); },
             msg::kStreamReadError},
        Case{"emf_size_beyond_the_file", "emf", [] { return set32(BuildEmf(), kEmfSizeField, 100000); },
             msg::kStreamReadError},
        Case{"emf_short_file_wins_over_a_bad_record", "emf",
             [] { return set32(BuildEmf({{0x4B, kPadding, 6}}), kEmfSizeField, 100000); }, msg::kStreamReadError},
        Case{"emf_without_end_of_file", "emf", [] { return BuildEmf({{0x4B, kPadding}}, 0, true); },
             msg::kMetafileNotValid},
        Case{"emf_record_size_below_8", "emf", [] { return BuildEmf({{0x4B, kPadding, 4}}); }, msg::kMetafileNotValid},
        Case{"emf_record_size_not_a_multiple_of_4", "emf", [] { return BuildEmf({{0x4B, kPadding, 18}}); },
             msg::kMetafileNotValid},
        Case{"emf_record_beyond_the_size", "emf", [] { return BuildEmf({{0x4B, kPadding, 0x7FFFFFF0}}); },
             msg::kMetafileNotValid},
        Case{"emf_record_type_0", "emf", [] { return BuildEmf({{0, kPadding}}); }, msg::kMetafileNotValid},
        Case{"emf_record_type_unknown", "emf", [] { return BuildEmf({{500, kPadding}}); }, msg::kMetafileNotValid},
        Case{"emf_end_of_file_in_the_middle", "emf", [] { return BuildEmf({{14, kPadding}, {0x4B, kPadding}}); },
             msg::kMetafileNotValid},
        Case{"emf_size_smaller_than_the_header_record", "emf", [] { return set32(BuildEmf(), kEmfSizeField, 100); },
             msg::kMetafileNotValid},
        Case{"emf_size_cuts_the_last_record", "emf",
             [] { auto b = BuildEmf(); return set32(b, kEmfSizeField, static_cast<std::uint32_t>(b.size() - 4)); },
             msg::kMetafileNotValid},
        Case{"emf_header_record_too_small", "emf", [] { return set32(BuildEmf(), 4, 40); }, msg::kMetafileNotValid},
        // Not enhanced: the first value is not 1, or no signature, or 100 bytes or fewer.
        Case{"emf_type_not_1", "emf", [] { return withByte(BuildEmf(), 0, 2); }, msg::kMetafileNotValid},
        Case{"emf_no_signature", "emf", [] { return withByte(BuildEmf(), 41, 'X'); }, msg::kMetafileNotValid},
        Case{"emf_of_100_bytes", "emf", [] { return cut(BuildEmf(), 100); }, msg::kMetafileNotValid},
        Case{"empty_metafile", "emf", [] { return std::vector<std::uint8_t>{}; }, msg::kMetafileNotValid}),
    [](const auto& info) { return std::string(info.param.name); });

// Placeable WMFs load under .wmf or an upper-case .EMF. Bytes 22, 24 and 27 fall inside the
// 18-byte header after the placeable one. Every damaged case fails as not valid rather than as a
// read error, including files cut to 21 or 22 bytes or cut inside the first record at byte 48. The
// last case writes 4 into the size field six bytes from the end, giving the final record a wrong
// size.
INSTANTIATE_TEST_SUITE_P(
    Placeable, IconAndMetafiles,
    ::testing::Values(
        Case{"wmf", "wmf", [] { return BuildPlaceableWmf(); }, ""},
        Case{"wmf_in_an_emf_file", "EMF", [] { return BuildPlaceableWmf(); }, ""},
        Case{"wmf_bytes_after_the_end_record", "wmf", [] { return plus(BuildPlaceableWmf(), 10); }, ""},
        Case{"wmf_bad_checksum", "wmf", [] { return BuildPlaceableWmf(true); }, msg::kMetafileNotValid},
        Case{"wmf_without_placeable_header", "wmf", [] { return BuildPlaceableWmf(false, false, false); },
             msg::kMetafileNotValid},
        Case{"wmf_bad_key", "wmf", [] { return withByte(BuildPlaceableWmf(), 0, 0xD8); }, msg::kMetafileNotValid},
        Case{"wmf_placeable_header_only", "wmf", [] { return cut(BuildPlaceableWmf(), 22); }, msg::kMetafileNotValid},
        Case{"wmf_shorter_than_the_placeable_header", "wmf", [] { return cut(BuildPlaceableWmf(), 21); },
             msg::kMetafileNotValid},
        Case{"wmf_without_end_record", "wmf", [] { return BuildPlaceableWmf(false, true); }, msg::kMetafileNotValid},
        Case{"wmf_cut_in_a_record", "wmf", [] { return cut(BuildPlaceableWmf(), kWmfFirstRecord + 8); },
             msg::kMetafileNotValid},
        Case{"wmf_bad_header_type", "wmf", [] { return withByte(BuildPlaceableWmf(), 22, 3); }, msg::kMetafileNotValid},
        Case{"wmf_bad_header_size", "wmf", [] { return withByte(BuildPlaceableWmf(), 24, 10); }, msg::kMetafileNotValid},
        Case{"wmf_bad_version", "wmf", [] { return withByte(BuildPlaceableWmf(), 27, 2); }, msg::kMetafileNotValid},
        Case{"wmf_record_size_below_3", "wmf", [] { return set32(BuildPlaceableWmf(), kWmfFirstRecord, 2); },
             msg::kMetafileNotValid},
        Case{"wmf_record_beyond_the_file", "wmf",
             [] { return set32(BuildPlaceableWmf(), kWmfFirstRecord, 0xFFFFFFFF); }, msg::kMetafileNotValid},
        Case{"wmf_end_record_of_wrong_size", "wmf",
             [] { auto b = BuildPlaceableWmf(); return set32(b, b.size() - 6, 4); }, msg::kMetafileNotValid}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
