#pragma once
// Choosing a picture file's reader by its extension, for TPicture::LoadFromFile
// and for callers that hold the bytes already (the fuzz target).

#include "byte_reader.h"
#include "read_limits.h"
#include "conversion/picture/graphic.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tessarine {

enum class PictureKind { Unknown, Bitmap, Icon, Metafile };

// The text after the last "." of the name, provided no "\", ":" or "/" follows
// that dot; otherwise empty. Letter case as written.
std::string_view PictureFileExtension(std::string_view fileName);

// bmp, ico, emf, wmf in any letter case.
PictureKind PictureKindOf(std::string_view extension);

// Reads a whole picture of the given kind (not Unknown) from the reader's position.
std::unique_ptr<TGraphic> ReadPicture(PictureKind kind, ByteReader& reader, const ReadLimits& limits = {});

// The load without a file: throws Error "Unknown picture file extension (.%s)"
// for an extension of no kind, else whatever the reader throws.
std::unique_ptr<TGraphic> ReadPictureBytes(std::string_view extension, std::span<const std::uint8_t> bytes,
                                           const ReadLimits& limits = {});

// What TPicture::LoadFromFile reads: the file by its extension, with the same
// failures, without a picture to put it in.
std::unique_ptr<TGraphic> ReadPictureFile(const std::string& fileName);

}  // namespace tessarine
