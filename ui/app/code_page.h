#pragma once
// The narrow code page: the byte encoding of the output text, the settings and
// file names as the engine sees them. On Linux it is the locale's codeset
// (nl_langinfo(CODESET)), converted through iconv.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace ui::codepage {

// The codeset in use: the override when one is set, else the locale's.
QByteArray codeset();
// Replaces the locale's codeset (tests use "GB18030" or "UTF-8" without an
// installed locale); an empty name goes back to the locale's.
void setCodesetOverride(const QByteArray& name);

// Whether a character may take more than one byte (UTF-8, GB18030, Big5 ...).
bool isMultiByte();

// A character the code page cannot hold becomes "?".
std::string toNarrow(const QString& text);
// Bytes that are not valid in the code page become U+FFFD.
QString fromNarrow(std::string_view bytes);

}  // namespace ui::codepage
