#pragma once
// The program's start-up, apart from the event loop: the application's title
// (from the program file's own name, whatever name started it), version and
// icon, Qt's own texts in the user's language, the main window (with its
// FormCreate), the about box hidden, the main window shown centred with the
// focus in Memo1.

#include "ui/about_box/about_form.h"
#include "ui/main_window/main_form.h"

#include <QTranslator>

#include <memory>

class QApplication;

namespace ui {

struct Windows {
    std::unique_ptr<QTranslator> qtTexts;  // Qt's own texts in the user's language, if any
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};

Windows startUp(QApplication& app);

}  // namespace ui
