// The program: start-up, then events until the main window closes.
#include "start_up.h"

#include <QApplication>

// Design note: Qt's high-DPI scaling stays on (Qt 6 always scales). On a
// 150 % screen the window is drawn 1.5 times larger, as the platform draws a
// program of its age, so that its 8-pixel-high texts stay readable; the layout
// itself stays in the designed pixels.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const ui::Windows windows = ui::startUp(app);
    return app.exec();
}
