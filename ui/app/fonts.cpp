/*
 * Builds the two design fonts by family name, sized in pixels rather than points.
 */
#include "fonts.h"

#include <QString>

namespace ui {

QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont labelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

}  // namespace ui
