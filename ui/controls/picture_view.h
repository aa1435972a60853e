#pragma once
// The picture pane's image control: paints the working bitmap at its natural
// size at the top left, or stretched to the control without smoothing.

#include <QImage>
#include <QWidget>

namespace tessarine { class TBitmap; class TPicture; }

namespace ui {

// The bitmap's pixels as pixel reads give them, one opaque QImage pixel each;
// a null image for an empty bitmap or when there is no memory for the copy.
QImage imageOfBitmap(const tessarine::TBitmap& bitmap);

// Scales `source` to `size` by repeating or dropping whole pixels, never
// blending. With `keepBlack`, a pixel drawn smaller is black when any source
// pixel it covers is black, so thin black lines of a monochrome picture
// survive a reduction (the other pixels take the nearest source pixel).
QImage scaleWithoutSmoothing(const QImage& source, const QSize& size, bool keepBlack);

// The pixel a pointer position falls in (positions are fractional at a
// fractional scale factor).
QPoint pixelAt(const QPointF& position);

class PictureView final : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // The picture shown; its change notices come here.
    void setPicture(tessarine::TPicture* picture);
    tessarine::TPicture* picture() const { return picture_; }

    bool stretch() const { return stretch_; }
    void setStretch(bool stretch);

    // The change notice: the cached image is rebuilt at the next paint, never
    // during the command that changed the picture.
    void pictureChanged();

    // The image painting would use (rebuilt when marked dirty); for tests.
    const QImage& image();
    // The image as drawn stretched to `size`; kept until the picture changes or
    // another size is asked for, so repainting at one size scales only once.
    const QImage& scaledImage(const QSize& size);

Q_SIGNALS:
    // A pointer move: the pixel the pointer is in (pixelAt()).
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void rebuild();

    tessarine::TPicture* picture_ = nullptr;
    bool stretch_ = false;
    bool dirty_ = true;
    bool rebuilding_ = false;
    bool monochrome_ = false;  // one bit per pixel: reductions keep black
    QImage image_;
    QImage scaled_;
};

}  // namespace ui
