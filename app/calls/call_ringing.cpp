/*
 * Decides what becomes of each received invitation: it rings, is refused, is answered busy, is
 * recorded as missed, or is dropped. receiveInvite tests in a fixed order: finished call, declined
 * ahead, expired or dismissed ahead, free to ring, busy. ring then overwrites the shared call
 * state, the media switches and the timers for the new call before its listeners are told. Both id
 * sets are filled ahead of the invitation and used up when it arrives. After each reply it sends,
 * the owner's life is tested before any member is touched again.
 */
#include "calls/call_ringing.h"

#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_media.h"
#include "calls/call_record_keeper.h"
#include "calls/call_server_clock.h"
#include "calls/call_signal_reading.h"
#include "calls/call_signal_sender.h"
#include "calls/call_timers.h"

#include <algorithm>

namespace kavo {

CallRinging::CallRinging(const CallServerClock& server, CallRingingHooks hooks, CallState& call,
                         CallIceNegotiation& negotiation, CallMedia& media, CallTimers& timers, CallSignalSender& sender,
                         CallRecordKeeper& records, const LifeGuard& ownerLife)
    : server_(server), hooks_(std::move(hooks)), call_(call), negotiation_(negotiation), media_(media), timers_(timers),
      sender_(sender), records_(records), life_(ownerLife)
{
}

void CallRinging::declineAhead(const QString& id)
{
    // A finished call's invitation is dropped at the start of receiveInvite, so a mark for it
    // would only take up room in the bounded set.
    if (!records_.finished(id)) declined_.add(id);
}

void CallRinging::dismissAhead(const QString& id)
{
    if (!records_.finished(id)) dismissed_.add(id);
}

QCoro::Task<void> CallRinging::receiveInvite(Json inner, CallPeer peer, QString id, QString createdAt,
                                             std::uint64_t callGeneration, QSet<QString> ended)
{
    // The caller read the generation before its own waits, so a difference means another call
    // began or changed since, and the decision would rest on old state.
    if (call_.generation != callGeneration || records_.finished(id)) co_return;
    const LifeGuard::Watch alive = life_.watch();

    // A createdAt that does not parse leaves no deadline, and the invitation can then expire only
    // through the ended list.
    std::optional<Timestamp> deadline;
    if (const auto created = Timestamp::tryParse(createdAt))
        deadline = created->plusMicros(std::chrono::microseconds(KavoCallController::ringTimeout).count());
    // Both sides are server time. An invitation whose deadline is exactly now has expired, since
    // the deadline must lie strictly ahead.
    const bool expired = ended.contains(id) || (deadline && !(*deadline > server_.now()));

    // Removing the id uses the mark up. An expired invitation is recorded as declined too, but no
    // refusal is sent for it.
    if (declined_.remove(id)) {
        if (!expired) {
            auto refusing = sender_.send(Json::object(), peer.id, peer.publicKey, id, QStringLiteral("reject"));
            co_await std::move(refusing);
            if (!alive.alive()) co_return;
        }
        co_await records_.recordMissedInvite(peer, id, inner, createdAt, CallOutcome::declined);
        co_return;
    }
    // The mark is looked up only for an unexpired invitation; an expired one takes the same path
    // without it.
    const bool dismissed = !expired && dismissed_.remove(id);
    if (expired || dismissed) {
        // This invitation belongs to the call now running, so recording it as missed would be
        // false.
        if (call_.active() && call_.id == id) co_return;
        co_await records_.recordMissedInvite(peer, id, inner, createdAt, CallOutcome::missed);
        co_return;
    }
    if (!call_.active() && !hooks_.groupVideoBusy()) {
        ring(inner, std::move(peer), id, deadline);
        co_return;
    }
    if (call_.active() && call_.id == id) co_return;
    auto answering = sender_.send(Json::object(), peer.id, peer.publicKey, id, QStringLiteral("busy"));
    co_await std::move(answering);
    if (!alive.alive()) co_return;
    co_await records_.recordMissedInvite(peer, id, inner, createdAt, CallOutcome::missed);
}

void CallRinging::ring(const Json& inner, CallPeer peer, const QString& id, std::optional<Timestamp> serverDeadline)
{
    // Raised first, so that steps holding the former generation see that their call is gone.
    ++call_.generation;
    call_.peer = std::move(peer);
    call_.id = id;
    call_.video = isTrue(inner, "video");
    call_.outgoing = false;
    negotiation_.peerIceRefresh = speaksRefreshProtocol(inner);
    const Json* burn = jsonMember(inner, "burn_after_read");
    // The peer's choice counts only as a real boolean; otherwise the user's default is taken.
    call_.burnAfterRead = burn && burn->is_boolean() ? burn->get<bool>() : hooks_.defaultBurnAfterRead();
    call_.connectedAt.reset();
    timers_.resetDuration();
    media_.setSwitches(CallMedia::Switches{false, call_.video, true, true, false, false});
    call_.errorText.reset();
    call_.phase = KavoCallPhase::incomingRinging;
    // What an earlier call left behind must not be applied to this one.
    media_.receivedOffer.reset();
    media_.remoteCandidates().clearReceived();
    // An invitation stamped ahead of the server's time rings no longer than one just received.
    const Timestamp latest = server_.clock.now().plusMicros(std::chrono::microseconds(KavoCallController::ringTimeout).count());
    Timestamp local = latest;
    // The earlier moment wins. With an offset of 3 s, a server deadline of 12:00:03 is 12:00:00
    // locally; an invitation sent 10 s ago therefore rings 10 s less than the full timeout.
    if (serverDeadline) local = std::min(latest, server_.toLocal(*serverDeadline));
    timers_.ring(local);
    // Told last, so that listeners read the complete state of the new call.
    hooks_.changed();
}

} // namespace kavo
