// The slots live in a child object of the state, so that they go with it.
#include "session/media_handoff.h"

#include "session/app_state.h"

#include <QObject>

#include <utility>

namespace kavo {
namespace {

class MediaHandoffHolder final : public QObject {
public:
    explicit MediaHandoffHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("media-handoff-slots")); }
    MediaHandoffSlots handoffs;
};

} // namespace

void MediaHandoff::complete()
{
    if (done_) return;
    done_ = true;
    auto waiting = std::move(waiters_);
    for (std::coroutine_handle<> handle : waiting) handle.resume();
}

MediaHandoffSlots& mediaHandoffSlots(AppState& state)
{
    auto* holder = dynamic_cast<MediaHandoffHolder*>(
        state.findChild<QObject*>(QStringLiteral("media-handoff-slots"), Qt::FindDirectChildrenOnly));
    if (!holder) holder = new MediaHandoffHolder(&state);
    return holder->handoffs;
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
