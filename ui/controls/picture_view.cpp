#include "picture_view.h"

#include "conversion/picture/bitmap.h"
#include "conversion/picture/picture.h"

#include <QMouseEvent>
#include <QTransform>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui {

QImage imageOfBitmap(const tessarine::TBitmap& bitmap) {
    if (bitmap.Empty() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull()) return {};  // no memory for the copy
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
    return image;
}

namespace {

// The source pixels [first, last) that destination pixel `i` of `to` covers
// when `from` pixels are spread over `to`: at least the nearest one.
struct Span { int first; int last; };
Span coveredBy(int i, int from, int to) {
    const auto first = static_cast<int>(std::int64_t{i} * from / to);
    const auto last = static_cast<int>(std::int64_t{i + 1} * from / to);
    return {first, last > first ? last : first + 1};
}

constexpr QRgb kOpaqueBlack = 0xFF000000u;

}  // namespace

QImage scaleWithoutSmoothing(const QImage& source, const QSize& size, bool keepBlack) {
    if (source.isNull() || size.isEmpty()) return {};
    const QImage src = source.format() == QImage::Format_RGB32 ? source
                                                                : source.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const int sw = src.width();
    const int sh = src.height();
    std::vector<Span> columns(static_cast<size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x) columns[size_t(x)] = coveredBy(x, sw, size.width());
    // Per destination row: which source columns hold a black pixel in the rows it covers.
    std::vector<std::uint8_t> blackInColumn(keepBlack ? static_cast<size_t>(sw) : 0);
    for (int y = 0; y < size.height(); ++y) {
        const Span rows = coveredBy(y, sh, size.height());
        const auto* nearest = reinterpret_cast<const QRgb*>(src.constScanLine(rows.first));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (!keepBlack) {
            for (int x = 0; x < size.width(); ++x) line[x] = nearest[columns[size_t(x)].first];
            continue;
        }
        std::fill(blackInColumn.begin(), blackInColumn.end(), std::uint8_t{0});
        for (int sy = rows.first; sy < rows.last; ++sy) {
            const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            for (int sx = 0; sx < sw; ++sx) blackInColumn[size_t(sx)] |= (row[sx] | kOpaqueBlack) == kOpaqueBlack;
        }
        for (int x = 0; x < size.width(); ++x) {
            const Span span = columns[size_t(x)];
            bool black = false;
            for (int sx = span.first; sx < span.last && !black; ++sx) black = blackInColumn[size_t(sx)] != 0;
            line[x] = black ? kOpaqueBlack : nearest[span.first];
        }
    }
    return out;
}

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

int pixelUnderDevicePixel(int device, double origin, double ratio) {
    return int(std::floor((device + 0.5 - origin) / ratio));
}

QPoint pixelAt(const QPointF& position, const QPointF& origin, double ratio) {
    // The pointer stands on a whole device pixel; the small allowance takes
    // away the rounding of its conversion to the control's coordinates.
    constexpr double kAllowance = 1.0 / 1024;
    const auto device = [&](double at, double from) { return int(std::floor(at * ratio + from + kAllowance)); };
    return QPoint(pixelUnderDevicePixel(device(position.x(), origin.x()), origin.x(), ratio),
                  pixelUnderDevicePixel(device(position.y(), origin.y()), origin.y(), ratio));
}

const QImage& PictureView::scaledImage(const QSize& size) {
    const QImage& natural = image();
    if (natural.isNull() || natural.size() == size) return natural;
    if (scaled_.size() != size) scaled_ = scaleWithoutSmoothing(natural, size, monochrome_);
    return scaled_;
}

// Only a bitmap is drawn: an empty picture, an icon or a metafile paint nothing.
void PictureView::rebuild() {
    dirty_ = false;
    image_ = QImage();
    scaled_ = QImage();
    device_ = QImage();
    monochrome_ = false;
    if (!picture_ || !dynamic_cast<const tessarine::TBitmap*>(picture_->Graphic())) return;
    rebuilding_ = true;
    struct Reset { bool& flag; ~Reset() { flag = false; } } reset{rebuilding_};
    tessarine::TBitmap& bitmap = picture_->Bitmap();  // a bitmap: returned as it is
    if (bitmap.Empty() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
    bitmap.PrepareForDrawing();
    monochrome_ = bitmap.BitCount() == 1;
    image_ = imageOfBitmap(bitmap);
}

void PictureView::paintEvent(QPaintEvent*) {
    // A failure while taking the pixels leaves the pane blank; painting is no
    // command, so there is nothing to report it to.
    const QImage* shown = nullptr;
    try {
        shown = stretch_ ? &scaledImage(size()) : &image();
    } catch (...) {
        image_ = QImage();
        scaled_ = QImage();
    }
    if (!shown || shown->isNull()) return;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    if (stretch_ || ratio == 1.0) {
        painter.drawImage(0, 0, *shown);
        return;
    }
    // At a fractional scale factor each device pixel is drawn by the rule
    // the readout follows, straight onto the device's pixel grid.
    const QTransform toDevice = painter.deviceTransform();
    QPoint first;
    const QImage& pixels = onDevice(toDevice.map(QPointF(0, 0)), ratio, &first);
    if (pixels.isNull()) return;
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(first, pixels);
}

QPointF PictureView::deviceOrigin() const {
    return mapTo(window(), QPointF(0, 0)) * devicePixelRatioF();
}

const QImage& PictureView::onDevice(const QPointF& origin, double ratio, QPoint* first) {
    if (!device_.isNull() && origin == deviceFor_ && ratio == ratioFor_ && size() == sizeFor_) {
        *first = deviceFirst_;
        return device_;
    }
    device_ = QImage();
    deviceFor_ = origin;
    ratioFor_ = ratio;
    sizeFor_ = size();
    // The device pixels whose centres fall on the picture, within the control.
    const auto pixels = [&](double from, int pictureSize, int controlSize) {
        std::vector<int> map;
        const int start = int(std::ceil(from - 0.5));
        const int end = int(std::ceil(from + controlSize * ratio));
        for (int d = start; d < end; ++d) {
            const int p = pixelUnderDevicePixel(d, from, ratio);
            if (p >= pictureSize) break;
            if (p >= 0) map.push_back(p);
        }
        return std::pair{start, map};
    };
    const auto [x0, columns] = pixels(origin.x(), image_.width(), width());
    const auto [y0, rows] = pixels(origin.y(), image_.height(), height());
    deviceFirst_ = *first = QPoint(x0, y0);
    if (columns.empty() || rows.empty()) return device_;
    QImage out(int(columns.size()), int(rows.size()), QImage::Format_RGB32);
    if (out.isNull()) return device_;
    for (int y = 0; y < out.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(rows[size_t(y)]));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] = in[columns[size_t(x)]];
    }
    device_ = out;
    return device_;
}

// At a fractional scale factor the position falls inside a pixel (10.67 at
// 150 %): the readout is of the pixel drawn there, never the rounded position
// (which reads the next pixel, and -1 past the last one).
void PictureView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved(event->modifiers(), pixelAt(event->position(), deviceOrigin(), devicePixelRatioF()));
    QWidget::mouseMoveEvent(event);
}

}  // namespace ui
