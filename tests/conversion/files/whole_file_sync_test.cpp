// The whole-file writer's syncs, seen through this test binary's own fsync:
// it stands in for the C library's, records which files and folders are
// synced and can fail a file's sync with EIO, as a failing disk does.

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/files/whole_file_writer.h"
#include "support/temp_dir.h"
#include "support/write_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> gFailFileSyncs{false};
std::atomic<bool> gRecording{false};
std::vector<std::pair<dev_t, ino_t>> gSyncedFolders;   // while recording (one thread)
int gSyncedFiles = 0;

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (gRecording) {
        if (folder) gSyncedFolders.emplace_back(st.st_dev, st.st_ino);
        else ++gSyncedFiles;
    }
    if (!folder && gFailFileSyncs) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace tessarine {
namespace {

using namespace test_support;

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WholeFileSync : public testing::Test {
protected:
    void TearDown() override {
        gFailFileSyncs = false;
        gRecording = false;
    }
    TempDir dir;
};

// A sync that fails is a write that failed: "Stream write error", and neither
// the new file nor a temporary one is left; an old file keeps its bytes.
TEST_F(WholeFileSync, FailedSyncFailsTheWriteAndLeavesNoFile) {
    std::ofstream(dir.file("old.txt"), std::ios::binary) << "old";
    gFailFileSyncs = true;
    for (const char* name : {"new.txt", "old.txt"}) {
        try {
            WriteWholeFile(dir.file(name), "text");
            ADD_FAILURE() << name << ": written";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), messages::kStreamWriteError) << name;
        }
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(ReadWholeFile(dir.file("old.txt")), "old");
}

// The file is synced before the rename, and its folder after it, so that the
// new name reaches the disk too.
TEST_F(WholeFileSync, FileAndThenItsFolderAreSynced) {
    std::filesystem::create_directory(dir.path() / "sub");
    struct stat folder {};
    ASSERT_EQ(::stat((dir.path() / "sub").c_str(), &folder), 0);
    gSyncedFolders.clear();
    gSyncedFiles = 0;
    gRecording = true;
    WriteWholeFile((dir.path() / "sub" / "out.txt").string(), "text");
    gRecording = false;
    EXPECT_EQ(gSyncedFiles, 1);
    EXPECT_EQ(gSyncedFolders, (std::vector<std::pair<dev_t, ino_t>>{{folder.st_dev, folder.st_ino}}));
    EXPECT_EQ(ReadWholeFile((dir.path() / "sub" / "out.txt").string()), "text");
}

}  // namespace
}  // namespace tessarine
