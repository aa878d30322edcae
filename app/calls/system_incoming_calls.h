// The bridge to an operating-system presentation of incoming calls. This system has none: the bridge is
// never enabled, has no token and holds no pending call; clearing it only forgets.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class SystemIncomingCalls final {
public:
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] const std::optional<QString>& pendingCallId() const { return pendingCallId_; }
    // The bridge's push token: none here.
    QCoro::Task<std::optional<QString>> token();
    // On a session clear and when push registration is withdrawn: the pending call and the answers go.
    QCoro::Task<void> clear();
    void dispose();
    [[nodiscard]] bool disposed() const { return disposed_; }

private:
    bool enabled_ = false;
    std::optional<QString> pendingCallId_;
    bool answeredBySystem_ = false;
    bool answerRequested_ = false;
    bool disposed_ = false;
    std::uint64_t requestGeneration_ = 0;
};

} // namespace kavo
