#pragma once
// The open-picture dialog: Qt's own (non-native) file dialog with the picture
// preview placed on its right.

#include <QFileDialog>
#include <QStringList>

class QItemSelectionModel;

namespace ui {

class PicturePreview;

// The three file types. The design writes them in the Windows form
// "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|..."
// Qt takes the patterns from the parentheses and splits them at blanks, so the
// third entry lists them separated by blanks instead of semicolons.
QStringList openPictureNameFilters();

class PictureFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    // Starts in the folder of `fileName` with its name in the name box (the
    // system's folder and an empty box when it is empty), showing `nameFilter`
    // (the first file type when it is not one of the three).
    PictureFileDialog(QWidget* owner, const QString& fileName, const QString& nameFilter);

    PicturePreview* preview() const { return preview_; }

private:
    void previewFile(const QString& fileName);
    void previewSelection();
    QString selectedFile() const;

    PicturePreview* preview_ = nullptr;
    QItemSelectionModel* listSelection_ = nullptr;  // the file list's
    QString previewed_;                             // the file the preview was given last
};

}  // namespace ui
