#include "picture_files.h"

#include "bmp_reader.h"
#include "conversion/errors.h"
#include "icon_reader.h"
#include "conversion/messages.h"
#include "metafile_reader.h"
#include "conversion/picture/picture.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessarine {

namespace {

struct KindByExtension {
    std::string_view extension;
    PictureKind kind;
};
constexpr std::array<KindByExtension, 4> kFileKinds{{
    {"bmp", PictureKind::Bitmap},
    {"ico", PictureKind::Icon},
    {"emf", PictureKind::Metafile},
    {"wmf", PictureKind::Metafile},
}};

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

PictureKind kindOrThrow(std::string_view extension) {
    const PictureKind kind = PictureKindOf(extension);
    if (kind == PictureKind::Unknown) throw Error::NamingFile(messages::kUnknownExtension, extension);
    return kind;
}

}  // namespace

std::string_view PictureFileExtension(std::string_view fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view after = fileName.substr(dot + 1);
    // A separator after the dot means the dot belongs to a folder (or a drive).
    if (after.find_first_of("\\:/") != std::string_view::npos) return {};
    return after;
}

PictureKind PictureKindOf(std::string_view extension) {
    for (const auto& entry : kFileKinds)
        if (equalIgnoringAsciiCase(extension, entry.extension)) return entry.kind;
    return PictureKind::Unknown;
}

std::unique_ptr<TGraphic> ReadPicture(PictureKind kind, ByteReader& reader, const ReadLimits& limits) {
    switch (kind) {
    case PictureKind::Bitmap: return ReadBmp(reader, limits);
    case PictureKind::Icon: return ReadIcon(reader);
    case PictureKind::Metafile: return ReadMetafile(reader);
    case PictureKind::Unknown: break;
    }
    throw Error(messages::Format(messages::kUnknownExtension, ""));
}

std::unique_ptr<TGraphic> ReadPictureBytes(std::string_view extension, std::span<const std::uint8_t> bytes,
                                           const ReadLimits& limits) {
    const PictureKind kind = kindOrThrow(extension);
    MemorySource source(bytes);
    ByteReader reader(source);
    return ReadPicture(kind, reader, limits);
}

std::unique_ptr<TGraphic> ReadPictureFile(const std::string& fileName) {
    // The extension decides before the file is touched, so an unknown one fails
    // the same way whether or not the file exists.
    const PictureKind kind = kindOrThrow(PictureFileExtension(fileName));
    FileSource file(fileName);   // closed on return, on every path
    ByteReader reader(file);
    return ReadPicture(kind, reader);
}

void TPicture::LoadFromFile(const std::string& fileName) {
    // Only a complete graphic replaces the old one; a failure leaves it as it was.
    Assign(ReadPictureFile(fileName));
}

}  // namespace tessarine
