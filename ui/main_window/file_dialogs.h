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

// Runs the save dialog, starting with the remembered file name: the chosen
// full path, which becomes the remembered name, or nothing when cancelled
// (the remembered name stays as it was). The name lasts as long as the dialog.
class SaveDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<QString> execute(QWidget* owner);
    const QString& fileName() const { return fileName_; }

protected:
    // Shows the dialog with `startName` as its file name.
    virtual std::optional<QString> run(QWidget* owner, const QString& startName) = 0;

private:
    QString fileName_;
};

// Plain Qt file dialogs.
// Defined in open_picture_dialog.cpp: the dialog with the picture preview. It
// starts with the file name and the file type returned last (for the run).
class QtOpenPictureDialog final : public OpenPictureDialog {
    Q_OBJECT
public:
    using OpenPictureDialog::OpenPictureDialog;
    std::optional<QString> execute(QWidget* owner) override;

private:
    QString fileName_;
    QString nameFilter_;
};

// Defined in save_dialog.cpp.
class QtSaveDialog final : public SaveDialog {
    Q_OBJECT
public:
    using SaveDialog::SaveDialog;

protected:
    std::optional<QString> run(QWidget* owner, const QString& startName) override;
};

}  // namespace ui
