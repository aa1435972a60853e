// The main window's toolbar and menus, with the commands they run.
#include "main_form.h"

#include "main_form_design.h"
#include "ui/app/access_keys.h"
#include "ui/app/error_report.h"
#include "ui/controls/tool_bar.h"
#include "ui/controls/tooltip_style.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <tuple>

using ui::design::kButtonSize;
using ui::design::kClientSize;
using ui::design::kSeparatorWidth;

// Six pictures are loaded from ":/toolbar/0.png" to ":/toolbar/5.png", in the order of the indexes
// that addToolButton is given; this must run before createToolBar.
void TForm1::createImageList() {
    ImageList1 = new ui::ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    for (int i = 0; i < 6; ++i)
        ImageList1->images.append(QPixmap(QStringLiteral(":/toolbar/%1.png").arg(i)));
}

QToolButton* TForm1::addToolButton(const char* name, int imageIndex, const QString& hint,
                                   Handler handler) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    // QList::value gives a null pixmap for an index outside 0 to 5, so such a button shows no
    // icon.
    button->setIcon(QIcon(ImageList1->images.value(imageIndex)));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(kButtonSize);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(hint);
    button->setToolTipDuration(ui::kTooltipDurationMs);
    // With no focus policy, a click leaves the keyboard focus in the memo or the edit where it
    // was.
    button->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            [this, button, handler] { ui::runHandler([&] { (this->*handler)(button); }); });
    return button;
}

QWidget* TForm1::addToolSeparator(const char* name) {
    auto* separator = new QFrame(ToolBar1);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    // Each separator is as tall as a button, so the row keeps one height.
    separator->setFixedSize(kSeparatorWidth, kButtonSize.height());
    separator->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(separator);
    return separator;
}

void TForm1::createToolBar() {
    // The toolbar is a child of the client widget, not added with addToolBar, so createPanes can
    // align it to the top.
    ToolBar1 = new ui::EdgedToolBar(centralWidget());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Design note: Qt's toolbar does not wrap its buttons onto a second row;
    // in a window too narrow for them, its overflow button at the right end
    // stands in for the wrapping and shows the buttons that do not fit.
    ToolBar1->setGeometry(0, 0, kClientSize.width(), ui::design::kToolBarHeight);
    ToolBar1->setFixedHeight(ui::design::kToolBarHeight);
    // Buttons side by side inside the toolbar's 2-pixel edges, as designed.
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->layout()->setContentsMargins(2, 2, 2, 2);
    // The image indexes 0 to 5 follow the button order Open, Save, Copy, Generate, About and Exit;
    // the two separators take no picture.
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
    // A caption of "-" makes a separator; separators are always given a null handler here.
    QAction* item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // When the handler is null, no connection is made.
    if (handler) {
        connect(item, &QAction::triggered, this,
                [this, item, handler] { ui::runHandler([&] { (this->*handler)(item); }); });
    }
    return item;
}

// The keys are worked out once a level is complete, over all its items.
void TForm1::applyAccessKeys(QMenu* menu) {
    const QList<QAction*> items = menu->actions();
    QStringList designed;
    // Separators stand as "-" so the list keeps one entry per item; shown[i] is then applied to
    // items[i], and shown must have as many entries as items.
    for (QAction* item : items) designed.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    // Design note: the Chinese View items keep their appended keys (W, X, Y, Z)
    // in every locale. The keys are appended only where the code page has
    // double-byte characters, but Qt draws every caption in Unicode, so the
    // Chinese captions always show as on a Chinese system.
    const QStringList shown = ui::captionsWithAccessKeys(designed, true);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!items[i]->isSeparator()) items[i]->setText(shown[i]);
}

void TForm1::createMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    createFileMenu();
    createViewMenu();
    createDepthMenu();
    createHelpMenu();
    // The keys are applied after all four menus exist. V1's list includes N6's submenu item, whose
    // caption gets a key on V1's level, while N6's own items are handled as a separate level.
    for (QMenu* level : {F1, V1, N6, H1}) applyAccessKeys(level);
}

void TForm1::createFileMenu() {
    F1 = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    O1 = addMenuItem(F1, "O1", QStringLiteral("打开...(&O)"), &TForm1::ToolButtonOpenBMPClick);
    S1 = addMenuItem(F1, "S1", QStringLiteral("保存...(&S)"), &TForm1::ToolButtonSaveTXTClick);
    N1 = addMenuItem(F1, "N1", QStringLiteral("-"), nullptr);
    E1 = addMenuItem(F1, "E1", QStringLiteral("退出(&E)"), &TForm1::ToolButtonExitClick);
}

void TForm1::createViewMenu() {
    V1 = MainMenu1->addMenu(QStringLiteral("查看(&V)"));
    V1->setObjectName(QStringLiteral("V1"));
    // N2 is checkable on its own, outside the depth group.
    N2 = addMenuItem(V1, "N2", QStringLiteral("源图像伸展"), &TForm1::N2Click);
    N2->setCheckable(true);
    N3 = addMenuItem(V1, "N3", QStringLiteral("-"), nullptr);
    // N4 and N8 run the same handlers as the Generate and Copy toolbar buttons.
    N4 = addMenuItem(V1, "N4", QStringLiteral("生成"), &TForm1::ToolButtonGOClick);
    N7 = addMenuItem(V1, "N7", QStringLiteral("-"), nullptr);
    N8 = addMenuItem(V1, "N8", QStringLiteral("拷贝到剪贴板"), &TForm1::ToolButtonToCLipClick);
    N5 = addMenuItem(V1, "N5", QStringLiteral("-"), nullptr);
    N6 = V1->addMenu(QStringLiteral("颜色深度"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->menuAction()->setObjectName(QStringLiteral("N6Item"));
    // The handler runs each time the submenu is about to open, with N6 as the sender.
    connect(N6, &QMenu::aboutToShow, this, [this] { ui::runHandler([this] { N6Click(N6); }); });
}

// The eight colour depths: one radio group, Device checked.
void TForm1::createDepthMenu() {
    depthGroup_ = new QActionGroup(this);
    // All eight items share N1bit1Click; the sender it receives is the item that was triggered,
    // and that is the only thing that tells the eight apart.
    depthGroup_->setExclusive(true);
    const std::tuple<QAction**, const char*, const char*> depths[] = {
        {&Device1, "Device1", "Device"}, {&N1bit1, "N1bit1", "1-bit"},    {&N4bit1, "N4bit1", "4-bit"},
        {&N8bit1, "N8bit1", "8-bit"},    {&N15bit1, "N15bit1", "15-bit"}, {&N16bit1, "N16bit1", "16-bit"},
        {&N24bit1, "N24bit1", "24-bit"}, {&N32bit1, "N32bit1", "32-bit"}};
    // Each tuple stores the new item through its member pointer into the matching field, such as
    // N4bit1.
    for (const auto& [member, name, caption] : depths) {
        QAction* item = addMenuItem(N6, name, QLatin1String(caption), &TForm1::N1bit1Click);
        item->setCheckable(true);
        depthGroup_->addAction(item);
        *member = item;
    }
    // setChecked does not emit triggered, so N1bit1Click does not run at start-up. Device checked
    // matches a null depthChecked_.
    Device1->setChecked(true);
}

void TForm1::createHelpMenu() {
    H1 = MainMenu1->addMenu(QStringLiteral("帮助(&H)"));
    H1->setObjectName(QStringLiteral("H1"));
    A1 = addMenuItem(H1, "A1", QStringLiteral("关于...(&A)"), &TForm1::ToolButtonAboutClick);
}
