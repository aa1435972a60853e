#include "bgr_bitmap.h"

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/bitmap_rows.h"
#include "conversion/picture/storage_size.h"

#include <algorithm>
#include <limits>

namespace tessarine::codecs {

void CheckPictureSize(std::uint64_t width, std::uint64_t height, const ReadLimits& limits) {
    // Each side is checked first, so that it is a bitmap's side (below 2^31) and
    // the products of the storage check cannot overflow.
    const auto maxSide = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(limits.maxPixels, 0, std::numeric_limits<std::int32_t>::max()));
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) throw Error(messages::kBitmapImageNotValid);
    const auto w = static_cast<std::int64_t>(width);
    const auto h = static_cast<std::int64_t>(height);
    if (!StorageFits(w, h, StoredRowBytes(w, 24), limits.maxPixels, limits.maxStorageBytes))
        throw Error(messages::kBitmapImageNotValid);
}

std::unique_ptr<TBitmap> CreateBgrBitmap(std::uint64_t width, std::uint64_t height, const ReadLimits& limits) {
    CheckPictureSize(width, height, limits);
    return CreateDecodedBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

}  // namespace tessarine::codecs
