/*
 * Builds the main window's widgets by hand and runs its commands. The constructor's order matters:
 * the image list comes before the toolbar that takes its icons; the toolbar and status bar come
 * before createPanes, which puts them into the client layout; Panel3 comes before the settings
 * panel that fills it; and both come before the tab order that links them. Every handler runs
 * through ui::runHandler. Generate reads the four settings edits through generateSettings() and
 * writes its text into Memo1. The pictureOpened_ flag, read by updateCommands, decides which
 * commands are enabled.
 */
#include "main_form.h"

#include "file_dialogs.h"
#include "main_form_design.h"
#include "ui/about_box/about_form.h"
#include "ui/app/busy_cursor.h"
#include "ui/app/code_page.h"
#include "ui/app/error_report.h"
#include "ui/app/fonts.h"
#include "ui/app/resources_init.h"
#include "ui/app/short_date.h"
#include "ui/controls/align_layout.h"
#include "ui/controls/memo.h"
#include "ui/controls/memo_sink.h"
#include "ui/controls/one_line_edit.h"
#include "ui/controls/picture_view.h"
#include "ui/controls/splitter.h"
#include "ui/controls/up_down.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <limits>

using ui::Align;
using ui::design::kClientSize;

namespace {

QFrame* makePanel(const char* name, QWidget* parent, QFrame::Shadow shadow, const QRect& bounds) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(1);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setGeometry(bounds);
    return panel;
}

}  // namespace

// Resources are initialised first because the window icon and the toolbar pictures come from ":/"
// paths.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    ui::initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KorvathTessarine"));
    setWindowIcon(QIcon(QStringLiteral(":/tessarine.png")));
    setFont(ui::windowFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(client);
    client->resize(kClientSize);

    createImageList();
    createToolBar();
    createMenus();
    createStatusBar();
    createPanes();
    createSettingsPanel();
    createTabOrder();

    // These dialogs are made after the widgets; setOpenPictureDialog and setSaveDialog can swap
    // them later.
    OpenPictureDialog1 = new ui::QtOpenPictureDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    SaveDialog1 = new ui::QtSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    // Image1 exists only after createPanes, so the picture is attached here, near the end.
    Image1->setPicture(&picture_);
    setClientSize(kClientSize);
    // FormCreate runs last, once every component exists, and through the error report like the
    // other handlers.
    ui::runHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // The body runs before picture_ and the child widgets are destroyed, so the picture has no
    // listener left while the window is torn down.
    picture_.SetChangeListener({});
}

// The menu bar sits above the central widget, so the window is made taller by its height; a
// 20-pixel menu makes the window 20 pixels taller than the client size. Before createMenus,
// MainMenu1 is null and nothing is added.
void TForm1::setClientSize(const QSize& size) {
    const int menuHeight = MainMenu1 ? MainMenu1->sizeHint().height() : 0;
    resize(size.width(), size.height() + menuHeight);
    // Running the layout now places the aligned children at once rather than on the next event.
    if (auto* layout = centralWidget()->layout()) layout->activate();
}


void TForm1::createStatusBar() {
    // The bar is a child of the client widget, not set with setStatusBar; createPanes aligns it to
    // the bottom.
    StatusBar1 = new QStatusBar(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setGeometry(0, kClientSize.height() - ui::design::kStatusBarHeight, kClientSize.width(),
                           ui::design::kStatusBarHeight);
    StatusBar1->setFixedHeight(ui::design::kStatusBarHeight);
    StatusBar1->setFont(QFont());  // the system's status-bar font, not the window's
    statusPanel_ = new QLabel(StatusBar1);
    statusPanel_->setObjectName(QStringLiteral("StatusBar1SimplePanel"));
    // A stretch of 1 lets the single label fill the whole bar.
    StatusBar1->addWidget(statusPanel_, 1);
}

// Both accessors need statusPanel_, so they work only after createStatusBar has run.
QString TForm1::statusText() const { return statusPanel_->text(); }
void TForm1::setStatusText(const QString& text) { statusPanel_->setText(text); }

void TForm1::createPanes() {
    QWidget* client = centralWidget();
    // The widths add up along the row: Panel1 is 313 wide at x 0, Splitter1 is 4 wide at 313, and
    // Panel2 starts at 313 + 4 = 317.
    Panel1 = makePanel("Panel1", client, QFrame::Sunken, QRect(0, 42, 313, 269));
    Image1 = new ui::PictureView(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // 311 × 267 is Panel1's 313 × 269 less its 1-pixel bevel on each side.
    Image1->setGeometry(1, 1, 311, 267);
    // The view's position comes as a QPoint and is split into x and y for the handler.
    connect(Image1, &ui::PictureView::mouseMoved, this, [this](Qt::KeyboardModifiers shift, QPoint at) {
        ui::runHandler([&] { Image1MouseMove(Image1, shift, at.x(), at.y()); });
    });
    Splitter1 = new ui::Splitter(ui::Splitter::PaneSide::Left, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(313, 42, 4, 269);
    Splitter1->setPane(Panel1);
    Panel2 = makePanel("Panel2", client, QFrame::Sunken, QRect(317, 42, 275, 269));

    Memo1 = new ui::Memo(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(1, 1, 273, 130);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both scroll bars always shown, as designed, also while the text fits.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->setUndoRedoEnabled(true);
    Splitter2 = new ui::Splitter(ui::Splitter::PaneSide::Below, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    // Down Panel2 the heights add up: Memo1 runs from 1 to 131, Splitter2 from 131 to 136, and
    // Panel3 from 136 to 268, inside the 269-high panel's bevel.
    Splitter2->setGeometry(1, 131, 273, 5);
    Panel3 = makePanel("Panel3", Panel2, QFrame::Raised, QRect(1, 136, 273, 132));
    Splitter2->setPane(Panel3);

    auto* clientLayout = new ui::AlignLayout(client);
    clientLayout->addAligned(ToolBar1, Align::Top);
    clientLayout->addAligned(StatusBar1, Align::Bottom);
    clientLayout->addAligned(Panel1, Align::Left);
    // Splitter1 is added after Panel1, so the splitter follows the panel at x 313, as the geometry
    // above shows.
    clientLayout->addAligned(Splitter1, Align::Left);
    clientLayout->addAligned(Panel2, Align::Client);

    // Each panel's 1-pixel bevel (its frame) insets its aligned children by 1 pixel.
    auto* pictureLayout = new ui::AlignLayout(Panel1);
    pictureLayout->addAligned(Image1, Align::Client);

    auto* textLayout = new ui::AlignLayout(Panel2);
    // Panel3 goes in before Splitter2, so Panel3 takes the bottom edge and the splitter sits just
    // above it at y 131; Memo1 fills what is left.
    textLayout->addAligned(Panel3, Align::Bottom);
    textLayout->addAligned(Splitter2, Align::Bottom);
    textLayout->addAligned(Memo1, Align::Client);
}

QLabel* TForm1::addSettingLabel(const char* name, const QRect& bounds, const QString& text) {
    auto* label = new QLabel(text, Panel3);
    label->setObjectName(QLatin1String(name));
    label->setFont(ui::labelFont());
    // Only the top-left corner of bounds is used; the width and height are replaced by adjustSize.
    label->move(bounds.topLeft());
    label->adjustSize();  // labels size themselves to their text
    return label;
}

// Generate reads each edit's whole text, any length: Qt's edit would cut what
// is typed or pasted at 32767 characters. A paste or a drop brings in its
// first line only.
QLineEdit* TForm1::addSettingEdit(const char* name, const QRect& bounds, const QString& text) {
    auto* edit = new ui::OneLineEdit(text, Panel3);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(bounds);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

// Spin buttons on the right side of a step edit: 0 to 100, starting at 4.
ui::UpDown* TForm1::addStepButtons(const char* name, QLineEdit* edit) {
    auto* buttons = new ui::UpDown(Panel3);
    buttons->setObjectName(QLatin1String(name));
    const QRect bounds = edit->geometry();
    // QRect::right() is left + width − 1. For EditSampleW at (112, 8, 33, 21) the buttons start at
    // x 145 and are 15 × 21.
    buttons->setGeometry(bounds.right() + 1, bounds.top(), 15, bounds.height());
    buttons->setRange(0, 100);
    buttons->setAssociate(edit);
    // Position 4 agrees with the "4" that both step edits are created with.
    buttons->setPosition(4);
    return buttons;
}

void TForm1::createSettingsPanel() {
    // The label rows sit at y 16, 48, 80 and 112, each 8 pixels below the top of its edit's row
    // (8, 40, 72, 104), so they are 32 pixels apart.
    Label1 = addSettingLabel("Label1", QRect(24, 16, 84, 15), QStringLiteral("横向取样精度："));
    Label4 = addSettingLabel("Label4", QRect(24, 48, 84, 15), QStringLiteral("纵向取样精度："));
    Label2 = addSettingLabel("Label2", QRect(24, 80, 72, 15), QStringLiteral("生成字符串："));
    Label3 = addSettingLabel("Label3", QRect(24, 112, 72, 15), QStringLiteral("背景字符串："));

    EditSampleW = addSettingEdit("EditSampleW", QRect(112, 8, 33, 21), QStringLiteral("4"));
    // Each set of buttons is made right after its edit, because its place is read from the edit's
    // geometry.
    UpDown1 = addStepButtons("UpDown1", EditSampleW);

    EditSampleH = addSettingEdit("EditSampleH", QRect(112, 40, 33, 21), QStringLiteral("4"));
    UpDown2 = addStepButtons("UpDown2", EditSampleH);

    EditCreatStr = addSettingEdit("EditCreatStr", QRect(112, 72, 121, 21), QStringLiteral("*"));
    Editbckstr = addSettingEdit("Editbckstr", QRect(112, 104, 121, 21), QStringLiteral(" "));
}

// Memo1, then the settings panel's edits in its own order; the panes, the
// toolbar, the spin buttons and the status bar take no focus.
void TForm1::createTabOrder() {
    QWidget::setTabOrder(Memo1, EditSampleW);
    QWidget::setTabOrder(EditSampleW, EditCreatStr);
    QWidget::setTabOrder(EditCreatStr, Editbckstr);
    QWidget::setTabOrder(Editbckstr, EditSampleH);
}

void TForm1::setOpenPictureDialog(ui::OpenPictureDialog* dialog) {
    // The old dialog is deleted first, and the new one takes the same object name, so a lookup by
    // name finds the replacement.
    delete OpenPictureDialog1;
    OpenPictureDialog1 = dialog;
    dialog->setParent(this);
    dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
}

void TForm1::setSaveDialog(ui::SaveDialog* dialog) {
    delete SaveDialog1;
    SaveDialog1 = dialog;
    dialog->setParent(this);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
}

tessarine::GenerateSettings TForm1::generateSettings() const {
    tessarine::GenerateSettings settings;
    // The step texts are handed over as text, not as numbers, so reading them is left to Generate.
    settings.stepXText = ui::codepage::toNarrow(EditSampleW->text());
    settings.stepYText = ui::codepage::toNarrow(EditSampleH->text());
    settings.foreground = ui::codepage::toNarrow(EditCreatStr->text());
    settings.background = ui::codepage::toNarrow(Editbckstr->text());
    return settings;
}

void TForm1::FormCreate(QObject*) {
    // The status line starts with today's date in short form.
    setStatusText(ui::shortDateText(QDate::currentDate(), ui::dateLocaleName(), QLocale()));
    // pictureOpened_ is still false here, so Save, Generate and Copy start disabled.
    updateCommands();
}

void TForm1::updateCommands() {
    // Only these three toolbar buttons are set from the flag.
    ToolButtonSaveTXT->setEnabled(pictureOpened_);
    ToolButtonGO->setEnabled(pictureOpened_);
    ToolButtonToCLip->setEnabled(pictureOpened_);
}

void TForm1::ToolButtonGOClick(QObject*) {
    // The busy cursor lasts until the function returns, including when Generate throws; the sink
    // is destroyed before it.
    const ui::BusyCursor busy;
    ui::MemoSink sink(*Memo1);
    tessarine::Generate(picture_, generateSettings(), sink);
}

void TForm1::ToolButtonAboutClick(QObject*) {
    // aboutBox_ is a QPointer, so this does nothing if no box was set or if the box has already
    // been destroyed.
    if (aboutBox_) aboutBox_->showBox();
}

void TForm1::ToolButtonExitClick(QObject*) { close(); }

// Opening the colour-depth submenu has nothing to do: the radio group already
// shows the depth the commands checked last, and its items do the work.
void TForm1::N6Click(QObject*) {}

// Closing the main window ends the program: the about box goes with it, so
// that no window of the program is left to keep the event loop running.
void TForm1::closeEvent(QCloseEvent* event) {
    if (aboutBox_) aboutBox_->close();
    // Accepting the event lets the window close.
    event->accept();
}
