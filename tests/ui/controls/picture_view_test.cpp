// The picture pane's image control: what it paints, natural size or
// stretched, how change notices reach it, and how the main window's pane
// scales a picture down.
#include "conversion/picture/bitmap.h"
#include "conversion/picture/picture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/controls/picture_view.h"
#include "ui/main_window/main_form.h"

#include <QtTest>

namespace {

// 3 x 2: red, green, blue over black, grey, white.
std::unique_ptr<tessarine::TBitmap> colorBitmap() {
    // Each row is 9 bytes, three per pixel in blue, green, red order. imageHoldsThePixelReads
    // shows it: the first row's {0, 0, 255} reads back as red, and ScanLine(0) is the top row.
    tessarine::DibLayout layout;
    auto bitmap = tessarine::TBitmap::CreateIndependent(3, 2, layout);
    // Row 1 holds black, mid grey 128 and white, each written as three equal bytes.
    const std::uint8_t rows[2][9] = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {0, 0, 0, 128, 128, 128, 255, 255, 255}};
    for (int y = 0; y < 2; ++y) std::memcpy(bitmap->ScanLine(y), rows[y], 9);
    return bitmap;
}

}  // namespace

// Each private slot is a Qt Test function, and a slot named X_data supplies the rows that X runs
// once each, read with QFETCH.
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

    void scaleWithoutSmoothing_data();
    void scaleWithoutSmoothing();
    void paneReductionOfMonochromeKeepsBlack_data();
    void paneReductionOfMonochromeKeepsBlack();
    void paneImageIsRebuiltOnlyOnChange();
};

// Each row names one pixel of colorBitmap and the colour the view's image must hold there, which
// pins down both byte order and row order.
void PictureViewTest::imageHoldsThePixelReads_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("red") << QPoint(0, 0) << qRgb(255, 0, 0);
    QTest::newRow("green") << QPoint(1, 0) << qRgb(0, 255, 0);
    QTest::newRow("blue") << QPoint(2, 0) << qRgb(0, 0, 255);
    QTest::newRow("black") << QPoint(0, 1) << qRgb(0, 0, 0);
    QTest::newRow("grey") << QPoint(1, 1) << qRgb(128, 128, 128);
    QTest::newRow("white") << QPoint(2, 1) << qRgb(255, 255, 255);
}

void PictureViewTest::imageHoldsThePixelReads() {
    QFETCH(QPoint, at);
    QFETCH(QRgb, color);
    tessarine::TPicture picture;
    ui::PictureView view;
    // The picture is attached while still empty, so the image gets content only if the notice from
    // the following Assign reaches the view.
    view.setPicture(&picture);
    picture.Assign(colorBitmap());
    // The image keeps the bitmap's own 3 x 2 size; image() does no scaling.
    QCOMPARE(view.image().size(), QSize(3, 2));
    QCOMPARE(view.image().pixel(at), color);
}

void PictureViewTest::naturalSizeAtTheTopLeft() {
    tessarine::TPicture picture;
    ui::PictureView view;
    // At 30 x 20 the view is ten times the picture each way, so whatever the picture does not
    // cover is visible in the grab.
    view.resize(30, 20);
    view.setPicture(&picture);
    picture.Assign(colorBitmap());
    // grab renders the widget, so this checks what painting produces rather than the cached image.
    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(2, 1), qRgb(255, 255, 255));
    // (10, 10) lies outside the 3 x 2 area drawn at the top left, so it must not carry the red of
    // pixel (0, 0).
    QVERIFY(shown.pixel(10, 10) != qRgb(255, 0, 0));  // nothing beyond the picture
}

void PictureViewTest::stretchedWithoutSmoothing() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.resize(30, 20);
    view.setPicture(&picture);
    picture.Assign(colorBitmap());
    // Stretching maps 3 x 2 onto 30 x 20, an exact factor of 10 in both directions.
    view.setStretch(true);
    QVERIFY(view.stretch());
    const QImage shown = view.grab().toImage();
    // Each pixel becomes a 10 x 10 block of exactly its colour.
    QCOMPARE(shown.pixel(9, 9), qRgb(255, 0, 0));
    // (9, 9) and (10, 9) straddle the first block edge: 9 / 10 = 0 gives column 0, red, and 10 /
    // 10 = 1 gives column 1, green. Any smoothing would mix colours here.
    QCOMPARE(shown.pixel(10, 9), qRgb(0, 255, 0));
    // (29, 0) maps to column 29 / 10 = 2 of row 0, so blue; (15, 15) maps to column 1 of row 1,
    // the grey.
    QCOMPARE(shown.pixel(29, 0), qRgb(0, 0, 255));
    QCOMPARE(shown.pixel(15, 15), qRgb(128, 128, 128));
    QCOMPARE(shown.pixel(29, 19), qRgb(255, 255, 255));
}

void PictureViewTest::changeNoticeRebuildsTheImage() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.setPicture(&picture);
    // Here the image is built from the 24-bit colorBitmap, so pixel (1, 1) is grey 128.
    picture.Assign(colorBitmap());
    QCOMPARE(view.image().pixel(1, 1), qRgb(128, 128, 128));
    // A conversion of the working bitmap in place: the notice marks the image stale.
    picture.Bitmap().SetPixelFormat(tessarine::pf1bit);
    // Reading image() again must rebuild it from the 1-bit bitmap, and grey can no longer survive.
    // Either black or white is accepted, since the threshold is not under test.
    const QRgb grey = view.image().pixel(1, 1);
    QVERIFY(grey == qRgb(0, 0, 0) || grey == qRgb(255, 255, 255));
    // A second Assign of a different size must also be noticed: the 5 x 4 image replaces the 3 x 2
    // one.
    picture.Assign(testing_ui::makeBitmap(5, 4, [](int, int) { return true; }));
    QCOMPARE(view.image().size(), QSize(5, 4));
}

void PictureViewTest::emptyOrNotABitmapPaintsNothing() {
    tessarine::TPicture picture;
    ui::PictureView view;
    view.resize(10, 10);
    view.setPicture(&picture);
    // An attached but empty picture gives a null image.
    QVERIFY(view.image().isNull());
    // An icon is a graphic that is not a bitmap, and the view must neither draw it nor turn it
    // into one.
    picture.Assign(std::make_unique<tessarine::TIcon>());
    // grab forces a paint, so the checks after it cover the paint path as well.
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
    // Tracking must already be on, or moves with no button pressed would never reach the view.
    QVERIFY(view.hasMouseTracking());
    QSignalSpy moves(&view, &ui::PictureView::mouseMoved);
    // This is a move at local (7, 9) with no button and Shift held. sendEvent delivers it
    // synchronously, so the spy can be checked at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), view.mapToGlobal(QPointF(7, 9)), Qt::NoButton,
                     Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &move);
    QCOMPARE(moves.size(), 1);
    // The signal carries the modifiers as its first argument and the local position as its second.
    QCOMPARE(moves[0][0].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(moves[0][1].toPoint(), QPoint(7, 9));
}

// --- the picture pane of the main window ------------------------------------------

void PictureViewTest::scaleWithoutSmoothing_data() {
    // keepBlack chooses whether, in a reduction, any black source pixel wins its target pixel, or
    // only the nearest source pixel is taken.
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("keepBlack");
    QTest::addColumn<QImage>("expected");

    const QRgb w = qRgb(255, 255, 255), k = qRgb(0, 0, 0), r = qRgb(255, 0, 0);
    // The lambda builds an RGB32 image from colours listed row by row. The list must hold exactly
    // width * height entries, because the iterator is advanced once per pixel without a check.
    auto image = [](int width, int height, std::initializer_list<QRgb> pixels) {
        QImage img(width, height, QImage::Format_RGB32);
        auto it = pixels.begin();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) img.setPixel(x, y, *it++);
        return img;
    };
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(w);
    // This is one black pixel in a white 8 x 8 image. At 2 x 2 each target covers a 4 x 4 block,
    // so (3, 5) falls in target (0, 1), the third colour in row order.
    dot.setPixel(3, 5, k);
    QTest::newRow("reduction keeps black") << dot << QSize(2, 2) << true << image(2, 2, {w, w, k, w});
    // Without keepBlack the lone black pixel is not the one taken for its block, so all four
    // targets come out white.
    QTest::newRow("reduction drops pixels") << dot << QSize(2, 2) << false << image(2, 2, {w, w, w, w});
    // From 2 x 1 to 6 x 2, each source pixel becomes a 3 x 2 block of the same colour.
    QTest::newRow("enlargement repeats pixels")
        << image(2, 1, {k, r}) << QSize(6, 2) << false << image(6, 2, {k, k, k, r, r, r, k, k, k, r, r, r});
    QTest::newRow("enlargement with keep-black is the same")
        << image(2, 1, {k, r}) << QSize(4, 1) << true << image(4, 1, {k, k, r, r});
    // The height halves, so each target covers both source rows. The left half finds black and
    // keeps it; the right half has none and takes the top row's white, not the red below it.
    QTest::newRow("wider and lower") << image(2, 2, {k, w, w, r}) << QSize(4, 1) << true
                                     << image(4, 1, {k, k, w, w});
    // Three pixels reduced to one give the first, red, whole, never a blend of red, white and
    // black.
    QTest::newRow("colour nearest, not blended") << image(3, 1, {r, w, k}) << QSize(1, 1) << false
                                                 << image(1, 1, {r});
}

void PictureViewTest::scaleWithoutSmoothing() {
    QFETCH(QImage, source);
    QFETCH(QSize, size);
    QFETCH(bool, keepBlack);
    QFETCH(QImage, expected);
    QCOMPARE(ui::scaleWithoutSmoothing(source, size, keepBlack), expected);
}

// A picture twice the pane's size with a one-pixel black line at odd columns:
// drawn at half size, nearest-neighbour would skip every odd column.
void PictureViewTest::paneReductionOfMonochromeKeepsBlack_data() {
    // generate selects whether Generate (N4) first makes the picture 1-bit; only then does the
    // black column survive the pane's reduction.
    QTest::addColumn<bool>("generate");
    QTest::addColumn<bool>("lineShown");
    QTest::newRow("monochrome after Generate keeps it") << true << true;
    QTest::newRow("24-bit drops it") << false << false;
}

void PictureViewTest::paneReductionOfMonochromeKeepsBlack() {
    QFETCH(bool, generate);
    QFETCH(bool, lineShown);
    const testing_ui::MainWindow form = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form.get()));
    // The picture is made exactly twice the pane's size, so stretching it into the pane is a 2:1
    // reduction.
    const QSize pane = form->Image1->size();
    // The column is odd; halved, it lands on pane column 101 / 2 = 50, the column checked below.
    const int lineX = 101;
    form->picture().Assign(
        testing_ui::makeBitmap(pane.width() * 2, pane.height() * 2, [&](int x, int) { return x == lineX; }));
    if (generate) {
        form->N4->trigger();
        // The test relies on Generate leaving the working bitmap at 1 bit per pixel.
        QCOMPARE(form->picture().Bitmap().BitCount(), 1);
    }
    // Triggering the checkable N2 makes the pane draw the picture at the pane's size, and that is
    // what causes the reduction.
    form->N2->trigger();
    const QImage shown = form->Image1->grab().toImage();
    int blackInColumn = 0;
    // Counts the black pixels down column 50 of what was painted.
    for (int y = 0; y < shown.height(); ++y) blackInColumn += shown.pixel(lineX / 2, y) == qRgb(0, 0, 0);
    // A shown line is black over the full height; a line not shown leaves no black at all, never a
    // partial line.
    QCOMPARE(blackInColumn == shown.height(), lineShown);
    if (!lineShown) QCOMPARE(blackInColumn, 0);
}

// Repaints reuse the cached images; a change notice makes the next paint build anew.
void PictureViewTest::paneImageIsRebuiltOnlyOnChange() {
    const testing_ui::MainWindow form = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form.get()));
    form->picture().Assign(testing_ui::makeBitmap(100, 100, [](int x, int y) { return x == 10 && y == 10; }));
    form->N2->trigger();
    ui::PictureView* view = form->Image1;
    // The first repaint builds both cached images, and their cache keys are read only after it.
    view->repaint();
    // A QImage's cache key changes whenever the image is built anew or modified, so equal keys
    // prove the same image is reused.
    const qint64 natural = view->image().cacheKey();
    const qint64 scaled = view->scaledImage(view->size()).cacheKey();
    // Two more repaints with no notice between them must rebuild neither image.
    view->repaint();
    view->repaint();
    QCOMPARE(view->image().cacheKey(), natural);
    QCOMPARE(view->scaledImage(view->size()).cacheKey(), scaled);

    form->N4bit1->trigger();  // a conversion: one change notice
    // The repaint after the notice builds both images anew, so both keys differ.
    view->repaint();
    QVERIFY(view->image().cacheKey() != natural);
    QVERIFY(view->scaledImage(view->size()).cacheKey() != scaled);
}

QTEST_MAIN(PictureViewTest)
#include "picture_view_test.moc"
