// Saving and copying the output text. The text pane keeps its lines as text
// blocks; what leaves the program has CR LF between them, as the output text
// always has.
#include "main_form.h"

#include "file_dialogs.h"
#include "text_file_writer.h"
#include "ui/app/code_page.h"
#include "ui/controls/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

void TForm1::ToolButtonSaveTXTClick(QObject*) {
    const std::optional<QString> path = SaveDialog1->execute(this);
    if (!path) return;
    const std::string text = ui::codepage::toNarrow(ui::withCrLf(Memo1->document()->toRawText()));
    ui::writeWholeFile(*path, text);
}

// The selection lives in the memo's cursor, which keeps it while the focus is
// elsewhere; with nothing selected the clipboard keeps what it had.
void TForm1::ToolButtonToCLipClick(QObject*) {
    const QTextCursor cursor = Memo1->textCursor();
    if (!cursor.hasSelection()) return;
    QGuiApplication::clipboard()->setText(ui::withCrLf(cursor.selectedText()));
}
