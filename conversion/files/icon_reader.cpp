/*
 * Checks only the six-byte icon directory: its second 16-bit field must be 0 or 1, and an empty
 * TIcon is returned without looking at the image count or any image.
 */
#include "icon_reader.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

namespace tessarine {

namespace {
constexpr std::size_t kIconDirSize = 6;        // reserved, type, image count: 16 bits each
constexpr std::size_t kTypeOffset = 2;
}  // namespace

std::unique_ptr<TIcon> ReadIcon(ByteReader& reader) {
    std::uint8_t dir[kIconDirSize];
    reader.Read(dir, sizeof dir);
    const std::uint16_t type = LoadU16(dir + kTypeOffset);
    if (type != 0 && type != 1) throw Error(messages::kIconImageNotValid);
    return std::make_unique<TIcon>();
}

}  // namespace tessarine
