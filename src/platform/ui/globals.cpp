/*
 * Resetting assigns defaults into the one instance, so held references stay valid.
 */
#include "platform/ui/globals.h"

namespace wy::ui {

Globals& globals()
{
    static Globals instance;
    return instance;
}

void resetGlobals()
{
    globals() = Globals{};
}

} // namespace wy::ui
