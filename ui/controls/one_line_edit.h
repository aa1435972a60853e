#pragma once
// A one-line edit that stays one line: of text pasted or dropped into it only
// what comes before the first line break goes in, as a desktop's single-line
// edit takes it. ("25" copied with its line end pastes as "25"; "A", line
// break, "B" pastes as "A".) Typing cannot put a line break in.

#include <QClipboard>
#include <QLineEdit>
#include <QString>

namespace ui {

// `text` up to its first line break: LF, CR (so CR LF too), VT, FF, NEL, and
// the line and paragraph separators U+2028 and U+2029 (Unicode's mandatory
// breaks). The whole text when it holds none.
QString firstLine(const QString& text);

class OneLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Paste: the first line of the clipboard's text (or of the X11 selection)
    // in place of the selection, one undo step.
    void pasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    // The ways text comes in besides typing: the Paste keys, the context
    // menu's Paste, a middle click (the X11 selection) and a drop.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace ui
