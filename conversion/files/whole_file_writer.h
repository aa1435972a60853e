#pragma once
// Writing a whole file, for both front ends (the window's Save, the converter's
// -o and --ppm): the file is either completely replaced or left as it was.
//
// How the target is written, decided when the writer is made:
// - a regular file, or a name not yet taken: the bytes go to a temporary file
//   beside the target, which is flushed, synced and then renamed over it; the
//   target's permissions (and, where allowed, its owner) are kept. A failure
//   removes the temporary file and leaves the target untouched.
// - a symbolic link is followed to the file it names, which is replaced as
//   above; the link itself stays a link.
// - a target that is not a regular file (a character device such as /dev/null,
//   a FIFO) is written straight into; it is never replaced.
// - an existing, writable file in a folder that takes no new files, or that
//   does not let this user rename over it (another user's file in /tmp), is
//   written in place, without the all-or-nothing guarantee. So is a file with
//   more than one name (hard links), which stays the file all its names share.
// A file that nobody may write (no write permission bit) is refused, also for
// an administrator, whom the permission bits would not stop: renaming a new
// file over it would go round them.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine {

class WholeFileWriter {
public:
    enum class Method { Replace, InPlace, Straight };

    // Opens the way to `path`. Throws Error "Cannot create file <shownName>" when
    // the target cannot be written (missing folder, a folder of that name,
    // read-only file, no right to write, a name without a file part); nothing
    // has changed then. `shownName` is the name as the user gave it, in the
    // encoding the messages use.
    WholeFileWriter(std::string path, std::string shownName);
    explicit WholeFileWriter(const std::string& path) : WholeFileWriter(path, path) {}
    // Removes the temporary file unless Commit() has put it in place.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Throw Error "Stream write error" when the bytes cannot be written.
    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Writes what is buffered, syncs a file to its disk and closes it. Throws
    // Error "Stream write error".
    void Finish();
    // Puts a finished file in its target's place (nothing to do for the other
    // methods). Throws Error "Cannot create file <shownName>" when the rename
    // fails; the target is then as it was.
    void Commit();

    Method method() const noexcept { return method_; }

private:
    [[noreturn]] void cannotCreate() const;
    void openReplacing(const std::string& target, bool exists);
    void openInPlace();
    void flushBuffer();

    std::string shownName_;
    std::string target_;     // the file the bytes end in, symbolic links followed
    std::string temporary_;  // Replace only
    Method method_ = Method::Replace;
    int fd_ = -1;
    bool finished_ = false;
    bool committed_ = false;
    std::string buffer_;
};

// The whole job for bytes already in memory: open, write, finish, commit.
void WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& shownName);
inline void WriteWholeFile(const std::string& path, std::string_view bytes) { WriteWholeFile(path, bytes, path); }

}  // namespace tessarine
