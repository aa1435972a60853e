/*
 * Turns failures into a shown report. runHandler catches, reportCurrentException sorts the
 * exception by type, and reportError with messageText builds the text. show then releases any
 * mouse grab and hands caption and text to the presenter: a test's recorder when one is set, else
 * a modal ErrorBox.
 */
#include "error_report.h"

#include "code_page.h"
#include "error_box.h"
#include "conversion/errors.h"
#include "conversion/messages.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <new>

namespace ui {
namespace {

void showMessageBox(const QString& caption, const QString& text) {
    ErrorBox box(caption, text, QApplication::activeWindow());
    box.exec();
}

// A function-local static, shared by setErrorPresenter and show, built on first use.
ErrorPresenter& presenter() {
    static ErrorPresenter current;
    return current;
}

void show(const QString& text) {
    // The mouse grabber gets every mouse event, which would keep the clicks from the modal box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QString caption = QCoreApplication::applicationName();
    if (presenter()) presenter()(caption, text);
    else showMessageBox(caption, text);
}

}  // namespace

ErrorPresenter setErrorPresenter(ErrorPresenter next) {
    return std::exchange(presenter(), std::move(next));
}

QString errorBoxText(QString message) {
    // "Not found" gains a stop, while "Done!" keeps its end, since '!' sorts below '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) message.append(QLatin1Char('.'));
    return message;
}

QString messageText(const tessarine::Error& error) {
    if (error.pattern().empty()) return codepage::fromNarrow(error.what());
    QString text = codepage::fromNarrow(error.pattern());
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    // Only the first %s is replaced.
    if (at >= 0) text.replace(at, 2, QFile::decodeName(QByteArray::fromStdString(error.fileName())));
    return text;
}

void reportError(std::string_view narrowMessage) {
    show(codepage::fromNarrow(tessarine::ErrorBoxText(narrowMessage)));
}

void reportError(const tessarine::Error& error) {
    if (error.pattern().empty()) reportError(error.what());
    else show(errorBoxText(messageText(error)));
}

void reportCurrentException() noexcept {
    try {
        try {
            // Rethrown to be sorted by type. The outer try keeps a failing report inside this
            // noexcept function.
            throw;
        } catch (const tessarine::SilentCancellation&) {
        } catch (const tessarine::Error& e) {
            reportError(e);
        } catch (const std::bad_alloc&) {
            reportError(tessarine::messages::kOutOfMemory);
        } catch (const std::exception& e) {
            reportError(e.what());
        } catch (...) {
            reportError("");
        }
    } catch (...) {
        // Showing the report failed too (no memory for the box): nothing more can be said.
    }
}

}  // namespace ui
