// The root's call views.
#include "calls/screens/call_overlays_link.h"

#include "base/async.h"
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/call_media_permission_denied.h"
#include "calls/screens/answered_call_floats.h"
#include "calls/screens/call_permission_notice.h"
#include "calls/screens/incoming_call_overlay.h"
#include "calls/screens/kavo_call_screen.h"
#include "calls/screens/minimized_call_window.h"
#include "session/app_state.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_navigator.h"

#include <QEvent>
#include <QWidget>

namespace kavo {

namespace {

// Keeps the call views in step with the current call. A lock or session change runs follow, which
// binds the link to the session's call integration, and then callChanged, which creates or deletes
// the banner and the window by the call's phase and may push the call screen. The views are held
// by QPointer, so a deleted one reads as null and can be made again. The banner and the window
// report back through callbacks to accept and expand.
const QString callScreenRoute = QStringLiteral("kavo-call-screen");

// The integration and the host can both go while the accept is awaited, so each guarded pointer is
// tested again before use. Only a refused permission is reported here.
QCoro::Task<void> acceptCall(QPointer<CallIntegration> calls, QPointer<QWidget> context)
{
    if (!calls) co_return;
    try {
        auto accepting = calls->acceptIncomingCall();
        co_await std::move(accepting);
    } catch (const CallMediaPermissionDenied&) {
        if (calls) KavoFeedback::error(calls->state().devices());
        if (calls && context) fireAndForget(showCallPermissionNotice(context, calls->state()), "the call permission notice");
    } catch (const std::exception&) {
        // The engine ends a call that could not be accepted and shows why.
    }
}

} // namespace

CallOverlaysLink::CallOverlaysLink(AppState& state, QWidget* host, std::function<VeradNavigator*()> navigator, QObject* parent)
    : QObject(parent), state_(state), host_(host), navigator_(std::move(navigator))
{
    state.whenChanged(StateSlice::lock | StateSlice::session, this, [this] {
        follow();
        callChanged();
    });
    if (host) host->installEventFilter(this);
    follow();
    callChanged();
}

bool CallOverlaysLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::Resize) layout();
    // The resize is only observed; the event goes on to the host as usual.
    return QObject::eventFilter(watched, event);
}

CallOverlaysLink::~CallOverlaysLink()
{
    // The views are made with the host as parent, not the link, and their callbacks capture the
    // link, so they must not outlive it. If the host has deleted them already, the pointers are
    // null and the delete does nothing.
    delete overlay_.data();
    delete window_.data();
}

void CallOverlaysLink::follow()
{
    CallIntegration* integration = CallIntegration::of(state_);
    if (integration == calls_) return;
    // The former integration may still exist after a session change; its signals must no longer
    // move these views.
    if (calls_) disconnect(calls_, nullptr, this, nullptr);
    calls_ = integration;
    if (integration) connect(integration, &CallIntegration::callChanged, this, &CallOverlaysLink::callChanged);
}

IncomingCallOverlay* CallOverlaysLink::overlay() const
{
    return overlay_;
}

MinimizedCallWindow* CallOverlaysLink::window() const
{
    return window_;
}

KavoCallScreen* CallOverlaysLink::callScreen() const
{
    // Looked up on each call instead of stored, because the navigator can be replaced and a screen
    // that has gone is then simply not found.
    VeradNavigator* navigator = navigator_ ? navigator_() : nullptr;
    return navigator ? navigator->findChild<KavoCallScreen*>() : nullptr;
}

KavoCallScreen* CallOverlaysLink::openCallScreen(CallIntegration& calls, VeradNavigator& navigator)
{
    if (KavoCallScreen* open = navigator.findChild<KavoCallScreen*>()) return open;
    auto* screen = new KavoCallScreen(calls);
    fireAndForget(navigator.pushPage(screen, callScreenRoute), "the call screen");
    return screen;
}

void CallOverlaysLink::callChanged()
{
    if (!host_) return;
    KavoCallController* controller = calls_ ? calls_->existingCalls() : nullptr;
    const KavoCallPhase phase = controller ? controller->phase() : KavoCallPhase::idle;
    // Ends the floating with the call, so the next one does not start in the window.
    if (phase == KavoCallPhase::idle && calls_) calls_->setCallFloating(false);
    const bool ringing = phase == KavoCallPhase::incomingRinging;
    if (ringing && !overlay_ && calls_) {
        overlay_ = new IncomingCallOverlay(*calls_, [this] { accept(); }, host_);
        overlay_->show();
        overlay_->raise();
    } else if (!ringing && overlay_) {
        delete overlay_.data();
    }
    // Ringing rules the window out even when the floating flag is set, so a ringing call has the
    // banner alone.
    const bool floating = calls_ && calls_->callFloating() && phase != KavoCallPhase::idle && !ringing;
    if (floating && !window_) {
        window_ = new MinimizedCallWindow(*calls_, [this] { expand(); }, host_);
        window_->show();
        window_->raise();
    } else if (!floating && window_) {
        delete window_.data();
    }
    layout();
    // An answered incoming call opens the call screen once, unless it floats.
    const bool answered = controller && !controller->outgoing() &&
                          (phase == KavoCallPhase::connecting || phase == KavoCallPhase::connected);
    const QString callId = controller ? controller->currentCallId().value_or(QString()) : QString();
    // The call is marked only when the app is unlocked and in the foreground. One answered behind
    // the lock stays unmarked, and the callChanged run by the unlocking takes it up.
    if (answered && pushedFor_ != callId && !state_.locked() && state_.lock().foreground) {
        // Marked before the steps below, so a callChanged that runs within them does not push a
        // second screen.
        pushedFor_ = callId;
        const bool open = callScreen() != nullptr;
        VeradNavigator* navigator = navigator_ ? navigator_() : nullptr;
        // answeredCallFloats comes first in the condition because it may set the call floating,
        // which has to happen even when there is no navigator.
        if (!answeredCallFloats(*calls_, open) && !open && navigator) openCallScreen(*calls_, *navigator);
    }
}

void CallOverlaysLink::layout()
{
    if (!host_) return;
    // Above the navigator, which is made again for every account.
    if (window_) {
        window_->setGeometry(host_->rect());
        window_->raise();
    }
    if (overlay_) {
        overlay_->setGeometry(0, 0, host_->width(), 88);
        overlay_->raise();
    }
}

void CallOverlaysLink::accept()
{
    // The guarded pointers are passed by value, so the coroutine does not depend on the link
    // staying alive.
    fireAndForget(acceptCall(calls_, host_), "the accepted call");
}

void CallOverlaysLink::expand()
{
    if (!calls_ || callScreen() || !calls_->callFloating() || !calls_->callActive()) return;
    VeradNavigator* navigator = navigator_ ? navigator_() : nullptr;
    if (!navigator) return;
    openCallScreen(*calls_, *navigator);
    // Cleared only once the screen is opened: without a navigator the method has returned above,
    // and the call keeps its window.
    calls_->setCallFloating(false);
}

} // namespace kavo
