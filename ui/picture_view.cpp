#include "picture_view.h"

#include "conversion/bitmap.h"
#include "conversion/picture.h"

#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace ui {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setPicture(tessarine::TPicture* picture) {
    picture_ = picture;
    if (picture_) picture_->SetChangeListener([this] { pictureChanged(); });
    pictureChanged();
}

void PictureView::setStretch(bool stretch) {
    if (stretch_ == stretch) return;
    stretch_ = stretch;
    update();
}

void PictureView::pictureChanged() {
    // Drawing a bitmap may itself give notice (its palette is taken on first
    // drawing); that must not start another round of painting.
    if (rebuilding_) return;
    dirty_ = true;
    update();
}

const QImage& PictureView::image() {
    if (dirty_) rebuild();
    return image_;
}

// Only a bitmap is drawn: an empty picture, an icon or a metafile paint nothing.
void PictureView::rebuild() {
    dirty_ = false;
    image_ = QImage();
    if (!picture_ || !dynamic_cast<const tessarine::TBitmap*>(picture_->Graphic())) return;
    rebuilding_ = true;
    struct Reset { bool& flag; ~Reset() { flag = false; } } reset{rebuilding_};
    tessarine::TBitmap& bitmap = picture_->Bitmap();  // a bitmap: returned as it is
    if (bitmap.Empty() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
    bitmap.PrepareForDrawing();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull()) return;  // no memory for the copy: the pane stays blank
    std::vector<tessarine::TColor> row(static_cast<size_t>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        bitmap.ReadRow(y, row.data());
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto c = static_cast<std::uint32_t>(row[size_t(x)]);
            // TColor is 0x00BBGGRR, QRgb 0xAARRGGBB.
            out[x] = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
        }
    }
    image_ = std::move(image);
}

void PictureView::paintEvent(QPaintEvent*) {
    // A failure while taking the pixels leaves the pane blank; painting is no
    // command, so there is nothing to report it to.
    try {
        if (dirty_) rebuild();
    } catch (...) {
        image_ = QImage();
    }
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (stretch_) painter.drawImage(rect(), image_);
    else painter.drawImage(0, 0, image_);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved(event->modifiers(), event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

}  // namespace ui
