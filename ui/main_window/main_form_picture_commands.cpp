// The picture commands: Open, the stretch toggle, the colour depth and the
// colour readout.
#include "main_form.h"

#include "conversion/picture/bitmap.h"
#include "file_dialogs.h"
#include "ui/app/busy_cursor.h"
#include "ui/controls/picture_view.h"

#include <QAction>
#include <QFile>
#include <QToolButton>

#include <iterator>

namespace {

// The colour-depth items tell themselves apart by their captions as shown,
// with the access keys the menu gave them. 15 bits sets the 16-bit format too.
struct DepthItem {
    const char* caption;
    tessarine::TPixelFormat format;
};
constexpr DepthItem kDepthItems[] = {
    {"&Device", tessarine::pfDevice}, {"&1-bit", tessarine::pf1bit},   {"&4-bit", tessarine::pf4bit},
    {"&8-bit", tessarine::pf8bit},    {"1&5-bit", tessarine::pf16bit}, {"1&6-bit", tessarine::pf16bit},
    {"&24-bit", tessarine::pf24bit},  {"&32-bit", tessarine::pf32bit},
};

}  // namespace

void TForm1::ToolButtonOpenBMPClick(QObject*) {
    const std::optional<QString> fileName = OpenPictureDialog1->execute(this);
    if (!fileName) return;
    lastPictureFileName_ = *fileName;
    const ui::BusyCursor busy;
    // The file the dialog listed, by the name the file system has for it.
    // A failed load throws here and leaves the picture, the checks and the buttons alone.
    picture_.LoadFromFile(QFile::encodeName(*fileName).toStdString());
    // An icon or a metafile becomes an empty bitmap here, which reads pfDevice.
    if (picture_.Bitmap().PixelFormat() == tessarine::pfDevice) {
        Device1->setChecked(true);
        depthChecked_ = Device1;
    }
    pictureOpened_ = true;
    updateCommands();
}

// Qt turns N2's check over before this handler runs; the flag follows it.
void TForm1::N2Click(QObject*) { Image1->setStretch(N2->isChecked()); }

// The radio group has already moved the check to the chosen item when this
// runs; a conversion that fails puts it back where the commands left it.
void TForm1::N1bit1Click(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    const QString caption = item->text();
    const ui::BusyCursor busy;
    try {
        for (const DepthItem& depth : kDepthItems)
            if (caption == QLatin1String(depth.caption)) picture_.Bitmap().SetPixelFormat(depth.format);
    } catch (...) {
        QAction* previous = depthChecked_ ? depthChecked_.data() : Device1;
        previous->setChecked(true);
        throw;
    }
    item->setChecked(true);
    depthChecked_ = item;
}

// Widget coordinates are the bitmap's, stretched or not; -1 outside it.
void TForm1::Image1MouseMove(QObject*, Qt::KeyboardModifiers, int x, int y) {
    const tessarine::TColor color = picture_.Bitmap().Canvas().Pixels(x, y);
    const QString text = QStringLiteral("[X,Y]:") + QString::number(color);
    if (text != statusText()) setStatusText(text);
}
