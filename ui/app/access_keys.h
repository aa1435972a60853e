#pragma once
// The menu's automatic access keys: every item of one menu level gets a key of
// its own among the digits and the letters A to Z.

#include <QString>
#include <QStringList>

namespace ui {

// `designed` are the captions of one level, top to bottom ("-" is a separator
// and takes no key). Returns the captions as shown:
//  - an item whose caption marks a key ("&F") keeps it;
//  - every other item, in order, marks the first character of its caption that
//    is a digit or a letter A..Z not yet taken (letters compared in upper case);
//  - an item without such a character gets a free key appended as "(&K)" when
//    `appendWhenNoFreeCharacter` is set (a code page with multi-byte characters),
//    and stays as designed otherwise. Those appended keys are the last free keys
//    in key order, handed out top to bottom (four Chinese items: W, X, Y, Z).
QStringList captionsWithAccessKeys(const QStringList& designed, bool appendWhenNoFreeCharacter);

}  // namespace ui
