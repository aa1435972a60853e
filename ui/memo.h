#pragma once
// The text pane's memo. What leaves it has CR LF between lines, as the output
// text always has: the Copy command and the memo's own copy and drag alike.

#include <QPlainTextEdit>
#include <QString>

namespace ui {

// The document's raw text separates lines with U+2029 and keeps every
// character as typed (toPlainText() would turn a no-break space into a space).
QString withCrLf(QString rawText);

class Memo final : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace ui
