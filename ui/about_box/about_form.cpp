#include "about_form.h"

#include "about_settings.h"
#include "resources/version.h"
#include "ui/app/error_report.h"
#include "ui/app/fonts.h"
#include "ui/app/resources_init.h"
#include "ui/controls/tooltip_style.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace ui {

int scrollStepLeft(int left, int width, int panelWidth) {
    return left + width == 1 ? panelWidth : left - 1;
}

}  // namespace ui

namespace {

constexpr QSize kClientSize(316, 211);
constexpr int kTickMilliseconds = 50;

// An icon without pictures. A window whose icon is null shows the
// application's; with this one Qt hands the window system no icon at all (on
// X11 it removes _NET_WM_ICON; on Windows the dialog frame without a system
// menu, which the window flags ask for, shows none either).
class NoIconEngine final : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new NoIconEngine; }
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return {}; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    bool isNull() override { return false; }
};

bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    ui::initResources();
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("关于..."));
    // Caption and close box only: no icon in the title bar.
    setWindowIcon(QIcon(new NoIconEngine));
    setFont(ui::windowFont());
    setFixedSize(kClientSize);
    // Closing hides the box; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Button1 = new QPushButton(QStringLiteral("确\u3000定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(120, 168, 75, 25);
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    // A focused push button is pressed by Enter as by the space bar (Qt's
    // button takes Enter only as a dialog's default). Esc does nothing: the
    // box has no cancel button.
    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runHandler([this] { Button1Click(Button1); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 297, 145);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);  // the button text colour of the standard scheme
    Panel1->setPalette(black);
    Panel1->setAutoFillBackground(true);

    Label1 = addLabel("Label1", QStringLiteral("软件名称：Tessarine"), {88, 24}, Qt::red);
    Label2 = addLabel("Label2", QStringLiteral("版本：" TESSARINE_VERSION_SHORT), {112, 56}, Qt::red);
    Label3 = addLabel("Label3", QStringLiteral("程序设计：Brightfen"), {88, 80}, Qt::red);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setToolTip(QStringLiteral("如果有什么问题，写信给我吧^_^"));
    Label3->setToolTipDuration(ui::kTooltipDurationMs);
    Label3->installEventFilter(this);
    LabelScroll = addLabel("LabelScroll", QStringLiteral("仅将此程序送给我所有的朋友"), {72, 112}, Qt::green);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runHandler([this] { Timer1Timer(Timer1); }); });
    Timer1->start();  // enabled from its creation

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/about/image1.png")));
    Image1->setGeometry(208, 56, 32, 32);
    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(QStringLiteral(":/about/image2.png")));
    Image2->setGeometry(16, 24, 32, 32);

    ui::runHandler([this] { FormCreate(this); });
}

QLabel* TForm2::addLabel(const char* name, const QString& text, QPoint at, const QColor& color) {
    auto* label = new QLabel(text, Panel1);
    label->setObjectName(QLatin1String(name));
    label->setFont(ui::labelFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Window, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);  // opaque, on the panel's colour
    label->move(at);
    label->adjustSize();  // the label takes the size of its text
    return label;
}

void TForm2::showBox() {
    const bool first = !shownBefore_;
    shownBefore_ = true;
    show();
    // Centred with its frame the first time (whose size is known once shown);
    // later showings keep the place where the box was last.
    if (first) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            const QSize outer = frameGeometry().size();
            move(area.x() + qMax(0, (area.width() - outer.width()) / 2),
                 area.y() + qMax(0, (area.height() - outer.height()) / 2));
        }
    }
    // A box the user minimised comes back too: with no taskbar nothing else
    // would bring it back.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// Creation and every activation: the timer runs. Starting a running timer
// again would move its next tick, so a running timer is left alone.
void TForm2::FormCreate(QObject*) {
    if (!Timer1->isActive()) Timer1->start();
}

void TForm2::Timer1Timer(QObject*) {
    LabelScroll->move(ui::scrollStepLeft(LabelScroll->x(), LabelScroll->width(), Panel1->width()),
                      LabelScroll->y());
}

void TForm2::Button1Click(QObject*) {
    Timer1->stop();
    close();
}

// The shell's answer is not examined: without a mail program nothing happens.
void TForm2::Label3Click(QObject*) {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QLatin1String(ui::kAuthorMailAddress)));
}

bool TForm2::event(QEvent* event) {
    // An activation the platform delivers late, after the box was hidden again,
    // is no activation of the box.
    if (event->type() == QEvent::WindowActivate && isVisible()) ui::runHandler([this] { FormCreate(this); });
    return QWidget::event(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Button1 && isEnterKey(event)) {
        Button1->click();
        return true;
    }
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Label3->rect().contains(mouse->position().toPoint()))
            ui::runHandler([this] { Label3Click(Label3); });
    }
    return QWidget::eventFilter(watched, event);
}
