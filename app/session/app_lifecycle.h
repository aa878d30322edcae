// The lifecycle states of the application as AppState and its services see them.
#pragma once

namespace kavo {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Hidden, paused and detached: the program is not in front and locks, releases and pauses.
[[nodiscard]] constexpr bool isBackgroundLifecycle(AppLifecycleState state)
{
    return state == AppLifecycleState::hidden || state == AppLifecycleState::paused
           || state == AppLifecycleState::detached;
}

} // namespace kavo
