#include "error_report.h"

#include "code_page.h"
#include "conversion/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace ui {
namespace {

void showMessageBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorPresenter& presenter() {
    static ErrorPresenter current;
    return current;
}

}  // namespace

ErrorPresenter setErrorPresenter(ErrorPresenter next) {
    return std::exchange(presenter(), std::move(next));
}

void reportError(std::string_view narrowMessage) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QString text = codepage::fromNarrow(tessarine::ErrorBoxText(narrowMessage));
    const QString caption = QCoreApplication::applicationName();
    if (presenter()) presenter()(caption, text);
    else showMessageBox(caption, text);
}

void reportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const tessarine::SilentCancellation&) {
        } catch (const tessarine::Error& e) {
            reportError(e.what());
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
