// The save dialog and the file name it remembers for the run.
#include "file_dialogs.h"

#include <QFileDialog>

namespace ui {

std::optional<QString> SaveDialog::execute(QWidget* owner) {
    std::optional<QString> path = run(owner, fileName_);
    // A dialog closed without a name (cancelled, or the platform could not
    // complete it) leaves the remembered name alone.
    if (!path || path->isEmpty()) return std::nullopt;
    fileName_ = *path;
    return path;
}

// No title of its own, no file types, no default suffix (the name is used
// exactly as typed) and no question before an existing file is replaced:
// the save command replaces it, as the user asked for by naming it.
// Design note: the 259-byte path limit of the platform's dialog buffer is not
// enforced; a longer path is returned whole, and the file system decides.
std::optional<QString> QtSaveDialog::run(QWidget* owner, const QString& startName) {
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SaveDialog1Window"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setSizeGripEnabled(true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!startName.isEmpty()) dialog.selectFile(startName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
}

}  // namespace ui
