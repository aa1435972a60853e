#pragma once
// The targets a whole file is written to, as one table for every writer of
// whole files: the engine's writer, the converter's -o and the window's Save.
// A row sets its target up in a folder of its own, names the path to give the
// writer and, once the writer is done, lists everything that is not as the row
// expects (the outcome, the bytes, the permissions, what the folder holds, that
// a link is still a link and a device still a device).

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarine::test_support {

enum class WriteOutcome { Written, CannotCreate, WriteError, Other };

inline const char* OutcomeName(WriteOutcome outcome) {
    switch (outcome) {
    case WriteOutcome::Written: return "written";
    case WriteOutcome::CannotCreate: return "Cannot create file";
    case WriteOutcome::WriteError: return "Stream write error";
    case WriteOutcome::Other: break;
    }
    return "another failure";
}

enum class TargetKind {
    NewFile,
    ExistingFile,
    ReadOnlyFile,
    SymbolicLink,
    LinkToDevNull,
    Fifo,
    MissingFolder,
    NewFileInClosedFolder,       // a folder that takes no new files
    ExistingFileInClosedFolder,  // ... written in place
    OthersFileInStickyFolder,    // another user's writable file in a folder like /tmp: in place
    OthersFileInOpenFolder,      // another user's file the writer may only read, in a folder open to all
    DeviceWriteFailure,          // a link to /dev/full
    FileWriteFailure,            // a file size limit, as a full disk would stop it
    HardLinkedFile,              // a file with a second name: written in place, both names see it
    LinkToHardLinkedFile,        // a symbolic link to such a file
    HardLinkedFileWriteFailure,  // ... and a write that fails part way there
};

struct WriteTargetCase {
    const char* name;
    TargetKind kind;
    WriteOutcome outcome;
    // The folder's own permissions must count: the writer runs as an ordinary
    // user (the tests run as root, whom permissions do not stop).
    bool unprivileged = false;
    // The writer's file size limit in bytes (RLIMIT_FSIZE, SIGXFSZ ignored); 0: none.
    rlim_t sizeLimit = 0;
};

// Test names show the row's name, not its bytes.
inline void PrintTo(const WriteTargetCase& row, std::ostream* out) { *out << row.name; }

// Every front end writes more bytes than this (and its messages fewer).
inline constexpr rlim_t kWriteFailureLimit = 64;

inline std::vector<WriteTargetCase> WriteTargetCases() {
    using O = WriteOutcome;
    using K = TargetKind;
    std::vector<WriteTargetCase> rows{
        {"new_file", K::NewFile, O::Written},
        {"existing_file", K::ExistingFile, O::Written},
        {"read_only_file", K::ReadOnlyFile, O::CannotCreate},
        {"symbolic_link", K::SymbolicLink, O::Written},
        {"link_to_dev_null", K::LinkToDevNull, O::Written},
        {"fifo", K::Fifo, O::Written},
        {"missing_folder", K::MissingFolder, O::CannotCreate},
        {"new_file_in_folder_taking_no_new_files", K::NewFileInClosedFolder, O::CannotCreate, true},
        {"existing_file_in_folder_taking_no_new_files", K::ExistingFileInClosedFolder, O::Written, true},
        {"read_only_file_for_an_ordinary_user", K::ReadOnlyFile, O::CannotCreate, true},
        {"another_users_file_in_a_sticky_folder", K::OthersFileInStickyFolder, O::Written, true},
        {"write_failure_on_a_device", K::DeviceWriteFailure, O::WriteError},
        {"write_failure_on_a_file", K::FileWriteFailure, O::WriteError, false, kWriteFailureLimit},
        {"file_with_a_second_hard_link", K::HardLinkedFile, O::Written},
        {"symbolic_link_to_a_hard_linked_file", K::LinkToHardLinkedFile, O::Written},
        {"write_failure_on_a_hard_linked_file", K::HardLinkedFileWriteFailure, O::WriteError, false,
         kWriteFailureLimit},
    };
    // Another user's file needs an administrator to set up: the test's own file
    // would be the writer's.
    if (::geteuid() == 0)
        rows.push_back({"another_users_read_only_file_in_an_open_folder", K::OthersFileInOpenFolder, O::CannotCreate, true});
    return rows;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline mode_t PermissionsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

inline mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class WriteTarget {
public:
    // Sets the row's target up in `parent`/targets (made here, open to every user).
    WriteTarget(const WriteTargetCase& row, const std::filesystem::path& parent)
        : row_(row), folder_((parent / "targets").string()) {
        std::filesystem::create_directory(folder_);
        // An ordinary user must reach the folder (a test's own folder is the owner's only).
        ::chmod(parent.c_str(), 0755);
        ::chmod(folder_.c_str(), 0755);
        switch (row.kind) {
        case TargetKind::NewFile: path_ = file("out.txt"); break;
        case TargetKind::ExistingFile: path_ = existing("out.txt", 0640); break;
        case TargetKind::ReadOnlyFile: path_ = existing("out.txt", 0444); break;
        case TargetKind::SymbolicLink:
            existing("real.txt", 0640);
            path_ = link("real.txt", "link.txt");
            break;
        case TargetKind::LinkToDevNull: path_ = link("/dev/null", "null-link"); break;
        case TargetKind::Fifo: path_ = fifo(); break;
        case TargetKind::MissingFolder: path_ = file("missing/out.txt"); break;
        case TargetKind::NewFileInClosedFolder: path_ = closedFolder(false); break;
        case TargetKind::ExistingFileInClosedFolder: path_ = closedFolder(true); break;
        case TargetKind::OthersFileInStickyFolder:
            // The test's own file; the writer runs as another user.
            std::filesystem::create_directory(file("sticky"));
            ::chmod(file("sticky").c_str(), 01777);
            path_ = existing("sticky/out.txt", 0666);
            break;
        case TargetKind::OthersFileInOpenFolder:
            // The test's own file again; a temporary file could go beside it, but
            // the writer may not replace what it may not write.
            std::filesystem::create_directory(file("open"));
            ::chmod(file("open").c_str(), 0777);
            path_ = existing("open/out.txt", 0644);
            break;
        case TargetKind::DeviceWriteFailure: path_ = link("/dev/full", "full-link"); break;
        case TargetKind::FileWriteFailure: path_ = existing("out.txt", 0640); break;
        case TargetKind::HardLinkedFile:
        case TargetKind::HardLinkedFileWriteFailure:
            path_ = existing("out.txt", 0640);
            hardLink("out.txt", "other.txt");
            break;
        case TargetKind::LinkToHardLinkedFile:
            existing("real.txt", 0640);
            hardLink("real.txt", "other.txt");
            path_ = link("real.txt", "link.txt");
            break;
        }
    }
    ~WriteTarget() {
        stopReader();
        ::chmod((folder_ + "/closed").c_str(), 0755);
    }
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;

    // The name to give the writer.
    const std::string& path() const { return path_; }

    // Everything that is not as the row expects after a write of `bytes` that
    // ended with `outcome`; empty when all is well.
    std::vector<std::string> Problems(std::string_view bytes, WriteOutcome outcome) {
        stopReader();
        problems_.clear();
        if (outcome != row_.outcome)
            problems_.push_back(std::string("outcome: ") + OutcomeName(outcome) + ", expected " + OutcomeName(row_.outcome));
        const std::string written(bytes);
        const std::string old = "old content";
        switch (row_.kind) {
        case TargetKind::NewFile:
            expectFile("out.txt", written, NewFileMode());
            expectEntries(".", {"out.txt"});
            break;
        case TargetKind::ExistingFile:
            expectFile("out.txt", written, 0640);
            expectEntries(".", {"out.txt"});
            break;
        case TargetKind::ReadOnlyFile:
        case TargetKind::FileWriteFailure:
            expectFile("out.txt", old, row_.kind == TargetKind::ReadOnlyFile ? 0444 : 0640);
            expectEntries(".", {"out.txt"});
            break;
        case TargetKind::SymbolicLink:
            expectLink("link.txt", "real.txt");
            expectFile("real.txt", written, 0640);
            expectEntries(".", {"link.txt", "real.txt"});
            break;
        case TargetKind::LinkToDevNull:
        case TargetKind::DeviceWriteFailure: {
            const bool null = row_.kind == TargetKind::LinkToDevNull;
            expectLink(null ? "null-link" : "full-link", null ? "/dev/null" : "/dev/full");
            expectEntries(".", {null ? "null-link" : "full-link"});
            break;
        }
        case TargetKind::Fifo: {
            struct stat st {};
            if (::lstat(path_.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) problems_.push_back("the FIFO was replaced");
            if (received_ != written) problems_.push_back("the FIFO's reader got \"" + received_ + "\"");
            expectEntries(".", {"fifo"});
            break;
        }
        case TargetKind::MissingFolder: expectEntries(".", {}); break;
        case TargetKind::NewFileInClosedFolder: expectEntries("closed", {}); break;
        case TargetKind::ExistingFileInClosedFolder:
            expectFile("closed/out.txt", written, 0666);
            expectEntries("closed", {"out.txt"});
            break;
        case TargetKind::OthersFileInStickyFolder:
            expectFile("sticky/out.txt", written, 0666);
            expectEntries("sticky", {"out.txt"});
            break;
        case TargetKind::OthersFileInOpenFolder:
            expectFile("open/out.txt", old, 0644);
            expectEntries("open", {"out.txt"});
            break;
        case TargetKind::HardLinkedFile:
            expectFile("out.txt", written, 0640);
            expectOneFile("out.txt", "other.txt");
            expectEntries(".", {"out.txt", "other.txt"});
            break;
        case TargetKind::LinkToHardLinkedFile:
            expectLink("link.txt", "real.txt");
            expectFile("real.txt", written, 0640);
            expectOneFile("real.txt", "other.txt");
            expectEntries(".", {"link.txt", "real.txt", "other.txt"});
            break;
        case TargetKind::HardLinkedFileWriteFailure: {
            // Written in place, the file holds what reached it before the
            // failure, under both names; nothing else is left behind.
            const std::string got = ReadWholeFile(file("out.txt"));
            if (!written.starts_with(got)) problems_.push_back("out.txt holds \"" + got + "\", not a start of the text");
            expectOneFile("out.txt", "other.txt");
            expectEntries(".", {"out.txt", "other.txt"});
            break;
        }
        }
        return problems_;
    }

private:
    void stopReader() {
        if (!reader_.joinable()) return;
        ::close(ownWriteEnd_);
        reader_.join();
    }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    std::string existing(const std::string& name, mode_t mode) const {
        const std::string path = file(name);
        std::ofstream(path, std::ios::binary) << "old content";
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string link(const std::string& to, const std::string& name) const {
        const std::string path = file(name);
        std::filesystem::create_symlink(to, path);
        return path;
    }
    void hardLink(const std::string& existingName, const std::string& name) const {
        std::filesystem::create_hard_link(file(existingName), file(name));
    }
    // The read end is open before the writer comes (so its open does not wait),
    // and a write end of our own keeps the reader from seeing the end of the
    // data before the writer has even opened the FIFO; closing it in
    // stopReader() lets the reader finish whether or not the writer came.
    std::string fifo() {
        const std::string path = file("fifo");
        if (::mkfifo(path.c_str(), 0666) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
        const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ownWriteEnd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (readEnd < 0 || ownWriteEnd_ < 0) throw std::system_error(errno, std::generic_category(), "open fifo");
        ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) & ~O_NONBLOCK);
        reader_ = std::thread([this, readEnd] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                received_.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(readEnd);
        });
        return path;
    }
    std::string closedFolder(bool withFile) const {
        std::filesystem::create_directory(file("closed"));
        if (withFile) existing("closed/out.txt", 0666);
        ::chmod(file("closed").c_str(), 0555);
        return file("closed/out.txt");
    }

    void expectFile(const std::string& name, const std::string& content, mode_t mode) {
        const std::string path = file(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            problems_.push_back(name + " is not a regular file");
            return;
        }
        if (const std::string got = ReadWholeFile(path); got != content)
            problems_.push_back(name + " holds \"" + got + "\", expected \"" + content + "\"");
        if ((st.st_mode & 07777) != mode)
            problems_.push_back(name + " has mode " + std::to_string(st.st_mode & 07777) + ", expected " + std::to_string(mode));
    }
    void expectLink(const std::string& name, const std::string& to) {
        std::error_code error;
        if (!std::filesystem::is_symlink(file(name), error) || std::filesystem::read_symlink(file(name), error) != to)
            problems_.push_back(name + " is no longer a link to " + to);
        if (to.starts_with("/dev/")) {
            struct stat st {};
            if (::lstat(to.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) problems_.push_back(to + " is no longer a device");
        }
    }
    // Both names still name one file (the same inode).
    void expectOneFile(const std::string& a, const std::string& b) {
        struct stat sa {}, sb {};
        if (::lstat(file(a).c_str(), &sa) != 0 || ::lstat(file(b).c_str(), &sb) != 0 || sa.st_ino != sb.st_ino ||
            sa.st_dev != sb.st_dev)
            problems_.push_back(a + " and " + b + " are no longer one file");
    }
    // The folder holds exactly these names: nothing created, no temporary file left.
    void expectEntries(const std::string& sub, std::vector<std::string> names) {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(file(sub), error))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        if (found != names) {
            std::string list;
            for (const auto& n : found) list += " " + n;
            problems_.push_back(sub + " holds:" + (list.empty() ? " nothing" : list));
        }
    }

    WriteTargetCase row_;
    std::string folder_;
    std::string path_;
    std::thread reader_;
    int ownWriteEnd_ = -1;
    std::string received_;
    std::vector<std::string> problems_;
};

// Lowers this process's file size limit for a scope, so that writing past it
// fails (EFBIG, the signal ignored) as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Becomes the user "nobody" when running as root (for a child process only:
// there is no way back). False when that fails.
inline bool DropAdministratorRights() {
    if (::geteuid() != 0) return true;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

// Runs `write` as the row asks: under its file size limit, and without an
// administrator's rights in a child process when the row needs an ordinary user.
inline WriteOutcome RunWriter(const WriteTargetCase& row, const std::function<WriteOutcome()>& write) {
    const auto limited = [&] {
        std::optional<FileSizeLimit> limit;
        if (row.sizeLimit != 0) limit.emplace(row.sizeLimit);
        return !limit || limit->ok() ? write() : WriteOutcome::Other;
    };
    if (!row.unprivileged || ::geteuid() != 0) return limited();
    const pid_t child = ::fork();
    if (child < 0) return WriteOutcome::Other;
    if (child == 0) ::_exit(static_cast<int>(DropAdministratorRights() ? limited() : WriteOutcome::Other));
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return WriteOutcome::Other;
    return static_cast<WriteOutcome>(WEXITSTATUS(status));
}

}  // namespace tessarine::test_support
