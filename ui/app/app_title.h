#pragma once

#include <QString>

namespace ui {

// The application title: the program file's name without its folder, cut
// before its first full stop, the first character as it stands and every
// later one in lower case ("PICTEXT.EXE" -> "Pictext", "tessarine" ->
// "tessarine", "TeSSarine" -> "Tessarine").
QString applicationTitle(const QString& programFile);

}  // namespace ui
