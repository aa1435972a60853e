#pragma once

namespace ui {
// Registers the program's pictures (the resource file lives in a static library).
void initResources();
}
