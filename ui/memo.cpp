/*
 * Turns the document's paragraph separators into CR LF for every text leaving the memo: Copy
 * command, copy and drag.
 */
#include "memo.h"

#include <QMimeData>
#include <QTextCursor>

namespace ui {

QString withCrLf(QString rawText) {
    return rawText.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

QMimeData* Memo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(withCrLf(textCursor().selectedText()));
    return data;
}

}  // namespace ui
