// The picture pane's image control: what it paints, natural size or
// stretched, and how change notices reach it.
#include "conversion/bitmap.h"
#include "conversion/picture.h"
#include "picture_view.h"
#include "ui_test_support.h"

#include <QtTest>

namespace {

// 3 x 2: red, green, blue over black, grey, white.
std::unique_ptr<tessarine::TBitmap> colourBitmap() {
    // Each row has 9 bytes, three to a pixel. The test reads the first pixel's 0, 0, 255 as red,
    // so a pixel's bytes are blue, green, red.
    tessarine::DibLayout layout;
    auto bitmap = tessarine::TBitmap::CreateIndependent(3, 2, layout);
    const std::uint8_t rows[2][9] = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {0, 0, 0, 128, 128, 128, 255, 255, 255}};
    // Each row is copied through ScanLine, which gives that row's start, rather than as a single
    // block.
    for (int y = 0; y < 2; ++y) std::memcpy(bitmap->ScanLine(y), rows[y], 9);
    return bitmap;
}

}  // namespace

class PictureViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imageHoldsThePixelReads_data();
    void imageHoldsThePixelReads();
    void naturalSizeAtTheTopLeft();
    void stretchedWithoutSmoothing();
    void changeNoticeRebuildsTheImage();
    void emptyOrNotABitmapPaintsNothing();
    void mouseMovesAreReported();
};

void PictureViewTest::imageHoldsThePixelReads_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("red") << QPoint(0, 0) << qRgb(255, 0, 0);
    QTest::newRow("green") << QPoint(1, 0) << qRgb(0, 255, 0);
    QTest::newRow("blue") << QPoint(2, 0) << qRgb(0, 0, 255);
    QTest::newRow("black") << QPoint(0, 1) << qRgb(0, 0, 0);
    QTest::newRow("grey") << QPoint(1, 1) << qRgb(128, 128, 128);
    QTest::newRow("white") << QPoint(2, 1) << qRgb(255, 255, 255);
}

// The view is attached before the picture changes. It must build its image from the change notice
// alone.
void PictureViewTest::imageHoldsThePixelReads() {
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    tessarine::TPicture picture;
    ui::PictureView view;
    view.setPicture(&picture);
    picture.Assign(colourBitmap());
    QCOMPARE(view.image().size(), QSize(3, 2));
    QCOMPARE(view.image().pixel(at), colour);
}

void PictureViewTest::naturalSizeAtTheTopLeft() {
    tessarine::TPicture picture;
    ui::PictureView view;
    // At 30 x 20 the view is far larger than the 3 x 2 picture, so the test can see whether
    // anything is drawn beyond it.
    view.resize(30, 20);
    view.setPicture(&picture);
    picture.Assign(colourBitmap());
    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(2, 1), qRgb(255, 255, 255));
    QVERIFY(shown.pixel(10, 10) != qRgb(255, 0, 0));  // nothing beyond the picture
}

// 3 x 2 stretched to 30 x 20 is 10 times on each axis. The checks sit on block edges, such as 9
// and 10, so any smoothing would show as mixed colours there.
void PictureViewTest::stretchedWithoutSmoothing() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.resize(30, 20);
    view.setPicture(&picture);
    picture.Assign(colourBitmap());
    view.setStretch(true);
    QVERIFY(view.stretch());
    const QImage shown = view.grab().toImage();
    // Each pixel becomes a 10 x 10 block of exactly its colour.
    QCOMPARE(shown.pixel(9, 9), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(10, 9), qRgb(0, 255, 0));
    QCOMPARE(shown.pixel(29, 0), qRgb(0, 0, 255));
    // (15, 15) lies in the block of picture pixel (1, 1), which is grey.
    QCOMPARE(shown.pixel(15, 15), qRgb(128, 128, 128));
    QCOMPARE(shown.pixel(29, 19), qRgb(255, 255, 255));
}

void PictureViewTest::changeNoticeRebuildsTheImage() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.setPicture(&picture);
    picture.Assign(colourBitmap());
    QCOMPARE(view.image().pixel(1, 1), qRgb(128, 128, 128));
    // A conversion of the working bitmap in place: the notice marks the image stale.
    picture.Bitmap().SetPixelFormat(tessarine::pf1bit);
    const QRgb grey = view.image().pixel(1, 1);
    QVERIFY(grey == qRgb(0, 0, 0) || grey == qRgb(255, 255, 255));
    // A new picture of another size must replace the cached image.
    picture.Assign(testing_ui::makeBitmap(5, 4, [](int, int) { return true; }));
    QCOMPARE(view.image().size(), QSize(5, 4));
}

void PictureViewTest::emptyOrNotABitmapPaintsNothing() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.resize(10, 10);
    view.setPicture(&picture);
    QVERIFY(view.image().isNull());
    picture.Assign(std::make_unique<tessarine::TIcon>());
    // Painting with an icon must not fail, and must not build an image.
    view.grab();
    QVERIFY(view.image().isNull());
    // Painting never takes the picture as a bitmap: the icon is still there.
    QVERIFY(dynamic_cast<const tessarine::TIcon*>(picture.Graphic()));
}

void PictureViewTest::mouseMovesAreReported() {
    ui::PictureView view;
    view.resize(50, 50);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Mouse tracking must be on, so that moves with no button held are reported.
    QVERIFY(view.hasMouseTracking());
    QSignalSpy moves(&view, &ui::PictureView::mouseMoved);
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), view.mapToGlobal(QPointF(7, 9)), Qt::NoButton,
                     Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &move);
    // The signal carries the modifiers first and the position second, in widget coordinates.
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves[0][0].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(moves[0][1].toPoint(), QPoint(7, 9));
}

QTEST_MAIN(PictureViewTest)
#include "picture_view_test.moc"
