/*
 * Keeps an integer position within a range and shows it as decimal text in an associated line
 * edit. Steps come from a left press on the upper or lower half, from the repeat timer while that
 * press is held, and from Up and Down keys caught by an event filter on the edit. Each step first
 * takes a whole number typed into the edit, then clamps the position, writes it back and emits
 * stepped.
 */
#include "up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace ui {

UpDown::UpDown(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this)) {
    setFocusPolicy(Qt::NoFocus);
    // Holding a button repeats the step, as spin buttons do.
    connect(repeat_, &QTimer::timeout, this, [this] {
        // The first repeat fires 400 ms after the press; from then on the timer runs every 50 ms
        // until the release stops it.
        repeat_->setInterval(50);
        if (pressed_ != 0) step(pressed_);
    });
}

void UpDown::setAssociate(QLineEdit* edit) {
    if (associate_) associate_->removeEventFilter(this);
    associate_ = edit;
    if (!edit) return;
    edit->installEventFilter(this);
}

void UpDown::setRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    // The edit's text is not rewritten here, so it can still show a value outside a narrowed
    // range.
    position_ = qBound(min_, position_, max_);
}

void UpDown::setPosition(int position) {
    position_ = qBound(min_, position, max_);
    writeEdit();
}

void UpDown::takePositionFromEdit() {
    const QLineEdit* edit = associate();
    if (!edit) return;
    bool ok = false;
    // A trimmed base-10 parse: " 7 " gives 7, while "7a" or an empty edit fails and leaves the
    // position unchanged.
    const int typed = edit->text().trimmed().toInt(&ok, 10);
    if (ok) position_ = qBound(min_, typed, max_);
}

void UpDown::writeEdit() {
    if (QLineEdit* edit = associate()) edit->setText(QString::number(position_));
}

void UpDown::step(int direction) {
    takePositionFromEdit();
    // No wrap-around: a step beyond the range keeps the end of the range.
    position_ = qBound(min_, position_ + direction * increment_, max_);
    writeEdit();
    Q_EMIT stepped(position_);
}

void UpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool down = (i == 0 && pressed_ > 0) || (i == 1 && pressed_ < 0);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        if (down) arrow.rect.translate(1, 1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // With a height of 21, half is 10: y below 10 steps up, the rest steps down.
    pressed_ = event->position().y() < height() / 2 ? 1 : -1;
    update();
    step(pressed_);
    repeat_->start(400);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = 0;
    repeat_->stop();
    update();
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == associate_.data() && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is consumed, so the edit's own handling of Up and Down never runs.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
