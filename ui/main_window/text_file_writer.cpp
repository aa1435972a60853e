#include "text_file_writer.h"

#include "conversion/files/whole_file_writer.h"
#include "ui/app/code_page.h"

#include <QFile>

namespace ui {

// The file goes under the name exactly as chosen (Qt's file-name encoding,
// which the dialog's names come in), whatever the narrow code page can hold.
void writeWholeFile(const QString& path, std::string_view bytes) {
    tessarine::WriteWholeFile(QFile::encodeName(path).toStdString(), bytes, codepage::toNarrow(path));
}

}  // namespace ui
