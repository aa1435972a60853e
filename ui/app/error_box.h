#pragma once
// The error box: the stop icon, the message and one OK button, modal for the
// application. It always fits on the screen: a message too long for it is
// wrapped (at blanks where it has them, anywhere in a long run without) and
// scrolled, never shortened, so that the OK button stays within reach.

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QScreen;
class QTextEdit;

namespace ui {

class ErrorBox final : public QDialog {
    Q_OBJECT
public:
    ErrorBox(const QString& caption, const QString& text, QWidget* parent);

    QString text() const { return text_; }
    QLabel* iconLabel() const { return icon_; }
    // The message as shown (read-only; it scrolls when the screen is too small for it).
    QTextEdit* textView() const { return view_; }
    QDialogButtonBox* buttons() const { return buttons_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitTo(const QScreen& screen);

    QString text_;
    QLabel* icon_ = nullptr;
    QTextEdit* view_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace ui
