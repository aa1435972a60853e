#pragma once
// The about box's settings, fixed when the program is built.

namespace ui {

// The author's address for the mail link ("mailto:" goes in front).
inline constexpr char kAuthorMailAddress[] = "brightfen@tessarine.invalid";

}  // namespace ui
