// ICE recovery of a connected call: a connection that became disconnected or failed is restarted at most
// twice per budget, led by the caller (the callee asks for the restart), and the call fails when the
// connection has not come back within 12 seconds.
#include "calls/call_controller.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/call_connection_states.h"
#include "calls/call_media.h"
#include "calls/call_network.h"
#include "calls/call_turn_refresh.h"
#include "platform/call_media_stack.h"

namespace kavo {

bool KavoCallController::recoveryCurrent(const std::shared_ptr<CallPeerConnection>& connection, const QString& id) const
{
    return !disposed_ && isActive() && callId_ == id && connection && media_->peerConnection() == connection;
}

void KavoCallController::scheduleIceRecovery(bool immediate)
{
    if (turn_->running() && !turn_->running()->recovering) return;
    const std::shared_ptr<CallPeerConnection> connection = media_->peerConnection();
    if (!connection || disposed_ || !isActive()) return;
    const QString id = callId_.value_or(QString());
    iceRestartRefillTimer_.stop();
    if (!iceRecoveryDeadline_.isActive()) {
        const std::uint64_t generation = ++iceRecoveryGeneration_;
        iceRecoveryDeadline_.start(iceRecoveryLimit, [this, connection, id, generation] {
            if (!recoveryCurrent(connection, id)) return;
            fireAndForget(checkRecoveryDeadline(connection, id, generation), "call recovery deadline");
        });
        emit changed();
    }
    if (connectedAt_ && media_->mediaReady() && !negotiation_.iceNegotiating && iceRestartAttempts_ < iceRestartsPerBudget &&
        !iceRestartTimer_.isActive()) {
        iceRestartTimer_.start(immediate ? std::chrono::seconds(0) : iceRestartDelay, [this, connection, id] {
            if (!recoveryCurrent(connection, id)) return;
            fireAndForget(recoverIce(connection, id), "call ICE restart");
        });
    }
}

QCoro::Task<void> KavoCallController::recoverIce(std::shared_ptr<CallPeerConnection> connection, QString id)
{
    if (!recoveryCurrent(connection, id) || negotiation_.iceNegotiating || iceRestartAttempts_ >= iceRestartsPerBudget) co_return;
    if (network_->turnLease() && negotiation_.peerIceRefresh) {
        ++iceRestartAttempts_;
        turn_->refreshOwned(newId(QStringLiteral("ice")), true);
        co_return;
    }
    ++iceRestartAttempts_;
    negotiation_.iceNegotiating = true;
    emit changed();
    const LifeGuard::Watch alive = life_.watch();
    bool failed = false;
    try {
        if (outgoing_) {
            auto restarting = restartIceAsCaller(connection, id);
            co_await std::move(restarting);
        } else {
            Json request = Json::object();
            request["video"] = video_;
            request["restart_ice"] = true;
            auto asking = sendSignal(QStringLiteral("accept"), std::move(request),
                                     [this, alive, connection, id] { return alive.alive() && recoveryCurrent(connection, id); });
            co_await std::move(asking);
        }
    } catch (...) {
        failed = true;
    }
    if (!alive.alive()) co_return;
    if (failed && recoveryCurrent(connection, id)) {
        negotiation_.iceNegotiating = false;
        emit changed();
    }
}

// The plain restart: the configuration (cached while valid) applied, ICE restarted and the offer sent.
QCoro::Task<void> KavoCallController::restartIceAsCaller(std::shared_ptr<CallPeerConnection> connection, QString id)
{
    const LifeGuard::Watch alive = life_.watch();
    const std::function<bool()> current = [this, alive, connection, id] { return alive.alive() && recoveryCurrent(connection, id); };
    auto loading = network_->loadNetworkConfig();
    const CallNetworkConfig config = co_await std::move(loading);
    if (!current()) co_return;
    auto applying = applyIceServers(nullptr, connection, config.iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) co_return;
    auto restarting = connection->restartIce();
    co_await std::move(restarting);
    if (!current()) co_return;
    const Json constraints{{"iceRestart", true}, {"offerToReceiveAudio", true}, {"offerToReceiveVideo", video_}};
    auto offering = connection->createOffer(constraints);
    const CallSessionDescription offer = co_await std::move(offering);
    if (!current()) co_return;
    media_->setRemoteDescriptionApplied(false);
    auto setting = connection->setLocalDescription(offer);
    co_await std::move(setting);
    if (!current()) co_return;
    Json fields = Json::object();
    fields["video"] = video_;
    fields["sdp"] = offer.sdp.toStdString();
    fields["sdp_type"] = offer.type.toStdString();
    fields["restart_ice"] = true;
    auto sending = sendSignal(QStringLiteral("offer"), std::move(fields), current);
    co_await std::move(sending);
}

QCoro::Task<void> KavoCallController::checkRecoveryDeadline(std::shared_ptr<CallPeerConnection> connection, QString id,
                                                            std::uint64_t generation)
{
    if (!recoveryCurrent(connection, id) || iceRecoveryGeneration_ != generation) co_return;
    const LifeGuard::Watch alive = life_.watch();
    Clock& clock = clock_;
    auto reading = readConnectionStates(clock, connection, stateReadBound);
    const std::optional<CallConnectionStates> states = co_await std::move(reading);
    if (!alive.alive() || !recoveryCurrent(connection, id)) co_return;
    if (states && states->connected()) {
        clearIceRecovery();
        markConnected();
        co_return;
    }
    co_await fail(QString::fromStdString(StateError("WebRTC connection failed").describe()));
}

void KavoCallController::clearIceRecovery()
{
    ++iceRecoveryGeneration_;
    const bool wasRunning = iceRecoveryDeadline_.isActive() || iceRestartTimer_.isActive();
    iceRecoveryDeadline_.stop();
    iceRestartTimer_.stop();
    if (!turn_->running()) negotiation_.iceNegotiating = false;
    if (wasRunning && !disposed_) emit changed();
}

void KavoCallController::armIceRestartRefill()
{
    iceRestartRefillTimer_.stop();
    if (iceRestartAttempts_ == 0) return;
    const QString id = callId_.value_or(QString());
    const std::shared_ptr<CallPeerConnection> connection = media_->peerConnection();
    iceRestartRefillTimer_.start(iceRestartRefill, [this, id, connection] {
        if (phase_ == KavoCallPhase::connected && callId_ == id && media_->peerConnection() == connection &&
            !iceRecoveryDeadline_.isActive() && !negotiation_.iceNegotiating)
            iceRestartAttempts_ = 0;
    });
}

void KavoCallController::stopIceRestartRefill() { iceRestartRefillTimer_.stop(); }

} // namespace kavo
