#include "error_box.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The widest the text grows before it wraps, as Qt's message box has it: half
// the screen, at most 500 pixels.
constexpr int kMaxTextWidth = 500;
// Room left for the window frame and its title bar, which the window system
// adds around the box.
constexpr int kFrameAllowance = 64;

}  // namespace

ErrorBox::ErrorBox(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), text_(text) {
    setObjectName(QStringLiteral("ErrorBox"));
    setWindowTitle(caption);
    // Caption and close box only, as a message box has.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);

    icon_ = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // A read-only text view drawn like a label: on the box's own colour, no frame.
    view_ = new QTextEdit(this);
    view_->setObjectName(QStringLiteral("ErrorText"));
    view_->setReadOnly(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFocusPolicy(Qt::ClickFocus);
    view_->viewport()->setAutoFillBackground(false);
    view_->setPlainText(text);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon_, 0, 0, Qt::AlignTop);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(buttons_, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) fitTo(*screen);
}

// The text takes the width of its longest line up to the wrap width, and the
// height it then needs, up to what the screen leaves; beyond that it scrolls.
void ErrorBox::fitTo(const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    // The text laid out as the view lays it out: unwrapped, it gives the width
    // it would like; at the width it gets, the height it needs.
    QTextDocument measure;
    measure.setDefaultFont(view_->document()->defaultFont());
    measure.setDocumentMargin(view_->document()->documentMargin());
    measure.setDefaultTextOption(view_->document()->defaultTextOption());
    measure.setPlainText(text_);
    const int maxWidth = std::max(100, std::min(area.width() / 2, kMaxTextWidth));
    int width = std::min(maxWidth, int(std::ceil(measure.size().width())) + 1);
    measure.setTextWidth(width);
    int height = int(std::ceil(measure.size().height()));
    const QFontMetrics metrics(view_->font());

    const QMargins outer = layout()->contentsMargins();
    const int chrome = outer.top() + outer.bottom() + layout()->spacing() + buttons_->sizeHint().height() +
                       kFrameAllowance;
    const int maxHeight = std::max(metrics.height() * 3, area.height() - chrome);
    if (height > maxHeight) {
        // Scrolled: the scroll bar takes its width beside the text, which
        // wraps as before.
        height = maxHeight;
        width += view_->verticalScrollBar()->sizeHint().width();
    }
    view_->setFixedSize(width, height);
}

// The box appears within the screen's free area (it fits there by its size).
void ErrorBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    const QRect area = shownOn->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

}  // namespace ui
