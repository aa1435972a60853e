/*
 * Builds the title from the program path: the file name, cut at the first dot, with its tail
 * lower-cased.
 */
#include "app_title.h"

namespace ui {

QString applicationTitle(const QString& programFile) {
    QString name = programFile.mid(programFile.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

}  // namespace ui
