#pragma once
// The open dialog's picture preview: the selected file is loaded into a
// picture of the preview's own (the working bitmap is never touched), its size
// shown above a scaled-down view, and a button opens it in a window of its own.
// Nothing here reports a failure: a file that does not load shows no picture.

#include "conversion/picture/picture.h"

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ui {

// Where a picture of `picture` size is drawn inside `area`: at its natural size
// when it fits, else scaled down to fit with its proportions kept; centred.
QRect previewRect(const QSize& picture, const QRect& area);

// The sunken frame that shows the picture, or "(None)" when there is none.
class PreviewFrame final : public QFrame {
    Q_OBJECT
public:
    explicit PreviewFrame(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // Where the picture is drawn now (empty without a picture).
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The resizable "Preview" window: the picture at its natural size, with scroll
// bars when it is larger than the window; Esc or the close box closes it.
class PreviewWindow final : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const QImage& image, QWidget* parent);
};

class PicturePreview final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // Loads `fileName` (when it names an existing file) into the preview's own
    // picture by the same rules as Open; a failure just leaves the preview empty.
    void showFile(const QString& fileName);
    void clear();

    bool hasPicture() const { return loaded_; }
    QSize pictureSize() const { return size_; }
    QLabel* captionLabel() const { return caption_; }
    QToolButton* previewButton() const { return button_; }
    PreviewFrame* frame() const { return frame_; }

    // Opens the "Preview" window on the current picture (modal for the dialog).
    void openPreviewWindow();

    // How many files the previews of this process have read: a preview reads
    // only what the user chooses (the tests count on it).
    static int filesRead() { return filesRead_; }

private:
    void showLoadedGraphic(const QString& fileName);
    void updateCaption();

    static inline int filesRead_ = 0;
    tessarine::TPicture picture_;
    bool loaded_ = false;
    QSize size_;
    QLabel* caption_ = nullptr;
    QToolButton* button_ = nullptr;
    PreviewFrame* frame_ = nullptr;
};

}  // namespace ui
