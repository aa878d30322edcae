// The conversation's call buttons.
#include "calls/screens/chat_call_link.h"

#include "base/async.h"
#include "calls/call_integration.h"
#include "calls/call_media_permission_denied.h"
#include "calls/screens/call_permission_notice.h"
#include "calls/screens/call_overlays_link.h"
#include "linked/linked_device_strings.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"

#include <QPointer>
#include <QWidget>

namespace kavo {

namespace {

// Carries a press of a conversation's call button to its end. The function from chatStartCall
// decides at once between the linked-device notice, the return to a floating call and a new call,
// and leaves the slow part to detached coroutines. placeCall awaits the start, then opens the call
// screen or picks the reaction from the exception's type. Nobody waits for these coroutines, so
// they hold the widget through a QPointer and check it before use.
QCoro::Task<void> showFailure(QPointer<QWidget> context, QPointer<AppState> state, QString text)
{
    if (!context || !state) co_return;
    auto showing = showVeradSnackBar(context, std::move(text), QString(), state->clock());
    (void)co_await std::move(showing);
}

QCoro::Task<void> review(CallKeyReview review, QPointer<QWidget> context, SafetyKeyChangedException change)
{
    if (!review || !context) co_return;
    auto reviewing = review(context, std::move(change));
    (void)co_await std::move(reviewing);
}

QCoro::Task<void> placeCall(QPointer<QWidget> context, QPointer<AppState> state, Contact contact, bool video,
                            CallKeyReview keyReview)
{
    if (!context || !state) co_return;
    CallIntegration* calls = CallIntegration::of(*state);
    if (!calls) co_return;
    const QPointer<CallIntegration> live(calls);
    // Kept past the handler, so that one check of the pointers serves both outcomes before the
    // exception is sorted.
    std::exception_ptr failure;
    try {
        auto starting = calls->startCall(std::move(contact), video);
        co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page, the state or the integration may go while the call starts. Then there is nowhere
    // to show a screen or a notice, and a failure is dropped.
    if (!context || !state || !live) co_return;
    if (!failure) {
        if (VeradNavigator* navigator = VeradNavigator::of(context); navigator && live->callActive())
            CallOverlaysLink::openCallScreen(*live, *navigator);
        co_return;
    }
    try {
        // Thrown again so that the catch clauses can sort it by type. The two specific clauses
        // must stay ahead of std::exception, which would also take whatever derives from it.
        std::rethrow_exception(failure);
    } catch (const CallMediaPermissionDenied&) {
        KavoFeedback::error(state->devices());
        fireAndForget(showCallPermissionNotice(context, *state), "the call permission notice");
    } catch (const SafetyKeyChangedException& change) {
        // The user places the call again once the new key is trusted.
        fireAndForget(review(keyReview, context, change), "the changed key's review");
    } catch (const std::exception& other) {
        fireAndForget(showFailure(context, state, state->t().error(other)), "the call's failure");
    }
}

} // namespace

std::function<void(QWidget*, const Contact&, bool)> chatStartCall(AppState& state, CallKeyReview keyReview)
{
    const QPointer<AppState> live(&state);
    return [live, keyReview](QWidget* context, const Contact& contact, bool video) {
        if (!live || !context) return;
        // Tested before the integration is even looked up, so a linked device neither places nor
        // expands a call here.
        if (LinkedDeviceClaims::of(live->session().token)) {
            fireAndForget(showFailure(context, live, linkedDeviceText(*live, QStringLiteral("desktopOnPhoneOnly"))),
                          "the phone-only notice");
            return;
        }
        CallIntegration* calls = CallIntegration::of(*live);
        if (!calls) return;
        if (calls->callActive() && calls->callFloating()) {
            if (VeradNavigator* navigator = VeradNavigator::of(context)) {
                CallOverlaysLink::openCallScreen(*calls, *navigator);
                calls->setCallFloating(false);
            }
            // Returns with or without a navigator, so a floating call is not followed by a second
            // one.
            return;
        }
        fireAndForget(placeCall(context, live, contact, video, keyReview), "the placed call");
    };
}

} // namespace kavo
