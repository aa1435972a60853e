#pragma once
// The open-picture dialog: Qt's own (non-native) file dialog with the picture
// preview placed on its right.

#include <QFileDialog>
#include <QStringList>

class QItemSelectionModel;

namespace ui {

class PicturePreview;

// The three file types as Qt takes them: Qt reads the patterns from the
// parentheses and splits them at blanks, so here the third entry has them
// separated by blanks.
QStringList openPictureNameFilters();
// The same three as the type list shows them, the third with its patterns
// separated by semicolons ("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)").
// Qt picks the patterns of the entry at the chosen position, so only the text
// shown differs; selectedNameFilter() gives these texts.
QStringList openPictureFileTypes();

class PictureFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    // Starts in the folder of `fileName` with its name in the name box (the
    // system's folder and an empty box when it is empty), showing the file type
    // `nameFilter` (one of openPictureFileTypes(); else the first).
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
