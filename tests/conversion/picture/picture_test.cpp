/*
 * Checks how TPicture hands out its bitmap and signals changes. Bitmap() returns the held bitmap,
 * or creates an empty one reading pfDevice when the picture holds nothing or another graphic, and
 * each such creation counts as one change. Assign installs a graphic, or nothing, with one change.
 * Conversions on the owned bitmap reach the picture's listener too, one notice per conversion that
 * does something. CountingPicture counts every listener call, and each test compares that count
 * after a sequence of calls.
 */
#include "conversion/picture/picture.h"
#include "conversion/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tessarine {
namespace {

// The listener captures this, so the count it raises lives in the object it was built in; a copied
// or moved CountingPicture would not see it rise.
struct CountingPicture {
    TPicture picture;
    int notices = 0;
    CountingPicture() { picture.SetChangeListener([this] { ++notices; }); }
};

TEST(PictureBitmap, BeforeAnyLoadGivesAnEmptyBitmapWithOneNotice) {
    CountingPicture p;
    // No graphic yet; the Bitmap() call below creates one and sends the first notice.
    EXPECT_EQ(p.picture.Graphic(), nullptr);
    TBitmap& bitmap = p.picture.Bitmap();
    EXPECT_EQ(p.notices, 1);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(p.picture.Graphic(), &bitmap);
}

TEST(PictureBitmap, TakenAgainIsTheSameBitmapWithoutNotice) {
    CountingPicture p;
    TBitmap& first = p.picture.Bitmap();
    TBitmap& second = p.picture.Bitmap();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(p.notices, 1);
}

struct OtherGraphicCase {
    std::string name;
    std::function<std::unique_ptr<TGraphic>()> make;
};

class PictureReplacesOtherGraphics : public testing::TestWithParam<OtherGraphicCase> {};

TEST_P(PictureReplacesOtherGraphics, ByAnEmptyBitmapReadingDeviceWithOneNotice) {
    CountingPicture p;
    p.picture.Assign(GetParam().make());
    EXPECT_EQ(p.notices, 1);
    const TGraphic* old = p.picture.Graphic();
    TBitmap& bitmap = p.picture.Bitmap();
    EXPECT_EQ(p.notices, 2);
    // Both sides are converted to const TGraphic* so the new bitmap and the replaced graphic
    // compare as one type; a different address shows a new bitmap took the old graphic's place.
    EXPECT_NE(static_cast<const TGraphic*>(&bitmap), old);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Graphics, PictureReplacesOtherGraphics,
                         testing::Values(OtherGraphicCase{"icon", [] { return std::make_unique<TIcon>(); }},
                                         OtherGraphicCase{"metafile", [] { return std::make_unique<TMetafile>(); }}),
                         [](const auto& info) { return info.param.name; });

TEST(PictureAssign, PutsABitmapInPlaceWithOneNoticeAndKeepsIt) {
    CountingPicture p;
    auto bitmap = TBitmap::CreateIndependent(3, 2, DibLayout{});
    TBitmap* raw = bitmap.get();
    // raw stays valid after the move because the picture now owns that same object; Bitmap()
    // returning that address shows the assigned bitmap is kept, and the count shows no further
    // notice.
    p.picture.Assign(std::move(bitmap));
    EXPECT_EQ(p.notices, 1);
    EXPECT_EQ(&p.picture.Bitmap(), raw);
    EXPECT_EQ(p.notices, 1);
}

struct ConversionNoticeCase {
    std::string name;
    std::function<void(TBitmap&)> act;
    int notices;
};

class PictureConversionNotices : public testing::TestWithParam<ConversionNoticeCase> {};

// The owned bitmap's changes reach the picture's listener: one per conversion
// that does something, none for a read, a no-op or a failure.
TEST_P(PictureConversionNotices, ReachThePicturesListener) {
    CountingPicture p;
    p.picture.Assign(TBitmap::CreateIndependent(4, 3, DibLayout{}));
    // Discards Assign's own notice so only the notices from the action are counted.
    p.notices = 0;
    // Refused conversions throw Error; catching it lets the count check still run.
    try {
        GetParam().act(p.picture.Bitmap());
    } catch (const Error&) {
    }
    EXPECT_EQ(p.notices, GetParam().notices);
}

// The same_format case expects no notice, so a bitmap made from a default DibLayout{} already
// reads pf24bit; reduction_twice expects six, so the second pass, starting from the monochrome
// result, still notifies once per step.
INSTANTIATE_TEST_SUITE_P(
    Actions, PictureConversionNotices,
    testing::Values(ConversionNoticeCase{"pf4bit", [](TBitmap& b) { b.SetPixelFormat(pf4bit); }, 1},
                    ConversionNoticeCase{"same_format", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }, 0},
                    ConversionNoticeCase{"refused_custom", [](TBitmap& b) { b.SetPixelFormat(pfCustom); }, 0},
                    ConversionNoticeCase{"pixel_read", [](TBitmap& b) { b.Canvas().Pixels(1, 1); }, 0},
                    ConversionNoticeCase{"drawing", [](TBitmap& b) { b.PrepareForDrawing(); }, 0},
                    ConversionNoticeCase{"two_color_reduction",
                                         [](TBitmap& b) {
                                             b.SetPixelFormat(pf4bit);
                                             b.SetPixelFormat(pf1bit);
                                             b.SetPixelFormat(pfDevice);
                                         },
                                         3},
                    ConversionNoticeCase{"reduction_twice",
                                         [](TBitmap& b) {
                                             for (int i = 0; i < 2; ++i) {
                                                 b.SetPixelFormat(pf4bit);
                                                 b.SetPixelFormat(pf1bit);
                                                 b.SetPixelFormat(pfDevice);
                                             }
                                         },
                                         6}),
    [](const auto& info) { return info.param.name; });

// The bitmap that Bitmap() creates is wired to the listener as well: converting it to pf4bit adds
// a second notice on top of its creation.
TEST(EmptyBitmapNotices, TheEmptyBitmapMadeByBitmapNotifiesToo) {
    CountingPicture p;
    TBitmap& bitmap = p.picture.Bitmap();
    bitmap.SetPixelFormat(pf4bit);
    EXPECT_EQ(p.notices, 2);
    bitmap.SetPixelFormat(pfDevice);   // empty back to device: no notice
    EXPECT_EQ(p.notices, 2);
}

TEST(PictureAssign, ReplacingTheBitmapMakesTheNewOneTheWorkingBitmap) {
    CountingPicture p;
    p.picture.Assign(TBitmap::CreateIndependent(4, 3, DibLayout{}));
    // A 7x5 monochrome device bitmap, read as pfDevice, replaces the first; the 24-bit conversion
    // that follows must notify through it.
    p.picture.Assign(TBitmap::CreateDeviceMonochrome(7, 5));
    EXPECT_EQ(p.notices, 2);
    TBitmap& bitmap = p.picture.Bitmap();
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(p.notices, 3);
}

TEST(PictureAssign, NothingLeavesThePictureWithoutGraphic) {
    CountingPicture p;
    p.picture.Bitmap();
    // Clearing the graphic is itself a change and notifies; the next Bitmap() then creates a fresh
    // empty bitmap with a third notice.
    p.picture.Assign(nullptr);
    EXPECT_EQ(p.picture.Graphic(), nullptr);
    EXPECT_EQ(p.notices, 2);
    EXPECT_TRUE(p.picture.Bitmap().Empty());
    EXPECT_EQ(p.notices, 3);
}

// No listener is set: the conversion must still complete without one to call.
TEST(Picture, WithoutListenerChangesAreSilent) {
    TPicture picture;
    TBitmap& bitmap = picture.Bitmap();
    bitmap.SetPixelFormat(pf8bit);
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
}

}  // namespace
}  // namespace tessarine
