/*
 * Previews the picture file chosen in the open dialog: showFile clears the panel, loads the file
 * into the panel's own picture and, by the graphic's type, gives the frame a QImage and the
 * caption a size. The frame paints that image scaled into its contents by previewRect, or "(None)"
 * when there is no image. The button is enabled only while the frame holds an image, and opens a
 * modal PreviewWindow on it. filesRead_ is shared by every panel in the process and counts each
 * load attempted.
 */
#include "picture_preview.h"

#include "conversion/picture/bitmap.h"
#include "ui/controls/picture_view.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui {
namespace {

const QString kPictureCaption = QStringLiteral("Picture:");
const QString kSizeCaption = QStringLiteral(" (%1x%2)");
const QString kNoPicture = QStringLiteral("(None)");
const QString kPreviewTitle = QStringLiteral("Preview");
constexpr QSize kFrameMinimum(150, 150);
constexpr int kPanelWidth = 180;

// A picture of more pixels than this is previewed from every n-th row and
// column: the preview need not hold a second full copy of a huge bitmap.
constexpr std::int64_t kPreviewMaxPixels = std::int64_t{1} << 22;

// Nearest-row and nearest-column sampling: a 4096x4096 bitmap (2^24 pixels, four times the budget)
// gets scale 0.5, so a 2048x2048 image whose row y is source row 2y and whose column x is source
// column 2x.
QImage previewImageOf(const tessarine::TBitmap& bitmap) {
    const std::int64_t w = bitmap.Width(), h = bitmap.Height();
    // An empty or zero-sized bitmap gives a null image, which the frame shows as "(None)" and
    // which leaves the button disabled.
    if (bitmap.Empty() || w <= 0 || h <= 0) return {};
    if (w * h <= kPreviewMaxPixels) return imageOfBitmap(bitmap);
    // The largest size of the same proportions within the pixel budget.
    const double scale = std::sqrt(double(kPreviewMaxPixels) / double(w * h));
    // The clamp keeps each side between 1 and the source size; a 1x10000000 bitmap gets a scaled
    // width of 0, raised here to 1.
    const int tw = int(std::clamp<std::int64_t>(std::int64_t(double(w) * scale), 1, w));
    const int th = int(std::clamp<std::int64_t>(std::int64_t(double(h) * scale), 1, h));
    QImage image(tw, th, QImage::Format_RGB32);
    // A null image here means the allocation failed; the preview then stays empty instead of
    // writing into it.
    if (image.isNull()) return {};
    // One buffer of full source width, reused for each sampled row.
    std::vector<tessarine::TColor> row(static_cast<size_t>(w));
    for (int y = 0; y < th; ++y) {
        bitmap.ReadRow(static_cast<std::int32_t>(std::int64_t{y} * h / th), row.data());
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            const auto c = static_cast<std::uint32_t>(row[size_t(std::int64_t{x} * w / tw)]);
            // Red is taken from the low byte of the colour, green from the next, blue from the
            // third.
            out[x] = qRgb(int(c & 0xFFu), int((c >> 8) & 0xFFu), int((c >> 16) & 0xFFu));
        }
    }
    return image;
}

}  // namespace

// Example: a 400x200 picture in a 150x150 area is wider than tall for it, so it is drawn 150x75 at
// y offset (150-75)/2 = 37; a 100x50 picture keeps its size and is only centred.
QRect previewRect(const QSize& picture, const QRect& area) {
    if (picture.isEmpty() || area.isEmpty()) return {};
    QSize drawn = picture;
    if (picture.width() > area.width() || picture.height() > area.height()) {
        // Whichever side is tighter decides; 64-bit products, as pictures may be huge.
        const std::int64_t pw = picture.width(), ph = picture.height();
        // Comparing cross products avoids rounding in a division; on a tie the height branch runs,
        // with the same result.
        if (pw * area.height() > ph * area.width())
            drawn = QSize(area.width(), int(std::max<std::int64_t>(1, ph * area.width() / pw)));
        else
            drawn = QSize(int(std::max<std::int64_t>(1, pw * area.height() / ph)), area.height());
    }
    const QPoint topLeft(area.x() + (area.width() - drawn.width()) / 2,
                         area.y() + (area.height() - drawn.height()) / 2);
    return QRect(topLeft, drawn);
}

// --- the frame ------------------------------------------------------------------

PreviewFrame::PreviewFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PreviewFrame"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(kFrameMinimum);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewFrame::setImage(const QImage& image) {
    image_ = image;
    update();
}

// contentsRect excludes the frame's border, so the picture never covers the sunken edge.
QRect PreviewFrame::pictureRect() const { return previewRect(image_.size(), contentsRect()); }

void PreviewFrame::paintEvent(QPaintEvent* event) {
    // The base class draws the sunken border first; the picture or the "(None)" text goes on top.
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (image_.isNull()) {
        painter.drawText(contentsRect(), Qt::AlignCenter, kNoPicture);
        return;
    }
    // The view is usually scaled down, where smooth filtering matters most.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(pictureRect(), image_);
}

// --- the window -----------------------------------------------------------------

PreviewWindow::PreviewWindow(const QImage& image, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(kPreviewTitle);
    setSizeGripEnabled(true);
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap::fromImage(image));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Large enough for the picture, but never beyond three quarters of the screen.
    QSize wanted = image.size() + QSize(4, 4);
    // Without a primary screen the size is left unbounded; only the minimum below applies.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableSize() * 3 / 4);
    // A tiny image still gets a window of at least 160x120.
    resize(wanted.expandedTo(QSize(160, 120)));
}

// --- the panel ------------------------------------------------------------------

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicturePreview"));
    setFixedWidth(kPanelWidth);
    caption_ = new QLabel(kPictureCaption, this);
    caption_->setObjectName(QStringLiteral("PreviewCaption"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("PreviewButton"));
    button_->setToolTip(kPreviewTitle);
    button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Enabled by updateCaption once a picture with an image is shown.
    button_->setEnabled(false);
    frame_ = new PreviewFrame(this);

    auto* top = new QHBoxLayout;
    top->addWidget(caption_, 1);
    top->addWidget(button_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(frame_, 1);
    connect(button_, &QToolButton::clicked, this, &PicturePreview::openPreviewWindow);
}

// Reset first by showFile, so a skipped or failed file never leaves the previous picture shown.
void PicturePreview::clear() {
    picture_.Assign(nullptr);
    loaded_ = false;
    size_ = QSize();
    frame_->setImage(QImage());
    updateCaption();
}

void PicturePreview::showFile(const QString& fileName) {
    clear();
    // Folders, empty and missing names are passed over without counting as a read.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    // Counted before loading, so a file that fails to load counts as read too.
    ++filesRead_;
    try {
        picture_.LoadFromFile(QFile::encodeName(fileName).toStdString());
        showLoadedGraphic(fileName);
    } catch (...) {
        // The preview reports nothing: a file that does not load shows no picture.
        clear();
    }
}

// The engine has checked the file; icons and metafiles it keeps undecoded, so
// what an icon looks like comes from Qt's icon reader, and of a metafile only
// the size its header gives is shown.
void PicturePreview::showLoadedGraphic(const QString& fileName) {
    const tessarine::TGraphic* graphic = picture_.Graphic();
    QImage image;
    if (const auto* bitmap = dynamic_cast<const tessarine::TBitmap*>(graphic)) {
        size_ = QSize(bitmap->Width(), bitmap->Height());
        image = previewImageOf(*bitmap);
    } else if (dynamic_cast<const tessarine::TIcon*>(graphic)) {
        QImageReader reader(fileName, "ico");
        image = reader.read();
        size_ = image.isNull() ? QSize(0, 0) : image.size();
    } else if (const auto* metafile = dynamic_cast<const tessarine::TMetafile*>(graphic)) {
        // A metafile gets a size in the caption but no image, so the frame shows "(None)" and the
        // button stays disabled.
        size_ = QSize(metafile->Width(), metafile->Height());
    }
    loaded_ = true;
    frame_->setImage(image);
    updateCaption();
}

void PicturePreview::updateCaption() {
    // After a load the caption shows " (WxH)" in place of "Picture:".
    caption_->setText(loaded_ ? kSizeCaption.arg(size_.width()).arg(size_.height()) : kPictureCaption);
    button_->setEnabled(!frame_->image().isNull());
}

void PicturePreview::openPreviewWindow() {
    if (frame_->image().isNull()) return;
    // The top-level window as parent makes the box modal over the whole open dialog; it is
    // destroyed when exec returns.
    PreviewWindow box(frame_->image(), window());
    box.exec();
}

}  // namespace ui
