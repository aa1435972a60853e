// Saving and copying the output text. These are filled in next, with the save dialog.
#include "main_form.h"

void TForm1::ToolButtonSaveTXTClick(QObject*) {}

void TForm1::ToolButtonToCLipClick(QObject*) {}
