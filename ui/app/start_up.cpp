#include "start_up.h"

#include "app_title.h"
#include "qt_translations.h"
#include "resources/version.h"
#include "resources_init.h"
#include "ui/controls/tooltip_style.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>

namespace ui {

Windows startUp(QApplication& app) {
    initResources();
    // The file itself (/proc/self/exe on Linux), not argv[0]: a link or an
    // alias the program was started through does not rename it.
    QApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessarine.png")));
    // Form1 is the main window: closing it (which hides the about box) leaves
    // no window open, and the program ends.
    QApplication::setQuitOnLastWindowClosed(true);
    installTooltipTiming(app);

    Windows windows;
    windows.qtTexts = installQtTranslations(QLocale());
    windows.form1 = std::make_unique<TForm1>();
    windows.form2 = std::make_unique<TForm2>();
    windows.form1->setAboutBox(windows.form2.get());

    TForm1& form1 = *windows.form1;
    form1.show();
    // Centred with its frame, whose size is known once the window is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form1.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form1.move(frame.topLeft());
    }
    form1.activateWindow();
    form1.memo()->setFocus();
    return windows;
}

}  // namespace ui
