#pragma once
// Generate's lines go into the text pane: the append rule of the output text,
// with "\n" as the pane's line break, all appends of one run in one edit block.

#include "conversion/text_art/output_text.h"

#include <QTextCursor>

class QPlainTextEdit;

namespace ui {

class MemoSink final : public tessarine::LineSink {
public:
    // Opens the edit block; the destructor closes it, leaving the cursor at the
    // end with nothing selected (also when Generate fails half-way).
    explicit MemoSink(QPlainTextEdit& memo);
    ~MemoSink() override;
    MemoSink(const MemoSink&) = delete;
    MemoSink& operator=(const MemoSink&) = delete;

    // `line` is in the narrow code page.
    void AppendLine(std::string_view line) override;

private:
    QPlainTextEdit& memo_;
    QTextCursor cursor_;
    bool lineGoesFirst_;
};

}  // namespace ui
