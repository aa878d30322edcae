/*
 * Seals a call's signals for one receiver and posts them to the server. Every signal passes
 * through send, which builds the inner signal, waits for its encryption and then tests again
 * whether it may still go out. sendToPeer fills in the running call's peer and id, and invite
 * keeps the task of that sending. terminate hands this task to sendTermination, so the peer is not
 * told of an end before the invitation's sending has settled. A signal that has become outdated is
 * dropped without an error.
 */
#include "calls/call_signal_sender.h"

#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_network.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_reading.h"
#include "calls/call_state.h"
#include "calls/call_waits.h"

namespace kavo {

CallSignalSender::CallSignalSender(Clock& clock, CallNetwork& network, CallSignalHooks hooks,
                                   const CallState& call, const LifeGuard& ownerLife)
    : clock_(clock), network_(network), hooks_(std::move(hooks)), call_(call), life_(ownerLife)
{
}

QCoro::Task<void> CallSignalSender::send(Json payload, QString receiverId, QString receiverKey, QString id, QString type,
                                         std::function<bool()> stillCurrent)
{
    // The life, the context and its change signal are taken before the wait, so that a change
    // during sealing can be noticed after it.
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t context = network_.contextGeneration();
    const CallOneShot contextChanged = network_.contextChanged();
    const Json inner = callInnerSignal(id, type, payload);
    Clock& clock = clock_;
    const QString ciphertext = co_await awaitSignalContext(
        clock, SharedTask<QString>(hooks_.encryptFor(dumpJsonText(inner), receiverKey)), contextChanged);
    // The life comes first, because the other tests read members that end with the owner.
    if (!alive.alive() || call_.disposed || network_.contextGeneration() != context) co_return;
    // Asked only now, since the caller's reason for sending may have passed during sealing.
    if (stillCurrent && !stillCurrent()) co_return;
    if (type == QLatin1String("accept") || type == QLatin1String("answer")) {
        // The user may have hung up or begun another call meanwhile, and accepting the old one
        // would mislead the peer.
        if (!call_.active() || call_.idOrEmpty() != id) co_return;
        // A running call's answers and restart requests go out while locked; first answers and refreshes not.
        const bool runningCallStep = call_.wasConnected() && !isTrue(payload, "credential_refresh") &&
                                     (type == QLatin1String("answer") || isTrue(payload, "restart_ice"));
        // While media is refused, an "answer" of a call once connected still passes, an "accept"
        // only with restart_ice, and anything marked credential_refresh does not.
        if (!hooks_.mediaAllowed() && !runningCallStep) co_return;
    }
    Json outer = Json::object();
    outer["receiver_id"] = receiverId.toStdString();
    outer["call_id"] = id.toStdString();
    // Drawn anew for each sending, so the same payload sent twice carries two different ids.
    outer["client_signal_id"] = newCallId(QStringLiteral("signal")).toStdString();
    outer["signal_type"] = type.toStdString();
    // The server cannot read the sealed payload, so the kind of call is repeated outside it, for
    // the invitation only.
    if (type == QLatin1String("invite")) outer["call_kind"] = isTrue(payload, "video") ? "video" : "audio";
    outer["ciphertext"] = ciphertext.toStdString();
    auto posting = hooks_.postJson(QStringLiteral("/calls/signal"), std::move(outer));
    (void)co_await std::move(posting);
}

// The context comes from the caller, as it was when the call ended; read after the wait for the
// invitation, it could already be a newer one.
QCoro::Task<void> CallSignalSender::sendTermination(QString type, QString receiverId, QString receiverKey, QString id,
                                                    std::uint64_t context, SharedTask<void> invite)
{
    const LifeGuard::Watch alive = life_.watch();
    try {
        // An empty task means there is no invitation to wait for, as with an incoming call.
        if (invite.isValid()) co_await invite.join();
    } catch (...) {
        // Whether the invitation went out does not matter: the termination follows it.
    }
    if (!alive.alive() || call_.disposed || network_.contextGeneration() != context) co_return;
    try {
        auto sending = send(Json::object(), receiverId, receiverKey, id, type);
        co_await std::move(sending);
    } catch (...) {
        // A lost termination is made up by the peer's own timers.
    }
}

QCoro::Task<void> CallSignalSender::sendToPeer(QString type, Json payload, std::function<bool()> stillCurrent)
{
    if (!call_.peer || !call_.id) co_return;
    auto sending = send(std::move(payload), call_.peer->id, call_.peer->publicKey, *call_.id, std::move(type),
                        std::move(stillCurrent));
    co_await std::move(sending);
}

SharedTask<void> CallSignalSender::invite(Json payload)
{
    // The shared task can be awaited by the caller and by a later termination alike, without
    // sending twice.
    invite_ = SharedTask<void>(sendToPeer(QStringLiteral("invite"), std::move(payload)));
    return invite_;
}

void CallSignalSender::terminate(const QString& type)
{
    if (!call_.peer || !call_.id) return;
    // Taken as a copy, so forgetInvite does not disturb a termination already waiting. An incoming
    // call has no invitation of its own.
    const SharedTask<void> invite = call_.outgoing ? invite_ : SharedTask<void>();
    // Peer, key and id are copied into the background task, so the call state may be cleared
    // straight after this returns.
    fireAndForget(sendTermination(type, call_.peer->id, call_.peer->publicKey, *call_.id, network_.contextGeneration(), invite),
                  "call termination");
}

} // namespace kavo
