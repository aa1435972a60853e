// The program: start-up, then events until the main window closes.
#include "start_up.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ui::Windows windows = ui::startUp(app, QString::fromLocal8Bit(argv[0]));
    return app.exec();
}
