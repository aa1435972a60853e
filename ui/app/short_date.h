#pragma once
// The date in the status line at start-up, in the user's regional short-date
// format.

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

namespace ui {

// The locale that says how dates are written, resolved as the C library and
// Qt resolve it: LC_ALL, else LC_TIME, else LANG (an empty one counts as unset).
QByteArray dateLocaleName();

// `date` in the short-date format of `regional`. Where the date locale has no
// regional setting (C or POSIX, with any codeset, or a name Qt does not know,
// which it reads as C too), the fallback format m/d/yy: Qt's own table for C
// would give "17 Dec 2026".
QString shortDateText(const QDate& date, const QByteArray& dateLocale, const QLocale& regional);

}  // namespace ui
