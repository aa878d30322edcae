// TURN refresh of a connected call: before the lease in force runs out, fresh credentials are loaded and
// an ICE restart with them is carried out by both sides together, the caller making the offer and the
// callee asking for it. A refresh that fails is rolled back and retried after 2 s and 4 s; three failures
// in a row, or a rollback that failed, stop the refreshes.
#include "calls/call_controller.h"

#include "base/bounded_wait.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_connection_states.h"
#include "calls/call_media.h"
#include "calls/call_network.h"
#include "calls/call_relay_probe.h"
#include "calls/call_turn_refresh.h"
#include "calls/call_waits.h"
#include "platform/call_media_stack.h"

#include <algorithm>

namespace kavo {

namespace {

// One attempt at a time is held in turnRefresh_; beginTurnRefresh creates it and the coroutines
// working on it share it by pointer, asking turnCurrent after their waits whether it still counts.
// The timer set by armTurnRefresh leads to runOwnedTurnRefresh, which loads a configuration and
// sends an offer or a request for one, while beginRefreshAnswer and prepareRefreshAnswer serve an
// offer from the peer. An attempt ends in commitTurnRefresh, which installs the new lease and arms
// the next timer, or in failTurnRefresh, which undoes what was applied. suspendTurnRefresh raises
// a generation number, so timers and probes from before it start nothing.
constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr auto peerRefreshLead = std::chrono::seconds(5);
constexpr std::int64_t deadlineMargin = 2;
constexpr std::int64_t shortestDeadline = 2;
constexpr std::int64_t longestDeadline = 15;

// Both arguments are taken by value, so the coroutine's own frame keeps the connection and the URL
// list alive while the read is suspended, whatever the caller does meanwhile.
QCoro::Task<CallRelayUse> probeRelay(std::shared_ptr<CallPeerConnection> connection, QStringList ownedUrls)
{
    auto reading = connection->statistics();
    const Json statistics = co_await std::move(reading);
    co_return selectedPairUsesRelay(statistics, ownedUrls);
}

// Any failure or a slow read counts as unknown.
QCoro::Task<CallRelayUse> boundedRelayProbe(Clock& clock, std::shared_ptr<CallPeerConnection> connection,
                                            QStringList ownedUrls, std::chrono::microseconds bound)
{
    // Shared because the one task is awaited twice: by endsWithin for the time bound, then by join
    // for its result.
    SharedTask<CallRelayUse> probing(probeRelay(std::move(connection), std::move(ownedUrls)));
    const bool inTime = co_await endsWithin(clock, probing, bound);
    if (!inTime) co_return CallRelayUse::unknown;
    CallRelayUse use = CallRelayUse::unknown;
    try {
        use = co_await probing.join();
    } catch (...) {
        // The statistics could not be read: the lease is left alone.
    }
    co_return use;
}

// Thrown rather than returned, so a superseded attempt leaves through the same catch in
// runOwnedTurnRefresh as any other failure and is cleaned up there.
[[noreturn]] void refreshNotCurrent()
{
    throw StateError("TURN refresh superseded");
}

// A refresh restarts only a stable negotiation.
QCoro::Task<void> requireStable(std::shared_ptr<CallTurnRefresh> refresh, std::function<bool()> current)
{
    auto reading = turnNative(refresh, refresh->connection->signalingState());
    const QString signaling = co_await std::move(reading);
    // Comes before the test of the state: an attempt overtaken during the read is reported as
    // superseded, not judged by an outdated state.
    if (!current()) refreshNotCurrent();
    if (signaling != QLatin1String("stable")) throw StateError("Call negotiation is not stable");
}

} // namespace

// Replaces only "iceServers" in the configuration read back from the connection, so its other
// settings survive. False means the attempt stopped being current: either before the write, with
// nothing changed, or after it, with the new servers already set.
QCoro::Task<bool> applyIceServers(std::shared_ptr<CallTurnRefresh> refresh, std::shared_ptr<CallPeerConnection> connection,
                                  Json iceServers, std::function<bool()> current)
{
    auto reading = turnNative(refresh, connection->configuration());
    Json configuration = co_await std::move(reading);
    if (!current()) co_return false;
    if (!configuration.is_object()) configuration = Json::object();
    configuration["iceServers"] = std::move(iceServers);
    auto applying = turnNative(refresh, connection->setConfiguration(std::move(configuration)));
    co_await std::move(applying);
    co_return current();
}

// Stops the earlier timer first, so a call whose conditions no longer hold ends up with none.
// Without retryAfter the delay runs to the lease's refresh time by the server's clock: 30 s ahead
// gives 30,000,000 microseconds, and a time already past gives 0.
void KavoCallController::armTurnRefresh(std::optional<std::chrono::microseconds> retryAfter)
{
    turnRefreshTimer_.stop();
    const std::optional<CallTurnLease>& lease = network_->turnLease();
    // The passing obstacles iceNegotiating_, answering_ and relayProbeRunning_ are not looked at
    // here; mayStartTurnRefresh tests them when the timer fires.
    if (disposed_ || phase_ != KavoCallPhase::connected || !media_->mediaReady() || !lease || !peerIceRefresh_ ||
        !mediaAllowed() || turnRefresh_ || turnRefreshBroken_ || turnRefreshFailures_ >= turnRefreshFailuresAllowed)
        return;
    const std::chrono::microseconds delay =
        retryAfter ? *retryAfter
                   : std::chrono::microseconds(std::max<std::int64_t>(0, lease->refreshAt().microsSince(serverNow())));
    const std::uint64_t generation = turnRefreshGeneration_;
    turnRefreshTimer_.start(delay, [this, generation] {
        if (turnRefreshGeneration_ == generation) refreshOwnedTurn();
    });
}

// Asked by refreshOwnedTurn and again at the head of runOwnedTurnRefresh. It also establishes that
// the connection and the lease exist, which the coroutine relies on when it dereferences
// turnLease().
bool KavoCallController::mayStartTurnRefresh() const
{
    return media_->peerConnection() && network_->turnLease() && !disposed_ && phase_ == KavoCallPhase::connected &&
           media_->mediaReady() && peerIceRefresh_ && mediaAllowed() && !turnRefresh_ && !iceNegotiating_ &&
           !answering_ && !turnRefreshBroken_ && !relayProbeRunning_ && turnRefreshFailures_ < turnRefreshFailuresAllowed;
}

void KavoCallController::refreshOwnedTurn(std::optional<QString> remoteId, bool recovering)
{
    if (!mayStartTurnRefresh()) return;
    fireAndForget(runOwnedTurnRefresh(std::move(remoteId), recovering), "call TURN refresh");
}

// Without a remoteId the attempt is this side's own and begins only if the relay probe answers
// yes. With one, the probe is skipped and the attempt runs under that id. A failure after
// beginTurnRefresh goes to failTurnRefresh as long as the controller lives.
QCoro::Task<void> KavoCallController::runOwnedTurnRefresh(std::optional<QString> remoteId, bool recovering)
{
    if (!mayStartTurnRefresh()) co_return;
    // The controller may be destroyed while this coroutine is suspended, so the watch has to be
    // asked after a wait before any member is touched.
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = turnRefreshGeneration_;
    const std::shared_ptr<CallPeerConnection> connection = media_->peerConnection();
    if (!remoteId) {
        const QString probedLease = network_->turnLease()->leaseId();
        relayProbeRunning_ = true;
        Clock& clock = clock_;
        auto probing = boundedRelayProbe(clock, connection, network_->turnLease()->ownedUrls(), stateReadBound);
        const CallRelayUse use = co_await std::move(probing);
        if (!alive.alive()) co_return;
        // Lowered before the tests below, whose early returns would otherwise leave it set and
        // block later refreshes in mayStartTurnRefresh.
        relayProbeRunning_ = false;
        // The start conditions are tested again because the call could change during the probe.
        // Both no and unknown end here, so a probe that timed out starts no refresh.
        if (disposed_ || turnRefreshGeneration_ != generation || media_->peerConnection() != connection ||
            phase_ != KavoCallPhase::connected || !mediaAllowed() || iceNegotiating_ || answering_ || turnRefreshBroken_ ||
            turnRefresh_ || !network_->turnLease() || use != CallRelayUse::yes)
            co_return;
        // A refresh that began and committed while the statistics were read has renewed the lease already.
        if (network_->turnLease()->leaseId() != probedLease) co_return;
    }

    // Nothing suspends between the last checks and this call, so the lease is still there and no
    // other attempt can have taken turnRefresh_.
    const std::shared_ptr<CallTurnRefresh> refresh =
        beginTurnRefresh(remoteId.value_or(newId(QStringLiteral("ice"))), connection, *network_->turnLease());
    refresh->recovering = recovering;
    bool failed = false;
    try {
        auto loading = network_->loadNetworkConfig(true);
        CallNetworkConfig config = co_await std::move(loading);
        if (!alive.alive()) co_return;
        if (!turnCurrent(*refresh)) refreshNotCurrent();
        // Refused before any native step of the attempt, so at this point there is no description
        // to roll back.
        if (!config.canReplace(network_->turnLease())) throw StateError("Fresh owned TURN lease required");
        refresh->config = std::move(config);

        if (outgoing_) {
            auto offering = offerTurnRefresh(refresh);
            co_await std::move(offering);
        } else {
            // The request changes no description on this side. The configuration just loaded stays
            // in the refresh until the peer's offer arrives, when beginRefreshAnswer keeps it for
            // the answer.
            Json request = Json::object();
            request["video"] = video_;
            request["restart_ice"] = true;
            request["credential_refresh"] = true;
            request["ice_refresh_protocol"] = 1;
            request["ice_refresh_id"] = refresh->iceRefreshId.toStdString();
            Clock& clock = clock_;
            SharedTask<void> asking(sendSignal(QStringLiteral("accept"), std::move(request),
                                               [this, alive, refresh] { return alive.alive() && turnCurrent(*refresh); }));
            co_await awaitSignalContext(clock, asking, network_->contextChanged(), signalStepLimit);
        }
        if (!alive.alive()) co_return;
        // The refresh now waits for the peer's offer or answer.
        if (refresh->cancelled || !turnCurrent(*refresh)) refreshNotCurrent();
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the failure is only noted here
        // and dealt with below.
        failed = true;
    }
    if (!alive.alive()) co_return;
    if (failed) {
        refresh->cancelled = true;
        // If the deadline has already failed this attempt, the call returns at once and the
        // failure is not counted twice.
        auto failing = failTurnRefresh(refresh, true);
        co_await std::move(failing);
    }
}

// The caller's offer of a refresh: each native step marked and followed by a current check.
QCoro::Task<void> KavoCallController::offerTurnRefresh(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    const std::shared_ptr<CallPeerConnection> connection = refresh->connection;
    // The watch comes first: the short circuit keeps turnCurrent from running on a destroyed
    // controller.
    const std::function<bool()> current = [this, alive, refresh] { return alive.alive() && turnCurrent(*refresh); };
    const auto check = [&current] {
        if (!current()) refreshNotCurrent();
    };
    auto requiring = requireStable(refresh, current);
    co_await std::move(requiring);
    // The servers go in before the restart, because gathering takes up a changed server list with
    // the next ICE restart.
    auto applying = applyIceServers(refresh, connection, refresh->config->iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) refreshNotCurrent();
    auto restarting = turnNative(refresh, connection->restartIce());
    co_await std::move(restarting);
    check();
    const Json constraints{{"iceRestart", true}, {"offerToReceiveAudio", true}, {"offerToReceiveVideo", video_}};
    auto offering = turnNative(refresh, connection->createOffer(constraints));
    const CallSessionDescription offer = co_await std::move(offering);
    check();
    // Applying a local description starts candidate gathering, so the new id is in place before
    // the first candidate can appear.
    localIceRefreshId_ = refresh->iceRefreshId;
    auto settingOffer = turnNative(refresh, connection->setLocalDescription(offer));
    co_await std::move(settingOffer);
    // Set before the check that may throw: failTurnRefresh decides by this flag whether a rollback
    // is due, and an attempt cancelled during the step above needs one.
    refresh->localOfferApplied = true;
    check();
    media_->setRemoteDescriptionApplied(false);

    Json fields = Json::object();
    fields["video"] = video_;
    fields["sdp"] = offer.sdp.toStdString();
    fields["sdp_type"] = offer.type.toStdString();
    fields["restart_ice"] = true;
    fields["credential_refresh"] = true;
    fields["ice_refresh_protocol"] = 1;
    fields["ice_refresh_id"] = refresh->iceRefreshId.toStdString();
    fields["ice_refresh_seq"] = refresh->iceRefreshSeq;
    Clock& clock = clock_;
    SharedTask<void> sending(sendSignal(QStringLiteral("offer"), std::move(fields),
                                        [this, alive, refresh] { return alive.alive() && turnCurrent(*refresh); }));
    co_await awaitSignalContext(clock, sending, network_->contextChanged(), signalStepLimit);
}

// Makes a new attempt the one in force, saving the ids and the flag that a failure puts back.
// Callers must have settled any earlier attempt, since turnRefresh_ is overwritten without a look
// at it.
std::shared_ptr<CallTurnRefresh> KavoCallController::beginTurnRefresh(const QString& id,
                                                                      std::shared_ptr<CallPeerConnection> connection,
                                                                      const CallTurnLease& lease)
{
    turnRefreshTimer_.stop();
    auto refresh = std::make_shared<CallTurnRefresh>();
    refresh->iceRefreshId = id;
    refresh->connection = std::move(connection);
    refresh->callGeneration = callGeneration_;
    // Only the side that placed the call numbers its attempts, 1 for the first and 2 for the
    // second; an answer takes the number of the offer.
    if (outgoing_) refresh->iceRefreshSeq = ++localIceRefreshSeq_;
    refresh->savedLocalIceRefreshId = localIceRefreshId_;
    refresh->savedRemoteIceRefreshId = remoteIceRefreshId_;
    // Has to be read before the next line lowers the flag, or a failed attempt would restore
    // false.
    refresh->savedRemoteDescriptionApplied = media_->remoteDescriptionApplied();
    media_->setRemoteDescriptionApplied(false);
    turnRefresh_ = refresh;
    iceNegotiating_ = true;

    // Whole seconds left on the lease less the margin, then held within the limits: 10.7 s left
    // gives 10 - 2 = 8 s, 3 s gives 1 and is raised to 2, 600 s gives 598 and is cut to 15. A
    // lease already expired still gets 2 s.
    const std::int64_t left = lease.expiresAt().microsSince(serverNow()) / microsPerSecond - deadlineMargin;
    const std::chrono::seconds deadline(std::clamp(left, shortestDeadline, longestDeadline));
    // The callback holds its own attempt and compares it with the one in force, so a late deadline
    // cannot end a newer attempt.
    turnRefreshDeadline_.start(deadline, [this, refresh] {
        if (turnRefresh_ != refresh) return;
        refresh->cancelled = true;
        dropTurnRefresh(refresh, true);
    });
    emit changed();
    return refresh;
}

// Compares the object itself rather than its id, so two attempts under one id are never confused.
// Losing the connected phase, the media or the permission for media also stops an attempt at its
// next check.
bool KavoCallController::turnCurrent(const CallTurnRefresh& refresh) const
{
    return turnRefresh_.get() == &refresh && !refresh.cancelled && !disposed_ && callGeneration_ == refresh.callGeneration &&
           media_->peerConnection() == refresh.connection && phase_ == KavoCallPhase::connected && media_->mediaReady() &&
           mediaAllowed();
}

// Weaker than turnCurrent on purpose of its callers: it stays true for a cancelled attempt, whose
// rollback and failure count must still be carried out on the same call and connection.
bool KavoCallController::sameCallAs(const CallTurnRefresh& refresh) const
{
    return !disposed_ && callGeneration_ == refresh.callGeneration && media_->peerConnection() == refresh.connection;
}

// Returns false and changes nothing when the attempt is null, no longer current or has no
// configuration. The lease is installed and turnRefresh_ cleared before arming, because
// armTurnRefresh reads the one and refuses while the other is set.
bool KavoCallController::commitTurnRefresh(const std::shared_ptr<CallTurnRefresh>& refresh)
{
    if (!refresh || !turnCurrent(*refresh) || !refresh->config) return false;
    const std::optional<CallTurnLease>& lease = refresh->config->lease;
    network_->setTurnLease(lease);
    peerRefreshNotBefore_.reset();
    // With a refresh due at 100 s the stored time is 95 s; without a lease it stays empty.
    if (lease) peerRefreshNotBefore_ = lease->refreshAt().plusMicros(-std::chrono::microseconds(peerRefreshLead).count());
    rememberTurnRefresh(refresh->iceRefreshId);
    turnRefreshFailures_ = 0;
    // Neither refresh nor lease is used after this line: the reset may release the last reference,
    // and the caller may have passed turnRefresh_ itself.
    turnRefresh_.reset();
    turnRefreshDeadline_.stop();
    iceNegotiating_ = false;
    armTurnRefresh();
    emit changed();
    return true;
}

// For places that cannot await, such as the deadline's callback; the coroutine takes its own copy
// of the pointer and so keeps the attempt alive.
void KavoCallController::dropTurnRefresh(const std::shared_ptr<CallTurnRefresh>& refresh, bool retry)
{
    fireAndForget(failTurnRefresh(refresh, retry), "call TURN refresh failure");
}

// Can be reached from the deadline, the attempt's own coroutine and a suspension; the failed flag
// lets the cleanup run once. With retry the failure counts and may arm another attempt, without it
// the attempt just ends.
QCoro::Task<void> KavoCallController::failTurnRefresh(std::shared_ptr<CallTurnRefresh> refresh, bool retry)
{
    refresh->cancelled = true;
    // A native step still running fails the refresh itself once it returns and sees it cancelled.
    if (turnRefresh_ != refresh || refresh->nativeStepRunning || refresh->failed) co_return;
    refresh->failed = true;
    turnRefreshDeadline_.stop();
    const LifeGuard::Watch alive = life_.watch();

    if (sameCallAs(*refresh) && (refresh->localOfferApplied || refresh->remoteOfferApplied)) {
        // In WebRTC a description of type rollback with no SDP takes the connection back to its
        // last stable state. It is needed only once an offer was applied, since before that the
        // state has not moved.
        const CallSessionDescription rollback{QString(), QStringLiteral("rollback")};
        const std::shared_ptr<CallPeerConnection> connection = refresh->connection;
        bool rolledBack = true;
        try {
            auto rollingBack = refresh->localOfferApplied ? turnNative(refresh, connection->setLocalDescription(rollback))
                                                          : turnNative(refresh, connection->setRemoteDescription(rollback));
            co_await std::move(rollingBack);
        } catch (...) {
            rolledBack = false;
        }
        if (!alive.alive()) co_return;
        // Asked again because the call may have ended or changed its connection during the
        // rollback.
        if (sameCallAs(*refresh)) {
            if (rolledBack) {
                media_->setRemoteDescriptionApplied(true);
                localIceRefreshId_ = refresh->savedLocalIceRefreshId;
                remoteIceRefreshId_ = refresh->savedRemoteIceRefreshId;
                // Candidates queued for the abandoned restart carry its ICE credentials and do not
                // fit the restored descriptions.
                media_->clearPendingRemoteCandidates();
            } else {
                // The negotiation's state is now uncertain, so this flag bars new attempts and
                // refresh answers until forgetTurnRefresh clears it.
                turnRefreshBroken_ = true;
            }
        }
    }
    // A reset or a newer attempt may have come during the rollback; the shared state is then no
    // longer this attempt's to change.
    if (turnRefresh_ == refresh) {
        turnRefresh_.reset();
        iceNegotiating_ = false;
        if (sameCallAs(*refresh) && !turnRefreshBroken_) {
            media_->setRemoteDescriptionApplied(refresh->savedRemoteDescriptionApplied);
            media_->clearPendingRemoteCandidates();
        }
    }
    if (sameCallAs(*refresh) && retry) {
        ++turnRefreshFailures_;
        rememberTurnRefresh(refresh->iceRefreshId);
        // The failure is already counted, so the first gives 1 << 1 = 2 s and the second 1 << 2 =
        // 4 s.
        if (turnRefreshFailures_ < turnRefreshFailuresAllowed && !turnRefreshBroken_)
            armTurnRefresh(std::chrono::seconds(std::int64_t(1) << turnRefreshFailures_));
        fireAndForget(probeCallAfterTurnRefresh(refresh), "call check after a TURN refresh");
    }
    if (!disposed_) emit changed();
}

// Checks whether the connection suffered once an attempt has failed. Nothing is done without a
// reading, or when another attempt is already under way, as recovery would cut across its
// negotiation.
QCoro::Task<void> KavoCallController::probeCallAfterTurnRefresh(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    Clock& clock = clock_;
    auto reading = readConnectionStates(clock, refresh->connection, stateReadBound);
    const std::optional<CallConnectionStates> states = co_await std::move(reading);
    if (!alive.alive() || !states || !sameCallAs(*refresh) || phase_ != KavoCallPhase::connected || turnRefresh_ ||
        !mediaAllowed())
        co_return;
    if (states->connection == QLatin1String("failed") || states->ice == QLatin1String("failed"))
        scheduleIceRecovery(true);
    else if (states->connection == QLatin1String("disconnected"))
        scheduleIceRecovery(false);
}

// The running attempt is dropped without retry, so a suspension neither counts as a failure nor
// arms a timer.
void KavoCallController::suspendTurnRefresh()
{
    ++turnRefreshGeneration_;
    turnRefreshTimer_.stop();
    if (const std::shared_ptr<CallTurnRefresh> running = turnRefresh_) {
        running->cancelled = true;
        dropTurnRefresh(running, false);
    }
}

// CallIntegration calls this on each changed signal, so it must not set off that signal endlessly:
// arming emits none, and suspending does so only while there is an attempt to drop.
void KavoCallController::notifyCallPolicyChanged()
{
    if (!mediaAllowed())
        suspendTurnRefresh();
    else
        armTurnRefresh();
}

void KavoCallController::rememberTurnRefresh(const QString& id) { finishedIceRefreshIds_.add(id); }

// Suspends first, while turnRefresh_ still names the running attempt; clearing it beforehand would
// skip the cancellation and the rollback.
void KavoCallController::forgetTurnRefresh()
{
    suspendTurnRefresh();
    // Can still be set here, since failTurnRefresh leaves it while a native step or the rollback
    // is running.
    turnRefresh_.reset();
    turnRefreshDeadline_.stop();
    turnRefreshFailures_ = 0;
    turnRefreshBroken_ = false;
    relayProbeRunning_ = false;
    keptRefreshConfig_.reset();
    localIceRefreshId_.reset();
    localIceRefreshSeq_ = 0;
    remoteIceRefreshId_.reset();
    remoteIceRefreshSeq_ = 0;
    pendingIceRefreshId_.reset();
    pendingIceRefreshSeq_ = 0;
    peerRefreshNotBefore_.reset();
    finishedIceRefreshIds_ = CallBoundedIds(finishedRefreshIdsKept);
}

// Clears the way for the peer's offer and begins an attempt under its id. Null means the offer
// cannot be answered now, for example because an own attempt is inside a native step or has an
// offer applied.
QCoro::Task<std::shared_ptr<CallTurnRefresh>> KavoCallController::beginRefreshAnswer(
    QString refreshId, int sequence, std::shared_ptr<CallPeerConnection> connection)
{
    const LifeGuard::Watch alive = life_.watch();
    if (const std::shared_ptr<CallTurnRefresh> own = turnRefresh_) {
        if (own->nativeStepRunning || own->localOfferApplied || own->remoteOfferApplied) co_return std::shared_ptr<CallTurnRefresh>();
        // Typically the request that asked for this offer: its configuration serves the answer.
        if (own->config) keptRefreshConfig_ = own->config;
        auto failing = failTurnRefresh(own, false);
        co_await std::move(failing);
        if (!alive.alive() || turnRefresh_) co_return std::shared_ptr<CallTurnRefresh>();
    }
    if (!network_->turnLease() || disposed_ || !isActive() || media_->peerConnection() != connection || !mediaAllowed() ||
        turnRefreshBroken_)
        co_return std::shared_ptr<CallTurnRefresh>();
    const std::shared_ptr<CallTurnRefresh> refresh = beginTurnRefresh(refreshId, connection, *network_->turnLease());
    refresh->iceRefreshSeq = sequence;
    co_return refresh;
}

// Must run before the peer's offer is applied, since an applied offer leaves the stable state that
// requireStable demands. Failures are thrown to the caller.
QCoro::Task<void> KavoCallController::prepareRefreshAnswer(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    const std::shared_ptr<CallPeerConnection> connection = refresh->connection;
    const std::function<bool()> current = [this, alive, refresh] { return alive.alive() && turnCurrent(*refresh); };
    auto requiring = requireStable(refresh, current);
    co_await std::move(requiring);
    // Taken out at once, so a kept configuration serves one answer at most. It is used only while
    // valid and able to replace the lease in force; otherwise a new one is loaded.
    std::optional<CallNetworkConfig> config = std::exchange(keptRefreshConfig_, std::nullopt);
    if (!config || !(config->validUntil > clock_.now()) || !config->canReplace(network_->turnLease())) {
        auto loading = network_->loadNetworkConfig(true);
        config = co_await std::move(loading);
        if (!current()) refreshNotCurrent();
    }
    if (!config->canReplace(network_->turnLease())) throw StateError("Fresh owned TURN lease required");
    refresh->config = config;
    auto applying = applyIceServers(refresh, connection, config->iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) refreshNotCurrent();
}

} // namespace kavo
