#include "zeroed_memory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace tessarine::detail {

namespace {

// AddressSanitizer watches calloc's blocks, not mappings: under it every block
// comes from calloc, so that a read past a row's end is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

// A fresh anonymous mapping is zero. It is made one huge page longer than
// needed and trimmed to start on a huge-page boundary, so that every 2 MiB of
// it can be one huge page; its length is rounded up to `unit` bytes.
ZeroedBytes mapAligned(std::size_t bytes, std::size_t unit) noexcept {
    const std::size_t size = (bytes + unit - 1) / unit * unit;
    void* mapped = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return ZeroedBytes(nullptr, ZeroedFree{});
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + kHugePageBytes - 1) & ~std::uintptr_t{kHugePageBytes - 1};
    if (start > base) ::munmap(mapped, start - base);
    const std::uintptr_t tail = base + size + kHugePageBytes - (start + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(start + size), tail);
    ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);   // a hint: refused is fine
    return ZeroedBytes(reinterpret_cast<std::uint8_t*>(start), ZeroedFree{size});
}

}  // namespace

void ZeroedFree::operator()(std::uint8_t* bytes) const noexcept {
    if (mapped != 0) {
        ::munmap(bytes, mapped);
    } else {
        std::free(bytes);
    }
}

ZeroedBytes AllocateZeroed(std::size_t bytes, bool wholeHugePages) noexcept {
    constexpr std::size_t kSmallPageBytes = 4096;   // a multiple of every page size the mapping may have
    if (kMapLargeBlocks && bytes >= kHugePageBytes)
        return mapAligned(bytes, wholeHugePages ? kHugePageBytes : kSmallPageBytes);
    return ZeroedBytes(static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)), ZeroedFree{});
}

}  // namespace tessarine::detail
