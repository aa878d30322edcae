// The guard around every pick from outside the program (pictures, videos, documents, the camera): it
// refuses while the app is locked or in the background, allows one guarded pick at a time, and behind an
// app password brackets the pick in a native media hand-off ("beginMediaHandoff", "mediaHandoffStatus",
// "endMediaHandoff" on the notifications channel), so that the native side can tell whether the lock
// session survived the picker. Without a native side (the desktop) the pick runs without a hand-off when
// nothing changed while it began. A result that comes back into another session is refused.
#pragma once

#include "session/app_state.h"
#include "session/media_handoff.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kavo::media {

class ExternalMediaAccess final {
public:
    static constexpr std::chrono::seconds beginWait{3};
    static constexpr std::chrono::seconds statusSeries{3};
    static constexpr std::chrono::milliseconds statusPoll{32};
    static constexpr std::chrono::seconds endWait{1};

    // StateError "App must be unlocked before selecting media" while in the background or locked.
    explicit ExternalMediaAccess(AppState& state);
    ExternalMediaAccess(const ExternalMediaAccess&) = delete;
    ExternalMediaAccess& operator=(const ExternalMediaAccess&) = delete;

    // Behind an app password: StateError "Media picker already active", "Native media validation
    // unavailable" (the native begin did not answer in time) or "App access changed before selecting media";
    // otherwise the hand-off (when the native side took it) is the active one.
    QCoro::Task<void> begin();
    // After the pick returned or failed: marks the hand-off completed, checks it when it is active and waits
    // until it ends or a lock releases it. StateError "App access changed before selecting media" when the
    // session is no longer the one the pick began in.
    QCoro::Task<void> finish();

    // Whether a guarded pick is active or being begun for the state.
    [[nodiscard]] static bool active(AppState& state);

private:
    QPointer<AppState> state_;
    std::optional<QString> token_;
    std::uint64_t sessionGeneration_ = 0;
    std::shared_ptr<MediaHandoff> handoff_;
};

// Checks the hand-off with the native side (one series of status checks); it may unlock or lock the app.
QCoro::Task<void> validateMediaHandoff(QPointer<AppState> state, std::shared_ptr<MediaHandoff> handoff);

// Runs the pick under the guard and answers its result (or passes its failure on once checked).
template <typename T>
QCoro::Task<T> withExternalMediaAccess(AppState& state, std::function<QCoro::Task<T>()> pick)
{
    ExternalMediaAccess access(state);
    co_await access.begin();
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        auto picking = pick();
        result.emplace(co_await std::move(picking));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await access.finish();
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*result);
}

} // namespace kavo::media
