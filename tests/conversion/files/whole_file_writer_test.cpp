// The one writer of whole files: the table of targets every front end shares,
// then what only the writer itself shows (staging, buffering, links, owners,
// a FIFO whose reader has gone).

#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/files/whole_file_writer.h"
#include "support/temp_dir.h"
#include "support/write_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {
namespace {

using namespace test_support;

// Runs write and maps what it throws: the create message for this path, the stream write message,
// or any other Error as Other. Exceptions of other types pass through.
WriteOutcome outcomeOf(const std::string& path, const std::function<void()>& write) {
    try {
        write();
        return WriteOutcome::Written;
    } catch (const Error& e) {
        if (e.message() == messages::Format(messages::kCannotCreateFile, path)) return WriteOutcome::CannotCreate;
        if (e.message() == messages::kStreamWriteError) return WriteOutcome::WriteError;
    }
    return WriteOutcome::Other;
}

// Puts each problem on its own indented line under the failure.
std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += "\n  " + p;
    return text;
}

class WriteTargets : public testing::TestWithParam<WriteTargetCase> {};

TEST_P(WriteTargets, WholeFileWriter) {
    TempDir dir;
    // WriteTarget builds the case's target inside the test folder. Problems then compares what is
    // on disk with the bytes and the outcome the case expects, returning one line per mismatch.
    WriteTarget target(GetParam(), dir.path());
    std::string bytes;
    // Ten lines of ten bytes each, 100 bytes in all.
    for (int line = 0; line < 10; ++line) bytes += "new text\r\n";   // past the table's size limit
    // The write runs inside RunWriter, which is given the case as well as the work.
    const WriteOutcome outcome = RunWriter(GetParam(), [&] {
        return outcomeOf(target.path(), [&] { WriteWholeFile(target.path(), bytes); });
    });
    const auto problems = target.Problems(bytes, outcome);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTargets, testing::ValuesIn(WriteTargetCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WholeFileWriterTest : public testing::Test {
protected:
    // Every test starts with out.txt holding "old", so a target replaced too early shows.
    void SetUp() override { std::ofstream(dir.file("out.txt"), std::ios::binary) << "old"; }
    TempDir dir;
};

// Nothing reaches the target before Commit, whatever stage the writer stopped at.
TEST_F(WholeFileWriterTest, UncommittedWriterLeavesTheTargetAndNoTemporaryFile) {
    // Stage 0 only constructs the writer, stage 1 also writes 100000 bytes (more than one
    // 65536-byte buffer), and stage 2 also calls Finish. None calls Commit.
    for (int stage = 0; stage < 3; ++stage) {
        {
            WholeFileWriter file(dir.file("out.txt"));
            // An existing regular file is written by Replace.
            EXPECT_EQ(file.method(), WholeFileWriter::Method::Replace);
            if (stage >= 1) file.Write(std::string(100000, 'x'));
            if (stage >= 2) file.Finish();
            // Checked while the writer still lives, and again after its destructor has run.
            EXPECT_EQ(ReadWholeFile(dir.file("out.txt")), "old") << stage;
        }
        EXPECT_EQ(ReadWholeFile(dir.file("out.txt")), "old") << stage;
        // Only out.txt may remain, so the listing shows any temporary file left behind.
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.txt"}) << stage;
    }
}

// Pieces below, at and above the buffer's size, in every order, arrive whole
// and in order.
struct PiecesCase {
    const char* name;
    std::vector<std::size_t> sizes;
};

class WholeFileWriterPieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(WholeFileWriterPieces, ArriveInOrder) {
    TempDir dir;
    std::string expected;
    {
        WholeFileWriter file(dir.file("out.bin"));
        char next = 'a';
        // Each piece is one letter, cycling from a to z and ending in '|', so a lost, doubled or
        // reordered piece changes the bytes.
        for (const std::size_t size : GetParam().sizes) {
            std::string piece(size, next);
            if (!piece.empty()) piece.back() = '|';
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            file.Write(piece);
            expected += piece;
        }
        file.Finish();
        file.Commit();
    }
    // EXPECT_TRUE on == keeps a mismatch from printing two strings of up to a megabyte.
    EXPECT_TRUE(ReadWholeFile(dir.file("out.bin")) == expected);
    EXPECT_EQ(std::filesystem::file_size(dir.file("out.bin")), expected.size());
}

// Built around 65536-byte pieces: two full buffers, a fill to 65540 that crosses the boundary by
// 4, a large piece between small ones, 5000 pieces of 37, and no pieces at all, which must still
// give an empty file.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WholeFileWriterPieces,
    testing::Values(PiecesCase{"nothing", {}}, PiecesCase{"empty_pieces", {0, 0}},
                    PiecesCase{"many_small", std::vector<std::size_t>(5000, 37)},
                    PiecesCase{"exactly_the_buffer", {65536, 65536}},
                    PiecesCase{"small_then_large", {10, 200000, 3}},
                    PiecesCase{"filling_past_the_buffer", {65530, 10, 65536, 1}},
                    PiecesCase{"large_only", {1 << 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// Links are followed wherever they lead; the link stays, the file it names is replaced or made.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;   // link name, what it points to
    std::string writtenAs;
    std::string endsIn;
    bool existed;
};

class WholeFileWriterLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(WholeFileWriterLinks, FollowToTheFile) {
    TempDir dir;
    const LinkCase& c = GetParam();
    std::filesystem::create_directory(dir.path() / "sub");
    if (c.existed) std::ofstream(dir.file(c.endsIn), std::ios::binary) << "old";
    // create_symlink stores the target as given, so a relative target resolves from the link's own
    // folder: "sub/link" to "../file" ends at the file in the test folder.
    for (const auto& [link, to] : c.links) std::filesystem::create_symlink(to, dir.path() / link);
    WriteWholeFile(dir.file(c.writtenAs), "new");
    EXPECT_EQ(ReadWholeFile(dir.file(c.endsIn)), "new");
    for (const auto& [link, to] : c.links) {
        // After the write each link is still a link with its old target, so the file at the end of
        // the chain was written, not the link.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / link)) << link;
        EXPECT_EQ(std::filesystem::read_symlink(dir.path() / link), to) << link;
    }
}

// In the dangling case the target does not exist yet and is created through the link.
INSTANTIATE_TEST_SUITE_P(
    Chains, WholeFileWriterLinks,
    testing::Values(LinkCase{"relative_into_a_folder", {{"link", "sub/file"}}, "link", "sub/file", true},
                    LinkCase{"relative_from_a_folder", {{"sub/link", "../file"}}, "sub/link", "file", true},
                    LinkCase{"chain_of_two", {{"a", "b"}, {"b", "sub/file"}}, "a", "sub/file", true},
                    LinkCase{"dangling", {{"link", "sub/new"}}, "link", "sub/new", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFileWriter, RefusesALinkLoopAndNamesWithoutAFile) {
    TempDir dir;
    std::filesystem::create_symlink("b", dir.path() / "a");
    std::filesystem::create_symlink("a", dir.path() / "b");
    // A two-link loop, a name ending in a separator, an empty name and an existing folder all give
    // the create message.
    for (const std::string& path : {dir.file("a"), dir.file("sub/"), std::string(), dir.path().string()})
        EXPECT_EQ(outcomeOf(path, [&] { WriteWholeFile(path, "x"); }), WriteOutcome::CannotCreate) << path;
}

// The message shows the name as the user gave it, which may differ from the bytes
// the file system gets (another code page).
TEST(WholeFileWriter, MessageShowsTheShownName) {
    TempDir dir;
    try {
        // The folder "missing" does not exist, so creation fails, and the message uses the third
        // argument instead of the path.
        WriteWholeFile(dir.file("missing/x"), "x", "C:shown");
        FAIL() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Cannot create file C:shown");
    }
}

TEST(WholeFileWriter, AdministratorKeepsAnotherUsersFileTheirs) {
    // Only root can give a file to another user and so set up this case.
    if (::geteuid() != 0) GTEST_SKIP() << "needs an administrator";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    const std::string path = dir.file("theirs.txt");
    std::ofstream(path, std::ios::binary) << "old";
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The mode 0604 is checked after the write, along with owner and group, so the replaced file
    // keeps all three.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    WriteWholeFile(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadWholeFile(path), "new");
}

// The reader of a FIFO closes before the bytes come: the write fails with the
// message, and the program is not ended by SIGPIPE.
TEST(WholeFileWriter, FifoWithoutAReaderFailsWithoutEndingTheProgram) {
    TempDir dir;
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The thread opens the FIFO for reading and closes it at once.
    std::thread reader([&] { ::close(::open(path.c_str(), O_RDONLY)); });
    WholeFileWriter file(path);   // returns once the reader has opened its end
    reader.join();                // ... and closed it again
    // A FIFO is written in place, not through a separate file.
    EXPECT_EQ(file.method(), WholeFileWriter::Method::Straight);
    EXPECT_EQ(outcomeOf(path, [&] {
                  file.Write("bytes");
                  file.Finish();
              }),
              WriteOutcome::WriteError);
    // A SIGPIPE raised while blocked would show in the pending set; the test expects none.
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE is left pending";
}

}  // namespace
}  // namespace tessarine
