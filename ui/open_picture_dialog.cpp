#include "open_picture_dialog.h"

#include "file_dialogs.h"
#include "picture_preview.h"

#include <QFileInfo>
#include <QGridLayout>

namespace ui {
namespace {
constexpr QSize kInitialSize(800, 440);
}  // namespace

QStringList openPictureNameFilters() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Icons (*.ico)"),
            QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)")};
}

// Any typed name is returned as it stands, whether or not the file exists
// (the load then says what is wrong with it); no suffix is added; one file.
PictureFileDialog::PictureFileDialog(QWidget* owner, const QString& fileName, const QString& nameFilter)
    : QFileDialog(owner) {
    setObjectName(QStringLiteral("OpenPictureDialog1Window"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QString());
    setSizeGripEnabled(true);
    setWindowModality(Qt::ApplicationModal);

    const QStringList filters = openPictureNameFilters();
    setNameFilters(filters);
    selectNameFilter(filters.contains(nameFilter) ? nameFilter : filters.front());

    // The preview takes a column of its own on the right of the dialog's grid.
    preview_ = new PicturePreview(this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, preview_, &PicturePreview::showFile);
    // Room for the preview without squeezing the file list.
    resize(sizeHint().expandedTo(kInitialSize));

    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }
    // Whatever the start-up selection loaded, the preview opens empty.
    preview_->clear();
}

std::optional<QString> QtOpenPictureDialog::execute(QWidget* owner) {
    PictureFileDialog dialog(owner, fileName_, nameFilter_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    fileName_ = chosen.front();
    nameFilter_ = dialog.selectedNameFilter();
    return fileName_;
}

}  // namespace ui
