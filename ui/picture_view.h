#pragma once
// The picture pane's image control: paints the working bitmap at its natural
// size at the top left, or stretched to the control without smoothing.

#include <QImage>
#include <QWidget>

namespace tessarine { class TPicture; }

namespace ui {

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

Q_SIGNALS:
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
    QImage image_;
};

}  // namespace ui
