#pragma once
// The text pane's memo. What leaves it has CR LF between lines, as the output
// text always has: the Copy command and the memo's own copy and drag alike.
// Every line break it holds is a paragraph break, as Enter makes it.

#include <QPlainTextEdit>
#include <QString>

namespace ui {

// The document's raw text separates lines with U+2029 and keeps every
// character as typed (toPlainText() would turn a no-break space into a space).
// A U+2028 line separator, which the pane also shows as a line break, leaves
// as CR LF too.
QString withCrLf(QString rawText);

class Memo final : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace ui
