// Takes the README's screenshot: the program as it starts, a picture opened
// through the Open command and Generate run once at the designed settings, the
// main window grabbed into a small PNG. scripts/screenshot runs it under Xvfb.
//   tessarine-screenshot PICTURE OUTPUT.png
#include "ui/app/start_up.h"
#include "ui/main_window/file_dialogs.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

// Answers the Open command's dialog with the given file, as a user choosing it would.
class ChosenPicture final : public ui::OpenPictureDialog {
public:
    explicit ChosenPicture(QString fileName) : fileName_(std::move(fileName)) {}
    std::optional<QString> execute(QWidget*) override { return fileName_; }

private:
    QString fileName_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE OUTPUT.png\n", argv[0]);
        return 2;
    }
    const ui::Windows windows = ui::startUp(app);
    TForm1& form = *windows.form1;
    form.setOpenPictureDialog(new ChosenPicture(QString::fromLocal8Bit(argv[1])));
    form.ToolButtonOpenBMPClick(nullptr);
    form.ToolButtonGOClick(nullptr);
    if (form.lastPictureFileName().isEmpty()) {
        std::fprintf(stderr, "the picture %s did not open\n", argv[1]);
        return 1;
    }
    // The text pane from its first line, where the art begins (Generate leaves
    // it scrolled to the end).
    form.memo()->moveCursor(QTextCursor::Start);
    // Let the picture pane and the text pane paint before the grab.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();

    // A user-interface picture has few colours: an 8-bit palette keeps the file small.
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!shot.save(QString::fromLocal8Bit(argv[2]), "PNG", 0)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
