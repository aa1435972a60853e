#include "picture_input.h"

#include "codecs/content_reader.h"
#include "conversion/files/byte_reader.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/files/picture_files.h"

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

void readByContent(TPicture& picture, ByteReader& reader, std::string_view extension, bool bmpAllowed) {
    const codecs::ContentKind kind = codecs::SniffContent(reader);
    if (kind == codecs::ContentKind::Unknown || (kind == codecs::ContentKind::Bmp && !bmpAllowed))
        unknownExtension(extension);
    picture.Assign(codecs::ReadContent(kind, reader));
}

}  // namespace

void LoadPicture(TPicture& picture, const std::string& name) {
    if (name == kStandardInput) {
        StandardInputSource input;
        ByteReader reader(input);
        readByContent(picture, reader, "", true);
        return;
    }
    const std::string_view extension = PictureFileExtension(name);
    if (PictureKindOf(extension) != PictureKind::Unknown) {
        picture.LoadFromFile(name);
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
    readByContent(picture, reader, extension, false);
}

}  // namespace tessarine::cli
