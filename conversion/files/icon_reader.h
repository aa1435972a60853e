#pragma once
// Icon files (.ico): checked, never decoded. Nothing ever draws an icon's images
// (taking the picture as a bitmap replaces it by an empty one), so only the
// directory header is examined.

#include "byte_reader.h"
#include "conversion/picture/graphic.h"

#include <memory>

namespace tessarine {

// Throws Error "Stream read error" for fewer than 6 bytes, "Icon image is not valid"
// when the resource type is neither 0 nor 1 (a cursor file is type 2).
std::unique_ptr<TIcon> ReadIcon(ByteReader& reader);

}  // namespace tessarine
