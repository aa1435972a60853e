// The settings panel's four one-line edits: what a paste or a drop brings in
// stops at its first line break, by every way text comes in.
#include "conversion/picture/bitmap.h"
#include "tests/ui/ui_test_support.h"
#include "ui/app/app_title.h"
#include "ui/controls/one_line_edit.h"
#include "ui/main_window/main_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

using testing_ui::ErrorRecorder;

namespace {

// The five routes by which text comes into an edit; each row of pasteKeepsTheFirstLine picks one
// of them.
enum class Way { PasteKey, ShiftInsert, MenuPaste, Drop, MiddleClick };

const char* nameOf(Way way) {
    switch (way) {
    case Way::PasteKey: return "Ctrl+V";
    case Way::ShiftInsert: return "Shift+Insert";
    case Way::MenuPaste: return "context menu";
    case Way::Drop: return "drop";
    case Way::MiddleClick: return "middle click";
    }
    // Reached only for a value outside the five enumerators.
    return "?";
}

// The context menu's Paste, as a user picks it from the menu the edit shows.
void pasteFromContextMenu(QLineEdit* edit) {
    // The event is sent at (2, 2), and the menu the edit opens is then found as the active popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &event);
    // A QVERIFY that fails in this helper returns from the helper only; the failure is still
    // recorded for the running test.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* item : menu->actions())
        if (item->text().startsWith(QLineEdit::tr("&Paste"))) paste = item;
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    paste->trigger();
    // The popup is closed after the trigger, so it does not stay open into the next row.
    menu->close();
}

// A drop at the end of the edit's text.
void dropAtEnd(QLineEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    // Three pixels in from the right edge, at half the height, puts the drop after the end of the
    // text; QDragEnterEvent takes a QPoint, hence toPoint.
    const QPointF at(edit->width() - 3, edit->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &drop);
    QVERIFY(drop.isAccepted());
}

}  // namespace

// Lets Way serve as a QTest column type and be read back by QFETCH.
Q_DECLARE_METATYPE(Way)

class OneLineEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstLine_data();
    void firstLine();
    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();
    void pasteReplacesTheSelection_data();
    void pasteReplacesTheSelection();
    void pasteIsOneUndoStep();
    void pastedStepGenerates();

private:
    QLineEdit* edit(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    testing_ui::MainWindow form_;
};

void OneLineEditTest::initTestCase() {
    // Set once, before any test, to the title applicationTitle gives for "tessarine".
    QCoreApplication::setApplicationName(ui::applicationTitle(QStringLiteral("tessarine")));
}

void OneLineEditTest::init() {
    form_ = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form_.get()));
    // Cleared after each new window, so clipboard text from an earlier test does not leak into
    // this one.
    QApplication::clipboard()->clear();
}

void OneLineEditTest::cleanup() { form_.reset(); }

void OneLineEditTest::firstLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("no break") << "25" << "25";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("LF at the end") << "25\n" << "25";
    QTest::newRow("CR LF at the end") << "25\r\n" << "25";
    QTest::newRow("CR at the end") << "25\r" << "25";
    QTest::newRow("LF between") << "A\nB" << "A";
    QTest::newRow("CR LF between") << "A\r\nB" << "A";
    QTest::newRow("CR between") << "A\rB" << "A";
    QTest::newRow("line separator") << QString("A\u2028B") << "A";
    QTest::newRow("paragraph separator") << QString("A\u2029B") << "A";
    // U+0085, vertical tab and form feed also end the line, as LF, CR, CR LF, U+2028 and U+2029
    // do; a tab does not.
    QTest::newRow("next line") << QString("A\u0085B") << "A";
    QTest::newRow("vertical tab") << "A\vB" << "A";
    QTest::newRow("form feed") << "A\fB" << "A";
    QTest::newRow("break first") << "\nA" << "";
    QTest::newRow("several breaks, the first counts") << "A\u2029B\nC" << "A";
    QTest::newRow("tab is no break") << "A\tB" << "A\tB";
    QTest::newRow("blanks kept") << " A B " << " A B ";
    QTest::newRow("Chinese") << QString("图片\r\n二") << QString("图片");
}

void OneLineEditTest::firstLine() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(ui::firstLine(text), line);
}

// Every edit, every break, every way in (a middle click pastes the X11
// selection, so it is tried only where the platform has one).
void OneLineEditTest::pasteKeepsTheFirstLine_data() {
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("result");
    const struct {
        const char* name;
        QString pasted;
        QString result;
    } breaks[] = {
        {"LF", "25\n", "25"},
        {"CR LF", "A\r\nB", "A"},
        {"CR", "A\rB\r", "A"},
        {"U+2028", QString("A\u2028B"), "A"},
        {"U+2029", QString("A\u2029B"), "A"},
        {"no break", "A B", "A B"},
    };
    // Makes 4 edits × 6 breaks × 5 ways, 120 rows; without selection support the middle click
    // drops out, leaving 96.
    for (const char* editName : {"EditSampleW", "EditSampleH", "EditCreatStr", "Editbckstr"})
        for (const auto& lineBreak : breaks)
            for (Way way : {Way::PasteKey, Way::ShiftInsert, Way::MenuPaste, Way::Drop, Way::MiddleClick})
                if (way != Way::MiddleClick || QApplication::clipboard()->supportsSelection())
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(editName, lineBreak.name, nameOf(way))))
                        << editName << lineBreak.pasted << way << lineBreak.result;
}

void OneLineEditTest::pasteKeepsTheFirstLine() {
    QFETCH(QString, editName);
    QFETCH(QString, pasted);
    QFETCH(Way, way);
    QFETCH(QString, result);
    QLineEdit* target = edit(editName);
    // Guards against no edit carrying that object name.
    QVERIFY(target);
    // Cleared, so the result holds only what this row brought in.
    target->clear();
    target->setFocus();
    QClipboard* clipboard = QApplication::clipboard();
    switch (way) {
    case Way::PasteKey:
        clipboard->setText(pasted);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        clipboard->setText(pasted);
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::MenuPaste:
        clipboard->setText(pasted);
        pasteFromContextMenu(target);
        break;
    case Way::Drop:
        // A drop does not use the clipboard; the middle click reads the Selection mode set just
        // below.
        dropAtEnd(target, pasted);
        break;
    case Way::MiddleClick:
        clipboard->setText(pasted, QClipboard::Selection);
        // Clicks near the left edge, at half the height.
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, QPoint(2, target->height() / 2));
        break;
    }
    QCOMPARE(target->text(), result);
}

// A paste stands where the selection was: the text around it stays.
void OneLineEditTest::pasteReplacesTheSelection_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::newRow("lines") << "A\r\nB" << "xAw";
    QTest::newRow("a break first: the selection goes") << "\nB" << "xw";
    QTest::newRow("one line") << "AB" << "xABw";
}

void OneLineEditTest::pasteReplacesTheSelection() {
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    // "xyzw" with setSelection(1, 2) selects "yz"; "A\r\nB" keeps "A", giving "xAw", and "\nB"
    // keeps nothing, so the selection is simply removed, giving "xw".
    QLineEdit* target = edit(QStringLiteral("EditCreatStr"));
    target->setText(QStringLiteral("xyzw"));
    target->setSelection(1, 2);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), result);
}

void OneLineEditTest::pasteIsOneUndoStep() {
    QLineEdit* target = edit(QStringLiteral("Editbckstr"));
    target->setText(QStringLiteral("ab"));
    // The cursor sits between "a" and "b", so "X\nY", cut to "X", lands in the middle.
    target->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("X\nY"));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), QStringLiteral("aXb"));
    // A single Ctrl+Z restores "ab", so the cut and the insertion were one undo step.
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(target->text(), QStringLiteral("ab"));
}

// The copied "25" with its line end is a step of 25: Generate takes it.
void OneLineEditTest::pastedStepGenerates() {
    // Records each error that is shown while it is alive; each entry's second member is the
    // message text.
    ErrorRecorder errors;
    // x < 25 sets exactly the left 25 of the 50 columns, the width that the pasted step of 25
    // covers.
    form_->picture().Assign(testing_ui::makeBitmap(50, 4, [](int x, int) { return x < 25; }));
    for (QLineEdit* step : {form_->EditSampleW, form_->EditSampleH}) {
        step->clear();
        // Width gets CR LF and height a bare LF, so both kinds of ending must be cut before N4 is
        // triggered.
        QApplication::clipboard()->setText(step == form_->EditSampleW ? QStringLiteral("25\r\n")
                                                                      : QStringLiteral("4\n"));
        QTest::keyClick(step, Qt::Key_V, Qt::ControlModifier);
    }
    form_->N4->trigger();  // Generate, through the error report
    // The message is built only when the list is not empty, since calling front() on an empty list
    // is undefined.
    QVERIFY2(errors.shown.isEmpty(), errors.shown.isEmpty() ? "" : qPrintable(errors.shown.front().second));
    // The expected memo text is one line: "*", then a blank.
    QCOMPARE(form_->memo()->toPlainText(), QStringLiteral("* \n"));
}

QTEST_MAIN(OneLineEditTest)
#include "one_line_edit_test.moc"
