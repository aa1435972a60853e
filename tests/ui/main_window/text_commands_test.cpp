// Save and Copy: the bytes that reach the file and the clipboard, the save
// dialog and the name it remembers, and the failures of writing.
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "tests/support/write_targets.h"
#include "tests/ui/ui_test_support.h"
#include "ui/app/app_title.h"
#include "ui/app/code_page.h"
#include "ui/main_window/file_dialogs.h"
#include "ui/main_window/main_form.h"
#include "ui/main_window/text_file_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_ui::ErrorRecorder;
using testing_ui::readAll;
using testing_ui::writeFile;
using tessarine::test_support::FileSizeLimit;
using tessarine::test_support::WriteOutcome;

namespace {

// Answers the save dialog from a script and records the name it started with.
class ScriptedSaveDialog final : public ui::SaveDialog {
public:
    // Answers in the order they are used. Each run takes the first one off the list, and
    // std::nullopt acts as a cancel.
    QList<std::optional<QString>> answers;
    // One entry for each run, holding the name the dialog was opened with.
    QStringList startNames;

protected:
    // An empty answer list gives std::nullopt. A test that queues no answer therefore sees a
    // cancelled dialog instead of a blocking one.
    std::optional<QString> run(QWidget*, const QString& startName) override {
        startNames.append(startName);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// Keeps the permission bits together with the setuid, setgid and sticky bits. Because stat follows
// symbolic links, the result is the target's mode. A path stat cannot read gives 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Lists hidden and system entries as well, leaves out "." and "..", and sorts by name. A
// comparison against it therefore also catches a leftover temporary file whose name starts with a
// dot.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Expected box texts are built through ErrorBoxText, so they follow its formatting rather than a
// copy of it.
QString boxText(std::string_view message) {
    return QString::fromStdString(tessarine::ErrorBoxText(message));
}

// The path goes into the message through toStdString, which gives UTF-8. This is the same
// conversion writeOutcome compares against.
QString cannotCreateText(const QString& path) {
    return boxText(tessarine::messages::Format(tessarine::messages::kCannotCreateFile, path.toStdString()));
}

// How Save's own writer ended.
WriteOutcome writeOutcome(const QString& path, std::string_view bytes) {
    // Calls the writer directly, without the window. The two known messages map to their outcomes.
    // Any other tessarine::Error message, and any other exception, falls through to Other.
    try {
        ui::writeWholeFile(path, bytes);
        return WriteOutcome::Written;
    } catch (const tessarine::Error& error) {
        if (error.message() ==
            tessarine::messages::Format(tessarine::messages::kCannotCreateFile, path.toStdString()))
            return WriteOutcome::CannotCreate;
        if (error.message() == tessarine::messages::kStreamWriteError) return WriteOutcome::WriteError;
    } catch (...) {
    }
    return WriteOutcome::Other;
}

}  // namespace

// init gives each test a fresh form, scripted dialog and temporary folder, and cleanup removes
// them. This way no file, answer or remembered name carries over between tests.
class TextCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void saveWritesTheOutputText_data();
    void saveWritesTheOutputText();
    void saveFromTheToolbarButton();
    void saveUsesTheNameAsTyped();
    void saveInTheNarrowCodePage_data();
    void saveInTheNarrowCodePage();
    void fileNamesAndTheCodePage_data();
    void fileNamesAndTheCodePage();
    void rememberedFileName();
    void cancelledDialogChangesNothing();
    void cannotCreateFile_data();
    void cannotCreateFile();
    void writeFailureKeepsTheOldFile_data();
    void writeFailureKeepsTheOldFile();
    void permissions_data();
    void permissions();
    void saveThroughASymbolicLink();
    void saveToEachTarget_data();
    void saveToEachTarget();

    void saveDialogSettings();
    void saveDialogRemembersConfirmedNames();

    void copySelection_data();
    void copySelection();
    void copyAfterGenerateCopiesNothing();
    void copyAfterTheFocusHasMoved();
    void copyFromTheToolbarButton();
    void memoOwnCopyAlsoUsesCrLf();

private:
    // Without a picture of its own, a test generates from an 8 x 8 one with its
    // left half dark: two grid rows of "* ". Until then there is no picture.
    void generate() {
        // A picture is assigned only when there is none. A test that assigns its own picture
        // first, such as the 8 x 4 one, keeps it.
        if (!form_->picture().Graphic())
            form_->picture().Assign(testing_ui::makeBitmap(8, 8, [](int x, int) { return x < 4; }));
        // Calls the handler directly and passes the button as the sender. This works even while
        // the button is disabled.
        form_->ToolButtonGOClick(form_->ToolButtonGO);
    }
    // The answer waits until the next dialog run takes it.
    void answerSaveDialog(const std::optional<QString>& answer) { dialog_->answers.append(answer); }
    // Every file a test touches lies inside its own temporary folder.
    QString path(const QString& name) const { return dir_->filePath(name); }

    std::unique_ptr<TForm1> form_;
    ScriptedSaveDialog* dialog_ = nullptr;  // owned by the form
    // Made anew for each test, so a folder listing shows only what that test created.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Set once for the whole run. cannotCreateFile expects error boxes titled "tessarine".
void TextCommandsTest::initTestCase() {
    QCoreApplication::setApplicationName(ui::applicationTitle(QStringLiteral("tessarine")));
}

// UTF-8 is the code set by default, so the expected bytes do not depend on the machine's locale. A
// test may set another code set after this. The dialog is handed to the form, and dialog_ stays as
// a non-owning pointer for queuing answers. Waiting until the window is exposed lets focus changes
// and clicks reach it.
void TextCommandsTest::init() {
    ui::codepage::setCodesetOverride("UTF-8");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    form_ = std::make_unique<TForm1>();
    dialog_ = new ScriptedSaveDialog;
    form_->setSaveDialog(dialog_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The form goes first, and the dialog it owns goes with it, so dialog_ must be nulled. The owner's
// read, write and search rights on the folder are restored so the temporary folder can be removed
// even after a test took them away. An empty override returns to the default code set.
void TextCommandsTest::cleanup() {
    form_.reset();
    dialog_ = nullptr;
    if (dir_) QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir_.reset();
    ui::codepage::setCodesetOverride({});
}

// --- what Save writes ------------------------------------------------------------

void TextCommandsTest::saveWritesTheOutputText_data() {
    QTest::addColumn<QString>("typed");       // the text pane's text before the Generate runs
    QTest::addColumn<int>("generates");
    QTest::addColumn<bool>("removeFinalBreak");  // after the first Generate
    QTest::addColumn<QByteArray>("existing");  // the file before Save; null: no file
    QTest::addColumn<QByteArray>("expected");
    // A null QByteArray means "no file". QByteArray("") is empty but not null, and is used for the
    // expected empty output.
    const QByteArray none;
    // With no Generate the text pane is empty, so Save writes a file of zero bytes. Over an
    // existing file, that file is cut down to nothing.
    QTest::newRow("before any Generate") << "" << 0 << false << none << QByteArray("");
    QTest::newRow("before any Generate, over a file") << "" << 0 << false << QByteArray("old text\r\n")
                                                      << QByteArray("");
    // The 8 x 8 picture gives two rows of "* ". Each line break in the pane reaches the file as CR
    // LF, which makes 8 bytes.
    QTest::newRow("one Generate") << "" << 1 << false << none << QByteArray("* \r\n* \r\n");
    QTest::newRow("two Generates") << "" << 2 << false << none << QByteArray("* \r\n* \r\n* \r\n* \r\n");
    // Save adds no line break of its own: the file ends exactly as the pane's text does.
    QTest::newRow("final break removed") << "" << 2 << true << none << QByteArray("* \r\n* \r\n* \r\n* ");
    // All 1000 old bytes must go, so the size check in the test catches a file that was
    // overwritten but not shortened.
    QTest::newRow("over a longer file") << "" << 1 << false << QByteArray(1000, 'x')
                                        << QByteArray("* \r\n* \r\n");
    // The empty line in the middle becomes a bare CR LF pair. The generated rows follow the typed
    // text on a new line.
    QTest::newRow("user's lines") << "first\n\nthird" << 1 << false << none
                                  << QByteArray("first\r\n\r\nthird\r\n* \r\n* ");
    // The no-break space reaches the file in UTF-8 as C2 A0. It is not turned into a plain space.
    QTest::newRow("no-break space kept") << QStringLiteral("a\u00A0b\n") << 0 << false << none
                                         << QByteArray("a\xC2\xA0" "b\r\n");
    // A single line of 100000 characters is written without any break being added.
    QTest::newRow("one long line") << QString(100000, u'#') << 0 << false << none << QByteArray(100000, '#');
}

void TextCommandsTest::saveWritesTheOutputText() {
    QFETCH(QString, typed);
    QFETCH(int, generates);
    QFETCH(bool, removeFinalBreak);
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    ErrorRecorder errors;
    const QString target = path(QStringLiteral("out.txt"));
    // The old file is written only for rows with non-null data.
    if (!existing.isNull()) writeFile(target, existing);
    form_->memo()->setPlainText(typed);
    for (int i = 0; i < generates; ++i) {
        generate();
        if (i == 0 && removeFinalBreak) {
            form_->memo()->setFocus();
            QTest::keyClick(form_->memo(), Qt::Key_Backspace);
        }
    }
    // Taken before saving so the test can show that Save leaves the text and the cursor as they
    // were.
    const QString textBefore = form_->memo()->toPlainText();
    const int positionBefore = form_->memo()->textCursor().position();

    QVERIFY(!form_->ToolButtonSaveTXT->isEnabled());  // no picture opened: only the menu item runs it
    // The answer is queued before S1 is triggered, because the scripted dialog reads it during
    // that call.
    answerSaveDialog(target);
    form_->S1->trigger();

    // On failure, the message names the first error box's text.
    QVERIFY2(errors.shown.isEmpty(), qPrintable(errors.shown.value(0).second));
    QCOMPARE(readAll(target), expected);
    QCOMPARE(QFileInfo(target).size(), qint64(expected.size()));
    // Only out.txt is present, so no temporary or backup file is left beside it.
    QCOMPARE(entries(dir_->path()), QStringList{QStringLiteral("out.txt")});
    // Save changes neither the text nor the cursor.
    QCOMPARE(form_->memo()->toPlainText(), textBefore);
    QCOMPARE(form_->memo()->textCursor().position(), positionBefore);
}

void TextCommandsTest::saveFromTheToolbarButton() {
    ErrorRecorder errors;
    generate();
    // The button starts disabled. The test enables it so that a real mouse click travels the same
    // path to the file.
    form_->ToolButtonSaveTXT->setEnabled(true);  // as Open leaves it
    answerSaveDialog(path(QStringLiteral("button.txt")));
    QTest::mouseClick(form_->ToolButtonSaveTXT, Qt::LeftButton);
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(readAll(path(QStringLiteral("button.txt"))), QByteArray("* \r\n* \r\n"));
}

// A name typed without an extension is used as it is: no ".txt" is added.
void TextCommandsTest::saveUsesTheNameAsTyped() {
    ErrorRecorder errors;
    form_->memo()->setPlainText(QStringLiteral("x"));
    answerSaveDialog(path(QStringLiteral("notes")));
    form_->S1->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(entries(dir_->path()), QStringList{QStringLiteral("notes")});
    QCOMPARE(readAll(path(QStringLiteral("notes"))), QByteArray("x"));
}

// The 8 x 4 picture gives one row of two cells, dark then light. The expected bytes are the two
// characters in the chosen code set: two bytes each in GB18030 and three in UTF-8, followed by CR
// LF.
void TextCommandsTest::saveInTheNarrowCodePage_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("expected");
    // "中" for dark cells, "文" for light ones: one row of an 8 x 4 picture.
    QTest::newRow("GB18030") << QByteArray("GB18030") << QByteArray("\xD6\xD0\xCE\xC4\r\n");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n");
}

// Replaces the UTF-8 set by init. The picture is assigned before generate(), so generate keeps it.
void TextCommandsTest::saveInTheNarrowCodePage() {
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, expected);
    ErrorRecorder errors;
    ui::codepage::setCodesetOverride(codeset);
    form_->picture().Assign(testing_ui::makeBitmap(8, 4, [](int x, int) { return x < 4; }));
    form_->EditCreatStr->setText(QStringLiteral("中"));
    form_->Editbckstr->setText(QStringLiteral("文"));
    generate();
    answerSaveDialog(path(QStringLiteral("chinese.txt")));
    form_->S1->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(readAll(path(QStringLiteral("chinese.txt"))), expected);
}

// The file goes under the name exactly as chosen, and the message shows the
// name as the dialog does, also where the narrow code page cannot hold it.
void TextCommandsTest::fileNamesAndTheCodePage_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shownName");  // null: saved without a message
    QTest::newRow("GB18030, Chinese name") << QByteArray("GB18030") << "文本.txt" << QString();
    // Even where Latin-1 cannot hold the characters, the file is created under the exact Unicode
    // name.
    QTest::newRow("Latin-1 cannot hold the name") << QByteArray("ISO-8859-1") << "文本.txt" << QString();
    // A missing folder makes creation fail. The box must then show the name as chosen, in Chinese.
    QTest::newRow("GB18030, missing folder") << QByteArray("GB18030") << "缺/out.txt" << "缺/out.txt";
    QTest::newRow("Latin-1, missing folder") << QByteArray("ISO-8859-1") << "缺/out.txt" << "缺/out.txt";
    // ANSI_X3.4-1968 is the code set name that plain ASCII reports.
    QTest::newRow("ASCII (LANG=C), Chinese name") << QByteArray("ANSI_X3.4-1968") << "文本.txt" << QString();
    QTest::newRow("ASCII (LANG=C), missing folder") << QByteArray("ANSI_X3.4-1968") << "café/out.txt"
                                                    << "café/out.txt";
}

// Either the file exists under its own name with the two generated rows, or there is exactly one
// box and nothing at all in the folder.
void TextCommandsTest::fileNamesAndTheCodePage() {
    QFETCH(QByteArray, codeset);
    QFETCH(QString, name);
    QFETCH(QString, shownName);
    ErrorRecorder errors;
    ui::codepage::setCodesetOverride(codeset);
    generate();
    answerSaveDialog(path(name));
    form_->S1->trigger();
    if (shownName.isNull()) {
        QVERIFY(errors.shown.isEmpty());
        QCOMPARE(entries(dir_->path()), QStringList{name});
        QCOMPARE(readAll(path(name)), QByteArray("* \r\n* \r\n"));
    } else {
        QCOMPARE(errors.shown.size(), 1);
        QCOMPARE(errors.shown[0].second, cannotCreateText(path(shownName)));
        // Nothing is created after a failure, not even the missing folder.
        QCOMPARE(entries(dir_->path()), QStringList());
    }
}

// --- the remembered file name ------------------------------------------------------

void TextCommandsTest::rememberedFileName() {
    // The remembered name is the last confirmed name, even when writing to it failed. A cancel
    // leaves it unchanged, and each dialog run starts from it.
    ErrorRecorder errors;
    const QString first = path(QStringLiteral("first.txt"));
    const QString failing = path(QStringLiteral("missing/second.txt"));
    // Before any run, the remembered name is empty.
    QCOMPARE(form_->SaveDialog1->fileName(), QString());

    answerSaveDialog(first);
    form_->S1->trigger();
    QCOMPARE(form_->SaveDialog1->fileName(), first);

    answerSaveDialog(failing);  // the folder does not exist: writing fails
    form_->S1->trigger();
    QCOMPARE(errors.shown.size(), 1);
    // The name is remembered although its folder does not exist and writing failed.
    QCOMPARE(form_->SaveDialog1->fileName(), failing);

    answerSaveDialog(std::nullopt);
    form_->S1->trigger();
    QCOMPARE(form_->SaveDialog1->fileName(), failing);

    answerSaveDialog(std::nullopt);
    form_->S1->trigger();
    // Four runs were made. The first started from an empty name, the next from first.txt, and both
    // after the failure from the failing name, because the cancel between them changed nothing.
    QCOMPARE(dialog_->startNames, (QStringList{QString(), first, failing, failing}));
}

// A cancel writes nothing, shows no box and leaves the remembered name empty.
void TextCommandsTest::cancelledDialogChangesNothing() {
    ErrorRecorder errors;
    const QString target = path(QStringLiteral("kept.txt"));
    writeFile(target, "old");
    generate();
    answerSaveDialog(std::nullopt);
    form_->S1->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(readAll(target), QByteArray("old"));
    QCOMPARE(entries(dir_->path()), QStringList{QStringLiteral("kept.txt")});
    QCOMPARE(form_->SaveDialog1->fileName(), QString());
}

// --- failures ---------------------------------------------------------------------

void TextCommandsTest::cannotCreateFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prepare");  // "file", "read-only file", "folder" or nothing
    QTest::newRow("missing folder") << "missing/out.txt" << "";
    // The mode becomes 0444, so the existing file cannot be opened for writing.
    QTest::newRow("read-only file") << "out.txt" << "read-only file";
    QTest::newRow("a folder of that name") << "out.txt" << "folder";
    // The trailing slash asks for a folder, but out.txt is an existing ordinary file, so creating
    // it fails.
    QTest::newRow("empty file name part") << "out.txt/" << "file";
}

void TextCommandsTest::cannotCreateFile() {
    QFETCH(QString, name);
    QFETCH(QString, prepare);
    ErrorRecorder errors;
    const QString existing = path(QStringLiteral("out.txt"));
    if (prepare == QLatin1String("folder")) {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("out.txt")));
    } else if (!prepare.isEmpty()) {
        writeFile(existing, "old content");
        if (prepare == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // Taken before saving, so the listing afterwards can show that nothing was added or removed.
    const QStringList before = entries(dir_->path());
    generate();
    const QString target = path(name);
    answerSaveDialog(target);
    form_->S1->trigger();

    QCOMPARE(errors.shown.size(), 1);
    // The box title is the application's name.
    QCOMPARE(errors.shown[0].first, QStringLiteral("tessarine"));
    QCOMPARE(errors.shown[0].second, cannotCreateText(target));
    QCOMPARE(entries(dir_->path()), before);
    // Whatever stood there before is left exactly as it was.
    if (prepare == QLatin1String("folder")) {
        QVERIFY(QFileInfo(existing).isDir());
    } else if (!prepare.isEmpty()) {
        QCOMPARE(readAll(existing), QByteArray("old content"));
    }
}

void TextCommandsTest::writeFailureKeepsTheOldFile_data() {
    // The pane holds this many "x" characters, so the file would get this many bytes.
    QTest::addColumn<int>("textSize");
    // The limit in bytes given to FileSizeLimit while the save runs.
    QTest::addColumn<int>("limit");
    // 256 KiB against a limit of 4096 bytes: the limit is exceeded while the data is being
    // written.
    QTest::newRow("the write itself fails") << 256 * 1024 << 4096;
    // 100 bytes against a limit of 10 bytes. Going by the row name, the data stays buffered until
    // the final flush, and that flush fails.
    QTest::newRow("the final flush fails") << 100 << 10;
    // A limit of 0 bytes leaves room for nothing at all.
    QTest::newRow("nothing fits") << 100 << 0;
}

void TextCommandsTest::writeFailureKeepsTheOldFile() {
    QFETCH(int, textSize);
    QFETCH(int, limit);
    ErrorRecorder errors;
    const QString target = path(QStringLiteral("out.txt"));
    writeFile(target, "old content");
    // Mode 0640 is set so that the mode check after the failure can show the old file kept its
    // permissions.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    form_->memo()->setPlainText(QString(textSize, u'x'));
    answerSaveDialog(target);
    {
        // The limit applies only inside this block, while S1 runs. It does not apply to the checks
        // afterwards.
        FileSizeLimit full(static_cast<rlim_t>(limit));
        // Confirms the limit was really applied before the test relies on it.
        QVERIFY(full.ok());
        form_->S1->trigger();
    }
    QCOMPARE(errors.shown.size(), 1);
    QCOMPARE(errors.shown[0].second, boxText(tessarine::messages::kStreamWriteError));
    QCOMPARE(readAll(target), QByteArray("old content"));
    QCOMPARE(modeOf(target), mode_t(0640));
    QCOMPARE(entries(dir_->path()), QStringList{QStringLiteral("out.txt")});  // no temporary file left
    // A name whose write failed is still remembered.
    QCOMPARE(form_->SaveDialog1->fileName(), target);
}

void TextCommandsTest::permissions_data() {
    QTest::addColumn<int>("existingMode");  // -1: no file yet
    QTest::addColumn<int>("expectedMode");
    // umask cannot only be read: it is set to 0 and at once put back. With a mask of 022, for
    // example, a new file is expected as 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QTest::newRow("new file") << -1 << int(0666 & ~mask);
    // An existing file keeps its mode exactly, execute bits included. The umask does not narrow
    // it.
    QTest::newRow("owner only") << 0600 << 0600;
    QTest::newRow("group may read") << 0640 << 0640;
    QTest::newRow("everyone may write") << 0666 << 0666;
    QTest::newRow("executable") << 0750 << 0750;
}

void TextCommandsTest::permissions() {
    QFETCH(int, existingMode);
    QFETCH(int, expectedMode);
    ErrorRecorder errors;
    const QString target = path(QStringLiteral("out.txt"));
    if (existingMode >= 0) {
        writeFile(target, "old");
        // chmod sets the exact mode, which the umask does not affect.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(existingMode)), 0);
    }
    generate();
    answerSaveDialog(target);
    form_->S1->trigger();
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(readAll(target), QByteArray("* \r\n* \r\n"));
    QCOMPARE(modeOf(target), mode_t(expectedMode));
}

// A name that is a symbolic link: the file it points to gets the text, the
// link stays a link.
void TextCommandsTest::saveThroughASymbolicLink() {
    ErrorRecorder errors;
    const QString real = path(QStringLiteral("real.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    writeFile(real, "old content");
    // On this platform QFile::link makes a symbolic link.
    QVERIFY(QFile::link(real, link));
    generate();
    answerSaveDialog(link);
    form_->S1->trigger();
    QVERIFY(errors.shown.isEmpty());
    // The link is not replaced by an ordinary file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("* \r\n* \r\n"));
}

// The table of targets every writer of whole files shares, through Save.
void TextCommandsTest::saveToEachTarget_data() {
    // The data carries only the row's index. Each run looks its case up again in WriteTargetCases.
    QTest::addColumn<int>("row");
    const auto rows = tessarine::test_support::WriteTargetCases();
    for (int i = 0; i < int(rows.size()); ++i) QTest::newRow(rows[i].name) << i;
}

void TextCommandsTest::saveToEachTarget() {
    QFETCH(int, row);
    const tessarine::test_support::WriteTargetCase target = tessarine::test_support::WriteTargetCases()[row];
    // The fixture prepares the target inside the temporary folder. Its path is in the local 8-bit
    // encoding and is decoded back into a QString for the dialog.
    tessarine::test_support::WriteTarget fixture(target, QFile::encodeName(dir_->path()).toStdString());
    const QString name = QFile::decodeName(QByteArray::fromStdString(fixture.path()));
    // Eight lines of 12 bytes make 96 bytes. Every "\n" in the pane becomes CR LF.
    const QByteArray bytes = QByteArray("0123456789\r\n").repeated(8);  // past the table's size limit
    form_->memo()->setPlainText(QStringLiteral("0123456789\n").repeated(8));
    ErrorRecorder errors;
    // The boxes the window shows are turned into the same outcomes writeOutcome gives. This lets
    // the table judge both paths alike.
    const WriteOutcome outcome = tessarine::test_support::RunWriter(target, [&] {
        if (target.unprivileged && ::geteuid() == 0) {
            // In a child process that has given up the administrator's rights:
            // the window stays in the parent, the writer is Save's own.
            return writeOutcome(name, bytes.toStdString());
        }
        answerSaveDialog(name);
        form_->S1->trigger();
        // No box means the file was written.
        if (errors.shown.isEmpty()) return WriteOutcome::Written;
        if (errors.shown.size() == 1 && errors.shown[0].second == cannotCreateText(name))
            return WriteOutcome::CannotCreate;
        if (errors.shown.size() == 1 && errors.shown[0].second == boxText(tessarine::messages::kStreamWriteError))
            return WriteOutcome::WriteError;
        return WriteOutcome::Other;
    });
    QStringList problems;
    // Problems checks the target against the bytes and the outcome, and returns one text for each
    // mismatch. An empty list means the row passed.
    for (const auto& problem : fixture.Problems(bytes.toStdString(), outcome))
        problems.append(QString::fromStdString(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// --- the save dialog itself ---------------------------------------------------------

void TextCommandsTest::saveDialogSettings() {
    // The real QtSaveDialog is used. A timer of 0 ms fires once the modal dialog's event loop is
    // running, checks the real QFileDialog, then accepts it.
    ui::QtSaveDialog dialog;
    const QString target = path(QStringLiteral("plain"));
    bool checked = false;
    // Capturing by reference is fine here because execute does not return until the dialog is
    // closed.
    QTimer::singleShot(0, this, [&] {
        auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), form_.get());
        QCOMPARE(window->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(window->fileMode(), QFileDialog::AnyFile);
        // Overwriting an existing file goes ahead without a question.
        QVERIFY(window->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(!window->testOption(QFileDialog::ReadOnly));
        QCOMPARE(window->defaultSuffix(), QString());
        // Compared with a fresh QFileDialog, so no filter of this program's own is set.
        QCOMPARE(window->nameFilters(), QFileDialog().nameFilters());  // none set
        QCOMPARE(window->windowTitle(), QFileDialog::tr("Save As"));  // the platform's own title
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QVERIFY(window->isSizeGripEnabled());
        window->selectFile(target);
        checked = true;
        // accept is invoked by name, through the meta-object system.
        QMetaObject::invokeMethod(window, "accept");
    });
    const std::optional<QString> chosen = dialog.execute(form_.get());
    // Shows that the timer ran and it was the checks that closed the dialog.
    QVERIFY(checked);
    // The placeholder turns a cancel into a readable mismatch.
    QCOMPARE(chosen.value_or(QStringLiteral("<cancelled>")), target);  // no extension added
}

// The real dialog remembers the last accepted name and opens the next run with it. A cancel
// neither clears that name nor replaces it.
void TextCommandsTest::saveDialogRemembersConfirmedNames() {
    ui::QtSaveDialog dialog;
    const QString first = path(QStringLiteral("first.txt"));
    QStringList shown;
    // Schedules the reply for the next execute. name is captured by copy, because the timer fires
    // after answer has returned.
    auto answer = [&](const std::optional<QString>& name) {
        QTimer::singleShot(0, this, [&, name] {
            auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            // Records what the dialog has selected when it opens. value(0) gives an empty string
            // if nothing is selected.
            shown.append(window->selectedFiles().value(0));
            if (name) {
                window->selectFile(*name);
                QMetaObject::invokeMethod(window, "accept");
            } else {
                // reject makes execute return std::nullopt.
                window->reject();
            }
        });
    };
    answer(first);
    QCOMPARE(dialog.execute(form_.get()).value_or(QStringLiteral("<cancelled>")), first);
    QCOMPARE(dialog.fileName(), first);
    answer(std::nullopt);
    QVERIFY(!dialog.execute(form_.get()));
    QCOMPARE(dialog.fileName(), first);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1], first);  // the second dialog starts with the first name
}

// --- Copy --------------------------------------------------------------------------

void TextCommandsTest::copySelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");  // null: the clipboard keeps what it had
    // The offsets are a=0, b=1, break=2, c=3, d=4, break=5, break=6, e=7 and f=8. The end is 9.
    const QString lines = QStringLiteral("ab\ncd\n\nef");
    // An empty selection leaves the clipboard as it was. It is not cleared.
    QTest::newRow("nothing selected") << lines << 3 << 3 << QString();
    QTest::newRow("within a line") << lines << 0 << 2 << "ab";
    // Offsets 1 to 5 cover "b", a break, "cd". The break reaches the clipboard as CR LF.
    QTest::newRow("across lines") << lines << 1 << 5 << "b\r\ncd";
    QTest::newRow("across an empty line") << lines << 3 << 9 << "cd\r\n\r\nef";
    // An anchor after the position gives the same text as the forward selection.
    QTest::newRow("selected backwards") << lines << 5 << 1 << "b\r\ncd";
    QTest::newRow("the whole text") << QStringLiteral("* \n* \n") << 0 << 6 << "* \r\n* \r\n";
    // Four characters. The no-break space is kept as it is.
    QTest::newRow("Chinese and a no-break space") << QStringLiteral("中\u00A0文\n") << 0 << 4
                                                  << QStringLiteral("中\u00A0文\r\n");
}

// The clipboard is primed with "earlier" so that "left unchanged" can be told apart from
// "cleared".
void TextCommandsTest::copySelection() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, expected);
    ErrorRecorder errors;
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    form_->memo()->setPlainText(text);
    // The raw text keeps the document's own paragraph separators. The check therefore covers the
    // document itself, not a conversion of it.
    const QString rawText = form_->memo()->document()->toRawText();
    QTextCursor cursor = form_->memo()->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    form_->memo()->setTextCursor(cursor);

    QVERIFY(!form_->ToolButtonToCLip->isEnabled());  // no picture opened: only the menu item runs it
    form_->N8->trigger();

    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.isNull() ? QStringLiteral("earlier") : expected);
    // Copy changes neither the text nor the selection.
    QCOMPARE(form_->memo()->document()->toRawText(), rawText);
    QCOMPARE(form_->memo()->textCursor().anchor(), anchor);
    QCOMPARE(form_->memo()->textCursor().position(), position);
}

// Generate leaves nothing selected, so the copy leaves the clipboard holding "earlier".
void TextCommandsTest::copyAfterGenerateCopiesNothing() {
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    form_->memo()->setPlainText(QStringLiteral("abc"));
    form_->memo()->selectAll();
    generate();
    form_->N8->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// The generated text is "* \n* \n", and offsets 1 to 5 give " ", a break, "* ". The copy uses the
// pane's selection while another field has the focus, and leaves the focus where it is.
void TextCommandsTest::copyAfterTheFocusHasMoved() {
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    // The window is activated so that setFocus calls take effect.
    form_->activateWindow();
    generate();
    form_->memo()->setFocus();
    QTextCursor cursor = form_->memo()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    form_->memo()->setTextCursor(cursor);
    form_->EditSampleW->setFocus();
    // The change of focus may arrive through the event loop, so the test waits for it.
    QTRY_VERIFY(form_->EditSampleW->hasFocus());
    QVERIFY(!form_->memo()->hasFocus());
    form_->N8->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" \r\n* "));
    QVERIFY(form_->EditSampleW->hasFocus());
}

void TextCommandsTest::copyFromTheToolbarButton() {
    form_->memo()->setPlainText(QStringLiteral("one\ntwo"));
    form_->memo()->selectAll();
    // The button starts disabled. It is enabled so that a real mouse click reaches it.
    form_->ToolButtonToCLip->setEnabled(true);  // as Open leaves it
    QTest::mouseClick(form_->ToolButtonToCLip, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
}

// Ctrl+C in the memo itself gives the same text as the Copy command.
void TextCommandsTest::memoOwnCopyAlsoUsesCrLf() {
    form_->memo()->setPlainText(QStringLiteral("one\ntwo"));
    form_->memo()->selectAll();
    form_->memo()->setFocus();
    // The focus is in the pane, so the key goes to the pane's own copy.
    QTest::keyClick(form_->memo(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
}

QTEST_MAIN(TextCommandsTest)
#include "text_commands_test.moc"
