// The root's call alerts: the ring of an incoming call, the ring-back tone and the ongoing-call service,
// synced on every change of the call engine.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace kavo {

namespace engine {
class BinaryMessenger;
}

class AppState;
class CallForegroundService;
class CallIntegration;
class Clock;
class IncomingCallAlert;
class OutgoingCallTone;

class CallAlertsLink final : public QObject {
    Q_OBJECT
public:
    // The channels go over the messenger (none: no native side); the state must outlive the link.
    CallAlertsLink(AppState& state, Clock& clock, engine::BinaryMessenger* messenger, QObject* parent = nullptr);
    ~CallAlertsLink() override;

    [[nodiscard]] IncomingCallAlert& alert() const { return *alert_; }
    [[nodiscard]] OutgoingCallTone& tone() const { return *tone_; }

private:
    void follow();
    void callChanged();

    AppState& state_;
    std::unique_ptr<IncomingCallAlert> alert_;
    std::unique_ptr<OutgoingCallTone> tone_;
    std::unique_ptr<CallForegroundService> service_;
    QPointer<CallIntegration> followed_;
};

} // namespace kavo
