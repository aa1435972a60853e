#include "file_dialogs.h"

#include <QFileDialog>

namespace ui {

std::optional<QString> QtOpenPictureDialog::execute(QWidget* owner) {
    const QString name = QFileDialog::getOpenFileName(
        owner, QString(), QString(),
        QStringLiteral("Bitmaps (*.bmp);;Icons (*.ico);;Metafiles (*.emf *.wmf);;All (*)"));
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<QString> QtSaveDialog::execute(QWidget* owner) {
    const QString path = QFileDialog::getSaveFileName(owner, QString(), lastPath_);
    if (path.isEmpty()) return std::nullopt;
    lastPath_ = path;
    return path;
}

}  // namespace ui
