// One received signal: checked against the sender's pinned key, opened, matched with its outer fields,
// and applied to the current call; invitations ring, are answered busy or refused, or are only recorded.
#include "calls/call_controller.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/call_media.h"
#include "calls/call_negotiator.h"
#include "calls/call_network.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_sender.h"
#include "calls/call_timers.h"
#include "calls/call_waits.h"
#include "platform/call_media_stack.h"

#include <algorithm>

namespace kavo {

namespace {

// A failed look-up counts as no record: an invitation that should ring is not lost to it.
QCoro::Task<bool> recordStoredOrUnknown(std::function<QCoro::Task<bool>(QString)> lookUp, QString callId)
{
    // Both the call and the await sit inside the try, so a look-up that throws before it returns
    // its task counts as no record too.
    try {
        auto looking = lookUp(std::move(callId));
        co_return co_await std::move(looking);
    } catch (...) {
        co_return false;
    }
}

} // namespace

QCoro::Task<void> KavoCallController::processSignal(CallDeliveredSignal signal, std::uint64_t context, CallOneShot contextChanged,
                                                    QSet<QString> ended)
{
    if (call_.disposed || network_->contextGeneration() != context) co_return;
    const LifeGuard::Watch alive = life_.watch();
    // Asked again after the awaits below. The alive test has to come first: the other two read
    // members, which are gone once the controller is destroyed.
    const auto stale = [this, alive, context] {
        return !alive.alive() || call_.disposed || network_->contextGeneration() != context;
    };
    // Taken before the first suspension, so that a call which starts ringing while the sender is
    // resolved or the text is decrypted shows up as a different generation.
    const std::uint64_t callGeneration = call_.generation;
    if (!signal.complete()) co_return;
    const QString& senderId = signal.senderId;
    const QString& presentedKey = signal.senderPublicKey;
    const QString& id = signal.callId;
    const QString& type = signal.type;

    // The peer of the running call is checked against the key already held in call_.peer; another
    // sender has to be resolved first.
    const bool fromCurrentPeer = isActive() && call_.peer && call_.peer->id == senderId;
    std::optional<CallPeer> sender;
    if (fromCurrentPeer) {
        sender = call_.peer;
    } else {
        // Outside the current call only an invitation has a meaning, so other types are dropped
        // before a look-up or decryption is spent on them.
        if (type != QLatin1String("invite")) co_return;
        Clock& clock = clock_;
        sender = co_await awaitSignalContext(clock, SharedTask<std::optional<CallPeer>>(hooks_.resolvePeer(senderId)),
                                             contextChanged);
        if (stale() || !sender) co_return;
    }

    // An empty pinned key matches nothing, not even an empty presented one. The comparison comes
    // before decryption, so a signal under another key is never opened.
    if (sender->publicKey.isEmpty() || sender->publicKey != presentedKey) {
        hooks_.noteKeyMismatch(senderId, sender->publicKey, presentedKey);
        // The mismatch is noted for whichever sender it concerns, but it fails the call only when
        // the signal names that very call and the call has not changed since. An invitation with a
        // new id from the current peer is noted and leaves the running call alone.
        if (fromCurrentPeer && isActive() && call_.peer && call_.peer->id == senderId && call_.id == id &&
            call_.generation == callGeneration)
            co_await fail(QString::fromStdString(StateError("Safety key changed").describe()));
        co_return;
    }

    Clock& clock = clock_;
    const QString plaintext = co_await awaitSignalContext(
        clock, SharedTask<QString>(hooks_.decryptFrom(signal.ciphertext, sender->publicKey)), contextChanged);
    if (stale()) co_return;
    const std::optional<Json> opened = readInnerSignal(plaintext, id, type);
    if (!opened) co_return;
    const Json& inner = *opened;

    if (type == QLatin1String("invite")) {
        // A call finished before a restart left its record, not its id in memory: a replayed invitation
        // of it must not ring again.
        if (!finishedCallIds_.contains(id)) {
            const bool recorded = co_await awaitSignalContext(
                clock, SharedTask<bool>(recordStoredOrUnknown(hooks_.callRecorded, id)), contextChanged);
            if (stale()) co_return;
            if (recorded) {
                // Remembering the id spares the store look-up when the same invitation is
                // delivered again.
                finishedCallIds_.add(id);
                co_return;
            }
        }
        // The generation passed on is the one from before the awaits, not the current one;
        // receiveInvite compares the two to notice a call that began in between.
        auto receiving = receiveInvite(inner, *sender, id, signal.createdAt, callGeneration, ended);
        co_await std::move(receiving);
        co_return;
    }
    // The remaining types act on the running call, which may have changed during decryption. For
    // example, an "end" for an earlier call with the same peer carries the earlier id and must not
    // finish the present one.
    if (!isActive() || call_.generation != callGeneration || call_.id != id || !call_.peer || call_.peer->id != senderId) co_return;
    if (type == QLatin1String("offer")) {
        co_await negotiator_->receiveOffer(inner);
    } else if (type == QLatin1String("accept")) {
        receiveAccept(inner);
    } else if (type == QLatin1String("answer")) {
        co_await negotiator_->receiveAnswer(inner, callGeneration);
    } else if (type == QLatin1String("candidate")) {
        co_await negotiator_->receiveCandidate(inner);
    } else if (type == QLatin1String("reject")) {
        co_await finish(KavoCallPhase::ended, CallOutcome::declined);
    } else if (type == QLatin1String("busy")) {
        co_await finish(KavoCallPhase::ended, CallOutcome::busy);
    } else if (type == QLatin1String("end")) {
        co_await finish(KavoCallPhase::ended, std::nullopt);
    }
}

QCoro::Task<void> KavoCallController::receiveInvite(Json inner, CallPeer peer, QString id, QString createdAt,
                                                    std::uint64_t callGeneration, QSet<QString> ended)
{
    if (call_.generation != callGeneration || finishedCallIds_.contains(id)) co_return;
    const LifeGuard::Watch alive = life_.watch();

    std::optional<Timestamp> deadline;
    // The deadline is in server time, like the stamp it comes from. A stamp that cannot be parsed
    // leaves no deadline, so such an invitation does not expire by age.
    if (const auto created = Timestamp::tryParse(createdAt))
        deadline = created->plusMicros(std::chrono::microseconds(ringTimeout).count());
    // An id in ended counts as expired whatever its stamp. A deadline exactly equal to the
    // server's present time has passed already.
    const bool expired = ended.contains(id) || (deadline && !(*deadline > serverNow()));

    // The removal is both test and consumption, so one decline answers one invitation. The
    // rejection is sent only while the invitation is still current; the declined record is made in
    // both cases.
    if (declinedCallIds_.remove(id)) {
        if (!expired) {
            auto refusing = sender_->send(Json::object(), peer.id, peer.publicKey, id, QStringLiteral("reject"));
            co_await std::move(refusing);
            // The send may outlive the controller, and recordMissedInvite is a member, so nothing
            // of this object may be touched before this test.
            if (!alive.alive()) co_return;
        }
        co_await recordMissedInvite(peer, id, inner, createdAt, CallOutcome::declined);
        co_return;
    }
    // With an expired invitation the removal is skipped and the id stays in dismissedCallIds_.
    const bool dismissed = !expired && dismissedCallIds_.remove(id);
    if (expired || dismissed) {
        // A late copy of the invitation behind the running call must not record that call as
        // missed.
        if (isActive() && call_.id == id) co_return;
        co_await recordMissedInvite(peer, id, inner, createdAt, CallOutcome::missed);
        co_return;
    }
    if (!isActive() && !hooks_.groupVideoBusy()) {
        startRinging(inner, std::move(peer), id, deadline);
        co_return;
    }
    // A repeated invitation of the running call gets no answer: the other side's processSignal
    // would take "busy" as the end of the call.
    if (isActive() && call_.id == id) co_return;
    auto answering = sender_->send(Json::object(), peer.id, peer.publicKey, id, QStringLiteral("busy"));
    co_await std::move(answering);
    if (!alive.alive()) co_return;
    co_await recordMissedInvite(peer, id, inner, createdAt, CallOutcome::missed);
}

void KavoCallController::startRinging(const Json& inner, CallPeer peer, const QString& id,
                                      std::optional<Timestamp> serverDeadline)
{
    // Raising the generation makes signals still being processed for the previous state fail their
    // comparison and drop out.
    ++call_.generation;
    call_.peer = std::move(peer);
    call_.id = id;
    call_.video = isTrue(inner, "video");
    call_.outgoing = false;
    negotiation_.peerIceRefresh = speaksRefreshProtocol(inner);
    const Json* burn = jsonMember(inner, "burn_after_read");
    // The caller's flag counts only when it is a real boolean; a missing or differently typed one
    // falls back to the local default.
    call_.burnAfterRead = burn && burn->is_boolean() ? burn->get<bool>() : hooks_.defaultBurnAfterRead();
    // A time left over from an earlier call would make finishedCallRecord report this one as
    // completed, with a false duration.
    call_.connectedAt.reset();
    timers_->resetDuration();
    media_->setSwitches(CallMedia::Switches{false, call_.video, true, true, false, false});
    call_.errorText.reset();
    call_.phase = KavoCallPhase::incomingRinging;
    // An offer or candidates received for an earlier call must not enter the negotiation of this
    // one.
    media_->receivedOffer.reset();
    media_->remoteCandidates().clearReceived();
    // An invitation stamped ahead of the server's time rings no longer than one just received.
    const Timestamp latest = clock_.now().plusMicros(std::chrono::microseconds(ringTimeout).count());
    Timestamp local = latest;
    // The offset is server minus local, so subtracting it gives local time. With the server 5 s
    // ahead, a server deadline of 12:00:35 becomes 12:00:30 here; the minimum then caps it at one
    // full ring time from now.
    if (serverDeadline) local = std::min(latest, serverDeadline->plusMicros(-serverClockOffset_.count()));
    timers_->ring(local);
    emit changed();
}

void KavoCallController::receiveAccept(const Json& inner)
{
    // The flag is only ever raised here: an accept that does not mention the protocol leaves an
    // earlier finding in place.
    if (speaksRefreshProtocol(inner)) negotiation_.peerIceRefresh = true;
    // An accept that asks for a credential refresh ends in this branch even when the refresh is
    // not granted, so it can neither connect a ringing call nor restart ICE.
    if (isTrue(inner, "credential_refresh")) {
        const std::optional<QString> refresh = callRefreshId(inner);
        // Only the calling side that holds a lease refreshes. An id already finished, or a request
        // before peerRefreshNotBefore (server time), is passed over without an answer from here.
        if (call_.outgoing && refresh && negotiation_.peerIceRefresh && network_->turnLease() &&
            !negotiation_.finishedRefreshIds.contains(*refresh) && (!negotiation_.peerRefreshNotBefore || !(*negotiation_.peerRefreshNotBefore > serverNow())))
            turn_->refreshOwned(*refresh);
        return;
    }
    // The phase test lets the first accept alone stop the ring and start the connection timer. A
    // repeat finds the phase at connecting and falls to the branch below, which needs an
    // established call and restart_ice.
    if (call_.phase == KavoCallPhase::outgoingRinging) {
        call_.phase = KavoCallPhase::connecting;
        timers_->stopRing();
        timers_->startConnection();
        emit changed();
    } else if (call_.outgoing && call_.connectedAt && isTrue(inner, "restart_ice")) {
        scheduleIceRecovery(true);
    }
}

} // namespace kavo
