// The picture commands: Open, the stretch toggle, the colour depth and the
// colour readout. These are filled in next, with the open-picture dialog.
#include "main_form.h"

void TForm1::ToolButtonOpenBMPClick(QObject*) {}

void TForm1::N2Click(QObject*) {}

void TForm1::N1bit1Click(QObject*) {}

void TForm1::Image1MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}
