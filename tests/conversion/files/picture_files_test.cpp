// TPicture::LoadFromFile: the extension rule, opening and closing the file, and
// the picture changing only on success, with one notice.

#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "conversion/picture/picture.h"
#include "conversion/files/picture_files.h"
#include "support/bmp_writer.h"
#include "support/metafile_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessarine {
namespace {

using namespace test_support;
namespace msg = messages;

// ---------------------------------------------------------------------------
// The extension rule.

struct ExtensionCase {
    const char* fileName;
    const char* extension;
};

class Extensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extensions, AreTheTextAfterTheLastDotWithNoSeparatorAfterIt) {
    // PictureFileExtension returns the text without its dot, with the letter case unchanged.
    EXPECT_EQ(PictureFileExtension(GetParam().fileName), GetParam().extension);
}

// Forward slash, backslash and colon each end a folder or drive part. A dot before any of them
// gives no extension ("/a.d/file", "C:\pics.d\file", "x.y:z"), while "C:file.Wmf" still gives
// "Wmf". A leading dot counts as the extension's dot, and a trailing dot gives "".
INSTANTIATE_TEST_SUITE_P(Rule, Extensions,
                         ::testing::Values(ExtensionCase{"/home/u/a.bmp", "bmp"}, ExtensionCase{"a.tar.BMP", "BMP"},
                                           ExtensionCase{".bmp", "bmp"}, ExtensionCase{"noext", ""},
                                           ExtensionCase{"trailing.", ""}, ExtensionCase{"/a.d/file", ""},
                                           ExtensionCase{"C:\\pics.d\\file", ""}, ExtensionCase{"x.y:z", ""},
                                           ExtensionCase{"C:file.Wmf", "Wmf"}, ExtensionCase{"a.b/c.jpeg", "jpeg"},
                                           ExtensionCase{"", ""}));

TEST(PictureKinds, LookUpIgnoresLetterCase) {
    EXPECT_EQ(PictureKindOf("bmp"), PictureKind::Bitmap);
    EXPECT_EQ(PictureKindOf("BmP"), PictureKind::Bitmap);
    EXPECT_EQ(PictureKindOf("ICO"), PictureKind::Icon);
    EXPECT_EQ(PictureKindOf("emf"), PictureKind::Metafile);
    EXPECT_EQ(PictureKindOf("WMF"), PictureKind::Metafile);
    // Only bmp, ico, emf and wmf have a kind; near names such as "bm" and "bmpx", and the empty
    // string, are Unknown.
    for (const char* other : {"", "jpg", "jpeg", "png", "bm", "bmpx", "dib", "cur"})
        EXPECT_EQ(PictureKindOf(other), PictureKind::Unknown) << other;
}

// ---------------------------------------------------------------------------
// Loads that fail: the message, and the picture left exactly as it was.

std::vector<std::uint8_t> smallBmp(TColor color = 0x123456) {
    // A 3-by-2, 24-bit bitmap of one colour; its width of 3 is what failing loads check to see
    // that the old bitmap survived.
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = PackRows(3, 2, 24, false, [&](int, int) { return Rgb24(color); });
    return BuildBmp(s);
}

// One failing load: setUp builds the file system state, and message is the expected text before
// msg::Format puts the full path in place of "%s".
struct FailedLoad {
    const char* name;
    const char* fileName;                       // inside the test's folder
    std::function<void(const TempDir&)> setUp;  // makes (or not) what the name points at
    const char* message;                        // "%s" stands for the full path where it appears
};

class FailedLoads : public ::testing::TestWithParam<FailedLoad> {};

TEST_P(FailedLoads, ReportTheirMessageAndLeaveThePictureUntouched) {
    const FailedLoad& c = GetParam();
    // Root can open a file that has no permissions, so the unreadable case would load there and
    // cannot fail.
    if (std::string_view(c.name) == "unreadable" && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempDir dir;
    c.setUp(dir);
    const std::string path = dir.file(c.fileName);

    TPicture picture;
    // The picture first gets a real bitmap, which is then changed to 4 bits, a state no file load
    // gives. Any replacement of the bitmap therefore shows as a different pixel format or width.
    WriteFileBytes(dir.file("before.bmp"), smallBmp());
    picture.LoadFromFile(dir.file("before.bmp"));
    TBitmap& before = picture.Bitmap();
    before.SetPixelFormat(pf4bit);
    // The graphic's address is kept so the check can tell the same object from an equal new one.
    const TGraphic* graphic = picture.Graphic();
    int notices = 0;
    // The listener is set after the setup so the setup's own load and format change are not
    // counted; a failed load must send none.
    picture.SetChangeListener([&] { ++notices; });

    std::string message;
    try {
        picture.LoadFromFile(path);
    } catch (const Error& e) {
        message = e.message();
    }
    // If nothing is thrown, message stays empty and this check fails, so a load that wrongly
    // succeeds is caught here.
    EXPECT_EQ(message, msg::Format(c.message, path));
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(picture.Graphic(), graphic);
    EXPECT_EQ(picture.Bitmap().PixelFormat(), pf4bit);
    EXPECT_EQ(picture.Bitmap().Width(), 3);
}

// For cases whose name must point at nothing.
void nothing(const TempDir&) {}
std::function<void(const TempDir&)> file(const char* name, std::vector<std::uint8_t> bytes) {
    // The name is a string literal and the bytes are copied into the lambda, so both outlive the
    // call that made it.
    return [name, bytes](const TempDir& dir) { WriteFileBytes(dir.file(name), bytes); };
}

// A name with no extension reports "(.)", the empty extension after a dot. Open failures carry the
// full path. A bitmap or icon file too short for its header gives "Stream read error", not the
// not-valid message.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedLoads,
    ::testing::Values(
        FailedLoad{"jpg", "photo.JPG", file("photo.JPG", smallBmp()), "Unknown picture file extension (.JPG)"},
        FailedLoad{"jpeg_missing", "photo.jpeg", nothing, "Unknown picture file extension (.jpeg)"},
        FailedLoad{"no_extension", "picture", file("picture", smallBmp()), "Unknown picture file extension (.)"},
        FailedLoad{"dot_in_the_folder_only", "pics.d/picture",
                   [](const TempDir& d) {
                       // The only dot is in the folder's name, so the file itself has no
                       // extension.
                       std::filesystem::create_directory(d.path() / "pics.d");
                       WriteFileBytes(d.file("pics.d/picture"), smallBmp());
                   },
                   "Unknown picture file extension (.)"},
        FailedLoad{"missing_bmp", "missing.bmp", nothing, "Cannot open file %s"},
        FailedLoad{"folder_named_bmp", "folder.bmp",
                   [](const TempDir& d) { std::filesystem::create_directory(d.path() / "folder.bmp"); },
                   "Cannot open file %s"},
        FailedLoad{"unreadable", "secret.bmp",
                   [](const TempDir& d) {
                       WriteFileBytes(d.file("secret.bmp"), smallBmp());
                       // With no permissions the open fails even though the file exists.
                       std::filesystem::permissions(d.path() / "secret.bmp", std::filesystem::perms::none);
                   },
                   "Cannot open file %s"},
        FailedLoad{"short_bmp", "short.bmp", file("short.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}),
                   "Stream read error"},
        FailedLoad{"not_bm", "mb.bmp", file("mb.bmp", {'M', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                   "Bitmap image is not valid"},
        FailedLoad{"short_icon", "a.ico", file("a.ico", {0, 0, 1, 0}), "Stream read error"},
        FailedLoad{"cursor_as_icon", "a.ico", file("a.ico", BuildIcon(2)), "Icon image is not valid"},
        FailedLoad{"wmf_bad_checksum", "a.wmf", file("a.wmf", BuildPlaceableWmf(true)), "Metafile is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Loads that succeed.

TEST(LoadFromFile, BitmapFileOfAnyLetterCaseLoadsWithOneNotice) {
    TempDir dir;
    // Extension matching ignores letter case, so all three names load as bitmaps.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp"}) {
        WriteFileBytes(dir.file(name), smallBmp(0x00FF00));
        TPicture picture;
        int notices = 0;
        picture.SetChangeListener([&] { ++notices; });
        picture.LoadFromFile(dir.file(name));
        EXPECT_EQ(notices, 1) << name;
        auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
        ASSERT_NE(bitmap, nullptr) << name;
        EXPECT_EQ(picture.Bitmap().PixelFormat(), pf24bit);
        // 0x00FF00 is read back at the last pixel, (2, 1), so the whole file was decoded.
        EXPECT_EQ(picture.Bitmap().Canvas().Pixels(2, 1), 0x00FF00);
        // Bitmap() on a picture whose graphic is already a bitmap returns it without a change
        // notice.
        EXPECT_EQ(notices, 1) << "taking a loaded bitmap sends no notice";
    }
}

TEST(LoadFromFile, EachLoadMakesANewBitmap) {
    TempDir dir;
    WriteFileBytes(dir.file("a.bmp"), smallBmp(0x0000FF));
    WriteFileBytes(dir.file("b.bmp"), smallBmp(0xFF0000));
    TPicture picture;
    picture.LoadFromFile(dir.file("a.bmp"));
    // The first bitmap is set to 1 bit; the 24-bit result after the second load shows it was
    // replaced, not converted.
    picture.Bitmap().SetPixelFormat(pf1bit);
    picture.LoadFromFile(dir.file("b.bmp"));
    EXPECT_EQ(picture.Bitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(picture.Bitmap().Canvas().Pixels(0, 0), 0xFF0000);
}

TEST(LoadFromFile, EmptyBitmapFileLoadsAsAnEmptyBitmap) {
    TempDir dir;
    // A zero-length .bmp is not an error: it loads as an empty pfDevice bitmap with one notice.
    WriteFileBytes(dir.file("empty.bmp"), {});
    TPicture picture;
    int notices = 0;
    picture.SetChangeListener([&] { ++notices; });
    picture.LoadFromFile(dir.file("empty.bmp"));
    EXPECT_EQ(notices, 1);
    TBitmap& bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
}

TEST(LoadFromFile, IconAndMetafilesLoadAndLeaveAnEmptyWorkingBitmap) {
    TempDir dir;
    struct File {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool icon;
    };
    for (const File& f : {File{"a.ico", BuildIcon(1), true}, File{"b.emf", BuildEmf(), false},
                          File{"c.wmf", BuildPlaceableWmf(), false}, File{"d.WMF", BuildEmf(), false}}) {
        WriteFileBytes(dir.file(f.name), f.bytes);
        TPicture picture;
        int notices = 0;
        picture.SetChangeListener([&] { ++notices; });
        picture.LoadFromFile(dir.file(f.name));
        EXPECT_EQ(notices, 1) << f.name;
        if (f.icon) EXPECT_NE(dynamic_cast<const TIcon*>(picture.Graphic()), nullptr) << f.name;
        else EXPECT_NE(dynamic_cast<const TMetafile*>(picture.Graphic()), nullptr) << f.name;
        // Bitmap() on an icon or metafile replaces the graphic with an empty device bitmap, which
        // sends the second notice.
        TBitmap& bitmap = picture.Bitmap();
        EXPECT_EQ(notices, 2) << "the icon or metafile gives way to an empty bitmap";
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    }
}

// ---------------------------------------------------------------------------
// The file: closed on every path, writers kept out.

int openDescriptors() {
    int count = 0;
    // Each entry of /proc/self/fd is one open descriptor. The iterator's own descriptor appears in
    // every count alike, so only changes between counts matter.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(LoadFromFile, ClosesTheFileOnEveryPath) {
    TempDir dir;
    WriteFileBytes(dir.file("good.bmp"), smallBmp());
    WriteFileBytes(dir.file("bad.bmp"), {'B', 'M', 1});
    WriteFileBytes(dir.file("bad.wmf"), BuildPlaceableWmf(true));
    WriteFileBytes(dir.file("good.ico"), BuildIcon(1));
    const int before = openDescriptors();
    TPicture picture;
    // Covers a success, a truncated bitmap, a bad checksum, an icon and a missing file; a
    // descriptor left open by any of them raises the count.
    for (const char* name : {"good.bmp", "bad.bmp", "bad.wmf", "good.ico", "missing.bmp"}) {
        try {
            picture.LoadFromFile(dir.file(name));
        } catch (const Error&) {
        }
        EXPECT_EQ(openDescriptors(), before) << name;
    }
}

TEST(LoadFromFile, FileLockedByAWriterCannotBeOpened) {
    TempDir dir;
    const std::string path = dir.file("busy.bmp");
    WriteFileBytes(path, smallBmp());
    // The writer opens its own descriptor for reading and writing; O_CLOEXEC keeps it out of any
    // child process.
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // LOCK_NB makes the lock fail at once instead of waiting, so the ASSERT catches a lock that
    // cannot be taken.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    TPicture picture;
    std::string message;
    try {
        picture.LoadFromFile(path);
    } catch (const Error& e) {
        message = e.message();
    }
    // While the exclusive lock is held, the load fails with the same message as a missing file.
    EXPECT_EQ(message, msg::Format(msg::kCannotOpenFile, path));
    ::close(writer);
    // Closing the writer's descriptor drops its lock, so the same path loads.
    EXPECT_NO_THROW(picture.LoadFromFile(path)) << "readable again once the writer is gone";
}

}  // namespace
}  // namespace tessarine
