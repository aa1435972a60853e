#pragma once
// The pixel memory a bitmap's storage is made of, made before anything is
// changed so that a conversion that fails leaves the bitmap as it was.

#include "zeroed_memory.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessarine::detail {

// A fresh block is zero (entry 0, or black) without a pass over it: the
// kernel's zero pages cost nothing until a reader or a conversion writes a row.
// A bitmap 0 wide or 0 high (a file's header may say so) has its layout and no
// pixel memory at all.
class PixelBlock {
public:
    // The row bytes of a block of this size; throws Error with "Bitmap image is
    // not valid" beyond the limits.
    static std::int64_t check(std::int32_t width, std::int32_t height, int bitCount);

    // Throws Error with `failure` when the memory cannot be had.
    PixelBlock(std::int32_t width, std::int32_t height, int bitCount, std::string_view failure);
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    std::uint8_t* row(std::int32_t y) const { return data_.get() + static_cast<std::size_t>(y) * rowBytes_; }
    std::size_t rowBytes() const { return rowBytes_; }
    bool hasPixels() const { return data_ != nullptr; }
    ZeroedBytes release() { return std::move(data_); }

private:
    ZeroedBytes data_;
    std::size_t rowBytes_ = 0;
};

}  // namespace tessarine::detail
