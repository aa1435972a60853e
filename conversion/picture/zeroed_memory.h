#pragma once
// Zeroed memory for pixels. Blocks of a few megabytes and more are mapped on
// huge-page boundaries and offered huge pages: writing fresh memory a 4 KiB
// page at a time costs a fault per page, which on some virtual machines is
// worth more than the pixel work itself.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarine::detail {

// Frees what AllocateZeroed gave: `mapped` bytes of a mapping, or calloc's
// block when 0.
struct ZeroedFree {
    std::size_t mapped = 0;
    void operator()(std::uint8_t* bytes) const noexcept;
};
using ZeroedBytes = std::unique_ptr<std::uint8_t[], ZeroedFree>;

// The bytes from which a block is mapped on huge-page boundaries.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` zero bytes (at least 1), or null when the memory cannot be had. A
// mapped block is made a whole number of huge pages long; with `wholeHugePages`
// false, the part of it past the last whole huge page is mapped in small pages
// instead, so that it takes no more memory than asked for.
ZeroedBytes AllocateZeroed(std::size_t bytes, bool wholeHugePages = true) noexcept;

}  // namespace tessarine::detail
