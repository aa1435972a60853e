// The text pane's memo: every line break typed or pasted is an ordinary one,
// and every line break it shows leaves as CR LF through Save, Copy and the
// memo's own copy.
#include "tests/ui/ui_test_support.h"
#include "ui/controls/memo.h"
#include "ui/main_window/file_dialogs.h"
#include "ui/main_window/main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testing_ui::readAll;

// Each test function gets a new main window, shown and waited for, with the focus in the memo and
// a fresh temporary folder for the save target.
class MemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void withCrLf_data();
    void withCrLf();
    void enterKeysGiveOneLineBreak_data();
    void enterKeysGiveOneLineBreak();
    void lineBreaksLeaveAsCrLf_data();
    void lineBreaksLeaveAsCrLf();
    void generateAfterAPastedLineSeparator();

private:
    QPlainTextEdit* memo() const { return form_->memo(); }
    QByteArray saved();

    // Held by a pointer, so init can create a new folder for each test and cleanup can remove it.
    std::unique_ptr<QTemporaryDir> dir_;
    testing_ui::MainWindow form_;
};

void MemoTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = testing_ui::makeMainWindow();
    form_->setSaveDialog(new testing_ui::FixedSaveDialog(dir_->filePath(QStringLiteral("out.txt"))));
    QVERIFY(testing_ui::showAndWait(form_.get()));
    memo()->setFocus();
}

void MemoTest::cleanup() {
    // The window is released first, and only then is the folder removed with out.txt in it.
    form_.reset();
    dir_.reset();
}

// Triggers S1, then reads out.txt from the path that init gave the FixedSaveDialog, so the bytes
// returned are what was written there.
QByteArray MemoTest::saved() {
    form_->S1->trigger();
    return readAll(dir_->filePath(QStringLiteral("out.txt")));
}

void MemoTest::withCrLf_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("out");
    QTest::newRow("no break") << "abc" << "abc";
    QTest::newRow("paragraph separators") << "a\u2029b\u2029" << "a\r\nb\r\n";
    QTest::newRow("line separator") << "a\u2028b" << "a\r\nb";
    QTest::newRow("both, side by side") << "\u2028\u2029\u2028" << "\r\n\r\n\r\n";
    QTest::newRow("other characters kept") << "a\u00a0b\tc" << "a\u00a0b\tc";
}

void MemoTest::withCrLf() {
    QFETCH(QString, raw);
    QFETCH(QString, out);
    QCOMPARE(ui::withCrLf(raw), out);
}

void MemoTest::enterKeysGiveOneLineBreak_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Makes eight rows: Return and keypad Enter, each with no modifier, Shift, Ctrl and
    // Shift+Ctrl.
    for (const auto& [keyName, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"keypad Enter", Qt::Key_Enter}}) {
        // Keypad Enter carries KeypadModifier, as a real keypad press does.
        const int keypad = key == Qt::Key_Enter ? int(Qt::KeypadModifier) : 0;
        QTest::addRow("%s", keyName) << int(key) << keypad;
        QTest::addRow("Shift+%s", keyName) << int(key) << (keypad | int(Qt::ShiftModifier));
        QTest::addRow("Ctrl+%s", keyName) << int(key) << (keypad | int(Qt::ControlModifier));
        QTest::addRow("Shift+Ctrl+%s", keyName) << int(key) << (keypad | int(Qt::ShiftModifier | Qt::ControlModifier));
    }
}

void MemoTest::enterKeysGiveOneLineBreak() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTest::keyClicks(memo(), QStringLiteral("a"));
    QTest::keyClick(memo(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(memo(), QStringLiteral("b"));
    QCOMPARE(memo()->document()->toRawText(), QStringLiteral("a\u2029b"));
    // Two blocks with U+2029 between them confirm a paragraph break, rather than a line separator
    // inside a single block.
    QCOMPARE(memo()->document()->blockCount(), 2);
    // One edit step, as Enter is: undo takes the break back.
    memo()->undo();
    memo()->undo();
    // Only "a" is left, so typing "a" stayed its own step, apart from the break and from "b".
    QCOMPARE(memo()->document()->toRawText(), QStringLiteral("a"));
}

// How a line break came into the pane; each row checks Save, the Copy command
// and the memo's own copy.
void MemoTest::lineBreaksLeaveAsCrLf_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Enter") << "Enter" << QByteArray("a\r\nb\r\n");
    QTest::newRow("Shift+Enter") << "Shift+Enter" << QByteArray("a\r\nb\r\n");
    QTest::newRow("Ctrl+Enter") << "Ctrl+Enter" << QByteArray("a\r\nb\r\n");
    QTest::newRow("pasted line separators") << "paste" << QByteArray("a\r\nb\r\n");
    QTest::newRow("dropped line separators") << "drop" << QByteArray("a\r\nb\r\n");
    QTest::newRow("line separators in the document") << "document" << QByteArray("a\r\nb\r\n");
}

void MemoTest::lineBreaksLeaveAsCrLf() {
    QFETCH(QString, how);
    QFETCH(QByteArray, bytes);
    // This text is used by the paste, drop and document rows; the typed rows press Return after
    // "a" and after "b" instead.
    const QString separated = QStringLiteral("a\u2028b\u2028");
    if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(separated);
        memo()->paste();
    } else if (how == QLatin1String("drop")) {
        QMimeData data;
        data.setText(separated);
        const QPoint at = memo()->viewport()->rect().center();
        // Enter, move and drop are sent in the order a real drag delivers them, all at the
        // viewport's centre.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(memo()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(memo()->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(memo()->viewport(), &drop);
    } else if (how == QLatin1String("document")) {
        memo()->setPlainText(separated);
    } else {
        const Qt::KeyboardModifiers modifiers = how == QLatin1String("Shift+Enter")  ? Qt::ShiftModifier
                                                : how == QLatin1String("Ctrl+Enter") ? Qt::ControlModifier
                                                                                     : Qt::NoModifier;
        for (const char* line : {"a", "b"}) {
            QTest::keyClicks(memo(), QLatin1String(line));
            QTest::keyClick(memo(), Qt::Key_Return, modifiers);
        }
    }
    // Inside the memo every way in ends as the same two "\n" breaks; CR LF appears only in what
    // leaves it.
    QCOMPARE(memo()->toPlainText(), QStringLiteral("a\nb\n"));

    QCOMPARE(saved(), bytes);
    // The expected clipboard text is the saved bytes read as UTF-8, "a\r\nb\r\n".
    const QString copied = QString::fromUtf8(bytes);
    memo()->selectAll();
    form_->N8->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // The clipboard is cleared before the memo's own copy, so the second check cannot pass on the
    // text N8 left there.
    QGuiApplication::clipboard()->clear();
    memo()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// A pasted text ending in a line separator ends with a line break: Generate's
// next line follows it directly.
void MemoTest::generateAfterAPastedLineSeparator() {
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\u2028"));
    memo()->paste();
    // The callback returns true for every pixel of the 4 by 4 picture.
    form_->picture().Assign(testing_ui::makeBitmap(4, 4, [](int, int) { return true; }));
    form_->N4->trigger();
    // "abc" is followed by exactly one CR LF, so no empty line comes between the pasted text and
    // the "*" line.
    QCOMPARE(saved(), QByteArray("abc\r\n*\r\n"));
}

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
