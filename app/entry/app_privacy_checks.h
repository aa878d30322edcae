// The privacy checks of the gate: after every build in sight, the platform is asked whether the window's
// content may have been exposed since the last check ("privacyGeneration"); a new generation locks an
// unlocked app behind a password, and otherwise the platform hears that its privacy screen may come down
// ("privacyScreenReady"). Requests within 3 s of a check's start fold into one pending request.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kavo {

class AppState;
class Clock;
class NotificationsChannel;

class AppPrivacyChecks final {
public:
    static constexpr std::chrono::seconds kFoldWindow{3};

    // lockApp locks the app now (the app lock's own lock). The state must outlive the checks.
    AppPrivacyChecks(AppState& state, Clock& clock, std::shared_ptr<NotificationsChannel> channel,
                     std::function<void()> lockApp);
    ~AppPrivacyChecks();
    AppPrivacyChecks(const AppPrivacyChecks&) = delete;
    AppPrivacyChecks& operator=(const AppPrivacyChecks&) = delete;

    // A build in sight: the lock generation read during it and whether it showed the app locked.
    void requestCheck(std::uint64_t lockGeneration, bool locked);

    // The last generation the platform reported; 0 until it reports one.
    [[nodiscard]] std::int64_t privacyGeneration() const;
    // A run of checks is going on.
    [[nodiscard]] bool running() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace kavo
