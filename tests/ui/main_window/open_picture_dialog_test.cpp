// The open-picture dialog itself: its settings, the file name and file type it
// remembers, typed names of missing files, and the preview beside it.
#include "tests/support/bmp_writer.h"
#include "tests/support/metafile_writer.h"
#include "tests/ui/ui_test_support.h"
#include "ui/app/code_page.h"
#include "ui/main_window/file_dialogs.h"
#include "ui/main_window/open_picture_dialog.h"
#include "ui/main_window/picture_preview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace ts = tessarine::test_support;
using testing_ui::bytesOf;
using testing_ui::writeFile;

namespace {

// Builds a 24-bit bitmap whose odd columns are red (0xFF0000) and even columns black, so a 3x2
// picture reads black, red, black across each row; the a.bmp row of previewShowsTheSelection
// checks these two colours at (0,0) and (1,0).
QByteArray bmp24(int width, int height) {
    return testing_ui::bmp24(width, height, [](int x, int) { return x % 2 ? 0xFF0000u : 0u; });
}

// Encodes a solid red 16x16 picture in the "ico" format in memory; if the writer cannot produce
// it, a null array comes back instead of the bytes.
QByteArray icon16() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    return writer.write(image) ? bytes : QByteArray();
}

// Runs `inspect` on the modal window of type W as soon as it shows.
template <typename W>
void whenModalShows(std::function<void(W*)> inspect, bool* seen) {
    // The timer has no parent, so it outlives this call and keeps polling every 10 ms inside the
    // event loop of the blocking call that follows, such as execute() or a button click that opens
    // a modal window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect, seen] {
        // qobject_cast yields null while no modal window or one of another type is active, so
        // polling goes on until a visible W is modal.
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget()); window && window->isVisible()) {
            // Stopped before inspect runs because inspectors spin the event loop themselves
            // (QTRY_VERIFY, qWait); a live timer would call them again.
            timer->stop();
            timer->deleteLater();
            *seen = true;
            inspect(window);
        }
    });
    // Must be armed before the modal call starts, since that call does not return until the window
    // closes.
    timer->start();
}

}  // namespace

// Each test function gets a fresh temporary folder from init() and loses it in cleanup(), so files
// written by one test never show in another's listings.
class OpenPictureDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void settings();
    void remembersFileAndType();
    void fileTypes_data();
    void fileTypes();
    void previewShowsTheSelection_data();
    void previewShowsTheSelection();
    void previewOfNamesTheCodePageCannotHold_data();
    void previewOfNamesTheCodePageCannotHold();
    void previewFollowsATypedName_data();
    void previewFollowsATypedName();
    void rememberedFileIsNotPreviewed();
    void previewRect_data();
    void previewRect();
    void previewButtonOpensTheWindow();

private:
    // Joins a UTF-8 name onto the current test's temporary folder; an empty name yields the folder
    // itself.
    QString path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void OpenPictureDialogTest::init() {
    // Forces a UTF-8 code set so file names convert the same on every machine; the code-page test
    // overrides this per row, and cleanup() clears the override.
    ui::codepage::setCodesetOverride("UTF-8");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void OpenPictureDialogTest::cleanup() {
    // Deleting the QTemporaryDir removes the folder and all files written into it.
    dir_.reset();
    ui::codepage::setCodesetOverride({});
}

void OpenPictureDialogTest::settings() {
    ui::PictureFileDialog dialog(nullptr, QString(), QString());
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);  // a missing file may be named
    // The filters keep spaces between patterns here, while the type list a user sees separates the
    // third type's patterns with semicolons (see fileTypes).
    QCOMPARE(dialog.nameFilters(),
             QStringList({"Bitmaps (*.bmp)", "Icons (*.ico)", "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"}));
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Bitmaps (*.bmp)"));
    QVERIFY(dialog.defaultSuffix().isEmpty());
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog.isSizeGripEnabled());

    ui::PicturePreview* preview = dialog.preview();
    QVERIFY(preview);
    QCOMPARE(preview->captionLabel()->text(), QStringLiteral("Picture:"));
    QCOMPARE(preview->previewButton()->toolTip(), QStringLiteral("Preview"));
    QVERIFY(!preview->previewButton()->isEnabled());
    QVERIFY(preview->frame()->image().isNull());

    // Shown so the layout has placed every part before positions are compared.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // On the right of everything else the dialog shows.
    for (const char* name : {"sidebar", "listView", "treeView", "fileNameEdit", "fileTypeCombo", "buttonBox"}) {
        auto* part = dialog.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(part, name);
        if (!part->isVisible()) continue;  // one of the two file views
        // Maps the part's rightmost column into dialog coordinates, so parts nested at any depth
        // compare against the preview's left edge.
        const int right = part->mapTo(&dialog, QPoint(part->width() - 1, 0)).x();
        QVERIFY2(right < preview->geometry().left(), name);
    }
    // The empty frame says so: text is drawn in its middle.
    const QImage frame = preview->frame()->grab().toImage();
    // The middle rectangle starts a quarter across and a third down and is half wide and a third
    // high: a 200x150 frame gives x 50 to 149 and y 50 to 99.
    const QRect middle(frame.width() / 4, frame.height() / 3, frame.width() / 2, frame.height() / 3);
    QSet<QRgb> colors;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) colors.insert(frame.pixel(x, y));
    // A blank frame would give one colour; more than one means text was drawn there.
    QVERIFY(colors.size() > 1);
}

// The type list shows the three types as designed, the third with semicolons,
// and each lists the files of its patterns; the type chosen is the one the
// next run starts with.
void OpenPictureDialogTest::fileTypes_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("bitmaps") << 0 << "Bitmaps (*.bmp)" << QStringList{"a.bmp", "B.BMP"};
    QTest::newRow("icons") << 1 << "Icons (*.ico)" << QStringList{"c.ico"};
    // Unlike nameFilters(), the shown text joins the patterns with semicolons.
    QTest::newRow("all") << 2 << "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"
                         << QStringList{"a.bmp", "B.BMP", "c.ico", "d.jpg", "e.jpeg", "f.emf", "g.wmf"};
}

void OpenPictureDialogTest::fileTypes() {
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(QStringList, listed);
    // h.png and i.txt match no type, so they must never appear in any listing.
    for (const char* name : {"a.bmp", "B.BMP", "c.ico", "d.jpg", "e.jpeg", "f.emf", "g.wmf", "h.png", "i.txt"})
        writeFile(path(name), QByteArray("x"));
    ui::QtOpenPictureDialog open;
    bool seen = false;
    QStringList shownTypes, listedFiles;
    QString selected;
    whenModalShows<ui::PictureFileDialog>([&](ui::PictureFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        for (int i = 0; i < types->count(); ++i) shownTypes.append(types->itemText(i));
        dialog->setDirectory(dir_->path());
        types->setCurrentIndex(index);
        Q_EMIT types->activated(index);  // as the user's choice in the list
        selected = dialog->selectedNameFilter();
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        // The file model fills in asynchronously; the wait until rows appear, plus a short pause,
        // lets the filter settle before the rows are read.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
        QTest::qWait(50);
        auto* proxy = list->model();
        for (int row = 0; row < proxy->rowCount(list->rootIndex()); ++row)
            listedFiles.append(proxy->index(row, 0, list->rootIndex()).data().toString());
        // Accepting with a real file name makes execute() return a value, which is what makes the
        // chosen type the remembered one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a.bmp"));
        static_cast<QDialog*>(dialog)->accept();
    }, &seen);
    QVERIFY(open.execute(nullptr).has_value());
    QVERIFY(seen);
    QCOMPARE(shownTypes, QStringList({"Bitmaps (*.bmp)", "Icons (*.ico)", "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"}));
    QCOMPARE(selected, shown);
    // Sorted without case so B.BMP follows a.bmp, matching the expected lists whatever order the
    // view uses.
    listedFiles.sort(Qt::CaseInsensitive);
    QCOMPARE(listedFiles, listed);

    // The next run starts with the type chosen.
    seen = false;
    // A second run of the same QtOpenPictureDialog object, cancelled at once, shows which type it
    // starts on.
    whenModalShows<ui::PictureFileDialog>([&](ui::PictureFileDialog* dialog) {
        selected = dialog->selectedNameFilter();
        dialog->reject();
    }, &seen);
    QVERIFY(!open.execute(nullptr).has_value());
    QVERIFY(seen);
    QCOMPARE(selected, shown);
}

// The first run starts with the first file type and no name; later runs with
// the name and type returned last, also after a Cancel.
void OpenPictureDialogTest::remembersFileAndType() {
    ui::QtOpenPictureDialog open;
    // Never written: AnyFile mode lets the name of a missing file be accepted and returned whole.
    const QString missing = path("missing.ico");

    bool seen = false;
    whenModalShows<ui::PictureFileDialog>([&](ui::PictureFileDialog* dialog) {
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Bitmaps (*.bmp)"));
        QVERIFY(!dialog->preview()->hasPicture());
        dialog->setDirectory(dir_->path());
        dialog->selectNameFilter(QStringLiteral("Icons (*.ico)"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("missing.ico"));
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    }, &seen);
    const std::optional<QString> first = open.execute(nullptr);
    QVERIFY(seen);
    QVERIFY(first.has_value());
    QCOMPARE(*first, missing);

    // Two cancelled runs: the first switches to Bitmaps before cancelling, and the second still
    // finding Icons proves a cancel keeps nothing.
    for (int run = 0; run < 2; ++run) {
        seen = false;
        whenModalShows<ui::PictureFileDialog>([&](ui::PictureFileDialog* dialog) {
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Icons (*.ico)"));
            // Canonical paths are compared so that symlinks or differently spelled paths to the
            // same temporary folder count as equal.
            QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                     QFileInfo(dir_->path()).canonicalFilePath());
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QCOMPARE(edit->text(), QStringLiteral("missing.ico"));
            QVERIFY(!dialog->preview()->hasPicture());
            dialog->selectNameFilter(QStringLiteral("Bitmaps (*.bmp)"));  // cancelled: not kept
            dialog->reject();
        }, &seen);
        QVERIFY(!open.execute(nullptr).has_value());
        QVERIFY(seen);
    }
}

void OpenPictureDialogTest::previewShowsTheSelection_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");  // null: no file
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");

    QTest::newRow("24-bit bmp") << "a.bmp" << bmp24(3, 2) << " (3x2)" << true;
    QTest::newRow("large bmp") << "big.bmp" << bmp24(640, 200) << " (640x200)" << true;
    // 2100 x 2050 = 4,305,000 pixels, above the 4,194,304 (1 << 22) that the checks in
    // previewShowsTheSelection allow the preview to hold.
    QTest::newRow("beyond the preview's pixel budget") << "huge.bmp" << bmp24(2100, 2050) << " (2100x2050)" << true;
    // An empty file still gets a " (0x0)" caption but no picture, so the button stays disabled.
    QTest::newRow("0-byte bmp") << "empty.bmp" << QByteArray("") << " (0x0)" << false;
    QTest::newRow("icon") << "i.ico" << icon16() << " (16x16)" << true;
    // Metafiles get a size caption but no drawn picture in this preview.
    QTest::newRow("enhanced metafile") << "m.emf" << bytesOf(ts::BuildEmf()) << " (96x96)" << false;
    QTest::newRow("placeable metafile") << "m.wmf" << bytesOf(ts::BuildPlaceableWmf()) << " (66x66)" << false;
    // Only a few header bytes: the file does not load, so the caption falls back to "Picture:".
    QTest::newRow("jpg") << "p.jpg" << QByteArray("\xFF\xD8\xFF\xE0") << "Picture:" << false;
    // Two header bytes plus 60 zero bytes that do not form a loadable bitmap.
    QTest::newRow("broken bmp") << "b.bmp" << QByteArray("MB").append(QByteArray(60, '\0')) << "Picture:" << false;
    // A null array means no file is written, so the name points at nothing.
    QTest::newRow("missing file") << "gone.bmp" << QByteArray() << "Picture:" << false;
    // An empty name makes path() return the temporary folder itself.
    QTest::newRow("folder") << "" << QByteArray() << "Picture:" << false;
}

void OpenPictureDialogTest::previewShowsTheSelection() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    const QString file = path(name.toUtf8().constData());
    // isNull, not isEmpty: the 0-byte row still writes an empty file.
    if (!contents.isNull()) writeFile(file, contents);

    ui::PictureFileDialog dialog(nullptr, QString(), QString());
    ui::PicturePreview* preview = dialog.preview();
    // Something shown before: every selection starts from an empty preview.
    const QString earlier = path("earlier.bmp");
    writeFile(earlier, bmp24(5, 5));
    Q_EMIT dialog.currentChanged(earlier);
    QCOMPARE(preview->captionLabel()->text(), QStringLiteral(" (5x5)"));

    Q_EMIT dialog.currentChanged(file);
    QCOMPARE(preview->captionLabel()->text(), caption);
    QCOMPARE(!preview->frame()->image().isNull(), shown);
    QCOMPARE(preview->previewButton()->isEnabled(), shown);
    // The preview keeps no second full copy of a huge picture, but its proportions.
    const QImage image = preview->frame()->image();
    // Holds for every row, since an empty image is 0 x 0. For the huge row the picture must be
    // scaled below 2100 wide while its ratio stays within 0.01 of 2100/2050, about 1.024.
    QVERIFY(qint64(image.width()) * image.height() <= qint64(1) << 22);
    if (shown && name == "huge.bmp") {
        QVERIFY(image.width() < 2100);
        QVERIFY(qAbs(double(image.width()) / image.height() - 2100.0 / 2050.0) < 0.01);
    }
    if (name == "a.bmp") {
        QCOMPARE(preview->frame()->image().pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(preview->frame()->image().pixel(0, 0), qRgb(0, 0, 0));
    }

    // Opening the dialog again starts empty.
    ui::PictureFileDialog again(nullptr, earlier, QString());
    QCOMPARE(again.preview()->captionLabel()->text(), QStringLiteral("Picture:"));
    QVERIFY(again.preview()->frame()->image().isNull());
}

// The preview loads a file the dialog lists by the file system's name for it,
// whatever the narrow code page can hold.
void OpenPictureDialogTest::previewOfNamesTheCodePageCannotHold_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("name");
    // Each of the two code sets is paired with an accented name and a Chinese name.
    for (const char* codeset : {"ANSI_X3.4-1968", "GB2312"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, accented").arg(codeset))) << QByteArray(codeset) << "café.bmp";
        QTest::newRow(qPrintable(QStringLiteral("%1, Chinese").arg(codeset))) << QByteArray(codeset) << "图片.bmp";
    }
}

void OpenPictureDialogTest::previewOfNamesTheCodePageCannotHold() {
    QFETCH(QByteArray, codeset);
    QFETCH(QString, name);
    // Set after init()'s UTF-8 override; cleanup() clears it again.
    ui::codepage::setCodesetOverride(codeset);
    const QString file = dir_->filePath(name);
    writeFile(file, bmp24(3, 2));
    ui::PictureFileDialog dialog(nullptr, QString(), QString());
    Q_EMIT dialog.currentChanged(file);
    QCOMPARE(dialog.preview()->captionLabel()->text(), QStringLiteral(" (3x2)"));
    QVERIFY(!dialog.preview()->frame()->image().isNull());
}

// Typing a name selects its file in the list without making it current in
// Qt's sense; the preview follows all the same.
void OpenPictureDialogTest::previewFollowsATypedName_data() {
    QTest::addColumn<QStringList>("typed");  // typed one after the other into the name box
    QTest::addColumn<QString>("caption");
    QTest::newRow("a file's name") << QStringList{"a.bmp"} << " (3x2)";
    // <dir> is replaced with the temporary folder's path before typing.
    QTest::newRow("its full path") << QStringList{"<dir>/b.bmp"} << " (4x1)";
    QTest::newRow("one file, then another") << QStringList{"a.bmp", "b.bmp"} << " (4x1)";
    QTest::newRow("a name of no file") << QStringList{"c.bmp"} << "Picture:";
    QTest::newRow("a file, then typed on past it") << QStringList{"a.bmp", "a.bmpx"} << "Picture:";
    QTest::newRow("a file that does not load") << QStringList{"broken.bmp"} << "Picture:";
}

void OpenPictureDialogTest::previewFollowsATypedName() {
    QFETCH(QStringList, typed);
    QFETCH(QString, caption);
    writeFile(path("a.bmp"), bmp24(3, 2));
    writeFile(path("b.bmp"), bmp24(4, 1));
    // Two bytes only, so the file is listed but does not load.
    writeFile(path("broken.bmp"), QByteArray("BM"));
    const QString folder = dir_->path();

    ui::PictureFileDialog dialog(nullptr, QString(), QString());
    // Made non-modal so show() returns and the test can drive the dialog directly.
    dialog.setWindowModality(Qt::NonModal);
    dialog.setDirectory(folder);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(list);
    // The listing is filled asynchronously; the three bitmaps are all it can show.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // Activated and focused before typing so the keystrokes reach the name box as a user's would.
    dialog.activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    for (const QString& name : typed) {
        // Cleared before each name, so every entry is typed whole rather than appended to the
        // last.
        edit->clear();
        QTest::keyClicks(edit, QString(name).replace(QLatin1String("<dir>"), folder));
    }
    // The preview may follow typing only after events are processed, hence the retrying compare.
    QTRY_COMPARE(dialog.preview()->captionLabel()->text(), caption);
    // A size caption goes with a loaded picture, and "Picture:" with none.
    QCOMPARE(dialog.preview()->hasPicture(), caption != QLatin1String("Picture:"));
}

// The dialog opens on the remembered file without reading it: its name stands
// in the name box and the preview stays empty until the user chooses a file,
// also once the folder has been read.
void OpenPictureDialogTest::rememberedFileIsNotPreviewed() {
    writeFile(path("remembered.bmp"), bmp24(6, 2));
    writeFile(path("other.bmp"), bmp24(3, 2));
    // filesRead() is read before and after rather than compared with zero, because earlier tests
    // have already increased it.
    const int readBefore = ui::PicturePreview::filesRead();
    ui::PictureFileDialog dialog(nullptr, path("remembered.bmp"), QString());
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
    // Gives any delayed reaction to the finished listing time to happen before checking that
    // nothing was read.
    QTest::qWait(100);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QCOMPARE(edit->text(), QStringLiteral("remembered.bmp"));
    QCOMPARE(ui::PicturePreview::filesRead(), readBefore);
    QVERIFY(!dialog.preview()->hasPicture());

    // Chosen in the list: previewed.
    Q_EMIT dialog.currentChanged(path("other.bmp"));
    QCOMPARE(ui::PicturePreview::filesRead(), readBefore + 1);
    QCOMPARE(dialog.preview()->captionLabel()->text(), QStringLiteral(" (3x2)"));
    // The remembered name typed again: previewed too.
    dialog.activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Retyped from empty, so the name box passes through the remembered name as it is typed.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("remembered.bmp"));
    QTRY_COMPARE(dialog.preview()->captionLabel()->text(), QStringLiteral(" (6x2)"));
}

void OpenPictureDialogTest::previewRect_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("drawn");
    const QRect area(0, 0, 150, 150);
    // A picture smaller than the area keeps its size and is centred: x = (150 - 50) / 2 = 50, y =
    // (150 - 30) / 2 = 60.
    QTest::newRow("smaller: centred, natural size") << QSize(50, 30) << area << QRect(50, 60, 50, 30);
    QTest::newRow("exactly fits") << QSize(150, 150) << area << area;
    // Scaled by 150/300 to 150x75, then centred at y = (150 - 75) / 2 = 37, with the half pixel
    // dropped.
    QTest::newRow("wide: fits the width") << QSize(300, 150) << area << QRect(0, 37, 150, 75);
    // Scaled by 150/600 to 37.5 wide, kept as 37, then centred at x = (150 - 37) / 2 = 56.
    QTest::newRow("tall: fits the height") << QSize(150, 600) << area << QRect(56, 0, 37, 150);
    // Scaled by 150/160 to a height of 9.375, kept as 9, then centred at y = (150 - 9) / 2 = 70.
    QTest::newRow("one side too large") << QSize(160, 10) << area << QRect(0, 70, 150, 9);
    // Scaling would give a height of 0.0015, but at least one pixel is kept, centred at y = 74.
    QTest::newRow("very thin keeps a pixel") << QSize(100000, 1) << area << QRect(0, 74, 150, 1);
    // Centring is measured from the area's own origin: x = 2 + (146 - 10) / 2 = 70.
    QTest::newRow("inset area") << QSize(10, 10) << QRect(2, 2, 146, 146) << QRect(70, 70, 10, 10);
    // An empty picture yields a null rectangle, so nothing is drawn.
    QTest::newRow("empty picture") << QSize(0, 0) << area << QRect();
}

void OpenPictureDialogTest::previewRect() {
    QFETCH(QSize, picture);
    QFETCH(QRect, area);
    QFETCH(QRect, drawn);
    QCOMPARE(ui::previewRect(picture, area), drawn);
}

void OpenPictureDialogTest::previewButtonOpensTheWindow() {
    const QString file = path("a.bmp");
    writeFile(file, bmp24(40, 30));
    ui::PictureFileDialog dialog(nullptr, QString(), QString());
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Selecting a loadable file is what enables the preview button.
    Q_EMIT dialog.currentChanged(file);
    QVERIFY(dialog.preview()->previewButton()->isEnabled());

    bool seen = false;
    whenModalShows<ui::PreviewWindow>([&](ui::PreviewWindow* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Preview"));
        QVERIFY(window->isSizeGripEnabled());
        // The window must stay resizable, not a fixed-size dialog.
        QVERIFY(!(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
        // Escape closes the window, which ends the blocking click below.
        QTest::keyClick(window, Qt::Key_Escape);
    }, &seen);
    dialog.preview()->previewButton()->click();  // returns when the window closes
    QVERIFY(seen);
    // Once the click returns, no preview window is left as the active modal widget.
    QVERIFY(!QApplication::activeModalWidget() ||
            !qobject_cast<ui::PreviewWindow*>(QApplication::activeModalWidget()));
}

// Creates the application and runs each private slot, with init() and cleanup() around every
// function and every data row.
QTEST_MAIN(OpenPictureDialogTest)
#include "open_picture_dialog_test.moc"
