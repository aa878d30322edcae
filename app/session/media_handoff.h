// The media hand-off the guard around outside pickers keeps on AppState: the active hand-off (the native
// side knows the program itself opened the picker), the pending one being begun, and the native side's
// lock generation. The app lock reads them: while a hand-off is active, leaving the front marks it for a
// check instead of locking, and a return to the front runs the check; a lock releases it.
#pragma once

#include <QString>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class NotificationsChannel;

struct MediaHandoff {
    QString id;
    std::optional<QString> token;
    std::uint64_t generation = 0;
    // The program left the front during the picker and waits for a check.
    bool pending = false;
    // The picker callback has returned or failed.
    bool completed = false;
    // Counts the status checks; a check that is no longer the latest drops its reply.
    std::int64_t attempts = 0;
    // When the current series of checks began (monotonic microseconds).
    std::optional<std::int64_t> firstCheckMicros;
    // The check the lifecycle runs on a return to the front (set by the guard).
    std::function<void()> validate;

    // The done signal: completed when the hand-off ends or a lock releases it.
    [[nodiscard]] bool done() const { return done_; }
    void complete();
    [[nodiscard]] auto whenDone()
    {
        struct Awaiter {
            MediaHandoff* handoff;
            bool await_ready() const noexcept { return handoff->done_; }
            void await_suspend(std::coroutine_handle<> handle) { handoff->waiters_.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    bool done_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

struct MediaHandoffSlots {
    std::shared_ptr<MediaHandoff> active;
    std::shared_ptr<MediaHandoff> pending;
    std::optional<std::int64_t> nativeLockGeneration;
    // The channel of the hand-off methods; none: the missing native side.
    std::shared_ptr<NotificationsChannel> channel;
    // The app lock's own lock (the app lock sets it while it lives).
    std::function<void()> lockApp;
};

// The state's slots, made on first use and owned by the state.
[[nodiscard]] MediaHandoffSlots& mediaHandoffSlots(AppState& state);
// Fills the active slot (none empties it); the lock's "hand-off running" flag follows it.
void setActiveMediaHandoff(AppState& state, std::shared_ptr<MediaHandoff> handoff);
// Locks the app through the app lock; without one, drops the unlocked state and notifies.
void lockAppForMediaHandoff(AppState& state);
// A lock or the clearing of the unlocked caches: empties the active slot and completes its done signal.
void releaseActiveMediaHandoff(AppState& state);

} // namespace kavo
