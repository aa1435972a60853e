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

// Returns whether the picture came back reduced (only when `reduceAt` asks for it).
bool readByContent(TPicture& picture, ByteReader& reader, std::string_view extension, bool bmpAllowed,
                   const std::optional<DarkBoundary>& reduceAt) {
    const codecs::ContentKind kind = codecs::SniffContent(reader);
    if (kind == codecs::ContentKind::Unknown || (kind == codecs::ContentKind::Bmp && !bmpAllowed))
        unknownExtension(extension);
    if (!reduceAt) {
        picture.Assign(codecs::ReadContent(kind, reader));
        return false;
    }
    codecs::DecodedPicture decoded = codecs::ReadContentReduced(kind, reader, *reduceAt);
    picture.Assign(std::move(decoded.bitmap));
    return decoded.reduced;
}

bool load(TPicture& picture, const std::string& name, const std::optional<DarkBoundary>& reduceAt) {
    if (name == kStandardInput) {
        StandardInputSource input;
        ByteReader reader(input);
        return readByContent(picture, reader, "", true, reduceAt);
    }
    const std::string_view extension = PictureFileExtension(name);
    if (PictureKindOf(extension) != PictureKind::Unknown) {
        picture.LoadFromFile(name);
        return false;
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
    return readByContent(picture, reader, extension, false, reduceAt);
}

}  // namespace

void LoadPicture(TPicture& picture, const std::string& name) { load(picture, name, std::nullopt); }

bool LoadPictureReduced(TPicture& picture, const std::string& name, DarkBoundary threshold) {
    return load(picture, name, threshold);
}

}  // namespace tessarine::cli
