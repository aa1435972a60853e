// A 1-bit row mapped onto two bits, as the copy of one two-colour layout into
// another and the monochrome packing of a 1-bit row both do it.

#include "conversion/picture/row_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tessarine::detail {
namespace {

TEST(MapOneBitRow, EveryBitOfTheWholeBytesTakesItsEntrysBit) {
    // Rows of up to 33 pixels; the bytes past each row's own must stay as they were.
    const std::vector<std::uint8_t> in = {0b10110010, 0b01011100, 0b11100001, 0b00111010, 0b10000001,
                                          0,          0,          0,          0,          0,
                                          0,          0,          0,          0,          0,          0};
    constexpr std::uint8_t kUntouched = 0x5A;
    struct Mapping {
        const char* name;
        unsigned zero;
        unsigned one;
    };
    const Mapping mappings[] = {{"kept", 0, 1}, {"inverted", 1, 0}, {"all_dark", 0, 0}, {"all_light", 1, 1}};
    for (const Mapping& m : mappings)
        for (const std::int32_t width : {1, 7, 8, 9, 16, 33}) {
            const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
            std::vector<std::uint8_t> out(in.size(), kUntouched);
            MapOneBitRow(in.data(), out.data(), width, m.zero, m.one);
            for (std::size_t k = 0; k < bytes; ++k) {
                unsigned expected = 0;
                for (int bit = 7; bit >= 0; --bit) expected |= ((in[k] >> bit) & 1u ? m.one : m.zero) << bit;
                EXPECT_EQ(out[k], expected) << m.name << ", " << width << " pixels, byte " << k;
            }
            for (std::size_t k = bytes; k < out.size(); ++k)
                EXPECT_EQ(out[k], kUntouched) << m.name << ", " << width << " pixels: byte " << k << " written";
        }
}

}  // namespace
}  // namespace tessarine::detail
