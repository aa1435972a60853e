#include "memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace ui {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Shift+Enter (and Ctrl+Enter, Shift+Ctrl+Enter) with any keypad flag.
bool isModifiedEnter(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers != Qt::NoModifier && !(modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier));
}

}  // namespace

QString withCrLf(QString rawText) {
    return rawText.replace(QChar::ParagraphSeparator, kCrLf).replace(QChar::LineSeparator, kCrLf);
}

// Qt's text edit puts a U+2028 line separator in for Shift+Enter and nothing
// for Ctrl+Enter; a multi-line edit of the platform gives an ordinary line
// break for both, as for Enter.
void Memo::keyPressEvent(QKeyEvent* event) {
    if (!isModifiedEnter(*event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent enter(event->type(), event->key(), event->modifiers() & Qt::KeypadModifier, QStringLiteral("\r"),
                    event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&enter);
    event->setAccepted(enter.isAccepted());
}

QMimeData* Memo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(withCrLf(textCursor().selectedText()));
    return data;
}

// Pasted or dropped text may carry U+2028 line separators (copied from a word
// processor); they become line breaks of the memo's own kind, so that the
// append rule of Generate sees the lines the pane shows.
void Memo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || !source->text().contains(QChar::LineSeparator)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData lines;
    lines.setText(source->text().replace(QChar::LineSeparator, u'\n'));
    QPlainTextEdit::insertFromMimeData(&lines);
}

}  // namespace ui
