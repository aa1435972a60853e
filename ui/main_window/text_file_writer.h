#pragma once
// Save's way to the engine's whole-file writer: the window's names are Qt
// strings, the file system's are bytes.

#include <QString>

#include <string_view>

namespace ui {

// Makes `bytes` the whole content of the file at `path`, as
// tessarine::WholeFileWriter writes it (a temporary file renamed over the
// target; links followed, devices and FIFOs written into, an existing file in
// a folder that takes no new file written in place). Throws tessarine::Error
// with "Cannot create file <path>" (nothing changed) or "Stream write error"
// (the old file kept, no temporary file left); the first names the file (see
// tessarine::Error::NamingFile).
void writeWholeFile(const QString& path, std::string_view bytes);

}  // namespace ui
