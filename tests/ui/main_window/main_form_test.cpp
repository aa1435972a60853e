// The main window: its tree, initial state, captions, enabling, tab order,
// Generate through the window, Exit and About.
#include "tests/ui/ui_test_support.h"
#include "ui/about_box/about_form.h"
#include "ui/app/app_title.h"
#include "ui/app/code_page.h"
#include "ui/controls/picture_view.h"
#include "ui/controls/splitter.h"
#include "ui/controls/up_down.h"
#include "ui/main_window/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using testing_ui::ErrorRecorder;
using testing_ui::drag;

// Before each test a fresh main window and its own about box are built, and both are destroyed
// after it. Controls are reached through the window's members or by object name.
class MainFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void initialState_data();
    void initialState();
    void windowTree_data();
    void windowTree();
    void toolbarButtons_data();
    void toolbarButtons();
    void captionsAsShown_data();
    void captionsAsShown();
    void menuItemsRunTheirCommands_data();
    void menuItemsRunTheirCommands();
    void depthItemsFormOneRadioGroup();
    void tabOrder();
    void statusLineShowsTheDate_data();
    void statusLineShowsTheDate();
    void alignedPanesFollowTheWindow();
    void shrinkAndRegrowGivesTheDesign_data();
    void shrinkAndRegrowGivesTheDesign();
    void shrinkingKeepsADraggedPaneSize();

    void generateBeforeAnyPicture();
    void generateAppends_data();
    void generateAppends();
    void generateKeepsUserEdits();
    void generateIsOneEditStep();
    void generateSettingsGoThroughTheCodePage_data();
    void generateSettingsGoThroughTheCodePage();
    void settingEditsTakeAnyLength_data();
    void settingEditsTakeAnyLength();
    void generateFailureIsReported_data();
    void generateFailureIsReported();
    void generateShowsTheReducedPicture();

    void exitEndsAtOnce_data();
    void exitEndsAtOnce();
    void aboutTwiceShowsOneBox();

private:
    testing_ui::MainWindow form_;
    std::unique_ptr<TForm2> about_;
};

void MainFormTest::initTestCase() {
    // Sets the caption that error reports are compared against.
    QCoreApplication::setApplicationName(ui::applicationTitle(QStringLiteral("tessarine")));
}

void MainFormTest::init() {
    form_ = testing_ui::makeMainWindow();
    about_ = std::make_unique<TForm2>();
    // The about box is owned by the test and handed to the window before the window is shown.
    form_->setAboutBox(about_.get());
    QVERIFY(testing_ui::showAndWait(form_.get()));
}

void MainFormTest::cleanup() {
    // The window goes first, while the about box it points to still exists.
    form_.reset();
    about_.reset();
}

// --- tree and initial state ---------------------------------------------------

void MainFormTest::initialState_data() {
    // Each row names an object, one of its Qt properties and the value that property must hold
    // right after start.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    // On the toolbar, Save, Generate and Copy start disabled, although the menu items listed below
    // all start enabled.
    QTest::newRow("save button disabled") << "ToolButtonSaveTXT" << QByteArray("enabled") << QVariant(false);
    QTest::newRow("generate button disabled") << "ToolButtonGO" << QByteArray("enabled") << QVariant(false);
    QTest::newRow("copy button disabled") << "ToolButtonToCLip" << QByteArray("enabled") << QVariant(false);
    QTest::newRow("open button enabled") << "ToolButtonOpenBMP" << QByteArray("enabled") << QVariant(true);
    QTest::newRow("about button enabled") << "ToolButtonAbout" << QByteArray("enabled") << QVariant(true);
    QTest::newRow("exit button enabled") << "ToolButtonExit" << QByteArray("enabled") << QVariant(true);
    for (const char* item : {"O1", "S1", "E1", "N2", "N4", "N8", "Device1", "N1bit1", "N4bit1", "N8bit1",
                             "N15bit1", "N16bit1", "N24bit1", "N32bit1", "A1"})
        QTest::newRow(qPrintable(QStringLiteral("%1 enabled").arg(item)))
            << item << QByteArray("enabled") << QVariant(true);
    // Device1 is the one checked depth item; all seven bit depths start unchecked.
    QTest::newRow("Device1 checked") << "Device1" << QByteArray("checked") << QVariant(true);
    for (const char* item : {"N1bit1", "N4bit1", "N8bit1", "N15bit1", "N16bit1", "N24bit1", "N32bit1"})
        QTest::newRow(qPrintable(QStringLiteral("%1 unchecked").arg(item)))
            << item << QByteArray("checked") << QVariant(false);
    QTest::newRow("N2 checkable") << "N2" << QByteArray("checkable") << QVariant(true);
    QTest::newRow("N2 unchecked") << "N2" << QByteArray("checked") << QVariant(false);
    QTest::newRow("memo empty") << "Memo1" << QByteArray("plainText") << QVariant(QString());
    QTest::newRow("memo's horizontal scroll bar always shown")
        << "Memo1" << QByteArray("horizontalScrollBarPolicy") << QVariant::fromValue(Qt::ScrollBarAlwaysOn);
    QTest::newRow("memo's vertical scroll bar always shown")
        << "Memo1" << QByteArray("verticalScrollBarPolicy") << QVariant::fromValue(Qt::ScrollBarAlwaysOn);
    QTest::newRow("horizontal step") << "EditSampleW" << QByteArray("text") << QVariant(QStringLiteral("4"));
    QTest::newRow("vertical step") << "EditSampleH" << QByteArray("text") << QVariant(QStringLiteral("4"));
    QTest::newRow("foreground") << "EditCreatStr" << QByteArray("text") << QVariant(QStringLiteral("*"));
    QTest::newRow("background") << "Editbckstr" << QByteArray("text") << QVariant(QStringLiteral(" "));
    QTest::newRow("caption") << "Form1" << QByteArray("windowTitle") << QVariant(QStringLiteral("KorvathTessarine"));
}

void MainFormTest::initialState() {
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    // Form1 is the window itself, taken directly because findChild searches only its children.
    QObject* object = name == QLatin1String("Form1") ? form_.get() : form_->findChild<QObject*>(name);
    QVERIFY2(object, qPrintable(name));
    QCOMPARE(object->property(property.constData()), value);
}

void MainFormTest::windowTree_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds");  // null: no bounds to check; empty size: place only
    // Controls laid out in the client area have the object named Form1Client as parent; the menu
    // bar and non-visual objects hang off Form1.
    const QString client = QStringLiteral("Form1Client");
    QTest::newRow("ToolBar1") << "ToolBar1" << QByteArray("QToolBar") << client << QRect(0, 0, 592, 42);
    QTest::newRow("StatusBar1") << "StatusBar1" << QByteArray("QStatusBar") << client << QRect(0, 311, 592, 19);
    QTest::newRow("Panel1") << "Panel1" << QByteArray("QFrame") << client << QRect(0, 42, 313, 269);
    // Controls sit one pixel inside their panels, so Image1 is 313 - 2 = 311 wide.
    QTest::newRow("Image1") << "Image1" << QByteArray("ui::PictureView") << "Panel1" << QRect(1, 1, 311, 267);
    QTest::newRow("Splitter1") << "Splitter1" << QByteArray("ui::Splitter") << client << QRect(313, 42, 4, 269);
    QTest::newRow("Panel2") << "Panel2" << QByteArray("QFrame") << client << QRect(317, 42, 275, 269);
    QTest::newRow("Memo1") << "Memo1" << QByteArray("QPlainTextEdit") << "Panel2" << QRect(1, 1, 273, 130);
    QTest::newRow("Splitter2") << "Splitter2" << QByteArray("ui::Splitter") << "Panel2" << QRect(1, 131, 273, 5);
    QTest::newRow("Panel3") << "Panel3" << QByteArray("QFrame") << "Panel2" << QRect(1, 136, 273, 132);
    // The labels give a zero size, so only their position is checked.
    QTest::newRow("Label1") << "Label1" << QByteArray("QLabel") << "Panel3" << QRect(24, 16, 0, 0);
    QTest::newRow("Label4") << "Label4" << QByteArray("QLabel") << "Panel3" << QRect(24, 48, 0, 0);
    QTest::newRow("Label2") << "Label2" << QByteArray("QLabel") << "Panel3" << QRect(24, 80, 0, 0);
    QTest::newRow("Label3") << "Label3" << QByteArray("QLabel") << "Panel3" << QRect(24, 112, 0, 0);
    QTest::newRow("EditSampleW") << "EditSampleW" << QByteArray("QLineEdit") << "Panel3" << QRect(112, 8, 33, 21);
    QTest::newRow("UpDown1") << "UpDown1" << QByteArray("ui::UpDown") << "Panel3" << QRect(145, 8, 15, 21);
    QTest::newRow("EditSampleH") << "EditSampleH" << QByteArray("QLineEdit") << "Panel3" << QRect(112, 40, 33, 21);
    QTest::newRow("UpDown2") << "UpDown2" << QByteArray("ui::UpDown") << "Panel3" << QRect(145, 40, 15, 21);
    QTest::newRow("EditCreatStr") << "EditCreatStr" << QByteArray("QLineEdit") << "Panel3" << QRect(112, 72, 121, 21);
    QTest::newRow("Editbckstr") << "Editbckstr" << QByteArray("QLineEdit") << "Panel3" << QRect(112, 104, 121, 21);
    // A null rectangle skips the geometry check for objects that have no widget bounds.
    QTest::newRow("ImageList1") << "ImageList1" << QByteArray("ui::ImageList") << "Form1" << QRect();
    QTest::newRow("SaveDialog1") << "SaveDialog1" << QByteArray("ui::SaveDialog") << "Form1" << QRect();
    QTest::newRow("OpenPictureDialog1") << "OpenPictureDialog1" << QByteArray("ui::OpenPictureDialog") << "Form1"
                                        << QRect();
    QTest::newRow("MainMenu1") << "MainMenu1" << QByteArray("QMenuBar") << "Form1" << QRect();
    QTest::newRow("F1") << "F1" << QByteArray("QMenu") << "MainMenu1" << QRect();
    QTest::newRow("V1") << "V1" << QByteArray("QMenu") << "MainMenu1" << QRect();
    QTest::newRow("H1") << "H1" << QByteArray("QMenu") << "MainMenu1" << QRect();
    QTest::newRow("N6") << "N6" << QByteArray("QMenu") << "V1" << QRect();
    for (const char* item : {"O1", "S1", "N1", "E1"})
        QTest::newRow(item) << item << QByteArray("QAction") << "F1" << QRect();
    for (const char* item : {"N2", "N3", "N4", "N7", "N8", "N5"})
        QTest::newRow(item) << item << QByteArray("QAction") << "V1" << QRect();
    for (const char* item : {"Device1", "N1bit1", "N4bit1", "N8bit1", "N15bit1", "N16bit1", "N24bit1", "N32bit1"})
        QTest::newRow(item) << item << QByteArray("QAction") << "N6" << QRect();
    QTest::newRow("A1") << "A1" << QByteArray("QAction") << "H1" << QRect();
}

void MainFormTest::windowTree() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    const QList<QObject*> found = form_->findChildren<QObject*>(name);
    // Exactly one object may carry each name, or lookups by name would be ambiguous.
    QCOMPARE(found.size(), 1);
    QObject* object = found.first();
    // inherits compares class names, so Qt classes and ui classes are checked alike; on failure
    // the message gives the actual class.
    QVERIFY2(object->inherits(kind.constData()), object->metaObject()->className());
    QCOMPARE(object->parent()->objectName(), parent);
    if (bounds.isNull()) return;
    auto* widget = qobject_cast<QWidget*>(object);
    QVERIFY(widget);
    // An empty size means only the top-left corner is compared.
    if (bounds.size().isEmpty()) QCOMPARE(widget->pos(), bounds.topLeft());
    else QCOMPARE(widget->geometry(), bounds);
}

void MainFormTest::toolbarButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("image");
    // The buttons are 39 wide and the separators 8, laid edge to edge. So About sits at 4 * 39 + 2
    // * 8 = 172 from the first button.
    QTest::newRow("open") << "ToolButtonOpenBMP" << 0 << 39 << "打开BMP文件" << 0;
    QTest::newRow("save") << "ToolButtonSaveTXT" << 39 << 39 << "保存TXT文件" << 1;
    QTest::newRow("copy") << "ToolButtonToCLip" << 78 << 39 << "拷贝到剪贴板" << 2;
    // Separators have no hint and no image, which -1 marks.
    QTest::newRow("separator 8") << "ToolButton8" << 117 << 8 << "" << -1;
    QTest::newRow("generate") << "ToolButtonGO" << 125 << 39 << "生成" << 3;
    QTest::newRow("separator 7") << "ToolButton7" << 164 << 8 << "" << -1;
    QTest::newRow("about") << "ToolButtonAbout" << 172 << 39 << "关于" << 4;
    QTest::newRow("exit") << "ToolButtonExit" << 211 << 39 << "退出" << 5;
}

void MainFormTest::toolbarButtons() {
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, hint);
    QFETCH(int, image);
    auto* item = form_->ToolBar1->findChild<QWidget*>(name);
    QVERIFY(item);
    // Positions count from the first button, inside the toolbar's edges.
    QCOMPARE(item->x() - form_->ToolButtonOpenBMP->x(), left);
    QCOMPARE(item->width(), width);
    QCOMPARE(item->height(), 38);
    QCOMPARE(item->toolTip(), hint);
    // No toolbar item may take focus from the Tab key.
    QVERIFY(!(item->focusPolicy() & Qt::TabFocus));
    if (image < 0) return;
    auto* button = qobject_cast<QToolButton*>(item);
    QVERIFY(button);
    QCOMPARE(button->iconSize(), QSize(32, 32));
    // The image list holds six 32 x 32 images with alpha, indexed in the toolbar's order.
    QCOMPARE(form_->ImageList1->images.size(), 6);
    const QPixmap picture = form_->ImageList1->images.at(image);
    QCOMPARE(picture.size(), QSize(32, 32));
    QVERIFY(picture.hasAlphaChannel());
    // Both sides are converted to ARGB32, so only pixels are compared, not storage formats.
    QCOMPARE(button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             picture.toImage().convertToFormat(QImage::Format_ARGB32));
}

void MainFormTest::captionsAsShown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("F1") << "F1" << "文件(&F)";
    QTest::newRow("O1") << "O1" << "打开...(&O)";
    QTest::newRow("S1") << "S1" << "保存...(&S)";
    QTest::newRow("E1") << "E1" << "退出(&E)";
    QTest::newRow("V1") << "V1" << "查看(&V)";
    QTest::newRow("N2") << "N2" << "源图像伸展(&W)";
    QTest::newRow("N4") << "N4" << "生成(&X)";
    QTest::newRow("N8") << "N8" << "拷贝到剪贴板(&Y)";
    QTest::newRow("N6") << "N6" << "颜色深度(&Z)";
    QTest::newRow("Device1") << "Device1" << "&Device";
    QTest::newRow("N1bit1") << "N1bit1" << "&1-bit";
    QTest::newRow("N4bit1") << "N4bit1" << "&4-bit";
    QTest::newRow("N8bit1") << "N8bit1" << "&8-bit";
    QTest::newRow("N15bit1") << "N15bit1" << "1&5-bit";
    QTest::newRow("N16bit1") << "N16bit1" << "1&6-bit";
    QTest::newRow("N24bit1") << "N24bit1" << "&24-bit";
    QTest::newRow("N32bit1") << "N32bit1" << "&32-bit";
    QTest::newRow("H1") << "H1" << "帮助(&H)";
    QTest::newRow("A1") << "A1" << "关于...(&A)";
}

void MainFormTest::captionsAsShown() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QObject* object = form_->findChild<QObject*>(name);
    QVERIFY(object);
    // Sub-menus are compared by title; everything else must be an action.
    if (auto* menu = qobject_cast<QMenu*>(object)) QCOMPARE(menu->title(), caption);
    else QCOMPARE(qobject_cast<QAction*>(object)->text(), caption);
}

// Each menu item runs the same handler as its toolbar button: seen here through
// what the handler does (About shows the box, Exit closes the window) and through
// the connection to the named slot for the others.
void MainFormTest::menuItemsRunTheirCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("button");
    QTest::newRow("About") << "A1" << "ToolButtonAbout";
    QTest::newRow("Exit") << "E1" << "ToolButtonExit";
}

void MainFormTest::menuItemsRunTheirCommands() {
    QFETCH(QString, item);
    QFETCH(QString, button);
    // Each path gets its own window: init and cleanup are called by hand, so the window that Exit
    // closed in one pass is not reused in the next.
    for (bool viaMenu : {true, false}) {
        init();
        if (viaMenu) form_->findChild<QAction*>(item)->trigger();
        else form_->findChild<QToolButton*>(button)->click();
        // For any item other than About, success means the window has closed.
        if (item == QLatin1String("A1")) QVERIFY(about_->isVisible());
        else QVERIFY(!form_->isVisible());
        cleanup();
    }
}

void MainFormTest::depthItemsFormOneRadioGroup() {
    QList<QAction*> items = {form_->Device1, form_->N1bit1, form_->N4bit1, form_->N8bit1,
                             form_->N15bit1, form_->N16bit1, form_->N24bit1, form_->N32bit1};
    // All eight depth items share one exclusive group, so checking one unchecks the rest, and N6
    // lists them in this order.
    QVERIFY(items[0]->actionGroup());
    QVERIFY(items[0]->actionGroup()->isExclusive());
    for (QAction* item : items) QCOMPARE(item->actionGroup(), items[0]->actionGroup());
    QCOMPARE(form_->N6->actions(), items);
    // Opening the sub-menu changes nothing by itself.
    Q_EMIT form_->N6->aboutToShow();
    QVERIFY(form_->Device1->isChecked());
    QCOMPARE(form_->memo()->toPlainText(), QString());
}

void MainFormTest::tabOrder() {
    // Tab goes from the width step to the two string edits, then to the height step and the memo,
    // which closes the loop.
    QWidget* expected[] = {form_->EditSampleW, form_->EditCreatStr, form_->Editbckstr, form_->EditSampleH,
                           form_->Memo1};
    QWidget* at = form_->Memo1;
    for (QWidget* next : expected) {
        // The next widget the Tab key reaches: skip those that take no Tab focus.
        QWidget* w = at->nextInFocusChain();
        // The walk stops if it comes back to its start, so a chain with no other stop cannot loop
        // forever.
        while (w != at && !((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()))
            w = w->nextInFocusChain();
        QCOMPARE(w->objectName(), next->objectName());
        at = w;
    }
}

void MainFormTest::statusLineShowsTheDate_data() {
    QTest::addColumn<QByteArray>("dateLocale");  // LC_ALL for the window's start
    QTest::addColumn<QString>("regional");        // Qt's locale, as that system would give it
    QTest::addColumn<QString>("format");          // null: the locale's short format
    // C-like locales fall back to month, day and two-digit year. Named locales use Qt's short date
    // format for that locale.
    QTest::newRow("C: the fallback m/d/yy") << QByteArray("C") << "C" << "M/d/yy";
    QTest::newRow("POSIX: the fallback m/d/yy") << QByteArray("POSIX") << "C" << "M/d/yy";
    QTest::newRow("C.UTF-8: the fallback m/d/yy") << QByteArray("C.UTF-8") << "C" << "M/d/yy";
    QTest::newRow("zh_CN: its short date") << QByteArray("zh_CN.UTF-8") << "zh_CN" << QString();
    QTest::newRow("de_DE: its short date") << QByteArray("de_DE.UTF-8") << "de_DE" << QString();
}

void MainFormTest::statusLineShowsTheDate() {
    QFETCH(QByteArray, dateLocale);
    QFETCH(QString, regional);
    QFETCH(QString, format);
    // LC_ALL and Qt's default locale are swapped only while the window is built, and both are
    // restored before any check, so the text must already be fixed at construction.
    const QByteArray savedAll = qgetenv("LC_ALL");
    const QLocale savedDefault;
    qputenv("LC_ALL", dateLocale);
    QLocale::setDefault(QLocale(regional));
    TForm1 form;
    qputenv("LC_ALL", savedAll);
    QLocale::setDefault(savedDefault);
    const QDate today = QDate::currentDate();
    // The fallback format is written with the C locale, so nothing in it is localised.
    QCOMPARE(form.statusText(), format.isNull() ? QLocale(regional).toString(today, QLocale::ShortFormat)
                                                : QLocale::c().toString(today, format));
    QVERIFY(form.StatusBar1->isSizeGripEnabled());
}

void MainFormTest::alignedPanesFollowTheWindow() {
    const QSize grown = form_->size() + QSize(100, 50);
    form_->resize(grown);
    // Growing by 100 x 50 gives a 692 x 380 client area; QTRY waits for the layout to settle.
    QTRY_COMPARE(form_->centralWidget()->size(), QSize(692, 380));
    QCOMPARE(form_->ToolBar1->geometry(), QRect(0, 0, 692, 42));
    QCOMPARE(form_->StatusBar1->geometry(), QRect(0, 361, 692, 19));
    // Panel1 keeps its width of 313 and only gains height. Panel2 takes the extra 100 of width,
    // and the memo takes the extra 50 of height, while the settings panel keeps its 132.
    QCOMPARE(form_->Panel1->geometry(), QRect(0, 42, 313, 319));
    QCOMPARE(form_->Splitter1->geometry(), QRect(313, 42, 4, 319));
    QCOMPARE(form_->Panel2->geometry(), QRect(317, 42, 375, 319));
    QCOMPARE(form_->Memo1->geometry(), QRect(1, 1, 373, 180));
    QCOMPARE(form_->Panel3->geometry(), QRect(1, 186, 373, 132));
    // The settings panel's controls keep their places.
    QCOMPARE(form_->EditSampleW->geometry(), QRect(112, 8, 33, 21));
    QCOMPARE(form_->UpDown1->geometry(), QRect(145, 8, 15, 21));
}

namespace {

// Every aligned control and what the settings panel holds, as designed for the
// 592 x 330 client area.
const QList<QPair<const char*, QRect>>& designedBounds() {
    // The designed rectangles, each in its parent's coordinates.
    static const QList<QPair<const char*, QRect>> bounds = {
        {"ToolBar1", QRect(0, 0, 592, 42)},        {"StatusBar1", QRect(0, 311, 592, 19)},
        {"Panel1", QRect(0, 42, 313, 269)},        {"Image1", QRect(1, 1, 311, 267)},
        {"Splitter1", QRect(313, 42, 4, 269)},     {"Panel2", QRect(317, 42, 275, 269)},
        {"Memo1", QRect(1, 1, 273, 130)},          {"Splitter2", QRect(1, 131, 273, 5)},
        {"Panel3", QRect(1, 136, 273, 132)},       {"EditSampleW", QRect(112, 8, 33, 21)},
        {"UpDown1", QRect(145, 8, 15, 21)},        {"EditSampleH", QRect(112, 40, 33, 21)},
        {"UpDown2", QRect(145, 40, 15, 21)},       {"EditCreatStr", QRect(112, 72, 121, 21)},
        {"Editbckstr", QRect(112, 104, 121, 21)},
    };
    return bounds;
}

void resizeThrough(QWidget* window, const QList<QSize>& sizes) {
    for (const QSize& size : sizes) {
        // Events are processed after every step, so each intermediate size is laid out, not only
        // the last.
        window->resize(size);
        QCoreApplication::processEvents();
    }
}

}  // namespace

// Aligned controls keep their own width or height: a window too small for them
// only clips how they are shown, so growing back gives the design again.
void MainFormTest::shrinkAndRegrowGivesTheDesign_data() {
    QTest::addColumn<QList<QSize>>("sizes");  // window sizes, in order, before growing back
    QTest::newRow("240 x 150") << QList<QSize>{{240, 150}};
    QTest::newRow("narrower than the picture pane") << QList<QSize>{{200, 348}};
    QTest::newRow("narrower than the panes and the splitter") << QList<QSize>{{100, 348}};
    QTest::newRow("lower than the settings panel") << QList<QSize>{{592, 150}};
    QTest::newRow("lower than toolbar and status line") << QList<QSize>{{592, 40}};
    QTest::newRow("smallest") << QList<QSize>{{1, 1}};
    QTest::newRow("shrinking in steps") << QList<QSize>{{500, 300}, {400, 250}, {300, 200}, {240, 150}};
    // A large size between two small ones must leave no trace either.
    QTest::newRow("small, large, small") << QList<QSize>{{240, 150}, {1000, 700}, {240, 150}};
    QTest::newRow("width alone, then height alone") << QList<QSize>{{150, 348}, {592, 348}, {592, 100}};
    QTest::newRow("larger only") << QList<QSize>{{900, 600}};
}

void MainFormTest::shrinkAndRegrowGivesTheDesign() {
    QFETCH(QList<QSize>, sizes);
    // The designed window size is taken before the steps change it.
    const QSize designed = form_->size();
    QCOMPARE(form_->centralWidget()->size(), QSize(592, 330));
    // No blinking caret between the two pictures.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // This grab is compared pixel for pixel with the one taken after growing back.
    const QImage before = form_->centralWidget()->grab().toImage();

    resizeThrough(form_.get(), sizes);
    resizeThrough(form_.get(), {designed});

    QTRY_COMPARE(form_->centralWidget()->size(), QSize(592, 330));
    for (const auto& [name, bounds] : designedBounds()) {
        auto* control = form_->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QCOMPARE(control->geometry(), bounds);
        // Each control must also be visible again after having been squeezed.
        QVERIFY2(control->isVisible(), name);
    }
    // The string edits lie inside the settings panel's frame, not under its edge.
    for (QLineEdit* edit : {form_->EditCreatStr, form_->Editbckstr})
        QVERIFY(form_->Panel3->contentsRect().contains(edit->geometry()));
    QCOMPARE(form_->centralWidget()->grab().toImage(), before);
}

// A size the user gave a pane by dragging its splitter is the pane's own size
// from then on: a small window clips it, growing back restores it.
void MainFormTest::shrinkingKeepsADraggedPaneSize() {
    const QSize designed = form_->size();
    // These drags use the same numbers as the splitter tests: 313 + 50 = 363 and 132 + 20 = 152.
    drag(form_->Splitter1, QPoint(50, 0));
    drag(form_->Splitter2, QPoint(0, -20));
    QCOMPARE(form_->Panel1->width(), 363);
    QCOMPARE(form_->Panel3->height(), 152);
    resizeThrough(form_.get(), {{240, 150}, designed});
    QTRY_COMPARE(form_->centralWidget()->size(), QSize(592, 330));
    QCOMPARE(form_->Panel1->geometry(), QRect(0, 42, 363, 269));
    QCOMPARE(form_->Splitter1->geometry(), QRect(363, 42, 4, 269));
    // The dragged sizes come back. Panel2 is 592 - 363 - 4 = 225 wide, and Panel3 starts at 268 -
    // 152 = 116 with the splitter 5 above it at 111.
    QCOMPARE(form_->Panel2->geometry(), QRect(367, 42, 225, 269));
    QCOMPARE(form_->Panel3->geometry(), QRect(1, 116, 223, 152));
    QCOMPARE(form_->Splitter2->geometry(), QRect(1, 111, 223, 5));
}

// --- Generate -------------------------------------------------------------------

void MainFormTest::generateBeforeAnyPicture() {
    ErrorRecorder errors;
    // With no picture the Generate button is disabled, but the enabled menu item must do nothing:
    // no text and no error.
    QVERIFY(!form_->ToolButtonGO->isEnabled());
    QVERIFY(form_->N4->isEnabled());
    form_->N4->trigger();
    QCOMPARE(form_->memo()->toPlainText(), QString());
    QVERIFY(errors.shown.isEmpty());
}

void MainFormTest::generateAppends_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // An 8 x 8 picture, its left half dark: two grid rows of "* ".
    QTest::newRow("empty text") << "" << "* \n* \n";
    QTest::newRow("text ending in a line break") << "abc\n" << "abc\n* \n* \n";
    // Text without a final break gets one before the new lines, and the last new line then has
    // none.
    QTest::newRow("text without a final break") << "abc" << "abc\n* \n* ";
    QTest::newRow("only a line break") << "\n" << "\n* \n* \n";
}

void MainFormTest::generateAppends() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    ErrorRecorder errors;
    form_->memo()->setPlainText(before);
    QTextCursor start = form_->memo()->textCursor();
    start.setPosition(0);
    start.setPosition(1, QTextCursor::KeepAnchor);
    form_->memo()->setTextCursor(start);  // a selection that Generate must not keep
    // x < 4 sets the left half, which comes out as the foreground.
    form_->picture().Assign(testing_ui::makeBitmap(8, 8, [](int x, int) { return x < 4; }));
    form_->N4->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(form_->memo()->toPlainText(), after);
    // After Generate the cursor sits at the very end with no selection.
    QVERIFY(!form_->memo()->textCursor().hasSelection());
    QCOMPARE(form_->memo()->textCursor().position(), int(after.size()));
}

void MainFormTest::generateKeepsUserEdits() {
    // A 4 x 4 all-set picture with step 4 is a single cell, so one *.
    form_->picture().Assign(testing_ui::makeBitmap(4, 4, [](int, int) { return true; }));
    form_->N4->trigger();
    QCOMPARE(form_->memo()->toPlainText(), QStringLiteral("*\n"));
    // The typing goes where Generate left the cursor, on the empty last line. The next run
    // therefore starts on a new line and ends without a break.
    QTest::keyClicks(form_->memo(), QStringLiteral("typed"));
    form_->N4->trigger();
    QCOMPARE(form_->memo()->toPlainText(), QStringLiteral("*\ntyped\n*"));
}

// All lines of one run go in as one edit: a single undo takes them all back.
void MainFormTest::generateIsOneEditStep() {
    form_->memo()->setPlainText(QStringLiteral("before"));
    // 8 x 40 at step 4 gives 10 lines; with the leading text and no final break the document holds
    // 11 blocks.
    form_->picture().Assign(testing_ui::makeBitmap(8, 40, [](int x, int y) { return (x + y) % 3 == 0; }));
    form_->N4->trigger();
    QCOMPARE(form_->memo()->document()->blockCount(), 11);
    QVERIFY(form_->memo()->document()->isUndoAvailable());
    // One undo removes all ten lines, so they went in as one edit block.
    form_->memo()->undo();
    QCOMPARE(form_->memo()->toPlainText(), QStringLiteral("before"));
}

void MainFormTest::generateSettingsGoThroughTheCodePage_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("line");
    // Latin-1 cannot hold the Chinese character, which comes out as a question mark while x is
    // kept.
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << "中" << "中";
    QTest::newRow("GB18030") << QByteArray("GB18030") << "中文" << "中文";
    QTest::newRow("Latin-1 cannot hold it") << QByteArray("ISO-8859-1") << "中x" << "?x";
}

void MainFormTest::generateSettingsGoThroughTheCodePage() {
    QFETCH(QByteArray, codeset);
    QFETCH(QString, foreground);
    QFETCH(QString, line);
    ui::codepage::setCodesetOverride(codeset);
    form_->EditCreatStr->setText(foreground);
    // The narrow foreground in the settings must equal toNarrow of the edit's text under the code
    // page set above.
    QCOMPARE(QByteArray::fromStdString(form_->generateSettings().foreground),
             QByteArray::fromStdString(ui::codepage::toNarrow(foreground)));
    form_->picture().Assign(testing_ui::makeBitmap(4, 4, [](int, int) { return true; }));
    form_->N4->trigger();
    // The single cell shows the foreground as read back through that code page.
    QCOMPARE(form_->memo()->toPlainText(), line + u'\n');
}

void MainFormTest::settingEditsTakeAnyLength_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("length");
    for (const char* edit : {"EditSampleW", "EditSampleH", "EditCreatStr", "Editbckstr"}) {
        // 32768 is one more than QLineEdit's default maximum length of 32767.
        QTest::addRow("%s, one beyond Qt's default limit", edit) << edit << 32768;
        QTest::addRow("%s, 200000", edit) << edit << 200000;
    }
}

// Set, typed at the end and pasted: the edit keeps every character, and
// Generate reads them all.
void MainFormTest::settingEditsTakeAnyLength() {
    QFETCH(QString, edit);
    QFETCH(int, length);
    auto* control = form_->findChild<QLineEdit*>(edit);
    QVERIFY(control);
    const QString text(length, u'7');
    control->setText(text);
    QCOMPARE(control->text().size(), length);
    // end(false) moves the cursor to the end without selecting, so the typed and pasted text is
    // appended.
    control->end(false);
    QTest::keyClicks(control, QStringLiteral("ab"));
    QGuiApplication::clipboard()->setText(QStringLiteral("cd"));
    control->paste();
    QCOMPARE(control->text(), text + QStringLiteral("abcd"));

    const tessarine::GenerateSettings settings = form_->generateSettings();
    const std::string& read = edit == QLatin1String("EditSampleW")   ? settings.stepXText
                              : edit == QLatin1String("EditSampleH") ? settings.stepYText
                              : edit == QLatin1String("EditCreatStr") ? settings.foreground
                                                                      : settings.background;
    // The settings hold every character: the digits plus the four letters ab and cd, one byte
    // each.
    QCOMPARE(read.size(), std::size_t(length) + 4);
}

void MainFormTest::generateFailureIsReported_data() {
    QTest::addColumn<QString>("stepX");
    QTest::addColumn<QString>("stepY");
    QTest::addColumn<QString>("text");
    // A step of 0 on either axis divides by zero; a step that is not an integer is reported with
    // its text quoted.
    QTest::newRow("vertical step 0") << "4" << "0" << "Division by zero.";
    QTest::newRow("horizontal step 0") << "0" << "4" << "Division by zero.";
    QTest::newRow("not a number") << "abc" << "4" << "'abc' is not a valid integer value.";
    QTest::newRow("Chinese text") << "四" << "4" << "'四' is not a valid integer value.";
}

void MainFormTest::generateFailureIsReported() {
    QFETCH(QString, stepX);
    QFETCH(QString, stepY);
    QFETCH(QString, text);
    ErrorRecorder errors;
    form_->memo()->setPlainText(QStringLiteral("kept"));
    form_->EditSampleW->setText(stepX);
    form_->EditSampleH->setText(stepY);
    // The 8 x 8 picture is valid, so only the steps can fail.
    form_->picture().Assign(testing_ui::makeBitmap(8, 8, [](int, int) { return true; }));
    form_->N4->trigger();
    QCOMPARE(errors.shown.size(), 1);
    QCOMPARE(errors.shown[0].first, QStringLiteral("tessarine"));
    QCOMPARE(errors.shown[0].second, text);
    // A failed run leaves the memo as it was.
    QCOMPARE(form_->memo()->toPlainText(), QStringLiteral("kept"));
}

void MainFormTest::generateShowsTheReducedPicture() {
    // A mid grey on the dark side ends black, a light grey white.
    tessarine::DibLayout layout;
    auto bitmap = tessarine::TBitmap::CreateIndependent(2, 1, layout);
    std::uint8_t* row = bitmap->ScanLine(0);
    // Pixel 0 is grey 100 and pixel 1 grey 200, three equal bytes each.
    row[0] = row[1] = row[2] = 100;
    row[3] = row[4] = row[5] = 200;
    form_->picture().Assign(std::move(bitmap));
    // Before Generate the view shows the grey exactly as loaded.
    QCOMPARE(form_->Image1->image().pixel(0, 0), qRgb(100, 100, 100));
    form_->N4->trigger();
    // After Generate the view's image is the two-level result at the same 2 x 1 size.
    const QImage shown = form_->Image1->image();
    QCOMPARE(shown.size(), QSize(2, 1));
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(1, 0), qRgb(255, 255, 255));
}

// --- Exit and About ---------------------------------------------------------------

void MainFormTest::exitEndsAtOnce_data() {
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<bool>("aboutOpen");
    QTest::newRow("toolbar") << false << false;
    QTest::newRow("menu") << true << false;
    // An open about box must neither stop nor delay Exit.
    QTest::newRow("menu with the about box open") << true << true;
}

void MainFormTest::exitEndsAtOnce() {
    QFETCH(bool, viaMenu);
    QFETCH(bool, aboutOpen);
    ErrorRecorder errors;
    form_->memo()->setPlainText(QStringLiteral("unsaved text"));
    // A1 opens the about box, which is not modal.
    if (aboutOpen) form_->A1->trigger();
    QCOMPARE(about_->isVisible(), aboutOpen);
    if (viaMenu) form_->E1->trigger();
    else form_->ToolButtonExit->click();
    // No question, no box: both windows are gone and the event loop may end.
    QVERIFY(!form_->isVisible());
    QVERIFY(!about_->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(errors.shown.isEmpty());
    // No window is left open to keep the event loop running.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    // Every top-level widget must be hidden, not only the two known windows.
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), w->metaObject()->className());
}

void MainFormTest::aboutTwiceShowsOneBox() {
    form_->A1->trigger();
    form_->ToolButtonAbout->click();
    // Counts the about boxes among the top-level widgets: the second request must reuse the box
    // already shown.
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TForm2*>(w)) ++boxes;
    QCOMPARE(boxes, 1);
    QVERIFY(about_->isVisible());
    // The about box is not modal, so it does not block the main window.
    QVERIFY(!about_->isModal());
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
