#pragma once
// The window's two file dialogs behind a small interface, so that tests can
// answer them without a modal dialog.

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

// Runs the open-picture dialog: the chosen file name, or nothing when cancelled.
class OpenPictureDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<QString> execute(QWidget* owner) = 0;
};

// Runs the save dialog: the chosen path, or nothing when cancelled.
class SaveDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<QString> execute(QWidget* owner) = 0;
};

// Plain Qt file dialogs.
class QtOpenPictureDialog final : public OpenPictureDialog {
    Q_OBJECT
public:
    using OpenPictureDialog::OpenPictureDialog;
    std::optional<QString> execute(QWidget* owner) override;
};

class QtSaveDialog final : public SaveDialog {
    Q_OBJECT
public:
    using SaveDialog::SaveDialog;
    std::optional<QString> execute(QWidget* owner) override;

private:
    QString lastPath_;  // the dialog keeps the last saved path for the run
};

}  // namespace ui
