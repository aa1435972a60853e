#include "picture_input.h"

#include "codecs/content_reader.h"
#include "conversion/errors.h"
#include "conversion/files/byte_reader.h"
#include "conversion/files/picture_files.h"
#include "conversion/messages.h"
#include "conversion/picture/bitmap.h"

#include <memory>
#include <optional>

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

[[noreturn]] void unknownExtension(std::string_view extension) {
    throw Error(messages::Format(messages::kUnknownExtension, extension));
}

void readByContent(ByteReader& reader, std::string_view extension, bool bmpAllowed, RowTarget& target) {
    const codecs::ContentKind kind = codecs::SniffContent(reader);
    if (kind == codecs::ContentKind::Unknown || (kind == codecs::ContentKind::Bmp && !bmpAllowed))
        unknownExtension(extension);
    codecs::ReadContent(kind, reader, target);
}

// The window's reading; what is not a bitmap gives way to an empty one.
void readAsTheWindow(const std::string& name, RowTarget& target) {
    std::unique_ptr<TGraphic> graphic = ReadPictureFile(name);
    if (dynamic_cast<TBitmap*>(graphic.get()) != nullptr)
        target.TakeBitmap(std::unique_ptr<TBitmap>(static_cast<TBitmap*>(graphic.release())));
    else
        target.TakeBitmap(std::make_unique<TBitmap>());
}

}  // namespace

void LoadPicture(const std::string& name, RowTarget& target) {
    if (name == kStandardInput) {
        StandardInputSource input;
        ByteReader reader(input);
        readByContent(reader, "", true, target);
        return;
    }
    const std::string_view extension = PictureFileExtension(name);
    if (PictureKindOf(extension) != PictureKind::Unknown) {
        readAsTheWindow(name, target);
        return;
    }
    // A BMP under another name keeps the window's refusal, and so does a file that
    // cannot be opened: there is no content to go by.
    std::optional<FileSource> file;
    try {
        file.emplace(name);
    } catch (const Error&) {
        unknownExtension(extension);
    }
    ByteReader reader(*file);
    readByContent(reader, extension, false, target);
}

}  // namespace tessarine::cli
