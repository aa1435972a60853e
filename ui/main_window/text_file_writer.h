#pragma once
// Writing a whole file in one go, so that it is either completely replaced or
// left exactly as it was.

#include <QString>

#include <string_view>

namespace ui {

// Makes `bytes` the whole content of the file at `path`. The bytes go to a
// temporary file beside the target, which then takes the target's place, so a
// failure never leaves a half-written file and an existing file keeps its
// permissions. (Only a writable file in a folder that takes no new file is
// written in place, without that guarantee.) Throws tessarine::Error with
//   "Cannot create file <path>" when the file cannot be created or replaced
//   (missing folder, read-only file, no right to write, a folder of that name),
//   nothing changed;
//   "Stream write error" when writing the bytes fails, the old file kept and
//   the temporary file removed.
// The path in the message is in the narrow code page.
void writeWholeFile(const QString& path, std::string_view bytes);

}  // namespace ui
