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

// At a fractional scale factor (150 %) the control's pixels are not whole
// device pixels, and its corner may fall inside one. Device pixel `device`
// (counted from the window's edge) shows the control's pixel under its
// centre; `origin` is the device position of the control's edge and `ratio`
// the device pixels per pixel. Drawing and the readout both use this rule, so
// that the readout reports the pixel drawn under the pointer.
int pixelUnderDevicePixel(int device, double origin, double ratio);

// The pixel drawn under a pointer at `position` (the control's coordinates,
// fractional at a fractional scale factor).
QPoint pixelAt(const QPointF& position, const QPointF& origin, double ratio);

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
    // Where the control's top-left corner lies in the window's device pixels.
    QPointF deviceOrigin() const;
    // The natural-size picture as the device pixels from `first` on show it,
    // as far as the control reaches; kept while nothing changes.
    const QImage& onDevice(const QPointF& origin, double ratio, QPoint* first);

    tessarine::TPicture* picture_ = nullptr;
    bool stretch_ = false;
    bool dirty_ = true;
    bool rebuilding_ = false;
    bool monochrome_ = false;  // one bit per pixel: reductions keep black
    QImage image_;
    QImage scaled_;
    QImage device_;            // onDevice()'s image, for the key below
    QPointF deviceFor_;
    double ratioFor_ = 0;
    QSize sizeFor_;
    QPoint deviceFirst_;
};

}  // namespace ui
