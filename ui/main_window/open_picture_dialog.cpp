#include "open_picture_dialog.h"

#include "file_dialogs.h"
#include "picture_preview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>

namespace ui {
namespace {
constexpr QSize kInitialSize(800, 440);
}  // namespace

QStringList openPictureNameFilters() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Icons (*.ico)"),
            QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)")};
}

QStringList openPictureFileTypes() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Icons (*.ico)"),
            QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)")};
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

    setNameFilters(openPictureNameFilters());
    const QStringList types = openPictureFileTypes();
    if (auto* typeList = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < typeList->count() && i < types.size(); ++i) typeList->setItemText(i, types[i]);
    selectNameFilter(types.contains(nameFilter) ? nameFilter : types.front());

    // The preview takes a column of its own on the right of the dialog's grid.
    preview_ = new PicturePreview(this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
    // Room for the preview without squeezing the file list.
    resize(sizeHint().expandedTo(kInitialSize));

    // The remembered file is only named in the name box: Qt selects it in
    // the list at once, but the preview opens empty, so a large picture is not
    // read for nothing; the preview follows what the user chooses from here.
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }

    // Qt reports a file clicked or reached with the arrow keys as current, but
    // a name typed into the name box only selects its file in the list, so the
    // list's selection is followed too (the list and the detail view share one
    // selection).
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::previewFile);
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"))) listSelection_ = list->selectionModel();
    if (listSelection_)
        connect(listSelection_, &QItemSelectionModel::selectionChanged, this, &PictureFileDialog::previewSelection);
}

void PictureFileDialog::previewFile(const QString& fileName) {
    previewed_ = fileName;
    preview_->showFile(fileName);
}

// The newest file among the list's selected rows. While a name is typed Qt's
// dialog may hold more than one row selected (emptying the name box selects
// the folder itself, and typing does not always take that back), so folders
// are passed over and the file selected last counts.
QString PictureFileDialog::selectedFile() const {
    const QModelIndexList rows = listSelection_->selectedRows();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString path = row->data(QFileSystemModel::FilePathRole).toString();
        if (!QFileInfo(path).isDir()) return path;
    }
    return {};
}

// A click changes both the current file and the selection: the file is loaded once.
void PictureFileDialog::previewSelection() {
    const QString fileName = selectedFile();
    if (fileName != previewed_) previewFile(fileName);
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
