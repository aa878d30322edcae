/*
 * Brings a dropped call connection back by restarting ICE, or fails the call when time runs out.
 * Scheduling arms one deadline and, within the budget, a delayed restart, which goes through the
 * TURN refresher, a fresh offer from the caller, or a request from the callee. When the deadline
 * fires, the connection states decide between marking the call connected and failing it. Steps
 * resumed after a wait first check that the owner still lives, then that call and connection are
 * the same. Clearing ends a round but keeps the count of attempts, which the refill timer or a
 * budget reset returns to zero.
 */
#include "calls/call_ice_recovery.h"

#include "base/json.h"
#include "calls/call_connection_states.h"
#include "calls/call_controller.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_ice_recovery_owner.h"
#include "calls/call_media.h"
#include "calls/call_network.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_sender.h"
#include "calls/call_state.h"
#include "calls/call_turn_refresh.h"
#include "calls/call_turn_refresher.h"
#include "platform/call_media_stack.h"

namespace kavo {

CallIceRecovery::CallIceRecovery(Clock& clock, CallNetwork& network, CallMedia& media, CallIceNegotiation& negotiation,
                                 CallTurnRefresher& turn, const CallState& call, CallSignalSender& sender,
                                 CallIceRecoveryOwner& owner, const LifeGuard& ownerLife)
    : clock_(clock), network_(network), media_(media), negotiation_(negotiation), turn_(turn), call_(call), sender_(sender),
      owner_(owner),
      deadline_(clock), restartTimer_(clock), refillTimer_(clock), life_(ownerLife)
{
}

// Ties a step to both the call id and the connection object, so work begun for an earlier call or
// a replaced connection stops here. A null connection is never current.
bool CallIceRecovery::current(const std::shared_ptr<CallPeerConnection>& connection, const QString& id) const
{
    return !call_.disposed && call_.active() && call_.idOrEmpty() == id && connection && media_.peerConnection() == connection;
}

void CallIceRecovery::schedule(bool immediate)
{
    // A TURN refresh that is not itself recovering goes first: neither deadline nor restart is
    // armed beside it.
    if (turn_.running() && !turn_.running()->recovering) return;
    const std::shared_ptr<CallPeerConnection> connection = media_.peerConnection();
    if (!connection || call_.disposed || !call_.active()) return;
    const QString id = call_.idOrEmpty();
    // A new drop cancels the refill, so restarts already spent stay counted.
    refillTimer_.stop();
    // Repeated drops do not extend a running deadline: with drops at 0 and 5 seconds, the check
    // still comes at 12.
    if (!deadline_.isActive()) {
        const std::uint64_t generation = ++generation_;
        deadline_.start(KavoCallController::iceRecoveryLimit, [this, connection, id, generation] {
            if (!current(connection, id)) return;
            fireAndForget(checkDeadline(connection, id, generation), "call recovery deadline");
        });
        owner_.notifyListeners();
    }
    // A call that never connected gets only the deadline. A restart already waiting keeps its
    // delay, even if this request is immediate.
    if (call_.wasConnected() && media_.mediaReady() && !negotiation_.iceNegotiating && attempts_ < KavoCallController::iceRestartsPerBudget &&
        !restartTimer_.isActive()) {
        restartTimer_.start(immediate ? std::chrono::seconds(0) : KavoCallController::iceRestartDelay, [this, connection, id] {
            if (!current(connection, id)) return;
            fireAndForget(recover(connection, id), "call ICE restart");
        });
    }
}

QCoro::Task<void> CallIceRecovery::recover(std::shared_ptr<CallPeerConnection> connection, QString id)
{
    // Tested again because the state may have changed while the restart timer ran.
    if (!current(connection, id) || negotiation_.iceNegotiating || attempts_ >= KavoCallController::iceRestartsPerBudget) co_return;
    if (network_.turnLease() && negotiation_.peerIceRefresh) {
        ++attempts_;
        turn_.refreshOwned(newCallId(QStringLiteral("ice")), true);
        co_return;
    }
    // Counted before any wait, so failed attempts use up the budget too: after two, no restart
    // starts until the count is reset.
    ++attempts_;
    negotiation_.iceNegotiating = true;
    owner_.notifyListeners();
    const LifeGuard::Watch alive = life_.watch();
    bool failed = false;
    try {
        // Only the caller makes the offer here; the callee asks for one, so the two sides do not
        // send competing restart offers.
        if (call_.outgoing) {
            auto restarting = restartAsCaller(connection, id);
            co_await std::move(restarting);
        } else {
            Json request = Json::object();
            request["video"] = call_.video;
            request["restart_ice"] = true;
            auto asking = sender_.sendToPeer(QStringLiteral("accept"), std::move(request),
                                     [this, alive, connection, id] { return alive.alive() && this->current(connection, id); });
            co_await std::move(asking);
        }
    } catch (...) {
        failed = true;
    }
    // Must come before any member is touched, since the owner may have gone during the wait.
    if (!alive.alive()) co_return;
    // An exception releases the flag so a later schedule can try again. After a normal return it
    // stays set until the negotiation ends or is cleared.
    if (failed && current(connection, id)) {
        negotiation_.iceNegotiating = false;
        owner_.notifyListeners();
    }
}

// The plain restart: the configuration (cached while valid) applied, ICE restarted and the offer sent.
QCoro::Task<void> CallIceRecovery::restartAsCaller(std::shared_ptr<CallPeerConnection> connection, QString id)
{
    const LifeGuard::Watch alive = life_.watch();
    // Tests the owner's life first, because the member check reads through this object.
    const std::function<bool()> current = [this, alive, connection, id] { return alive.alive() && this->current(connection, id); };
    auto loading = network_.loadNetworkConfig();
    const CallNetworkConfig config = co_await std::move(loading);
    if (!current()) co_return;
    auto applying = applyIceServers(nullptr, connection, config.iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) co_return;
    auto restarting = connection->restartIce();
    co_await std::move(restarting);
    if (!current()) co_return;
    const Json constraints{{"iceRestart", true}, {"offerToReceiveAudio", true}, {"offerToReceiveVideo", call_.video}};
    auto offering = connection->createOffer(constraints);
    const CallSessionDescription offer = co_await std::move(offering);
    if (!current()) co_return;
    // The answer to the new offer is still to come, so the remote description no longer counts as
    // applied.
    media_.remoteCandidates().setDescriptionApplied(false);
    // Set before sending, because an answer can only be applied to a connection that already holds
    // its local offer.
    auto setting = connection->setLocalDescription(offer);
    co_await std::move(setting);
    if (!current()) co_return;
    Json fields = Json::object();
    fields["video"] = call_.video;
    fields["sdp"] = offer.sdp.toStdString();
    fields["sdp_type"] = offer.type.toStdString();
    fields["restart_ice"] = true;
    auto sending = sender_.sendToPeer(QStringLiteral("offer"), std::move(fields), current);
    co_await std::move(sending);
}

QCoro::Task<void> CallIceRecovery::checkDeadline(std::shared_ptr<CallPeerConnection> connection, QString id,
                                                            std::uint64_t generation)
{
    // A changed generation means the round that armed this deadline was cleared.
    if (!current(connection, id) || generation_ != generation) co_return;
    const LifeGuard::Watch alive = life_.watch();
    Clock& clock = clock_;
    auto reading = readConnectionStates(clock, connection, KavoCallController::stateReadBound);
    const std::optional<CallConnectionStates> states = co_await std::move(reading);
    if (!alive.alive() || !current(connection, id)) co_return;
    // The deadline alone does not fail the call; the actual states decide. If they could not be
    // read, the call counts as not connected.
    if (states && states->connected()) {
        // Cleared first, so the owner marks the call connected with no recovery running.
        clear();
        owner_.markConnected();
        co_return;
    }
    owner_.failCall(QStringLiteral("WebRTC connection failed"));
}

void CallIceRecovery::clear()
{
    ++generation_;
    // Read before the stops, which would make both timers look idle.
    const bool wasRunning = deadline_.isActive() || restartTimer_.isActive();
    deadline_.stop();
    restartTimer_.stop();
    // During a TURN refresh the flag is left alone, as that negotiation is still under way.
    if (!turn_.running()) negotiation_.iceNegotiating = false;
    if (wasRunning) owner_.notifyListeners();
}

void CallIceRecovery::armRefill()
{
    refillTimer_.stop();
    if (attempts_ == 0) return;
    const QString id = call_.idOrEmpty();
    const std::shared_ptr<CallPeerConnection> connection = media_.peerConnection();
    // After 30 seconds the count resets only if the same call and connection are up with no
    // recovery or negotiation running. One restart used then becomes none, leaving two again.
    refillTimer_.start(KavoCallController::iceRestartRefill, [this, id, connection] {
        if (call_.connected() && call_.idOrEmpty() == id && media_.peerConnection() == connection &&
            !deadline_.isActive() && !negotiation_.iceNegotiating)
            attempts_ = 0;
    });
}

void CallIceRecovery::stopRefill() { refillTimer_.stop(); }

} // namespace kavo
