#include "text_file_writer.h"

#include "conversion/files/whole_file_writer.h"

#include <QFile>

namespace ui {

// The file goes under the name exactly as chosen (Qt's file-name encoding,
// which the dialog's names come in), whatever the narrow code page can hold;
// the error report shows that name as the dialog showed it.
void writeWholeFile(const QString& path, std::string_view bytes) {
    tessarine::WriteWholeFile(QFile::encodeName(path).toStdString(), bytes);
}

}  // namespace ui
