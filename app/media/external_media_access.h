// The guard around every pick from outside the program (the file dialog of pictures, later the camera and
// files): it refuses while the app is locked or in the background and while another pick runs, marks the
// hand-off so that the lock does not come down while the dialog is shown, and refuses a result when the
// session or the lock changed around a pick behind an app password.
#pragma once

#include "session/app_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo::media {

class ExternalMediaAccess final {
public:
    // StateError "App must be unlocked before selecting media" or "Media picker already active".
    explicit ExternalMediaAccess(AppState& state);
    ~ExternalMediaAccess();
    ExternalMediaAccess(const ExternalMediaAccess&) = delete;
    ExternalMediaAccess& operator=(const ExternalMediaAccess&) = delete;

    // StateError "App access changed before selecting media" when the session, the lock or the state
    // itself went while the pick was shown.
    void checkUnchanged() const;

    // Whether a pick runs anywhere in the program.
    [[nodiscard]] static bool active();

private:
    QPointer<AppState> state_;
    std::optional<QString> token_;
    std::uint64_t sessionGeneration_ = 0;
    std::uint64_t lockGeneration_ = 0;
    bool guarded_ = false;
};

// Runs the pick under the guard and answers its result.
template <typename T>
QCoro::Task<T> withExternalMediaAccess(AppState& state, std::function<QCoro::Task<T>()> action)
{
    const ExternalMediaAccess access(state);
    auto task = action();
    T result = co_await std::move(task);
    access.checkUnchanged();
    co_return result;
}

} // namespace kavo::media
