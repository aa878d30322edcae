// The root's call alerts.
#include "calls/call_alerts_link.h"

#include "base/async.h"
#include "calls/call_controller.h"
#include "calls/call_foreground_service.h"
#include "calls/call_integration.h"
#include "calls/incoming_call_alert.h"
#include "calls/outgoing_call_tone.h"
#include "session/app_state.h"

#include <QApplication>

namespace kavo {

// Turns the state of the current call into sound: the ring for an incoming call and the ring-back
// tone for an outgoing one. State changes go through follow, which picks the integration to listen
// to, and on to callChanged, which works out both sounds afresh. Lifecycle changes and the
// integration's own signal enter at callChanged directly. It reads followed_, so follow has to run
// first whenever the integration may have changed.
CallAlertsLink::CallAlertsLink(AppState& state, Clock& clock, engine::BinaryMessenger* messenger, QObject* parent)
    : QObject(parent), state_(state),
      // A desktop has no vibration: the platform's alert sound is the whole fallback.
      alert_(std::make_unique<IncomingCallAlert>(clock, callMethodChannel(messenger, QString::fromLatin1(callAlertChannelName)),
                                                 [] { QApplication::beep(); })),
      tone_(std::make_unique<OutgoingCallTone>(callMethodChannel(messenger, QString::fromLatin1(callAlertChannelName)))),
      service_(std::make_unique<CallForegroundService>(
          callMethodChannel(messenger, QString::fromLatin1(callServiceChannelName))))
{
    // Made after the features, so the integration is there already; the lock and the session change
    // whether the ring may sound.
    state.whenChanged(StateSlice::lock | StateSlice::session | StateSlice::onboarding, this, [this] {
        follow();
        callChanged();
    });
    state.addLifecycleListener([self = QPointer<CallAlertsLink>(this)](AppLifecycleState) {
        if (self) self->callChanged();
    });
    follow();
}

// A destructor cannot await, so the ending calls are started here and their tasks are left to
// fireAndForget.
CallAlertsLink::~CallAlertsLink()
{
    fireAndForget(alert_->stop(), "the ring's end");
    fireAndForget(tone_->stop(), "the ring-back tone's end");
    fireAndForget(service_->sync(), "the ongoing-call service's end");
}

void CallAlertsLink::follow()
{
    CallIntegration* integration = CallIntegration::of(state_);
    // An unchanged integration returns early; connecting to it again would run callChanged twice
    // for one signal.
    if (integration == followed_) return;
    if (followed_) disconnect(followed_, nullptr, this, nullptr);
    followed_ = integration;
    if (integration) connect(integration, &CallIntegration::callChanged, this, &CallAlertsLink::callChanged);
}

void CallAlertsLink::callChanged()
{
    KavoCallController* calls = followed_ ? followed_->existingCalls() : nullptr;
    const bool foreground = state_.lock().foreground;
    const KavoCallPhase phase = calls ? calls->phase() : KavoCallPhase::idle;
    // followed_ is set whenever the phase is incomingRinging: without it calls is null and the
    // phase falls back to idle.
    const bool ringing = phase == KavoCallPhase::incomingRinging && foreground && followed_->shouldAlertIncomingCall();
    alert_->sync(ringing, calls && calls->video());
    fireAndForget(tone_->sync(foreground && calls && calls->outgoing() && phase == KavoCallPhase::outgoingRinging),
                  "the ring-back tone");
}

} // namespace kavo
