// The error report: the text it shows for each failure, what it catches, what
// it passes over, and the box itself.
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "tests/ui/ui_test_support.h"
#include "ui/app/app_title.h"
#include "ui/app/error_box.h"
#include "ui/app/error_report.h"
#include "ui/controls/picture_view.h"
#include "ui/main_window/main_form.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <new>
#include <stdexcept>

using testing_ui::ErrorRecorder;

class ErrorReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void errorReport_data();
    void errorReport();
    void errorReportCatchesEverything();
    void errorReportIgnoresSilentCancellation();
    void errorReportReleasesMouseCapture();
    void errorBoxIsACriticalApplicationModalBox();
    void errorBoxFitsTheScreen_data();
    void errorBoxFitsTheScreen();

private:
    // A new main window is made and shown before each test and released after it.
    testing_ui::MainWindow form_;
};

void ErrorReportTest::initTestCase() {
    // The error captions checked below are expected to read "tessarine".
    QCoreApplication::setApplicationName(ui::applicationTitle(QStringLiteral("tessarine")));
}

void ErrorReportTest::init() {
    form_ = testing_ui::makeMainWindow();
    QVERIFY(testing_ui::showAndWait(form_.get()));
}

void ErrorReportTest::cleanup() { form_.reset(); }

void ErrorReportTest::errorReport_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");
    // A message ending in a letter or digit (including a Chinese character) gets a full stop. One
    // ending in ')', '.' or a blank is left as it is, and an empty message stays empty.
    QTest::newRow("letter gets a full stop") << QByteArray("Division by zero") << "Division by zero.";
    QTest::newRow("closing parenthesis") << QByteArray("Unknown picture file extension (.jpg)")
                                         << "Unknown picture file extension (.jpg)";
    QTest::newRow("already a full stop") << QByteArray("Cannot open file a.bmp.") << "Cannot open file a.bmp.";
    QTest::newRow("digit gets a full stop") << QByteArray("Error 42") << "Error 42.";
    QTest::newRow("trailing blank") << QByteArray("Odd ") << "Odd ";
    QTest::newRow("empty stays empty") << QByteArray() << "";
    QTest::newRow("Chinese character gets a full stop") << QByteArray("文件错误") << "文件错误.";
}

void ErrorReportTest::errorReport() {
    QFETCH(QByteArray, message);
    QFETCH(QString, text);
    ErrorRecorder errors;
    // Thrown from a handler as the engine throws it.
    ui::runHandler([&] { throw tessarine::Error(message.toStdString()); });
    // And from any other standard failure.
    ui::runHandler([&] { throw std::runtime_error(message.toStdString()); });
    // The engine's error type and std::runtime_error must both produce the same caption and text,
    // hence two entries.
    QCOMPARE(errors.shown.size(), 2);
    for (const auto& [caption, shown] : errors.shown) {
        QCOMPARE(caption, QStringLiteral("tessarine"));
        QCOMPARE(shown, text);
    }
}

// Whatever a handler throws stays inside the report, even what is no exception
// class; memory that ran out is said in words, not by the exception's type name.
void ErrorReportTest::errorReportCatchesEverything() {
    ErrorRecorder errors;
    // A thrown int is still caught and reported, with empty text.
    ui::runHandler([] { throw 42; });
    ui::runHandler([] { throw std::bad_alloc(); });
    QCOMPARE(errors.shown.size(), 2);
    QCOMPARE(errors.shown[0].second, QString());
    QCOMPARE(errors.shown[1].second, QStringLiteral("Out of memory."));
}

void ErrorReportTest::errorReportIgnoresSilentCancellation() {
    ErrorRecorder errors;
    bool ranToTheEnd = false;
    // SilentCancellation shows nothing, and runHandler returns normally, so the following handler
    // still runs.
    ui::runHandler([] { throw tessarine::SilentCancellation(); });
    ui::runHandler([&] { ranToTheEnd = true; });
    QVERIFY(errors.shown.isEmpty());
    QVERIFY(ranToTheEnd);
}

void ErrorReportTest::errorReportReleasesMouseCapture() {
    ErrorRecorder errors;
    QWidget* grabberDuringReport = form_->Image1;
    // The presenter records the mouse grabber at the moment of the report. It starts as Image1, so
    // nullptr proves the capture was released before the box appeared.
    ui::setErrorPresenter([&](const QString&, const QString&) { grabberDuringReport = QWidget::mouseGrabber(); });
    form_->Image1->grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(form_->Image1));
    ui::runHandler([] { throw tessarine::Error(tessarine::messages::kDivisionByZero); });
    QCOMPARE(grabberDuringReport, nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// The message box itself, read while it is open and then closed with OK.
void ErrorReportTest::errorBoxIsACriticalApplicationModalBox() {
    QString title, text;
    QImage icon;
    QDialogButtonBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // N4->trigger() blocks inside the modal box's event loop. This zero-delay timer fires there,
    // reads the open box and clicks OK to end it.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<ui::ErrorBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->textView()->toPlainText();
        icon = box->iconLabel()->pixmap().toImage();
        buttons = box->buttons()->standardButtons();
        modality = box->windowModality();
        box->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    // A sample height of 0 makes N4 fail with "Division by zero."
    form_->EditSampleH->setText(QStringLiteral("0"));
    form_->N4->trigger();  // runs until the box is closed
    QCOMPARE(title, QStringLiteral("tessarine"));
    QCOMPARE(text, QStringLiteral("Division by zero."));
    const int size = form_->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    // The icon is compared with the style's critical message-box icon at the style's message-box
    // icon size.
    QCOMPARE(icon, form_->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size).toImage());
    QCOMPARE(buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(modality, Qt::ApplicationModal);
    // After OK, no modal widget is left open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// However long the message, the box and its OK button lie on the screen and
// the text is all there, as it was; a long one wraps and scrolls, a short one
// neither. Enter and Esc close it as OK does.
void ErrorReportTest::errorBoxFitsTheScreen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("key");
    QString words, digits, lines;
    // The words give a long text with blanks to wrap at. The digits give one unbroken run, and the
    // lines give 300 newlines.
    for (int i = 0; i < 900; ++i) words += QStringLiteral("word ");
    QString number;
    for (int i = 0; i < 5400; ++i) number += QChar(u'0' + i % 10);
    for (int i = 0; i < 300; ++i) lines += QStringLiteral("line %1\n").arg(i);
    QTest::newRow("short") << "Division by zero." << false << int(Qt::Key_Return);
    QTest::newRow("5,400 characters of words") << QStringLiteral("'%1' is not a valid integer value.").arg(words)
                                               << true << int(Qt::Key_Enter);
    QTest::newRow("5,400 digits without a blank") << QStringLiteral("'%1' is not a valid integer value.").arg(number)
                                                  << true << int(Qt::Key_Escape);
    QTest::newRow("300 lines") << lines << true << int(Qt::Key_Return);
    QTest::newRow("a long run of Chinese") << QString(3000, QChar(0x56FE)) << true << int(Qt::Key_Escape);
}

void ErrorReportTest::errorBoxFitsTheScreen() {
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    QFETCH(int, key);
    ui::ErrorBox box(QStringLiteral("tessarine"), text, form_.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect screen = box.screen()->availableGeometry();
    // On failure, the box's frame geometry is printed as x,y WxH.
    QVERIFY2(screen.contains(box.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
        .arg(box.frameGeometry().x()).arg(box.frameGeometry().y()).arg(box.frameGeometry().width()).arg(box.frameGeometry().height())));
    QPushButton* ok = box.buttons()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isVisible());
    // The OK button's rectangle in global coordinates must lie within the screen's available area.
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    QCOMPARE(box.textView()->toPlainText(), text);
    // Wrapped, never scrolled sideways; scrolled downwards only when too tall.
    QVERIFY(!box.textView()->horizontalScrollBar()->isVisible());
    QCOMPARE(box.textView()->verticalScrollBar()->isVisible(), scrolls);
    // A short message keeps the box below half the screen height.
    if (!scrolls) QVERIFY(box.height() < screen.height() / 2);
    // Each row closes the box with its own key: Return, Enter or Escape.
    QTest::keyClick(&box, Qt::Key(key));
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
