#include "bgr_bitmap.h"

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/bitmap_rows.h"

namespace tessarine::codecs {

void CheckPictureSize(std::uint64_t width, std::uint64_t height, const ReadLimits& limits) {
    // Each side is checked first, so neither product below can overflow.
    const auto maxSide = static_cast<std::uint64_t>(limits.maxPixels);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) throw Error(messages::kBitmapImageNotValid);
    const std::uint64_t rowBytes = (width * 24 + 31) / 32 * 4;
    if (width * height > maxSide || rowBytes * height > static_cast<std::uint64_t>(limits.maxStorageBytes))
        throw Error(messages::kBitmapImageNotValid);
}

std::unique_ptr<TBitmap> CreateBgrBitmap(std::uint64_t width, std::uint64_t height, const ReadLimits& limits) {
    CheckPictureSize(width, height, limits);
    return CreateDecodedBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

}  // namespace tessarine::codecs
