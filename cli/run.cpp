#include "run.h"

#include "picture_input.h"
#include "size_fitting.h"

#include "conversion/bitmap.h"
#include "conversion/errors.h"
#include "conversion/luma_threshold.h"
#include "conversion/messages.h"
#include "conversion/output_text.h"
#include "conversion/picture.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::cli {

namespace {

constexpr std::string_view kOutOfMemory = "Out of memory";

// The output text with another line break, by the same append rule.
class LfText final : public LineSink {
public:
    void AppendLine(std::string_view line) override {
        if (LineGoesFirst(bytes_, "\n")) {
            bytes_.append(line).append("\n");
        } else {
            bytes_.append("\n").append(line);
        }
    }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// A file written beside its target and renamed over it only when complete, so
// a failure leaves any earlier file as it was and no partial one behind.
class AtomicFile {
public:
    explicit AtomicFile(std::string target) : target_(std::move(target)) {
        const std::filesystem::path path(target_);
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        temp_ = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
        fd_ = path.has_filename() ? ::mkstemp(temp_.data()) : -1;
        if (fd_ < 0) throw Error(messages::format(messages::kCannotCreateFile, target_));
        // The permissions a plain create would give (or the old file's).
        struct stat st {};
        mode_t mode;
        if (::stat(target_.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
    }
    ~AtomicFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(temp_.c_str());
    }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw Error(messages::kStreamWriteError);
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

    // Once everything is written; the rename comes only when every file is complete.
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw Error(messages::kStreamWriteError);
    }
    void Commit() {
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            throw Error(messages::format(messages::kCannotCreateFile, target_));
        committed_ = true;
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// The working bitmap as its pixel reads give it, row by row from the top.
void writePpm(TBitmap& bitmap, AtomicFile& file) {
    const std::int32_t width = bitmap.Width();
    const std::int32_t height = bitmap.Height();
    file.Write("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n");
    std::vector<TColor> colours(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        bitmap.ReadRow(y, colours.data());
        for (std::int32_t x = 0; x < width; ++x) {
            const RGBQuad q = toRGBQuad(colours[x]);
            rgb[3 * x] = q.red;
            rgb[3 * x + 1] = q.green;
            rgb[3 * x + 2] = q.blue;
        }
        file.Write(rgb.data(), rgb.size());
    }
}

void writeAll(std::FILE* out, std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        throw Error(messages::kStreamWriteError);
    if (std::fflush(out) != 0) throw Error(messages::kStreamWriteError);
}

// Before --depth, so that its conversions keep the chosen boundary too.
void applyThreshold(const ThresholdChoice& choice, TBitmap& bitmap) {
    bitmap.SetThreshold(choice.fromPicture ? OtsuThreshold(MakeLumaHistogram(bitmap)) : choice.level);
}

void convert(const Options& options, std::FILE* out) {
    TPicture picture;
    LoadPicture(picture, options.picture);
    picture.Bitmap();   // an icon or metafile gives way to an empty bitmap, as Open does
    if (options.threshold) applyThreshold(*options.threshold, picture.Bitmap());
    if (options.depth) picture.Bitmap().SetPixelFormat(*options.depth);
    const GenerateSettings settings =
        FittedSettings(options, picture.Bitmap().Width(), picture.Bitmap().Height(),
                       options.outputFile ? std::nullopt : TerminalColumns(out));

    // The whole text first: a failure halfway through Generate must leave no output.
    OutputText crlfText;
    LfText lfText;
    if (!options.noText) {
        if (options.lfLineEnds) Generate(picture, settings, lfText);
        else Generate(picture, settings, crlfText);
    }
    const std::string_view text = options.lfLineEnds ? std::string_view(lfText.Bytes()) : crlfText.Bytes();

    std::optional<AtomicFile> ppm;
    std::optional<AtomicFile> textFile;
    if (options.ppmFile) {
        ppm.emplace(*options.ppmFile);
        writePpm(picture.Bitmap(), *ppm);
        ppm->Close();
    }
    if (options.outputFile && !options.noText) {
        textFile.emplace(*options.outputFile);
        textFile->Write(text);
        textFile->Close();
    }
    if (textFile) textFile->Commit();
    if (ppm) ppm->Commit();
    if (!options.outputFile && !options.noText) writeAll(out, text);
}

}  // namespace

int Convert(const Options& options, std::FILE* out, std::FILE* err) {
    std::string message;
    try {
        convert(options, out);
        return kExitSuccess;
    } catch (const Error& e) {
        message = errorBoxText(e.message());
    } catch (const SilentCancellation&) {
        return kExitFailure;   // never reported, as the error report never shows one
    } catch (const std::bad_alloc&) {
        message = errorBoxText(kOutOfMemory);
    }
    std::fprintf(err, "%s\n", message.c_str());
    return kExitFailure;
}

int Main(const ParsedCommandLine& commandLine, std::FILE* out, std::FILE* err) {
    switch (commandLine.action) {
    case Action::Help:
        std::fwrite(UsageText().data(), 1, UsageText().size(), out);
        return kExitSuccess;
    case Action::Version:
        std::fwrite(kVersionText.data(), 1, kVersionText.size(), out);
        return kExitSuccess;
    case Action::BadUsage:
        std::fprintf(err, "tessarine-cli: %s\n", commandLine.problem.c_str());
        std::fwrite(UsageText().data(), 1, UsageText().size(), err);
        return kExitBadUsage;
    case Action::Convert: break;
    }
    return Convert(commandLine.options, out, err);
}

}  // namespace tessarine::cli
