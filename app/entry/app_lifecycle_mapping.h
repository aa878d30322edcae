// How the window system's states map to the application's lifecycle states.
#pragma once

#include "session/app_lifecycle.h"

#include <QtCore/qnamespace.h>

namespace kavo {

// What the window system tells about the program and its main window.
struct WindowSystemState {
    Qt::ApplicationState application = Qt::ApplicationActive;
    bool windowShown = true;     // false: hidden to the notification area, or not shown yet
    bool windowMinimized = false;
    bool closing = false;        // the application is quitting or the window is being destroyed
};

// The mapping, first match wins:
//   closing                               -> detached
//   window hidden (tray) or minimised     -> hidden
//   Qt::ApplicationSuspended              -> paused
//   Qt::ApplicationHidden                 -> hidden
//   Qt::ApplicationInactive (lost focus)  -> resumed: a window on screen is in front
//   Qt::ApplicationActive                 -> resumed
[[nodiscard]] AppLifecycleState lifecycleFor(const WindowSystemState& system);

} // namespace kavo
