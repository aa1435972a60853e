/*
 * Builds the main window in code: a toolbar and a menu bar whose items share click handlers, a
 * status bar, a picture pane and a text pane divided by splitters, and a settings panel of labels,
 * edits and spin buttons, all placed by AlignLayouts at a designed 592 x 330 client size. The
 * constructor's order matters: the central widget exists before the toolbar, status bar and panes
 * are put in it, the image list before the buttons take icons from it, and Panel3 before the
 * settings controls placed in it. Toolbar clicks, menu triggers, the colour-depth menu's opening
 * and picture mouse moves all reach their handlers through ui::runHandler. Generating narrows the
 * four settings edits through the code page and writes the output into Memo1.
 */
#include "main_form.h"

#include "about_form.h"
#include "access_keys.h"
#include "align_layout.h"
#include "code_page.h"
#include "error_report.h"
#include "file_dialogs.h"
#include "memo_sink.h"
#include "picture_view.h"
#include "resources_init.h"
#include "splitter.h"
#include "tool_bar.h"
#include "tooltip_style.h"
#include "up_down.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using ui::Align;

namespace {

// The design: a 592 x 330 client area, a toolbar of 39 x 38 buttons.
constexpr QSize kClientSize(592, 330);
constexpr QSize kButtonSize(39, 38);
// A separator is as tall as a button and 8 pixels across, so it sits in the toolbar's single row
// of 38-pixel-high widgets.
constexpr int kSeparatorWidth = 8;

// Sized in pixels rather than points, so the text height does not follow the screen's
// point-to-pixel conversion.
QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont labelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// Every panel is a one-pixel Panel frame, sunken or raised; `bounds` is its designed starting
// geometry.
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

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    // Resources come first: the window icon and the toolbar images load from ":/" paths.
    ui::initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KorvathTessarine"));
    setWindowIcon(QIcon(QStringLiteral(":/tessarine.png")));
    setFont(windowFont());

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
    setTabOrder();

    OpenPictureDialog1 = new ui::QtOpenPictureDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    SaveDialog1 = new ui::QtSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    Image1->setPicture(&picture_);
    setClientSize(kClientSize);
    // FormCreate runs last, once every control it touches exists, and through runHandler like the
    // other handlers.
    ui::runHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // Removes the listener that setPicture gave picture_ (a lambda calling into Image1), so no
    // change notice from picture_ reaches the view while the window is torn down.
    picture_.SetChangeListener({});
}

void TForm1::setClientSize(const QSize& size) {
    // The menu bar lies outside the central widget, so its height is added to make the client area
    // itself the requested size: 330 plus a 20-pixel menu bar gives a 350-pixel window.
    const int menuHeight = MainMenu1 ? MainMenu1->sizeHint().height() : 0;
    resize(size.width(), size.height() + menuHeight);
    // Activating the layout now places the aligned panes at the new size straight away.
    if (auto* layout = centralWidget()->layout()) layout->activate();
}

void TForm1::createImageList() {
    ImageList1 = new ui::ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    // Six icons, indexes 0 to 5, taken by the toolbar buttons in the order they are added.
    for (int i = 0; i < 6; ++i)
        ImageList1->images.append(QPixmap(QStringLiteral(":/toolbar/%1.png").arg(i)));
}

QToolButton* TForm1::addToolButton(const char* name, int imageIndex, const QString& hint,
                                   Handler handler) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(ImageList1->images.value(imageIndex)));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(kButtonSize);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(hint);
    button->setToolTipDuration(ui::kTooltipDurationMs);
    button->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(button);
    // The button is captured so the handler receives it as its sender; the member-function pointer
    // lets one helper serve every toolbar handler.
    connect(button, &QToolButton::clicked, this,
            [this, button, handler] { ui::runHandler([&] { (this->*handler)(button); }); });
    return button;
}

QWidget* TForm1::addToolSeparator(const char* name) {
    auto* separator = new QFrame(ToolBar1);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    separator->setFixedSize(kSeparatorWidth, kButtonSize.height());
    separator->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(separator);
    return separator;
}

void TForm1::createToolBar() {
    ToolBar1 = new ui::EdgedToolBar(centralWidget());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->setIconSize(QSize(32, 32));
    // The right click is not passed up to the main window either, so its toolbar menu does not
    // appear.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // 42 pixels high: the 38-pixel buttons plus the 2-pixel margin above and below.
    ToolBar1->setGeometry(0, 0, kClientSize.width(), 42);
    ToolBar1->setFixedHeight(42);
    // Buttons side by side inside the toolbar's 2-pixel edges, as designed.
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->layout()->setContentsMargins(2, 2, 2, 2);
    ToolButtonOpenBMP = addToolButton("ToolButtonOpenBMP", 0, QStringLiteral("打开BMP文件"),
                                      &TForm1::ToolButtonOpenBMPClick);
    ToolButtonSaveTXT = addToolButton("ToolButtonSaveTXT", 1, QStringLiteral("保存TXT文件"),
                                      &TForm1::ToolButtonSaveTXTClick);
    ToolButtonToCLip = addToolButton("ToolButtonToCLip", 2, QStringLiteral("拷贝到剪贴板"),
                                     &TForm1::ToolButtonToCLipClick);
    ToolButton8 = addToolSeparator("ToolButton8");
    ToolButtonGO = addToolButton("ToolButtonGO", 3, QStringLiteral("生成"), &TForm1::ToolButtonGOClick);
    ToolButton7 = addToolSeparator("ToolButton7");
    ToolButtonAbout = addToolButton("ToolButtonAbout", 4, QStringLiteral("关于"),
                                    &TForm1::ToolButtonAboutClick);
    ToolButtonExit = addToolButton("ToolButtonExit", 5, QStringLiteral("退出"),
                                   &TForm1::ToolButtonExitClick);
}

QAction* TForm1::addMenuItem(QMenu* menu, const char* name, const QString& caption, Handler handler) {
    // A caption of "-" gives a separator, which still gets its object name.
    QAction* item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // Separators are given a null handler, so nothing is connected for them.
    if (handler) {
        connect(item, &QAction::triggered, this,
                [this, item, handler] { ui::runHandler([&] { (this->*handler)(item); }); });
    }
    return item;
}

// The keys are worked out once the level is complete; the designed captions
// are kept as the actions' tooltips' source (toolTip would otherwise show "&").
void TForm1::applyAccessKeys(QMenu* menu) {
    const QList<QAction*> items = menu->actions();
    QStringList designed;
    // Separators enter the list as "-", so that index i names the same item in `designed`, `shown`
    // and `items`.
    for (QAction* item : items) designed.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    // Qt draws every caption in Unicode, so the Chinese items always get their appended keys.
    const QStringList shown = ui::captionsWithAccessKeys(designed, true);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!items[i]->isSeparator()) items[i]->setText(shown[i]);
}

void TForm1::createMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    // The "&F" in the caption makes F the menu's access key.
    F1 = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    O1 = addMenuItem(F1, "O1", QStringLiteral("打开...(&O)"), &TForm1::ToolButtonOpenBMPClick);
    S1 = addMenuItem(F1, "S1", QStringLiteral("保存...(&S)"), &TForm1::ToolButtonSaveTXTClick);
    N1 = addMenuItem(F1, "N1", QStringLiteral("-"), nullptr);
    E1 = addMenuItem(F1, "E1", QStringLiteral("退出(&E)"), &TForm1::ToolButtonExitClick);

    V1 = MainMenu1->addMenu(QStringLiteral("查看(&V)"));
    V1->setObjectName(QStringLiteral("V1"));
    N2 = addMenuItem(V1, "N2", QStringLiteral("源图像伸展"), &TForm1::N2Click);
    N2->setCheckable(true);
    N3 = addMenuItem(V1, "N3", QStringLiteral("-"), nullptr);
    N4 = addMenuItem(V1, "N4", QStringLiteral("生成"), &TForm1::ToolButtonGOClick);
    N7 = addMenuItem(V1, "N7", QStringLiteral("-"), nullptr);
    N8 = addMenuItem(V1, "N8", QStringLiteral("拷贝到剪贴板"), &TForm1::ToolButtonToCLipClick);
    N5 = addMenuItem(V1, "N5", QStringLiteral("-"), nullptr);
    // The colour-depth menu is a submenu; its menu action gets the separate name N6Item so that
    // both can be found by name.
    N6 = V1->addMenu(QStringLiteral("颜色深度"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->menuAction()->setObjectName(QStringLiteral("N6Item"));
    // N6Click runs each time the submenu is about to open.
    connect(N6, &QMenu::aboutToShow, this, [this] { ui::runHandler([this] { N6Click(N6); }); });

    depthGroup_ = new QActionGroup(this);
    depthGroup_->setExclusive(true);
    // Each member pointer is paired with its object name so that one loop fills all eight depth
    // items; captions[] must stay in the same order.
    const std::pair<QAction**, const char*> depths[] = {
        {&Device1, "Device1"}, {&N1bit1, "N1bit1"},   {&N4bit1, "N4bit1"},   {&N8bit1, "N8bit1"},
        {&N15bit1, "N15bit1"}, {&N16bit1, "N16bit1"}, {&N24bit1, "N24bit1"}, {&N32bit1, "N32bit1"}};
    const char* captions[] = {"Device", "1-bit", "4-bit", "8-bit", "15-bit", "16-bit", "24-bit", "32-bit"};
    for (size_t i = 0; i < std::size(depths); ++i) {
        // All eight items share N1bit1Click; the exclusive group keeps exactly one checked.
        QAction* item = addMenuItem(N6, depths[i].second, QLatin1String(captions[i]), &TForm1::N1bit1Click);
        item->setCheckable(true);
        depthGroup_->addAction(item);
        *depths[i].first = item;
    }
    // Device is the depth checked at start.
    Device1->setChecked(true);

    H1 = MainMenu1->addMenu(QStringLiteral("帮助(&H)"));
    H1->setObjectName(QStringLiteral("H1"));
    A1 = addMenuItem(H1, "A1", QStringLiteral("关于...(&A)"), &TForm1::ToolButtonAboutClick);

    // The keys are applied per menu once all its items exist, since they are worked out over the
    // whole level's captions; the menu bar's own titles are not passed through.
    for (QMenu* level : {F1, V1, N6, H1}) applyAccessKeys(level);
}

void TForm1::createStatusBar() {
    StatusBar1 = new QStatusBar(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    // y 311 is the 330-pixel client height less the 19-pixel bar.
    StatusBar1->setGeometry(0, 311, kClientSize.width(), 19);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setFont(QFont());  // the system's status-bar font, not the window's
    statusPanel_ = new QLabel(StatusBar1);
    statusPanel_->setObjectName(QStringLiteral("StatusBar1SimplePanel"));
    // Stretch 1 lets the single label take the whole width of the bar.
    StatusBar1->addWidget(statusPanel_, 1);
}

QString TForm1::statusText() const { return statusPanel_->text(); }
void TForm1::setStatusText(const QString& text) { statusPanel_->setText(text); }

void TForm1::createPanes() {
    QWidget* client = centralWidget();
    // Designed geometry: Panel1 is 313 wide from y 42 (under the 42-pixel toolbar) and 269 tall
    // (330 − 42 − 19); Splitter1 takes 4 pixels at x 313, and Panel2 the remaining 275 from x 317
    // (313 + 4 + 275 = 592).
    Panel1 = makePanel("Panel1", client, QFrame::Sunken, QRect(0, 42, 313, 269));
    Image1 = new ui::PictureView(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Inset by 1 on every side for Panel1's one-pixel frame: 313 − 2 = 311 and 269 − 2 = 267.
    Image1->setGeometry(1, 1, 311, 267);
    // The view has already turned the pointer position into the picture pixel under it; the
    // handler receives that pixel's x and y as separate numbers.
    connect(Image1, &ui::PictureView::mouseMoved, this, [this](Qt::KeyboardModifiers shift, QPoint at) {
        ui::runHandler([&] { Image1MouseMove(Image1, shift, at.x(), at.y()); });
    });
    Splitter1 = new ui::Splitter(ui::Splitter::PaneSide::Left, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(313, 42, 4, 269);
    // Splitter1 sizes Panel1, which lies to its left.
    Splitter1->setPane(Panel1);
    Panel2 = makePanel("Panel2", client, QFrame::Sunken, QRect(317, 42, 275, 269));

    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(1, 1, 273, 130);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setTabChangesFocus(true);
    Memo1->setUndoRedoEnabled(true);
    Splitter2 = new ui::Splitter(ui::Splitter::PaneSide::Below, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    // Stacked inside Panel2: Memo1 ends at y 131, Splitter2 takes 5 pixels to 136, and Panel3's
    // 132 pixels end at 268, one pixel inside Panel2's frame.
    Splitter2->setGeometry(1, 131, 273, 5);
    Panel3 = makePanel("Panel3", Panel2, QFrame::Raised, QRect(1, 136, 273, 132));
    // Splitter2 sizes Panel3, which lies below it.
    Splitter2->setPane(Panel3);

    // Top and bottom bars first, then Panel1 and Splitter1, both left-aligned in their designed
    // left-to-right order, with Panel2 taking what is left.
    auto* clientLayout = new ui::AlignLayout(client);
    clientLayout->addAligned(ToolBar1, Align::Top);
    clientLayout->addAligned(StatusBar1, Align::Bottom);
    clientLayout->addAligned(Panel1, Align::Left);
    clientLayout->addAligned(Splitter1, Align::Left);
    clientLayout->addAligned(Panel2, Align::Client);

    // Each panel's 1-pixel bevel (its frame) insets its aligned children by 1 pixel.
    auto* pictureLayout = new ui::AlignLayout(Panel1);
    pictureLayout->addAligned(Image1, Align::Client);

    auto* textLayout = new ui::AlignLayout(Panel2);
    // Panel3 and Splitter2 are both bottom-aligned, in that order, matching their designed
    // positions from the bottom up.
    textLayout->addAligned(Panel3, Align::Bottom);
    textLayout->addAligned(Splitter2, Align::Bottom);
    textLayout->addAligned(Memo1, Align::Client);
}

QLabel* TForm1::addSettingLabel(const char* name, const QRect& bounds, const QString& text) {
    auto* label = new QLabel(text, Panel3);
    label->setObjectName(QLatin1String(name));
    label->setFont(labelFont());
    // Only the top-left corner of `bounds` is used; adjustSize sets the width and height.
    label->move(bounds.topLeft());
    label->adjustSize();  // labels size themselves to their text
    return label;
}

QLineEdit* TForm1::addSettingEdit(const char* name, const QRect& bounds, const QString& text) {
    auto* edit = new QLineEdit(text, Panel3);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(bounds);
    return edit;
}

void TForm1::createSettingsPanel() {
    Label1 = addSettingLabel("Label1", QRect(24, 16, 84, 15), QStringLiteral("横向取样精度："));
    Label4 = addSettingLabel("Label4", QRect(24, 48, 84, 15), QStringLiteral("纵向取样精度："));
    Label2 = addSettingLabel("Label2", QRect(24, 80, 72, 15), QStringLiteral("生成字符串："));
    Label3 = addSettingLabel("Label3", QRect(24, 112, 72, 15), QStringLiteral("背景字符串："));

    EditSampleW = addSettingEdit("EditSampleW", QRect(112, 8, 33, 21), QStringLiteral("4"));
    UpDown1 = new ui::UpDown(Panel3);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(145, 8, 15, 21);
    UpDown1->setRange(0, 100);
    // The edit is associated before setPosition, so that the position 4 is written into
    // EditSampleW.
    UpDown1->setAssociate(EditSampleW);
    UpDown1->setPosition(4);

    EditSampleH = addSettingEdit("EditSampleH", QRect(112, 40, 33, 21), QStringLiteral("4"));
    UpDown2 = new ui::UpDown(Panel3);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setGeometry(145, 40, 15, 21);
    UpDown2->setRange(0, 100);
    UpDown2->setAssociate(EditSampleH);
    UpDown2->setPosition(4);

    EditCreatStr = addSettingEdit("EditCreatStr", QRect(112, 72, 121, 21), QStringLiteral("*"));
    Editbckstr = addSettingEdit("Editbckstr", QRect(112, 104, 121, 21), QStringLiteral(" "));
}

// Memo1, then the settings panel's edits in its own order; the panes, the
// toolbar, the spin buttons and the status bar take no focus.
void TForm1::setTabOrder() {
    // The chain runs Memo1, the sample width, the generated string, the background string, then
    // the sample height.
    QWidget::setTabOrder(Memo1, EditSampleW);
    QWidget::setTabOrder(EditSampleW, EditCreatStr);
    QWidget::setTabOrder(EditCreatStr, Editbckstr);
    QWidget::setTabOrder(Editbckstr, EditSampleH);
}

void TForm1::setOpenPictureDialog(ui::OpenPictureDialog* dialog) {
    // The window takes ownership: the previous dialog is deleted, and the new one is reparented so
    // that it is destroyed with the window; `dialog` is used without a check, so it must not be
    // null.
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
    // The step texts are passed on as typed rather than as numbers; all four texts are narrowed
    // from Unicode through the code page.
    settings.stepXText = ui::codepage::toNarrow(EditSampleW->text());
    settings.stepYText = ui::codepage::toNarrow(EditSampleH->text());
    settings.foreground = ui::codepage::toNarrow(EditCreatStr->text());
    settings.background = ui::codepage::toNarrow(Editbckstr->text());
    return settings;
}

void TForm1::FormCreate(QObject*) {
    // The status panel starts with today's date in the locale's short format.
    setStatusText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // Save, Generate and Copy start disabled.
    ToolButtonSaveTXT->setEnabled(false);
    ToolButtonGO->setEnabled(false);
    ToolButtonToCLip->setEnabled(false);
}

void TForm1::ToolButtonGOClick(QObject*) {
    // The sink wraps Memo1 for the length of this one call.
    ui::MemoSink sink(*Memo1);
    tessarine::Generate(picture_, generateSettings(), sink);
}

void TForm1::ToolButtonAboutClick(QObject*) {
    // With no about box the command does nothing.
    if (aboutBox_) aboutBox_->showBox();
}

// close() goes through closeEvent, which also closes the about box.
void TForm1::ToolButtonExitClick(QObject*) { close(); }

// Runs each time the colour-depth submenu opens and does nothing.
void TForm1::N6Click(QObject*) {}

// Closing the main window ends the program: the about box goes with it, so
// that no window of the program is left to keep the event loop running.
void TForm1::closeEvent(QCloseEvent* event) {
    if (aboutBox_) aboutBox_->close();
    event->accept();
}
