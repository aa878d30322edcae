// What a screen reaches the program through: the state it shows and changes, the public faces of the
// features (the state's feature services), the clock and the navigator its routes live on. Each screen
// folder registers its routes with one and hands it on to the screens it builds; a screen includes no
// feature's insides.
#pragma once

#include "session/app_state.h"

#include <functional>

namespace kavo {

class Clock;
class VeradNavigator;

struct ScreenContext {
    AppState& state;
    Clock& clock;
    VeradNavigator& navigator;
    // The root's retry of a failed session restore (the offline screen's); none: nothing to retry.
    std::function<void()> retrySessionRestore;

    [[nodiscard]] FeatureServices& features() const { return state.features(); }
};

} // namespace kavo
