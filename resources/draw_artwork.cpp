// Draws the program's pictures: the program icon, the six toolbar pictures and
// the about box's two icons, all 32 x 32 with transparent backgrounds, and the
// program icon again for the desktop's icon theme: at every size menus and docks
// ask for and as SVG (the drawing is made of shapes, so it scales).
// Run once after changing a drawing:  tessarine-draw-artwork resources/
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

const QColor kOutline(40, 40, 40);

void folderWithComputer(QPainter& p) {
    // An open folder, a small computer in front of it.
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygon({{2, 8}, {11, 8}, {13, 11}, {26, 11}, {26, 24}, {2, 24}}));
    p.setBrush(QColor(255, 222, 120));
    p.drawPolygon(QPolygon({{5, 14}, {30, 14}, {26, 24}, {2, 24}}));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(14, 16, 15, 11);                      // monitor
    p.setBrush(QColor(40, 90, 170));
    p.drawRect(16, 18, 11, 7);                       // screen
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(12, 28, 19, 3);                       // keyboard / base
    p.drawLine(21, 27, 21, 28);
}

void floppy(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(50, 60, 140));
    p.drawPolygon(QPolygon({{3, 3}, {26, 3}, {29, 6}, {29, 29}, {3, 29}}));
    p.setBrush(QColor(190, 195, 205));
    p.drawRect(9, 3, 14, 9);                         // metal shutter
    p.setBrush(QColor(50, 60, 140));
    p.drawRect(18, 5, 3, 5);
    p.setBrush(Qt::white);
    p.drawRect(7, 16, 18, 13);                       // label
    p.setPen(QPen(QColor(120, 120, 200), 1));
    for (int y = 19; y <= 26; y += 3) p.drawLine(9, y, 23, y);
}

void clipboardWithSheet(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(160, 110, 60));
    p.drawRoundedRect(5, 4, 22, 27, 2, 2);           // board
    p.setBrush(Qt::white);
    p.drawRect(8, 8, 16, 20);                        // sheet
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (int y = 12; y <= 25; y += 3) p.drawLine(10, y, y % 2 ? 21 : 18, y);  // writing
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(200, 200, 210));
    p.drawRoundedRect(11, 1, 10, 6, 2, 2);           // clip
}

void runningFigure(QPainter& p) {
    const QColor body(20, 130, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(20, 5), 3.5, 3.5);         // head
    QPen limb(body, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(limb);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(18, 10), QPointF(14, 19));                                      // trunk
    p.drawPolyline(QPolygonF({QPointF(17, 12), QPointF(23, 14), QPointF(27, 11)}));    // front arm
    p.drawPolyline(QPolygonF({QPointF(17, 12), QPointF(12, 13), QPointF(8, 17)}));     // back arm
    p.drawPolyline(QPolygonF({QPointF(14, 19), QPointF(20, 23), QPointF(19, 30)}));    // front leg
    p.drawPolyline(QPolygonF({QPointF(14, 19), QPointF(9, 24), QPointF(3, 24)}));      // back leg
    p.setPen(QPen(QColor(20, 130, 40, 120), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int y : {9, 14, 19}) p.drawLine(1, y + 1, 6, y + 1);                          // speed lines
}

void questionMark(QPainter& p) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("?"));
    const QRectF box = path.boundingRect();
    path.translate(16 - box.center().x(), 16 - box.center().y());
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(255, 215, 0));
    p.drawPath(path);
}

void handOnCloseBox(QPainter& p) {
    // A window's corner with its close box, a finger pressing it.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(10, 36, 106));
    p.drawRect(1, 2, 29, 8);                         // title bar
    p.setBrush(QColor(212, 208, 200));
    p.drawRect(1, 10, 29, 10);                       // window body
    p.drawRect(21, 3, 8, 6);                         // close box
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(23, 4, 27, 8);
    p.drawLine(27, 4, 23, 8);
    // The hand: a pointing finger reaching up to the close box.
    p.setPen(QPen(QColor(120, 70, 30), 1));
    p.setBrush(QColor(250, 205, 160));
    QPainterPath hand;
    hand.moveTo(22, 9);
    hand.lineTo(26, 9);
    hand.lineTo(26, 18);
    hand.lineTo(30, 19);
    hand.lineTo(30, 29);
    hand.lineTo(17, 31);
    hand.lineTo(13, 23);
    hand.lineTo(16, 20);
    hand.lineTo(22, 22);
    hand.closeSubpath();
    p.drawPath(hand);
    p.drawLine(22, 22, 22, 27);
    p.drawLine(26, 19, 26, 27);
}

void programIcon(QPainter& p) {
    // A picture turning into text: a dark disc on the left, rows of marks on the right.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 30, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(10, 16), 7, 7);
    p.setBrush(QColor(0, 120, 60));
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col) {
            const int dx = col - 2, dy = row - 3;
            if (dx * dx + dy * dy <= 5) p.drawRect(19 + col * 3, 7 + row * 3, 2, 2);
        }
    p.setPen(QPen(QColor(0, 120, 60), 1.5));
    p.drawLine(17, 16, 19, 16);
}

void aboutPalette(QPainter& p) {
    // A painter's palette: for the credit.
    p.setPen(QPen(QColor(120, 80, 30), 1));
    p.setBrush(QColor(225, 180, 120));
    QPainterPath board;
    board.addEllipse(QRectF(2, 5, 28, 22));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(17, 17, 6, 5));
    p.drawPath(board.subtracted(thumb));
    p.setPen(Qt::NoPen);
    const QColor colors[] = {Qt::red, QColor(255, 210, 0), QColor(0, 160, 60), QColor(30, 80, 220)};
    const QPointF places[] = {{9, 12}, {15, 9}, {22, 11}, {8, 19}};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        p.drawEllipse(places[i], 2.6, 2.6);
    }
}

void aboutHeart(QPainter& p) {
    // A heart: for the dedication to friends.
    QPainterPath heart;
    heart.moveTo(16, 28);
    heart.cubicTo(2, 18, 1, 9, 8, 6);
    heart.cubicTo(12, 4, 15, 7, 16, 10);
    heart.cubicTo(17, 7, 20, 4, 24, 6);
    heart.cubicTo(31, 9, 30, 18, 16, 28);
    p.setPen(QPen(QColor(140, 0, 20), 1.2));
    p.setBrush(QColor(230, 30, 60));
    p.drawPath(heart);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(10, 11), 2.5, 2);
}

// Every drawing is made on a 32 x 32 grid; other sizes scale the painter.
constexpr int kDrawingSize = 32;

bool write(const QString& path, const Drawing& draw, int size = kDrawingSize) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(double(size) / kDrawingSize, double(size) / kDrawingSize);
    draw(painter);
    painter.end();
    return image.save(path, "PNG");
}

bool writeSvg(const QString& path, const Drawing& draw) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize({kDrawingSize, kDrawingSize});
    svg.setViewBox(QRect(0, 0, kDrawingSize, kDrawingSize));
    svg.setTitle(QStringLiteral("Tessarine"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return painter.end();
}

// The hicolor theme's folders, one per size, under `dir`.
bool writeThemeIcons(const QDir& dir, const Drawing& draw) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        if (!dir.mkpath(folder) || !write(dir.filePath(folder + QStringLiteral("/tessarine.png")), draw, size))
            return false;
    }
    const QString scalable = QStringLiteral("icons/hicolor/scalable/apps");
    return dir.mkpath(scalable) && writeSvg(dir.filePath(scalable + QStringLiteral("/tessarine.svg")), draw);
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("toolbar"));
    dir.mkpath(QStringLiteral("about"));
    const std::pair<const char*, Drawing> pictures[] = {
        {"tessarine.png", programIcon},        {"toolbar/0.png", folderWithComputer},
        {"toolbar/1.png", floppy},             {"toolbar/2.png", clipboardWithSheet},
        {"toolbar/3.png", runningFigure},      {"toolbar/4.png", questionMark},
        {"toolbar/5.png", handOnCloseBox},     {"about/image1.png", aboutPalette},
        {"about/image2.png", aboutHeart},
    };
    for (const auto& [name, draw] : pictures) {
        if (!write(dir.filePath(QLatin1String(name)), draw)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    if (!writeThemeIcons(dir, programIcon)) {
        std::fprintf(stderr, "cannot write the theme icons under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
