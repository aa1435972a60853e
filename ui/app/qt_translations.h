#pragma once
// Qt's own texts in the user's language: the file dialogs, the error box's
// button, the edits' context menus. The program's own texts are Chinese in
// every locale; Qt's come from the translations Debian installs with Qt.

#include <QLocale>
#include <QTranslator>

#include <memory>

namespace ui {

// Loads and installs Qt's translation for `locale` from Qt's translations
// folder; null when there is none (English needs none). The translation stays
// installed while the returned object lives.
std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale);

}  // namespace ui
