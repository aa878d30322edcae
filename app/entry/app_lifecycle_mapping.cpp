// The window system's states as lifecycle states.
#include "entry/app_lifecycle_mapping.h"

namespace kavo {

AppLifecycleState lifecycleFor(const WindowSystemState& system)
{
    if (system.closing) return AppLifecycleState::detached;
    // A window out of sight counts as hidden whatever the application state says: that is what locks.
    if (!system.windowShown || system.windowMinimized) return AppLifecycleState::hidden;
    switch (system.application) {
    case Qt::ApplicationSuspended: return AppLifecycleState::paused;
    case Qt::ApplicationHidden: return AppLifecycleState::hidden;
    // A window on screen is in front for everything it does (sockets, pages, calls) whether or not it
    // has the keyboard focus: a person reads it beside another window.
    case Qt::ApplicationInactive:
    case Qt::ApplicationActive: return AppLifecycleState::resumed;
    }
    return AppLifecycleState::resumed;
}

} // namespace kavo
