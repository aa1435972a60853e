// The error report: the text it shows for each failure, what it catches, what
// it passes over, and the box itself.
#include "conversion/errors.h"
#include "conversion/messages.h"
#include "ui/app/app_title.h"
#include "ui/app/error_report.h"
#include "ui/controls/picture_view.h"
#include "ui/main_window/main_form.h"
#include "ui_test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <new>
#include <stdexcept>

using testing_ui::ErrorRecorder;

// Runs throwing handlers through ui::runHandler and checks the caption and text of each report,
// which ErrorRecorder collects. The last test records nothing and lets the real box open.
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

private:
    testing_ui::MainWindow form_;
};

void ErrorReportTest::initTestCase() {
    // The name built here is the caption every report must carry.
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
    // A full stop is added only after a final letter or digit. A closing parenthesis, a full stop
    // or a blank is left as it is.
    QTest::newRow("letter gets a full stop") << QByteArray("Division by zero") << "Division by zero.";
    QTest::newRow("closing parenthesis") << QByteArray("Unknown picture file extension (.jpg)")
                                         << "Unknown picture file extension (.jpg)";
    QTest::newRow("already a full stop") << QByteArray("Cannot open file a.bmp.") << "Cannot open file a.bmp.";
    QTest::newRow("digit gets a full stop") << QByteArray("Error 42") << "Error 42.";
    QTest::newRow("trailing blank") << QByteArray("Odd ") << "Odd ";
    // An empty message stays empty rather than becoming a lone full stop.
    QTest::newRow("empty stays empty") << QByteArray() << "";
    // The engine message travels as bytes, and the report must turn them back into the same
    // characters before adding the stop.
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
    // Both throws must give the same text, so engine errors and standard exceptions are reported
    // alike.
    QCOMPARE(errors.shown.size(), 2);
    for (const auto& [caption, shown] : errors.shown) {
        QCOMPARE(caption, QStringLiteral("tessarine"));
        QCOMPARE(shown, text);
    }
}

// Whatever a handler throws stays inside the report, even what is no exception class.
void ErrorReportTest::errorReportCatchesEverything() {
    ErrorRecorder errors;
    // An int carries no message, so its text is empty. The test expects bad_alloc's message to
    // read std::bad_alloc, which then gets its full stop.
    ui::runHandler([] { throw 42; });
    ui::runHandler([] { throw std::bad_alloc(); });
    QCOMPARE(errors.shown.size(), 2);
    QCOMPARE(errors.shown[0].second, QString());
    QCOMPARE(errors.shown[1].second, QStringLiteral("std::bad_alloc."));
}

void ErrorReportTest::errorReportIgnoresSilentCancellation() {
    ErrorRecorder errors;
    bool ranToTheEnd = false;
    // SilentCancellation shows nothing, and the next handler still runs, so the cancellation never
    // leaves runHandler.
    ui::runHandler([] { throw tessarine::SilentCancellation(); });
    ui::runHandler([&] { ranToTheEnd = true; });
    QVERIFY(errors.shown.isEmpty());
    QVERIFY(ranToTheEnd);
}

void ErrorReportTest::errorReportReleasesMouseCapture() {
    ErrorRecorder errors;
    QWidget* grabberDuringReport = form_->Image1;
    // The presenter records which widget holds the mouse at the moment the report is shown.
    ui::setErrorPresenter([&](const QString&, const QString&) { grabberDuringReport = QWidget::mouseGrabber(); });
    form_->Image1->grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(form_->Image1));
    ui::runHandler([] { throw tessarine::Error(tessarine::messages::kDivisionByZero); });
    // Capture is released before the report appears, not only afterwards.
    QCOMPARE(grabberDuringReport, nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// The message box itself, read while it is open and then closed with OK.
void ErrorReportTest::errorBoxIsACriticalApplicationModalBox() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // The single shot runs inside the box's own event loop, reads the open box, then clicks OK to
    // let Generate return.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        box->button(QMessageBox::Ok)->click();
    });
    // No picture is loaded, yet a vertical step of 0 still makes Generate report division by zero,
    // so the steps are read first.
    form_->EditSampleH->setText(QStringLiteral("0"));
    form_->N4->trigger();  // runs until the box is closed
    QCOMPARE(title, QStringLiteral("tessarine"));
    QCOMPARE(text, QStringLiteral("Division by zero."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Application modal: the box blocks every window, not just the main one.
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
