/*
 * Polls the server for call signals, opens each one and hands it to the part of the engine that
 * deals with it. sync lets one poll run at a time and runs another when asked meanwhile. runSync
 * reads the answer, updates the clock offset, processes the signals in the order listed, dismisses
 * ended calls and acknowledges last. process checks the sender and the key, decrypts, compares the
 * inner with the outer fields and then dispatches by type. Every wait may outlast the engine, the
 * signalling context or the call, so these are tested again after it.
 */
#include "calls/call_signalling.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_ice_recovery.h"
#include "calls/call_negotiator.h"
#include "calls/call_network.h"
#include "calls/call_record_keeper.h"
#include "calls/call_ringing.h"
#include "calls/call_server_clock.h"
#include "calls/call_signal_forms.h"
#include "calls/call_life_owner.h"
#include "calls/call_timers.h"
#include "calls/call_turn_refresher.h"
#include "calls/call_waits.h"

namespace kavo {

CallSignalling::CallSignalling(CallServerClock& server, CallNetwork& network, CallSignallingHooks hooks, CallState& call,
                               CallIceNegotiation& negotiation, CallSignalTargets targets, CallLifeOwner& owner,
                               const LifeGuard& ownerLife)
    : server_(server), network_(network), hooks_(std::move(hooks)), call_(call), negotiation_(negotiation),
      targets_(targets), owner_(owner), life_(ownerLife)
{
}

QCoro::Task<void> CallSignalling::sync()
{
    if (call_.disposed) co_return;
    // Requests during a running poll are merged: three of them lead to one rerun. The flag matters
    // because the poll may have asked the server before the newest signal was there.
    if (running_) {
        again_ = true;
        co_return;
    }
    running_ = true;
    const LifeGuard::Watch alive = life_.watch();
    std::exception_ptr failure;
    try {
        auto polling = runSync();
        co_await std::move(polling);
    } catch (...) {
        // Kept rather than thrown on, so that running_ is cleared first; left set, it would turn
        // every later sync into a mere request for a rerun.
        failure = std::current_exception();
    }
    // The owner has gone, so neither running_ nor any other member may be touched.
    if (!alive.alive()) co_return;
    running_ = false;
    if (again_ && !call_.disposed) {
        again_ = false;
        // The engine is passed as a parameter and not captured: a coroutine keeps its parameters,
        // while captures would vanish with the temporary lambda at the first wait.
        fireAndForget(
            [](CallSignalling* self) -> QCoro::Task<void> {
                try {
                    auto again = self->sync();
                    co_await std::move(again);
                } catch (...) {
                    // The next scheduled poll tries again.
                }
            }(this),
            "call signal rerun");
    }
    // The caller learns of its own poll's failure even though a rerun has been started.
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> CallSignalling::runSync()
{
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t context = network_.contextGeneration();
    const CallOneShot contextChanged = network_.contextChanged();
    // The life is tested first, as the rest reads members through this.
    const auto stale = [this, alive, context] {
        return !alive.alive() || call_.disposed || network_.contextGeneration() != context;
    };
    Clock& clock = server_.clock;
    try {
        const Json answer = co_await awaitSignalContext(clock, SharedTask<Json>(hooks_.getJson(QStringLiteral("/calls/sync"))),
                                                        contextChanged);
        if (stale()) co_return;
        const CallSyncAnswer read = readCallSync(answer);
        // With the server at 12:00:05 and the local clock at 12:00:00 the offset is 5 s. It is set
        // before the signals are processed, because an invitation's expiry is judged by it.
        if (read.serverTime) server_.offset = std::chrono::microseconds(read.serverTime->micros() - clock.now().micros());
        const QSet<QString> ended(read.endedCallIds.begin(), read.endedCallIds.end());
        Json handled = Json::array();
        for (const CallDeliveredSignal& signal : read.delivered) {
            if (stale()) co_return;
            try {
                auto processing = process(signal, context, contextChanged, ended);
                co_await std::move(processing);
            } catch (...) {
                // A signal that cannot be handled is still acknowledged, so it is not delivered again.
            }
            // Only the life is tested here, since the id is added whatever became of the signal.
            // If the context changed, the test at the next step ends the round before anything is
            // acknowledged.
            if (!alive.alive()) co_return;
            handled.push_back(signal.id.toStdString());
        }
        // Done after the signals, so an ended call that was already ringing stops too; invitations
        // in this same answer were given the ended ids and do not ring.
        for (const QString& id : read.endedCallIds) {
            if (stale()) co_return;
            auto dismissing = owner_.dismissIncoming(id);
            co_await std::move(dismissing);
        }
        // Acknowledged once for the whole round and at its end: a round cut short acknowledges
        // nothing.
        if (read.signalsListed && !stale() && !handled.empty()) {
            Json body = Json::object();
            body["signal_ids"] = std::move(handled);
            (void)co_await awaitSignalContext(
                clock, SharedTask<Json>(hooks_.postJson(QStringLiteral("/calls/ack"), std::move(body))), contextChanged);
        }
    } catch (const StateError&) {
        // In a round that no longer counts the error is of no interest; in a current one the
        // caller of sync gets it.
        if (stale()) co_return;
        throw;
    }
}

QCoro::Task<void> CallSignalling::process(CallDeliveredSignal signal, std::uint64_t context, CallOneShot contextChanged,
                                          QSet<QString> ended)
{
    if (call_.disposed || network_.contextGeneration() != context) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const auto stale = [this, alive, context] {
        return !alive.alive() || call_.disposed || network_.contextGeneration() != context;
    };
    // Taken before the first wait and compared after the later ones, to notice that another call
    // has taken the place of this one.
    const std::uint64_t callGeneration = call_.generation;
    if (!signal.complete()) co_return;
    // These refer to the signal parameter, which the coroutine holds by value, so they last
    // through every wait.
    const QString& senderId = signal.senderId;
    const QString& presentedKey = signal.senderPublicKey;
    const QString& id = signal.callId;
    const QString& type = signal.type;

    const bool fromCurrentPeer = call_.active() && call_.peer && call_.peer->id == senderId;
    std::optional<CallPeer> sender;
    Clock& clock = server_.clock;
    if (fromCurrentPeer) {
        // A copy, since the running call may lose its peer during the waits below.
        sender = call_.peer;
    } else {
        // Only an invitation may come from someone other than the current peer; the rest is
        // dropped before any lookup or decryption.
        if (type != QLatin1String("invite")) co_return;
        sender = co_await awaitSignalContext(clock, SharedTask<std::optional<CallPeer>>(hooks_.resolvePeer(senderId)),
                                             contextChanged);
        if (stale() || !sender) co_return;
    }

    // The key that came with the signal must be the one known for the sender, and an empty known
    // key matches nothing. Decryption below uses the known key.
    if (sender->publicKey.isEmpty() || sender->publicKey != presentedKey) {
        hooks_.noteKeyMismatch(senderId, sender->publicKey, presentedKey);
        // The mismatch is noted in any case, but it fails the running call only when the signal
        // names that very call and the call has not changed since.
        if (fromCurrentPeer && call_.active() && call_.peer && call_.peer->id == senderId && call_.id == id &&
            call_.generation == callGeneration)
            co_await owner_.fail(QString::fromStdString(StateError("Safety key changed").describe()));
        co_return;
    }

    const QString plaintext = co_await awaitSignalContext(
        clock, SharedTask<QString>(hooks_.decryptFrom(signal.ciphertext, sender->publicKey)), contextChanged);
    if (stale()) co_return;
    // Text that is no JSON throws here; runSync catches it and still acknowledges the signal.
    const std::optional<Json> opened = readInnerSignal(plaintext, id, type);
    if (!opened) co_return;
    const Json& inner = *opened;

    if (type == QLatin1String("invite")) {
        // A call finished before a restart left its record, not its id in memory: a replayed invitation
        // of it must not ring again.
        if (!targets_.records.finished(id)) {
            const bool recorded = co_await awaitSignalContext(
                clock, SharedTask<bool>(targets_.records.storedOrUnknown(id)), contextChanged);
            if (stale()) co_return;
            if (recorded) {
                // Remembered, so that a further replay is recognised in memory without asking the
                // stored records again.
                targets_.records.rememberFinished(id);
                co_return;
            }
        }
        // The generation read at the start goes along, and receiveInvite does nothing if the call
        // changed during the lookups.
        auto receiving = targets_.ringing.receiveInvite(inner, *sender, id, signal.createdAt, callGeneration, ended);
        co_await std::move(receiving);
        co_return;
    }
    // The call may have ended or been replaced during decryption, so call, generation and peer are
    // compared again. This also drops a signal of the same peer that belongs to an earlier call.
    if (!call_.active() || call_.generation != callGeneration || call_.id != id || !call_.peer || call_.peer->id != senderId)
        co_return;
    if (type == QLatin1String("offer")) {
        co_await targets_.negotiator.receiveOffer(inner);
    } else if (type == QLatin1String("accept")) {
        receiveAccept(inner);
    } else if (type == QLatin1String("answer")) {
        co_await targets_.negotiator.receiveAnswer(inner, callGeneration);
    } else if (type == QLatin1String("candidate")) {
        co_await targets_.negotiator.receiveCandidate(inner);
    } else if (type == QLatin1String("reject")) {
        co_await owner_.finish(KavoCallPhase::ended, CallOutcome::declined);
    } else if (type == QLatin1String("busy")) {
        co_await owner_.finish(KavoCallPhase::ended, CallOutcome::busy);
    } else if (type == QLatin1String("end")) {
        // A plain end carries no outcome of its own, unlike a refusal or a busy answer.
        co_await owner_.finish(KavoCallPhase::ended, std::nullopt);
    }
}

void CallSignalling::receiveAccept(const Json& inner)
{
    // Only ever switched on here, and before the refresh branch, which requires it.
    if (speaksRefreshProtocol(inner)) negotiation_.peerIceRefresh = true;
    if (isTrue(inner, "credential_refresh")) {
        const std::optional<QString> refresh = callRefreshId(inner);
        // A refresh is taken up only by the caller's side, with a valid id not yet finished and a
        // lease in hand. Times are the server's: with a not-before of 12:00:30 a request at
        // 12:00:29 is ignored, one at 12:00:30 is accepted.
        if (call_.outgoing && refresh && negotiation_.peerIceRefresh && network_.turnLease() &&
            !negotiation_.finishedRefreshIds.contains(*refresh) &&
            (!negotiation_.peerRefreshNotBefore || !(*negotiation_.peerRefreshNotBefore > server_.now())))
            targets_.turn.refreshOwned(*refresh);
        // Leaves even when the refresh was refused, so such an accept can neither connect a
        // ringing call nor restart ICE.
        return;
    }
    // A repeated accept finds the phase already moved on, so the timers are not started twice.
    if (call_.phase == KavoCallPhase::outgoingRinging) {
        call_.phase = KavoCallPhase::connecting;
        targets_.timers.stopRing();
        targets_.timers.startConnection();
        // Told after phase and timers have changed, so listeners see the connecting call.
        owner_.notifyListeners();
    } else if (call_.outgoing && call_.connectedAt && isTrue(inner, "restart_ice")) {
        targets_.recovery.schedule(true);
    }
}

} // namespace kavo
