#include "whole_file_writer.h"

#include "conversion/errors.h"
#include "conversion/messages.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinkHops = 40;          // the kernel's own limit for one path
constexpr int kTemporaryNameTries = 100;
// ".name.XXXXXX" must stay within the 255 bytes a file name may have.
constexpr std::size_t kTemporaryStemBytes = 200;

[[noreturn]] void writeError() { throw Error(messages::kStreamWriteError); }

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a chain of symbolic links ends in (the path itself when it is no
// link); a relative link counts from the link's own folder. No value for a
// loop or an unreadable link. The last name need not exist: a dangling link
// names the file that writing through it creates.
std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + target;
    }
    return std::nullopt;
}

// A name no other writer picks at the same moment: process, a counter and the clock.
std::string temporarySuffix() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t v = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull;
    v ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    v += counter.fetch_add(1) * 0xBF58476D1CE4E5B9ull;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kDigits[v % 36];
        v = v / 36 ^ (v << 29);
    }
    return suffix;
}

// Creates a new file beside `target` (mode as for a plain create: the umask or
// the folder's default ACL apply). Gives the descriptor, or -1 with errno set.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
    const std::string stem = folderOf(target) + "." + fileNameOf(target).substr(0, kTemporaryStemBytes) + ".";
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = stem + temporarySuffix();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// May this process write the file, and may anyone? A file with no write bit
// is read-only for everyone, administrators included.
bool writable(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// In a folder with the sticky bit (/tmp) only the file's owner, the folder's
// owner or an administrator may rename over a file: another user's file there,
// writable as it may be, is written in place rather than refused at the end.
bool renameRefused(const std::string& target, const struct stat& st) {
    const uid_t me = ::geteuid();
    if (me == 0 || st.st_uid == me) return false;
    const std::string folder = folderOf(target);
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    return (dir.st_mode & S_ISVTX) != 0 && dir.st_uid != me;
}

// A reader that has gone away raises SIGPIPE, which by default ends the whole
// program (in the window, with the user's unsaved text). While writing straight
// into a FIFO the signal is held back for this thread, and one the write raised
// is taken back, so that the write fails with EPIPE instead.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            while (::sigtimedwait(&pipe_, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// All of `size` bytes, or false with errno set (a write that stops short at a
// full disk or a size limit reports its cause on the next call).
bool writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::string path, std::string shownName) : shownName_(std::move(shownName)) {
    // A name that ends in "/" names a folder, never a file.
    if (path.empty() || path.back() == '/') cannotCreate();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) cannotCreate();
        if (!S_ISREG(st.st_mode)) {
            // A device or a FIFO (also behind a link such as /dev/stdout): written
            // into, as a shell redirection would; what it is stays as it is.
            method_ = Method::Straight;
            target_ = std::move(path);
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) cannotCreate();
            return;
        }
        const std::optional<std::string> target = followLinks(path);
        if (!target) cannotCreate();
        openReplacing(*target, true);
    } else if (errno == ENOENT) {
        const std::optional<std::string> target = followLinks(path);
        if (!target) cannotCreate();
        openReplacing(*target, false);
    } else {
        cannotCreate();
    }
}

void WholeFileWriter::openReplacing(const std::string& target, bool exists) {
    target_ = target;
    struct stat st {};
    if (exists && (::stat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !writable(target_, st)))
        cannotCreate();
    // A file with more than one name (hard links) must stay the one file all
    // its names share, or the others would keep the old text: it is written in
    // place, as careful editors write such a file.
    if (exists && st.st_nlink > 1) {
        openInPlace();
        return;
    }

    // Until the target's permissions are copied, only the owner may read it.
    if (!exists || !renameRefused(target_, st)) {
        fd_ = createTemporary(target_, exists ? S_IRUSR | S_IWUSR : 0666, temporary_);
        if (fd_ < 0 && (!exists || (errno != EACCES && errno != EPERM))) cannotCreate();
    }
    if (fd_ < 0) {
        // A folder that takes no new file: an existing file is written in place,
        // as an ordinary save would write it.
        openInPlace();
        return;
    }
    if (exists) {
        // An administrator replacing another user's file leaves it to its owner.
        // An ordinary user may not give a file away: the new file is theirs, as
        // after any save that renames.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
        }
        if (::fchmod(fd_, st.st_mode & 07777) != 0) cannotCreate();
    }
}

void WholeFileWriter::openInPlace() {
    temporary_.clear();
    method_ = Method::InPlace;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) cannotCreate();
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void WholeFileWriter::cannotCreate() const {
    throw Error::NamingFile(messages::kCannotCreateFile, shownName_);
}

void WholeFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0) writeError();
    if (size == 0) return;
    const auto* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size <= kBufferSize) {
        buffer_.append(bytes, size);
        return;
    }
    flushBuffer();
    if (size >= kBufferSize) {
        std::optional<SigpipeHeld> held;
        if (method_ == Method::Straight) held.emplace();
        if (!writeFully(fd_, bytes, size)) writeError();
    } else {
        buffer_.assign(bytes, size);
    }
}

void WholeFileWriter::flushBuffer() {
    if (buffer_.empty()) return;
    std::optional<SigpipeHeld> held;
    if (method_ == Method::Straight) held.emplace();
    const bool ok = writeFully(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!ok) writeError();
}

void WholeFileWriter::Finish() {
    if (fd_ < 0) writeError();
    flushBuffer();
    // A device or a FIFO has no disk to sync to (and says so with EINVAL).
    if (method_ != Method::Straight && ::fsync(fd_) != 0) writeError();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) writeError();
    finished_ = true;
}

void WholeFileWriter::Commit() {
    if (!finished_) writeError();
    if (method_ != Method::Replace || committed_) return;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) cannotCreate();
    committed_ = true;
    // The new name reaches the disk with the folder; a folder that cannot be
    // synced leaves the rename to the system's own schedule.
    const std::string folder = folderOf(target_);
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& shownName) {
    WholeFileWriter file(path, shownName);
    file.Write(bytes);
    file.Finish();
    file.Commit();
}

}  // namespace tessarine
