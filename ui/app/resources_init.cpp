/*
 * Registers the resource file on the first call only.
 */
#include "resources_init.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerTessarineResources() { Q_INIT_RESOURCE(tessarine); }

namespace ui {
void initResources() {
    static const bool registered = (registerTessarineResources(), true);
    Q_UNUSED(registered);
}
}  // namespace ui
