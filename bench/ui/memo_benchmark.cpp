// How long the text pane takes to receive Generate's text: a 5000 x 5000
// picture at the default settings gives 1250 lines of 1250 characters.
// A benchmark, run by hand:  build/bench/ui/ui_memo_benchmark
#include "conversion/text_art/generator.h"
#include "conversion/text_art/output_text.h"
#include "ui/controls/memo_sink.h"
#include "ui/main_window/main_form.h"
#include "ui_test_support.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

constexpr int kSide = 5000;

std::unique_ptr<tessarine::TBitmap> picture() {
    // Rings of dark and light, so that lines hold both strings.
    return testing_ui::makeBitmap(kSide, kSide, [](int x, int y) {
        const int dx = x - kSide / 2, dy = y - kSide / 2;
        return ((dx * dx + dy * dy) / 40000) % 2 == 0;
    });
}

}  // namespace

class MemoBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineAlone();
    void generateIntoTheWindow();
    void memoAppendsAlone();
};

// The engine's own time, into a plain byte string.
void MemoBenchmark::engineAlone() {
    tessarine::TPicture pic;
    pic.Assign(picture());
    tessarine::OutputText text;
    QBENCHMARK_ONCE { tessarine::Generate(pic, tessarine::GenerateSettings{}, text); }
    QCOMPARE(text.Bytes().size(), size_t(1250) * (1250 + 2));
}

// From the command (the View menu's Generate) to the text being in Memo1.
// The picture pane's repaint of the reduced picture comes later, from the
// event loop, and is not part of it.
void MemoBenchmark::generateIntoTheWindow() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.picture().Assign(picture());
    QBENCHMARK_ONCE { form.N4->trigger(); }
    QCOMPARE(form.memo()->document()->blockCount(), 1251);
}

// The window's share alone: 1250 ready lines through the memo sink, and the
// text pane painted with them.
void MemoBenchmark::memoAppendsAlone() {
    std::string line;
    for (int i = 0; i < 1250; ++i) line += (i / 37) % 2 ? '*' : ' ';
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.resize(273, 130);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QBENCHMARK {
        memo.clear();
        {
            ui::MemoSink sink(memo);
            for (int i = 0; i < 1250; ++i) sink.AppendLine(line);
        }
        memo.viewport()->repaint();
    }
    QCOMPARE(memo.document()->blockCount(), 1251);
}

QTEST_MAIN(MemoBenchmark)
#include "memo_benchmark.moc"
