#pragma once
// Little-endian values out of bytes in memory: file headers, and the 16- and
// 32-bit pixels of a bitmap's rows.

#include <cstdint>

namespace tessarine {

inline std::uint16_t LoadU16(const std::uint8_t* p) noexcept {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) noexcept {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
inline std::int32_t LoadI32(const std::uint8_t* p) noexcept { return static_cast<std::int32_t>(LoadU32(p)); }

}  // namespace tessarine
