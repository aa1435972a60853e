#include "one_line_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace ui {

QString firstLine(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case 0x000A: case 0x000B: case 0x000C: case 0x000D:
        case 0x0085: case 0x2028: case 0x2029:
            return text.left(i);
        default: break;
        }
    }
    return text;
}

void OneLineEdit::pasteFirstLine(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    // As Qt's own paste: an empty clipboard still replaces a selection.
    if (pasted.isEmpty() && !hasSelectedText()) return;
    insert(firstLine(pasted));
}

void OneLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        pasteFirstLine();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

QAction* pasteItemOf(const QMenu& menu) {
    // Qt's menu names its items by their captions alone: "&Paste" in the
    // translation in use, with the shortcut after a tab where shown.
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction* item : menu.actions())
        if (item->text() == caption || item->text().startsWith(caption + QLatin1Char('\t'))) return item;
    return nullptr;
}

}  // namespace

// Qt's own menu, its Paste item taken over.
void OneLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    if (QAction* paste = pasteItemOf(*menu)) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteFirstLine(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The press has already put the cursor where the middle button went down.
void OneLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!pasted.isEmpty()) insert(firstLine(pasted));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// A drop of several lines is handed on as a drop of its first line. (A drag
// out of this edit itself carries no line break, so it is never cut.)
void OneLineEdit::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    const QString line = firstLine(text);
    if (line.size() == text.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cut;
    cut.setText(line);
    QDropEvent firstLineOnly(event->position(), event->possibleActions(), &cut, event->buttons(),
                             event->modifiers(), event->type());
    QLineEdit::dropEvent(&firstLineOnly);
    event->setDropAction(firstLineOnly.dropAction());
    event->setAccepted(firstLineOnly.isAccepted());
}

}  // namespace ui
