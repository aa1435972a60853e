/*
 * Picks the date locale from the environment and formats a date, falling back to M/d/yy when that
 * locale reads as C.
 */
#include "short_date.h"

namespace ui {

QByteArray dateLocaleName() {
    // The first non-empty one wins: an empty LC_ALL with LC_TIME=zh_CN.UTF-8 gives zh_CN.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty()) return name;
    }
    return {};
}

QString shortDateText(const QDate& date, const QByteArray& dateLocale, const QLocale& regional) {
    if (QLocale(QString::fromLatin1(dateLocale)).language() == QLocale::C)
        return QLocale::c().toString(date, u"M/d/yy");
    return regional.toString(date, QLocale::ShortFormat);
}

}  // namespace ui
