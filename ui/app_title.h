#pragma once

#include <QString>

namespace ui {

// The application title: the program file's name without its folder, cut
// before its first full stop, the first character in upper case and every
// other one in lower case ("PICTEXT.EXE" -> "Pictext", "tessarine" -> "Tessarine").
QString applicationTitle(const QString& programFile);

}  // namespace ui
