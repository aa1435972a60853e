#include "picture_input.h"

#include "codecs/codec_messages.h"
#include "codecs/content_reader.h"
#include "conversion/errors.h"
#include "conversion/files/bmp_reader.h"
#include "conversion/files/byte_reader.h"
#include "conversion/files/picture_files.h"
#include "conversion/messages.h"
#include "conversion/picture/bitmap.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <unistd.h>

namespace tessarine::cli {

namespace {

// Standard input as it comes: a file, a pipe or a terminal, read to its end.
class StandardInputSource final : public ByteSource {
public:
    std::size_t ReadSome(std::uint8_t* out, std::size_t size) override {
        return ReadFromDescriptor(STDIN_FILENO, out, size);
    }
};

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Content that no decoder recognises: under an extension a decoder owns, that
// format's refusal (an empty or broken photo.png is a PNG that is not valid);
// under another extension, the window's refusal of it; with no extension at
// all, a message of our own.
[[noreturn]] void unrecognised(std::string_view extension) {
    struct Owner {
        std::string_view extension;
        std::string_view message;
    };
    static constexpr Owner kOwners[] = {{"png", codecs::codec_messages::kPngNotValid},
                                        {"jpg", codecs::codec_messages::kJpegNotValid},
                                        {"jpeg", codecs::codec_messages::kJpegNotValid},
                                        {"gif", codecs::codec_messages::kGifNotValid},
                                        {"webp", codecs::codec_messages::kWebPNotValid}};
    for (const Owner& owner : kOwners)
        if (sameIgnoringAsciiCase(extension, owner.extension)) throw Error(owner.message);
    if (extension.empty()) throw Error(codecs::codec_messages::kFormatNotRecognised);
    throw Error(messages::Format(messages::kUnknownExtension, extension));
}

// The BMP reader asks for no byte past the pixel data, so a short read is a
// cut file. (The decoders read in chunks up to the end: for them it says nothing.)
LoadNotes readByContent(ByteReader& reader, std::string_view extension, bool bmpAllowed, RowTarget& target) {
    const codecs::ContentKind kind = codecs::SniffContent(reader);
    if (kind == codecs::ContentKind::Unknown || (kind == codecs::ContentKind::Bmp && !bmpAllowed))
        unrecognised(extension);
    codecs::ReadContent(kind, reader, target);
    return {.pixelDataEndedEarly = kind == codecs::ContentKind::Bmp && reader.ReadPastEnd()};
}

// The window's reading; what is not a bitmap gives way to an empty one. A
// bitmap file goes to the target as the BMP reader gives it, in bands where
// the target takes them.
LoadNotes readAsTheWindow(const std::string& name, RowTarget& target) {
    if (PictureKindOf(PictureFileExtension(name)) == PictureKind::Bitmap) {
        FileSource file(name);
        ByteReader reader(file);
        ReadBmp(reader, target);
        return {.pixelDataEndedEarly = reader.ReadPastEnd()};
    }
    std::unique_ptr<TGraphic> graphic = ReadPictureFile(name);
    if (dynamic_cast<TBitmap*>(graphic.get()) != nullptr)
        target.TakeBitmap(std::unique_ptr<TBitmap>(static_cast<TBitmap*>(graphic.release())));
    else
        target.TakeBitmap(std::make_unique<TBitmap>());
    return {};
}

}  // namespace

LoadNotes LoadPicture(const std::string& name, RowTarget& target) {
    if (name == kStandardInput) {
        StandardInputSource input;
        ByteReader reader(input);
        return readByContent(reader, "", true, target);
    }
    const std::string_view extension = PictureFileExtension(name);
    if (PictureKindOf(extension) != PictureKind::Unknown) return readAsTheWindow(name, target);
    // A file that cannot be opened (missing, unreadable, a folder) is refused
    // as the window refuses one, whatever its name.
    FileSource file(name);
    ByteReader reader(file);
    return readByContent(reader, extension, false, target);
}

}  // namespace tessarine::cli
