// The slots live in the state's tables, so that they go with it.
#include "session/media_handoff.h"

#include "session/app_state.h"

#include <utility>

namespace kavo {

// Ends a hand-off once and empties the state's slot for it. Setting the active slot also moves the
// lock's running flag, and releasing clears both before the done signal completes, so a resumed
// waiter already finds no active hand-off.
void MediaHandoff::complete()
{
    if (done_) return;
    done_ = true;
    // The list moves to a local first, so a resumed waiter that drops the last owner of the
    // hand-off does not destroy the list being walked.
    auto waiting = std::move(waiters_);
    for (std::coroutine_handle<> handle : waiting) handle.resume();
}

MediaHandoffSlots& mediaHandoffSlots(AppState& state)
{
    std::shared_ptr<MediaHandoffSlots>& held = state.tables().mediaHandoffs;
    if (!held) held = std::make_shared<MediaHandoffSlots>();
    return *held;
}

void setActiveMediaHandoff(AppState& state, std::shared_ptr<MediaHandoff> handoff)
{
    state.lock().mediaHandoffRunning = handoff != nullptr;
    mediaHandoffSlots(state).active = std::move(handoff);
}

void lockAppForMediaHandoff(AppState& state)
{
    if (const std::function<void()> lockApp = mediaHandoffSlots(state).lockApp) {
        lockApp();
        return;
    }
    state.lock().unlocked = false;
    state.clearUnlockedCaches();
    state.notifyFeatureChange(StateSlice::lock);
}

void releaseActiveMediaHandoff(AppState& state)
{
    std::shared_ptr<MediaHandoff> active = std::exchange(mediaHandoffSlots(state).active, nullptr);
    state.lock().mediaHandoffRunning = false;
    if (active) active->complete();
}

} // namespace kavo
