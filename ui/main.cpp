// Start-up: the application object with its title and icon, the main window
// (then its FormCreate), the about box hidden, the main window shown centred.
#include "about_form.h"
#include "app_title.h"
#include "main_form.h"
#include "resources_init.h"
#include "tooltip_style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::initResources();
    QApplication::setApplicationName(ui::applicationTitle(QString::fromLocal8Bit(argv[0])));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessarine.png")));
    QApplication::setQuitOnLastWindowClosed(true);
    ui::installTooltipTiming(app);

    TForm1 form1;
    TForm2 form2;
    form1.setAboutBox(&form2);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = form1.frameGeometry();
        frame.moveCenter(area.center());
        form1.move(frame.topLeft());
    }
    form1.show();
    form1.memo()->setFocus();
    return app.exec();
}
