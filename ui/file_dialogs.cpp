/*
 * Shows Qt's open-file dialog with bitmap, icon, metafile and all-files filters; a cancel's empty
 * name becomes nullopt.
 */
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

}  // namespace ui
