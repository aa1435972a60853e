// The picture commands through their handlers, with a stand-in for the open
// dialog: Open, the colour-depth items, the stretch toggle and the colour readout.
#include "conversion/picture/bitmap.h"
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "tests/support/bmp_writer.h"
#include "tests/ui/ui_test_support.h"
#include "ui/app/app_title.h"
#include "ui/app/code_page.h"
#include "ui/controls/picture_view.h"
#include "ui/main_window/file_dialogs.h"
#include "ui/main_window/main_form.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

using tessarine::TPixelFormat;
using testing_ui::bmp24;
using testing_ui::bytesOf;
using testing_ui::ErrorRecorder;
using testing_ui::writeFile;
namespace ts = tessarine::test_support;

namespace {

// Builds the bytes of a 24-bit file through bmp24, whose callback is asked for the colour of each
// (x, y) and here returns 0xFFFFFF for every pixel, so any pixel read back should compare equal to
// kWhite.
QByteArray whiteBmp24(int width, int height) {
    return bmp24(width, height, [](int, int) { return 0xFFFFFFu; });
}

// A run-length coded 8-bit file of grey stripes.
QByteArray rle8Bmp(int width, int height) {
    // The spec is filled field by field and turned into bytes by BuildBmp. Compression 1 goes with
    // pixels from EncodeRle, and the 256-entry grey table gives each index a grey. Columns 0 and 1
    // get index 0 and the rest get 255, so a 4-wide row is 0, 0, 255, 255.
    ts::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 8;
    spec.compression = 1;
    spec.table = ts::GreyTable(256);
    spec.pixels = ts::EncodeRle(width, height, 8, [](int x, int) { return x < 2 ? 0 : 255; });
    return bytesOf(ts::BuildBmp(spec));
}

// An icon directory with one 1 x 1 entry (`type` 1 an icon, 2 a cursor).
QByteArray iconFile(std::uint16_t type) {
    // 22 bytes, all zero except those set below. char(type) keeps only the low byte of the 16-bit
    // value, which is enough for 1 and 2.
    QByteArray bytes(6 + 16, '\0');
    bytes[2] = char(type);
    bytes[4] = 1;
    bytes[6] = 1;
    bytes[7] = 1;
    return bytes;
}

// The 100 x 100 readout picture: white, black at (10, 10), pure red at (50, 50).
QByteArray readoutBmp() {
    // The readout tests expect "[X,Y]:0" over black, "[X,Y]:255" over the pixel given here as
    // 0xFF0000 and "[X,Y]:16777215" over white. So the number in the status is not the integer
    // this callback returns for red.
    return bmp24(100, 100, [](int x, int y) {
        if (x == 10 && y == 10) return 0x000000u;
        if (x == 50 && y == 50) return 0xFF0000u;
        return 0xFFFFFFu;
    });
}

// Object names of the eight colour-depth actions. colorDepth_data pairs them by index with its
// formats array, and checkedDepthItems reports checks in this order, so a reorder here must be
// matched there.
QStringList depthItemNames() {
    return {"Device1", "N1bit1", "N4bit1", "N8bit1", "N15bit1", "N16bit1", "N24bit1", "N32bit1"};
}

// Reads the bitmap row by row with ReadRow into one Width × Height buffer, with row y starting at
// y × Width. The size_t products keep the index arithmetic out of int. An empty bitmap gives an
// empty vector, and two calls compare pictures pixel for pixel.
std::vector<tessarine::TColor> pixelsOf(tessarine::TBitmap& bitmap) {
    std::vector<tessarine::TColor> all(size_t(bitmap.Width()) * size_t(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) bitmap.ReadRow(y, all.data() + size_t(y) * size_t(bitmap.Width()));
    return all;
}

}  // namespace

// Each private slot is a test function run by QtTest, and a slot ending in _data supplies the rows
// for the slot of the same name. init and cleanup run around every execution, so each row gets a
// fresh window, dialog and temporary directory.
class PictureCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void open_data();
    void open();
    void openCancelChangesNothing();
    void openOfTheCheckedFormatConvertsAfterwards();
    void openNamesTheCodePageCannotHold_data();
    void openNamesTheCodePageCannotHold();

    void colorDepth_data();
    void colorDepth();
    void colorDepth15Then16();
    void colorDepthOfTheFormatAlreadyRead();
    void colorDepthBeforeAnyOpen_data();
    void colorDepthBeforeAnyOpen();
    void colorDepthFailureKeepsTheCheck_data();
    void colorDepthFailureKeepsTheCheck();

    void stretchToggleTwice();
    void busyCursorWhileACommandWorks_data();
    void busyCursorWhileACommandWorks();

    void readout_data();
    void readout();
    void readoutMatchesTheDrawnPixel();
    void readoutBeforeAnyPicture();
    void readoutWhileDraggingOutside();

private:
    // Finds an action among the form's children by object name. It returns null for an unknown
    // name, and the callers use the result at once, so names given here must match the form's
    // actions.
    QAction* item(const QString& name) const { return form_->findChild<QAction*>(name); }
    QStringList checkedDepthItems() const;
    void open(const QString& path);
    void moveMouse(qreal x, qreal y);

    // A new directory for each test; the files each test writes live there and go when it is
    // reset.
    std::unique_ptr<QTemporaryDir> dir_;
    testing_ui::MainWindow form_;
    // Created in init and handed to the form. open() sets its answer, and tests read its runs and
    // owner to see how Open used it.
    testing_ui::OpenDialogStandIn* dialog_ = nullptr;
};

void PictureCommandsTest::initTestCase() {
    // Runs once before all tests and sets the application name from applicationTitle.
    QCoreApplication::setApplicationName(ui::applicationTitle(QStringLiteral("tessarine")));
}

// The directory comes first, then the form. The dialog is installed before the window is shown, so
// every Open the tests trigger goes through it. showAndWait must succeed, or the row stops here.
void PictureCommandsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    form_ = testing_ui::makeMainWindow();
    dialog_ = new testing_ui::OpenDialogStandIn;
    form_->setOpenPictureDialog(dialog_);
    QVERIFY(testing_ui::showAndWait(form_.get()));
}

void PictureCommandsTest::cleanup() {
    // The window is released before the directory, so it goes away before the files it opened are
    // deleted.
    form_.reset();
    dir_.reset();
}

// Walks the names in their fixed order and collects the checked ones. Tests compare the result
// with a one-element list, which asserts that exactly one depth item is checked.
QStringList PictureCommandsTest::checkedDepthItems() const {
    QStringList checked;
    for (const QString& name : depthItemNames())
        if (item(name)->isChecked()) checked.append(name);
    return checked;
}

void PictureCommandsTest::open(const QString& path) {
    // The dialog hands back this path when the Open button's handler runs it. Clicking goes
    // through the same path a user's click would.
    dialog_->answer = path;
    form_->ToolButtonOpenBMP->click();
}

// A move with no buttons at a fractional local position, with the global position mapped from it.
// sendEvent delivers it at once, so the status text can be read on the next line. QTest::mouseMove
// takes only whole QPoints.
void PictureCommandsTest::moveMouse(qreal x, qreal y) {
    const QPointF at(x, y);
    QMouseEvent event(QEvent::MouseMove, at, form_->Image1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form_->Image1, &event);
}

// --- Open -------------------------------------------------------------------------

void PictureCommandsTest::open_data() {
    // Each row names the file and its bytes, the depth item checked before Open, the expected
    // error, the single item checked afterwards, and the bitmap's size and format.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");   // a null array: no file at all
    QTest::addColumn<QString>("checkedBefore");
    QTest::addColumn<QString>("error");         // as the box shows it; %1 the full path
    QTest::addColumn<QString>("checkedAfter");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");

    // An empty error means the row expects the file to load with no message.
    const QString none;
    // 24-bit files load with their own format and leave the check on whichever item was checked
    // before, Device included.
    QTest::newRow("24-bit bmp while 1-bit is checked")
        << "a.bmp" << whiteBmp24(3, 2) << "N1bit1" << none << "N1bit1" << QSize(3, 2) << int(tessarine::pf24bit);
    QTest::newRow("24-bit bmp while Device is checked")
        << "a.bmp" << whiteBmp24(3, 2) << "Device1" << none << "Device1" << QSize(3, 2) << int(tessarine::pf24bit);
    QTest::newRow("upper-case BMP") << "B.BMP" << whiteBmp24(1, 1) << "N8bit1" << none << "N8bit1" << QSize(1, 1)
                                    << int(tessarine::pf24bit);
    QTest::newRow("Chinese file name") << "图片.bmp" << whiteBmp24(2, 2) << "Device1" << none << "Device1"
                                       << QSize(2, 2) << int(tessarine::pf24bit);
    // A valid icon loads without error, yet the check moves to Device1 and the bitmap reads as 0 ×
    // 0 in pfDevice.
    QTest::newRow("valid ico") << "i.ico" << iconFile(1) << "N8bit1" << none << "Device1" << QSize(0, 0)
                               << int(tessarine::pfDevice);
    // QByteArray("") is empty but not null, so a 0-byte file is written. Opening it gives no error
    // and an empty bitmap, with the check on Device1.
    QTest::newRow("0-byte bmp") << "empty.bmp" << QByteArray("") << "N4bit1" << none << "Device1" << QSize(0, 0)
                                << int(tessarine::pfDevice);
    QTest::newRow("run-length bmp") << "rle.bmp" << rle8Bmp(4, 3) << "N32bit1" << none << "Device1" << QSize(4, 3)
                                    << int(tessarine::pfDevice);

    // open() assigns a 2 × 2 picture before every row, so each failing row expects that size to
    // survive.
    const QSize kept(2, 2);  // the picture before the failed Open
    const int keptFormat = int(tessarine::pf24bit);
    // The extension is quoted with its case and dot as typed. A name with no extension gives
    // "(.)".
    QTest::newRow("jpg") << "photo.jpg" << QByteArray("\xFF\xD8\xFF") << "N1bit1"
                         << "Unknown picture file extension (.jpg)" << "N1bit1" << kept << keptFormat;
    QTest::newRow("JPEG keeps its case") << "photo.JPEG" << QByteArray() << "Device1"
                                         << "Unknown picture file extension (.JPEG)" << "Device1" << kept << keptFormat;
    QTest::newRow("typed name without extension") << "noext" << QByteArray() << "N4bit1"
                                                  << "Unknown picture file extension (.)" << "N4bit1" << kept
                                                  << keptFormat;
    // The contents are null, so no file is written; the %1 in the message is replaced by the full
    // path before comparing.
    QTest::newRow("missing bmp") << "missing.bmp" << QByteArray() << "N1bit1" << "Cannot open file %1."
                                 << "N1bit1" << kept << keptFormat;
    QTest::newRow("cursor as ico") << "c.ico" << iconFile(2) << "N8bit1" << "Icon image is not valid."
                                   << "N8bit1" << kept << keptFormat;
    // Only ten bytes, all 'B', so reading stops short and the message is a stream read error.
    QTest::newRow("10-byte bmp") << "short.bmp" << QByteArray(10, 'B') << "Device1" << "Stream read error."
                                 << "Device1" << kept << keptFormat;
    QTest::newRow("not BM") << "mb.bmp" << QByteArray("MB").append(QByteArray(60, '\0')) << "N24bit1"
                            << "Bitmap image is not valid." << "N24bit1" << kept << keptFormat;
}

// Sets up a picture and a checked item, runs Open on one file, then checks the dialog use, the
// message, the check, the tool buttons and the resulting bitmap.
void PictureCommandsTest::open() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, checkedBefore);
    QFETCH(QString, error);
    QFETCH(QString, checkedAfter);
    QFETCH(QSize, size);
    QFETCH(int, format);

    const QString path = dir_->filePath(name);
    // Writes nothing for a null array, so the "missing" and extension-only rows point at no file.
    if (!contents.isNull()) writeFile(path, contents);
    // A picture shown before, in the format the item chosen before gives it.
    form_->picture().Assign(testing_ui::makeBitmap(2, 2, [](int x, int) { return x == 0; }));
    // Triggering the item converts that 2 × 2 picture to the item's format and moves the check
    // there before Open runs.
    item(checkedBefore)->trigger();
    const tessarine::TPixelFormat formatBefore = form_->picture().Bitmap().PixelFormat();
    // For failing rows the format column is replaced. For example, the jpg row with N1bit1 checked
    // expects whatever format N1bit1 gave the 2 × 2 picture, not the keptFormat listed in the row.
    if (!error.isEmpty()) {
        // A failed Open keeps the picture in the format it had; compare with that.
        format = int(formatBefore);
    }
    // A failed Open must leave this same graphic object in place, which is compared by address
    // below.
    const tessarine::TGraphic* before = form_->picture().Graphic();
    // Open, successful or not, must leave the status text as it was.
    const QString status = form_->statusText();

    ErrorRecorder errors;
    open(path);

    // One run of the dialog per click, parented to the main window.
    QCOMPARE(dialog_->runs, 1);
    QCOMPARE(dialog_->owner, static_cast<QWidget*>(form_.get()));
    QCOMPARE(form_->lastPictureFileName(), path);  // kept also when the load fails
    QCOMPARE(form_->statusText(), status);
    QCOMPARE(checkedDepthItems(), QStringList{checkedAfter});
    const bool loads = error.isEmpty();
    if (loads) {
        QVERIFY(errors.shown.isEmpty());
    } else {
        QCOMPARE(errors.shown.size(), 1);
        // When the message has %1, the path is substituted. For "missing bmp" that gives "Cannot
        // open file <dir>/missing.bmp.".
        QCOMPARE(errors.shown[0].second, error.contains(u"%1") ? error.arg(path) : error);
        QCOMPARE(form_->picture().Graphic(), before);
    }
    // Save, Generate and Clipboard are enabled exactly when the load succeeded. Open stays enabled
    // either way.
    for (QToolButton* button : {form_->ToolButtonSaveTXT, form_->ToolButtonGO, form_->ToolButtonToCLip})
        QCOMPARE(button->isEnabled(), loads);
    QVERIFY(form_->ToolButtonOpenBMP->isEnabled());
    tessarine::TBitmap& bitmap = form_->picture().Bitmap();
    QCOMPARE(QSize(bitmap.Width(), bitmap.Height()), size);
    QCOMPARE(int(bitmap.PixelFormat()), format);
    // For the 3 × 2 white rows the bottom-right pixel (2, 1) is read back through the canvas as
    // kWhite.
    if (loads && size == QSize(3, 2)) QCOMPARE(bitmap.Canvas().Pixels(2, 1), tessarine::kWhite);
}

// A file the dialog lists opens whatever the narrow code page can hold of its
// name, and a message shows the name as the dialog does.
void PictureCommandsTest::openNamesTheCodePageCannotHold_data() {
    // Five rows for each of three codesets, fifteen in all, named like "GB2312, Chinese name".
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("error");  // empty: opens; %1 the full path
    for (const char* codeset : {"ANSI_X3.4-1968", "GB2312", "UTF-8"}) {
        // The row's name is copied by newRow, so the bytes it points to need to live only until then.
        const auto row = [codeset](const char* what) { return QStringLiteral("%1, %2").arg(codeset, what).toUtf8(); };
        QTest::newRow(row("accented name").constData()) << QByteArray(codeset) << "café.bmp" << true << QString();
        QTest::newRow(row("Chinese name").constData()) << QByteArray(codeset) << "图片.bmp" << true << QString();
        QTest::newRow(row("name beyond GB2312").constData()) << QByteArray(codeset) << "Ελλάδα😀.bmp" << true << QString();
        QTest::newRow(row("missing file").constData()) << QByteArray(codeset) << "缺失 é.bmp" << false
                                           << "Cannot open file %1.";
        QTest::newRow(row("Chinese extension").constData()) << QByteArray(codeset) << "图片.位图" << true
                                                << "Unknown picture file extension (.位图)";
    }
}

void PictureCommandsTest::openNamesTheCodePageCannotHold() {
    QFETCH(QByteArray, codeset);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, error);
    // The narrow codeset is overridden before the path is built and opened, so the conversion of
    // the name goes through it.
    ui::codepage::setCodesetOverride(codeset);
    const QString path = dir_->filePath(name);
    if (exists) writeFile(path, whiteBmp24(3, 2));
    ErrorRecorder errors;
    open(path);
    if (error.isEmpty()) {
        // The failure text is the first shown message when there is one. The ternary keeps the
        // index in range when the list is empty.
        QVERIFY2(errors.shown.isEmpty(), errors.shown.isEmpty() ? "" : qPrintable(errors.shown[0].second));
        QCOMPARE(form_->picture().Bitmap().Width(), 3);
        QVERIFY(form_->ToolButtonGO->isEnabled());
    } else {
        QCOMPARE(errors.shown.size(), 1);
        QCOMPARE(errors.shown[0].second, error.contains(u"%1") ? error.arg(path) : error);
        QVERIFY(!form_->ToolButtonGO->isEnabled());
    }
}

// A real Open and a conversion to 8 bits come first, and the status gets a marker, so that a
// cancelled Open has state it could disturb.
void PictureCommandsTest::openCancelChangesNothing() {
    const QString path = dir_->filePath(QStringLiteral("a.bmp"));
    writeFile(path, whiteBmp24(3, 2));
    open(path);
    form_->N8bit1->trigger();
    form_->setStatusText(QStringLiteral("[X,Y]:7"));
    const tessarine::TGraphic* before = form_->picture().Graphic();

    ErrorRecorder errors;
    // With no answer the dialog returns no file, as Cancel does.
    dialog_->answer.reset();
    form_->O1->trigger();  // the menu item runs the same command
    // runs counts both the earlier button click and this menu trigger.
    QCOMPARE(dialog_->runs, 2);
    QVERIFY(errors.shown.isEmpty());
    // After the cancel, the graphic, its 8-bit format, the remembered name, the status marker, the
    // check and the enabled Generate button are all unchanged.
    QCOMPARE(form_->picture().Graphic(), before);
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf8bit));
    QCOMPARE(form_->lastPictureFileName(), path);
    QCOMPARE(form_->statusText(), QStringLiteral("[X,Y]:7"));
    QCOMPARE(checkedDepthItems(), QStringList{"N8bit1"});
    QVERIFY(form_->ToolButtonGO->isEnabled());
}

// Open leaves the check where it was for a 24-bit file; choosing that checked
// item afterwards converts the bitmap.
void PictureCommandsTest::openOfTheCheckedFormatConvertsAfterwards() {
    // N1bit1 is checked before any picture, then a 24-bit file is opened.
    const QString path = dir_->filePath(QStringLiteral("a.bmp"));
    writeFile(path, whiteBmp24(3, 2));
    form_->N1bit1->trigger();
    open(path);
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf24bit));
    QCOMPARE(checkedDepthItems(), QStringList{"N1bit1"});
    // Triggering the item that is already checked still converts the bitmap, from pf24bit to
    // pf1bit.
    form_->N1bit1->trigger();
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf1bit));
    QCOMPARE(checkedDepthItems(), QStringList{"N1bit1"});
}

// --- colour depth -----------------------------------------------------------------

void PictureCommandsTest::colorDepth_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    // Indexed like depthItemNames. N15bit1 and N16bit1 both map to pf16bit, at indexes 4 and 5.
    const int formats[] = {tessarine::pfDevice, tessarine::pf1bit,  tessarine::pf4bit,  tessarine::pf8bit,
                           tessarine::pf16bit,  tessarine::pf16bit, tessarine::pf24bit, tessarine::pf32bit};
    const QStringList names = depthItemNames();
    // Row names are the object names; newRow copies them, so the qPrintable temporary may go
    // afterwards.
    for (int i = 0; i < names.size(); ++i) QTest::newRow(qPrintable(names[i])) << names[i] << formats[i];
}

void PictureCommandsTest::colorDepth() {
    QFETCH(QString, name);
    QFETCH(int, format);
    const QString path = dir_->filePath(QStringLiteral("c.bmp"));
    // A 5 × 3 picture with columns 0–1 black and 2–4 white, so (0, 0) and (4, 2) fall on each
    // colour.
    writeFile(path, bmp24(5, 3, [](int x, int) { return x < 2 ? 0x000000u : 0xFFFFFFu; }));
    open(path);
    // Start from another item, so that the check has to move.
    (name == "N24bit1" ? form_->N32bit1 : form_->N24bit1)->trigger();

    ErrorRecorder errors;
    // The chosen item must convert without a message and keep the size, the two colours and the
    // single check.
    item(name)->trigger();
    QVERIFY(errors.shown.isEmpty());
    tessarine::TBitmap& bitmap = form_->picture().Bitmap();
    QCOMPARE(int(bitmap.PixelFormat()), format);
    QCOMPARE(QSize(bitmap.Width(), bitmap.Height()), QSize(5, 3));
    QCOMPARE(bitmap.Canvas().Pixels(0, 0), tessarine::kBlack);  // black and white survive every format
    QCOMPARE(bitmap.Canvas().Pixels(4, 2), tessarine::kWhite);
    QCOMPARE(checkedDepthItems(), QStringList{name});
}

// N15bit1 converts to pf16bit first; choosing N16bit1 afterwards must leave that bitmap and its
// pixels as they are.
void PictureCommandsTest::colorDepth15Then16() {
    const QString path = dir_->filePath(QStringLiteral("c.bmp"));
    // Red in the high byte grows with x and the low byte with y. For example, (3, 2) gives 180 <<
    // 16 | 120, which is 0xB40078.
    writeFile(path, bmp24(4, 4, [](int x, int y) { return std::uint32_t(x * 60) << 16 | std::uint32_t(y * 60); }));
    open(path);
    ErrorRecorder errors;
    form_->N15bit1->trigger();
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf16bit));
    const tessarine::TBitmap* converted = &form_->picture().Bitmap();
    const std::vector<tessarine::TColor> pixels = pixelsOf(form_->picture().Bitmap());
    form_->N16bit1->trigger();
    QVERIFY(errors.shown.isEmpty());
    // Compared by address: the second choice keeps the same Bitmap object rather than producing
    // another.
    QCOMPARE(&form_->picture().Bitmap(), converted);
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf16bit));
    QVERIFY(pixelsOf(form_->picture().Bitmap()) == pixels);
    QCOMPARE(checkedDepthItems(), QStringList{"N16bit1"});
}

void PictureCommandsTest::colorDepthOfTheFormatAlreadyRead() {
    const QString path = dir_->filePath(QStringLiteral("c.bmp"));
    // Colours x × 90 + y, e.g. 181 at (2, 1). After the Open these must read back identically once
    // N24bit1 is chosen.
    writeFile(path, bmp24(3, 3, [](int x, int y) { return std::uint32_t(x * 90 + y); }));
    open(path);
    const std::vector<tessarine::TColor> pixels = pixelsOf(form_->picture().Bitmap());
    form_->N24bit1->trigger();
    QCOMPARE(int(form_->picture().Bitmap().PixelFormat()), int(tessarine::pf24bit));
    QVERIFY(pixelsOf(form_->picture().Bitmap()) == pixels);
    QCOMPARE(checkedDepthItems(), QStringList{"N24bit1"});
}

// The same eight items and formats as colorDepth.
void PictureCommandsTest::colorDepthBeforeAnyOpen_data() { colorDepth_data(); }

void PictureCommandsTest::colorDepthBeforeAnyOpen() {
    QFETCH(QString, name);
    QFETCH(int, format);
    ErrorRecorder errors;
    // No graphic exists yet. Choosing an item must still give no message, move the check and leave
    // an empty bitmap in that item's format.
    QVERIFY(!form_->picture().Graphic());
    item(name)->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(checkedDepthItems(), QStringList{name});
    tessarine::TBitmap& bitmap = form_->picture().Bitmap();
    QVERIFY(bitmap.Empty());
    QCOMPARE(int(bitmap.PixelFormat()), format);
}

// A conversion that fails leaves the check where the commands left it. The
// failure comes from the change notice the conversion sends at its end.
void PictureCommandsTest::colorDepthFailureKeepsTheCheck_data() {
    // An empty chosenBefore triggers nothing, so Device1 is the item checked from the start.
    QTest::addColumn<QString>("chosenBefore");
    QTest::addColumn<QString>("failing");
    QTest::newRow("check would move") << "N8bit1" << "N16bit1";
    QTest::newRow("check from the start") << "" << "N4bit1";
    QTest::newRow("the checked item itself") << "N1bit1" << "N1bit1";
}

void PictureCommandsTest::colorDepthFailureKeepsTheCheck() {
    QFETCH(QString, chosenBefore);
    QFETCH(QString, failing);
    const QString path = dir_->filePath(QStringLiteral("c.bmp"));
    writeFile(path, whiteBmp24(3, 3));
    // The item is chosen before Open; the 24-bit Open then leaves the check on it.
    if (!chosenBefore.isEmpty()) item(chosenBefore)->trigger();
    open(path);  // 24 bits: the check stays where it was
    const QString expected = chosenBefore.isEmpty() ? QStringLiteral("Device1") : chosenBefore;
    QCOMPARE(checkedDepthItems(), QStringList{expected});

    ErrorRecorder errors;
    // Every change notice now throws, so the conversion the item starts ends in an error, shown as
    // "Out of system resources.".
    form_->picture().SetChangeListener(
        [] { throw tessarine::Error(tessarine::messages::kOutOfSystemResources); });
    item(failing)->trigger();
    form_->Image1->setPicture(&form_->picture());
    QCOMPARE(errors.shown.size(), 1);
    QCOMPARE(errors.shown[0].second, QStringLiteral("Out of system resources."));
    QCOMPARE(checkedDepthItems(), QStringList{expected});

    // The next successful choice moves it as usual.
    form_->N32bit1->trigger();
    QCOMPARE(checkedDepthItems(), QStringList{"N32bit1"});
}

// --- stretch ----------------------------------------------------------------------

void PictureCommandsTest::stretchToggleTwice() {
    // Top-left quarter black, the rest white.
    const QString path = dir_->filePath(QStringLiteral("q.bmp"));
    // A 2 × 2 picture in which only (0, 0) is black.
    writeFile(path, bmp24(2, 2, [](int x, int y) { return x == 0 && y == 0 ? 0x000000u : 0xFFFFFFu; }));
    open(path);
    // Drawn at natural size, the picture covers only the pane's top few pixels, so (100, 100)
    // shows the background, which must not be black.
    const QPoint inside(100, 100);  // in the top-left quarter of the pane, far outside the picture
    const QRgb background = form_->Image1->grab().toImage().pixel(inside);
    QVERIFY(background != qRgb(0, 0, 0));

    // N2 toggles stretch. Stretched, the black pixel fills the pane's top-left quarter, which
    // makes (100, 100) black, while the bottom-right corner pixel is white.
    form_->N2->trigger();
    QVERIFY(form_->N2->isChecked());
    QVERIFY(form_->Image1->stretch());
    QImage shown = form_->Image1->grab().toImage();
    QCOMPARE(shown.pixel(inside), qRgb(0, 0, 0));
    const QPoint bottomRight(form_->Image1->width() - 1, form_->Image1->height() - 1);
    QCOMPARE(shown.pixel(bottomRight), qRgb(255, 255, 255));

    // A second toggle returns to natural size: (0, 0) is black, (1, 1) white, and (100, 100) shows
    // the background captured before.
    form_->N2->trigger();
    QVERIFY(!form_->N2->isChecked());
    QVERIFY(!form_->Image1->stretch());
    shown = form_->Image1->grab().toImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(1, 1), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(inside), background);
}

// --- colour readout ---------------------------------------------------------------

// Open, a colour depth and Generate show the busy cursor while they change the
// picture (its change notices come in the middle of the work), and take it
// away when done, also when they fail.
void PictureCommandsTest::busyCursorWhileACommandWorks_data() {
    // command is "open" or the name of an action; N4 is the Generate item the comment above
    // describes. fails makes Generate report one error.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fails");
    QTest::newRow("Open") << "open" << false;
    QTest::newRow("colour depth") << "N1bit1" << false;
    QTest::newRow("Generate") << "N4" << false;
    QTest::newRow("Generate that fails") << "N4" << true;
}

void PictureCommandsTest::busyCursorWhileACommandWorks() {
    QFETCH(QString, command);
    QFETCH(bool, fails);
    const QString path = dir_->filePath(QStringLiteral("a.bmp"));
    writeFile(path, readoutBmp());
    // Every command but Open needs a picture already loaded.
    if (command != QLatin1String("open")) open(path);
    QList<int> shapes;  // the override cursor at each change notice
    // Records the override cursor at each change notice as its shape number, or -1 when none is
    // set.
    form_->picture().SetChangeListener([&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.append(cursor ? int(cursor->shape()) : -1);
    });
    ErrorRecorder errors;
    // A non-numeric sample width is how the failing Generate row gets its single error.
    if (fails) form_->EditSampleW->setText(QStringLiteral("x"));
    if (command == QLatin1String("open")) open(path);
    else item(command)->trigger();
    // There was at least one notice, each one saw the wait cursor, and after the command no
    // override cursor is left, even when it failed.
    QVERIFY(!shapes.isEmpty());
    for (int shape : shapes) QCOMPARE(shape, int(Qt::WaitCursor));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(errors.shown.size(), fails ? 1 : 0);
}

void PictureCommandsTest::readout_data() {
    // The same positions and expectations hold with and without stretch, so the readout follows
    // pane coordinates, not the scaled drawing.
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("status");
    for (bool stretch : {false, true}) {
        const char* how = stretch ? "stretched" : "natural size";
        // At a fractional scale factor (1.5) the pointer's position falls
        // inside a pixel: the readout is of the pixel it falls in.
        QTest::addRow("inside black, past its middle, %s", how) << stretch << QPointF(10.67, 10.67) << "[X,Y]:0";
        // Fractional positions inside a pixel read that pixel: 10.33 and 10.67 both fall in column
        // 10.
        QTest::addRow("inside black, before its middle, %s", how) << stretch << QPointF(10.33, 10.2) << "[X,Y]:0";
        QTest::addRow("inside red, %s", how) << stretch << QPointF(50.99, 50.5) << "[X,Y]:255";
        QTest::addRow("inside the last pixel, %s", how) << stretch << QPointF(99.67, 99.67) << "[X,Y]:16777215";
        // -0.33 truncated toward zero would be column 0, yet the row expects -1, so positions left
        // of or above the picture count as outside.
        QTest::addRow("just left of the picture, %s", how) << stretch << QPointF(-0.33, 4) << "[X,Y]:-1";
        QTest::addRow("just above the picture, %s", how) << stretch << QPointF(4, -0.33) << "[X,Y]:-1";
        QTest::addRow("white, %s", how) << stretch << QPointF(5, 5) << "[X,Y]:16777215";
        QTest::addRow("black, %s", how) << stretch << QPointF(10, 10) << "[X,Y]:0";
        QTest::addRow("red, %s", how) << stretch << QPointF(50, 50) << "[X,Y]:255";
        QTest::addRow("last pixel, %s", how) << stretch << QPointF(99, 99) << "[X,Y]:16777215";
        QTest::addRow("beyond the picture, %s", how) << stretch << QPointF(200, 150) << "[X,Y]:-1";
        // x = 100 is one past the last column, 99, so it reads as outside.
        QTest::addRow("right edge, %s", how) << stretch << QPointF(100, 0) << "[X,Y]:-1";
        QTest::addRow("left of it, %s", how) << stretch << QPointF(-3, 4) << "[X,Y]:-1";
        QTest::addRow("above it, %s", how) << stretch << QPointF(4, -1) << "[X,Y]:-1";
    }
}

// Loads the readout picture, optionally stretches it, moves the pointer to one position and checks
// the status, then checks that leaving keeps it.
void PictureCommandsTest::readout() {
    QFETCH(bool, stretch);
    QFETCH(QPointF, at);
    QFETCH(QString, status);
    const QString path = dir_->filePath(QStringLiteral("r.bmp"));
    writeFile(path, readoutBmp());
    open(path);
    if (stretch) form_->N2->trigger();
    const QString date = form_->statusText();
    // Before any move the status holds something other than a readout, which never starts with
    // '['.
    QVERIFY(!date.startsWith(u'['));

    ErrorRecorder errors;
    moveMouse(at.x(), at.y());
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(form_->statusText(), status);
    // Stretched, the readout at (50, 50) still gives red although the pane shows white there,
    // because the picture is read at the pane position without scaling.
    if (stretch && at == QPointF(50, 50)) {
        // Not the pixel drawn there: the stretched picture shows white at (50, 50).
        QCOMPARE(form_->Image1->grab().toImage().pixel(at.toPoint()), qRgb(255, 255, 255));
    }
    // Leaving the pane keeps the last readout.
    QEvent leave(QEvent::Leave);
    // The leave event is sent straight to the pane, as the moves are.
    QApplication::sendEvent(form_->Image1, &leave);
    QCOMPARE(form_->statusText(), status);
}

// Under the pointer on each device pixel of the picture, the readout is the
// colour drawn there: at a fractional scale factor (ctest runs this also with
// QT_SCALE_FACTOR 1.25 and 1.5) the picture's pixels are not whole device
// pixels and the pane's corner lies inside one.
void PictureCommandsTest::readoutMatchesTheDrawnPixel() {
    const QString path = dir_->filePath(QStringLiteral("checks.bmp"));
    // A 12 × 9 checkerboard: cells with an odd x + y are red, the rest black.
    writeFile(path, bmp24(12, 9, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x000000u; }));
    open(path);
    QWidget* image = form_->Image1;
    // One grab of the whole window; its devicePixelRatio gives device pixels per logical pixel.
    const QImage shot = form_->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    // The pane's top-left corner in device pixels of the grab. At ratio 1.5 it can land between
    // two device pixels.
    const QPointF origin = image->mapTo(form_.get(), QPointF(0, 0)) * ratio;
    int compared = 0;
    // Scans device pixels from 2 before the picture's expected extent to 2 past it, 12 × ratio by
    // 9 × ratio, so edge pixels partly covered are included.
    for (int dy = int(origin.y()) - 2; dy < origin.y() + 9 * ratio + 2; ++dy) {
        for (int dx = int(origin.x()) - 2; dx < origin.x() + 12 * ratio + 2; ++dx) {
            // The pointer on device pixel (dx, dy), as Qt hands it to the pane.
            const QPointF at((dx - origin.x()) / ratio, (dy - origin.y()) / ratio);
            if (at.x() < 0 || at.y() < 0) continue;  // Qt gives such a pointer to the panel
            const QRgb drawn = shot.pixel(dx, dy);
            // Only black and red are the picture's colours here; anything else is skipped.
            if (drawn != qRgb(0, 0, 0) && drawn != qRgb(255, 0, 0)) continue;  // the pane's bevel or background
            moveMouse(at.x(), at.y());
            const QString expected = drawn == qRgb(0, 0, 0) ? QStringLiteral("[X,Y]:0") : QStringLiteral("[X,Y]:255");
            QVERIFY2(form_->statusText() == expected,
                     qPrintable(QStringLiteral("device pixel %1,%2 (ratio %3): %4").arg(dx).arg(dy).arg(ratio)
                                    .arg(form_->statusText())));
            ++compared;
        }
    }
    // Every pixel of the picture was drawn on at least one device pixel.
    QVERIFY(compared >= 12 * 9);
}

void PictureCommandsTest::readoutBeforeAnyPicture() {
    ErrorRecorder errors;
    // With nothing loaded, a move over the pane reads -1, shows no message and leaves the bitmap
    // empty.
    moveMouse(5, 3);
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(form_->statusText(), QStringLiteral("[X,Y]:-1"));
    QVERIFY(form_->picture().Bitmap().Empty());
}

// A press over the picture and a drag out to the left and above: the moves
// keep coming, with negative coordinates.
void PictureCommandsTest::readoutWhileDraggingOutside() {
    const QString path = dir_->filePath(QStringLiteral("r.bmp"));
    writeFile(path, readoutBmp());
    open(path);
    QWidget* image = form_->Image1;
    // Qt keeps sending moves to the widget pressed on while the button is held, so positions
    // outside it arrive with negative coordinates.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(image, QPoint(50, 50));
    // (50, 50) is the red pixel, (-20, -10) lies outside and reads -1, and (10, 10) is the black
    // pixel.
    QCOMPARE(form_->statusText(), QStringLiteral("[X,Y]:255"));
    QTest::mouseMove(image, QPoint(-20, -10));
    QCOMPARE(form_->statusText(), QStringLiteral("[X,Y]:-1"));
    QTest::mouseMove(image, QPoint(10, 10));
    QCOMPARE(form_->statusText(), QStringLiteral("[X,Y]:0"));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 10));
}

// QTEST_MAIN creates the application and runs every private slot in order. The moc include
// supplies the meta-object for the Q_OBJECT class declared in this file.
QTEST_MAIN(PictureCommandsTest)
#include "picture_commands_test.moc"
