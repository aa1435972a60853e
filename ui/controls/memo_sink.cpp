#include "memo_sink.h"

#include "ui/app/code_page.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace ui {
namespace {

constexpr std::string_view kMemoLineBreak = "\n";

// Only the end of the text decides where the next line goes, so the rule is
// asked about the last line and the break before it instead of the whole text.
bool lineGoesFirst(const QTextDocument& document) {
    const QTextBlock last = document.lastBlock();
    std::string tail = document.blockCount() > 1 ? std::string(kMemoLineBreak) : std::string();
    tail += last.text().right(1).toStdString();
    return tessarine::LineGoesFirst(tail, kMemoLineBreak);
}

}  // namespace

MemoSink::MemoSink(QPlainTextEdit& memo)
    : memo_(memo), cursor_(memo.document()), lineGoesFirst_(lineGoesFirst(*memo.document())) {
    cursor_.movePosition(QTextCursor::End);
    cursor_.beginEditBlock();
}

MemoSink::~MemoSink() {
    cursor_.endEditBlock();
    QTextCursor end(memo_.document());
    end.movePosition(QTextCursor::End);
    memo_.setTextCursor(end);
}

void MemoSink::AppendLine(std::string_view line) {
    const QString text = codepage::fromNarrow(line);
    // Once a line has gone in, the text's end is known without looking again:
    // "line\n" leaves a break at the end, "\nline" does not.
    if (lineGoesFirst_) {
        cursor_.insertText(text + u'\n');
    } else {
        cursor_.insertText(u'\n' + text);
    }
}

}  // namespace ui
