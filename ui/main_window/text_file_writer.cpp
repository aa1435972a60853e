#include "text_file_writer.h"

#include "code_page.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <QFileInfo>
#include <QSaveFile>

namespace ui {
namespace {

[[noreturn]] void cannotCreate(const QString& path) {
    throw tessarine::Error(
        tessarine::messages::format(tessarine::messages::kCannotCreateFile, codepage::toNarrow(path)));
}

[[noreturn]] void writeFailed() { throw tessarine::Error(tessarine::messages::kStreamWriteError); }

// A file without any write permission is read-only for everyone, also for an
// administrator: renaming a new file over it would go round that, so it is
// refused as a file that cannot be opened for writing would be.
bool mayReplace(const QFileInfo& target) {
    if (!target.exists()) return true;
    if (target.isDir() || !target.isWritable()) return false;
    constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (target.permissions() & kAnyWrite) != 0;
}

}  // namespace

void writeWholeFile(const QString& path, std::string_view bytes) {
    if (path.isEmpty() || !mayReplace(QFileInfo(path))) cannotCreate(path);

    QSaveFile file(path);
    // A writable file in a folder where no temporary file may be created is
    // written in place, as an ordinary save would; atomicity is lost only there.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) cannotCreate(path);

    // A write that stops part way (a full disk, a file size limit) returns
    // the bytes it did write, without an error.
    const auto size = static_cast<qint64>(bytes.size());
    const bool written = size == 0 || file.write(bytes.data(), size) == size;
    // commit() would flush the buffer itself, but it ignores a failed flush and
    // puts a cut-off file in the target's place (Qt 6.4): flush first.
    if (!written || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        writeFailed();
    }
    // commit() renames over the target; when that fails it removes the
    // temporary file itself.
    if (!file.commit()) writeFailed();
}

}  // namespace ui
