/*
 * Renews the relay credentials of a connected call by restarting ICE on its existing peer
 * connection. A timer or an outside call enters refreshOwned; once a refresh may start, a new
 * configuration is loaded, and an outgoing call makes the offer while an incoming one asks the
 * peer for it with an accept signal. The answering side comes in through beginAnswer and
 * prepareAnswer, and commit puts the new lease in force. refresh_ holds the one attempt in
 * progress. Because a cancel, another call or the owner's end can come during a wait, the code
 * checks again after waiting whether that attempt still counts. A failed attempt goes through
 * fail, which rolls back an applied offer and may arm a retry.
 */
#include "calls/call_turn_refresher.h"

#include "base/bounded_wait.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_connection_states.h"
#include "calls/call_controller.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_media.h"
#include "calls/call_network.h"
#include "calls/call_relay_probe.h"
#include "calls/call_server_clock.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_sender.h"
#include "calls/call_state.h"
#include "calls/call_turn_refresh.h"
#include "calls/call_turn_refresh_owner.h"
#include "calls/call_waits.h"
#include "platform/call_media_stack.h"

#include <algorithm>

namespace kavo {

namespace {

constexpr std::int64_t microsPerSecond = 1'000'000;
// commit takes this off the lease's refreshAt to get peerRefreshNotBefore: a refreshAt of 12:00:00
// gives 11:59:55.
constexpr auto peerRefreshLead = std::chrono::seconds(5);
// This margin and the two limits below are whole seconds, used by begin for the time a refresh may
// take.
constexpr std::int64_t deadlineMargin = 2;
constexpr std::int64_t shortestDeadline = 2;
constexpr std::int64_t longestDeadline = 15;

// The parameters are taken by value, so the coroutine frame keeps the connection and the list
// alive while the statistics are read.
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
    // The probe is wrapped in a SharedTask because it is awaited twice: once in the race against
    // the bound, then in join for its result.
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

// Unwinds a refresh that lost its place during a wait. runOwned catches this and calls fail;
// prepareAnswer lets it through to its own caller.
[[noreturn]] void refreshNotCurrent()
{
    throw StateError("TURN refresh superseded");
}

// A refresh restarts only a stable negotiation.
QCoro::Task<void> requireStable(std::shared_ptr<CallTurnRefresh> refresh, std::function<bool()> current)
{
    auto reading = turnNative(refresh, refresh->connection->signalingState());
    const QString signaling = co_await std::move(reading);
    if (!current()) refreshNotCurrent();
    // In a state such as have-local-offer another exchange is still open. Starting from stable
    // also means that a later rollback in fail returns to a settled session.
    if (signaling != QLatin1String("stable")) throw StateError("Call negotiation is not stable");
}

} // namespace

// Only the iceServers entry is replaced; the other settings are read first and written back with
// it. False means the refresh was superseded: before the write, which is then skipped, or during
// it, when the new servers are already set.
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

// The arguments are kept as references, ownerLife included, so they must outlive the refresher;
// only mediaAllowed is moved in.
CallTurnRefresher::CallTurnRefresher(const CallServerClock& server, CallNetwork& network, CallMedia& media,
                                     CallIceNegotiation& negotiation, const CallState& call, CallSignalSender& sender,
                                     std::function<bool()> mediaAllowed, CallTurnRefreshOwner& owner,
                                     const LifeGuard& ownerLife)
    : clock_(server.clock), network_(network), media_(media), negotiation_(negotiation), call_(call), server_(server),
      sender_(sender), mediaAllowed_(std::move(mediaAllowed)), owner_(owner), timer_(server.clock),
      deadline_(server.clock), life_(ownerLife)
{
}

CallTurnRefresher::~CallTurnRefresher() = default;

void CallTurnRefresher::arm(std::optional<std::chrono::microseconds> retryAfter)
{
    // Stopping comes before the checks, so a call that may not refresh now is left without an old
    // timer still running.
    timer_.stop();
    const std::optional<CallTurnLease>& lease = network_.turnLease();
    if (call_.disposed || !call_.connected() || !media_.mediaReady() || !lease || !negotiation_.peerIceRefresh ||
        !mediaAllowed_() || refresh_ || broken_ || failures_ >= failuresAllowed)
        return;
    // A retry time overrides the lease. Otherwise the wait runs to refreshAt by the server's time:
    // 90 s ahead gives 90,000,000 µs, and a time 5 s past is raised to 0, so the refresh starts
    // without delay.
    const std::chrono::microseconds delay =
        retryAfter ? *retryAfter
                   : std::chrono::microseconds(std::max<std::int64_t>(0, lease->refreshAt().microsSince(server_.now())));
    // suspend raises generation_, so a callback armed before it no longer starts anything.
    const std::uint64_t generation = generation_;
    timer_.start(delay, [this, generation] {
        if (generation_ == generation) refreshOwned();
    });
}

// Stricter than arm, since here work begins at once: no other negotiation or answer may be under
// way. relayProbeRunning_ keeps out a second start while the first still reads statistics, a time
// when refresh_ is not yet set.
bool CallTurnRefresher::mayStart() const
{
    return media_.peerConnection() && network_.turnLease() && !call_.disposed && call_.connected() &&
           media_.mediaReady() && negotiation_.peerIceRefresh && mediaAllowed_() && !refresh_ && !negotiation_.iceNegotiating &&
           !negotiation_.answering && !broken_ && !relayProbeRunning_ && failures_ < failuresAllowed;
}

void CallTurnRefresher::refreshOwned(std::optional<QString> remoteId, bool recovering)
{
    if (!mayStart()) return;
    fireAndForget(runOwned(std::move(remoteId), recovering), "call TURN refresh");
}

QCoro::Task<void> CallTurnRefresher::runOwned(std::optional<QString> remoteId, bool recovering)
{
    if (!mayStart()) co_return;
    // Taken before the first wait. After a co_await it is asked before any member is touched,
    // because the refresher may have gone with its owner meanwhile.
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = generation_;
    const std::shared_ptr<CallPeerConnection> connection = media_.peerConnection();
    // A refresh started on this side goes on only if the selected pair is found to use the owned
    // relay; a timeout or failed reading ends it here. One the peer asked for skips the probe.
    if (!remoteId) {
        // commit empties refresh_ again and leaves generation_ alone, so only the lease id can
        // show that another refresh finished during the probe.
        const QString probedLease = network_.turnLease()->leaseId();
        relayProbeRunning_ = true;
        Clock& clock = clock_;
        auto probing = boundedRelayProbe(clock, connection, network_.turnLease()->ownedUrls(), KavoCallController::stateReadBound);
        const CallRelayUse use = co_await std::move(probing);
        if (!alive.alive()) co_return;
        relayProbeRunning_ = false;
        // The conditions of the start are asked again, as they may have changed during the
        // reading. Leaving here counts as no failure: begin has not run, so there is nothing to
        // undo.
        if (call_.disposed || generation_ != generation || media_.peerConnection() != connection ||
            !call_.connected() || !mediaAllowed_() || negotiation_.iceNegotiating || negotiation_.answering || broken_ ||
            refresh_ || !network_.turnLease() || use != CallRelayUse::yes)
            co_return;
        // A refresh that began and committed while the statistics were read has renewed the lease already.
        if (network_.turnLease()->leaseId() != probedLease) co_return;
    }

    // The peer's id is kept when there is one, so that both sides speak of the same refresh. From
    // here the attempt occupies refresh_, and errors below must reach fail to free it.
    const std::shared_ptr<CallTurnRefresh> refresh =
        begin(remoteId.value_or(newCallId(QStringLiteral("ice"))), connection, *network_.turnLease());
    refresh->recovering = recovering;
    bool failed = false;
    try {
        auto loading = network_.loadNetworkConfig(true);
        CallNetworkConfig config = co_await std::move(loading);
        if (!alive.alive()) co_return;
        if (!current(*refresh)) refreshNotCurrent();
        if (!config.canReplace(network_.turnLease())) throw StateError("Fresh owned TURN lease required");
        refresh->config = std::move(config);

        if (call_.outgoing) {
            auto offering = offer(refresh);
            co_await std::move(offering);
        } else {
            // The callee makes no offer itself. Its refresh stays in progress after this request
            // until beginAnswer takes over its configuration for the caller's offer, or the
            // deadline drops it.
            Json request = Json::object();
            request["video"] = call_.video;
            request["restart_ice"] = true;
            request["credential_refresh"] = true;
            request["ice_refresh_protocol"] = 1;
            request["ice_refresh_id"] = refresh->iceRefreshId.toStdString();
            Clock& clock = clock_;
            SharedTask<void> asking(sender_.sendToPeer(QStringLiteral("accept"), std::move(request),
                                               [this, alive, refresh] { return alive.alive() && this->current(*refresh); }));
            co_await awaitSignalContext(clock, asking, network_.contextChanged(), KavoCallController::signalStepLimit);
        }
        if (!alive.alive()) co_return;
        // The refresh now waits for the peer's offer or answer.
        if (refresh->cancelled || !current(*refresh)) refreshNotCurrent();
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the failure is only noted here and
        // dealt with after the block.
        failed = true;
    }
    if (!alive.alive()) co_return;
    if (failed) {
        refresh->cancelled = true;
        auto failing = fail(refresh, true);
        co_await std::move(failing);
    }
}

// The caller's offer of a refresh: each native step marked and followed by a current check.
QCoro::Task<void> CallTurnRefresher::offer(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    const std::shared_ptr<CallPeerConnection> connection = refresh->connection;
    // alive has to be asked first: the short circuit keeps the second half from reaching into a
    // refresher that no longer exists.
    const std::function<bool()> current = [this, alive, refresh] { return alive.alive() && this->current(*refresh); };
    const auto check = [&current] {
        if (!current()) refreshNotCurrent();
    };
    auto requiring = requireStable(refresh, current);
    co_await std::move(requiring);
    // The servers are set before the restart, so that the gathering it brings about already uses
    // the fresh credentials.
    auto applying = applyIceServers(refresh, connection, refresh->config->iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) refreshNotCurrent();
    auto restarting = turnNative(refresh, connection->restartIce());
    co_await std::move(restarting);
    check();
    const Json constraints{{"iceRestart", true}, {"offerToReceiveAudio", true}, {"offerToReceiveVideo", call_.video}};
    auto offering = turnNative(refresh, connection->createOffer(constraints));
    const CallSessionDescription offer = co_await std::move(offering);
    check();
    // Set before the local description, because applying that starts the gathering of candidates;
    // the new id is then already in place when they arrive.
    negotiation_.localRefreshId = refresh->iceRefreshId;
    auto settingOffer = turnNative(refresh, connection->setLocalDescription(offer));
    co_await std::move(settingOffer);
    // Marked before the check: if the refresh was cancelled during this step, check throws, and
    // fail must still know that there is an offer to roll back.
    refresh->localOfferApplied = true;
    check();
    media_.remoteCandidates().setDescriptionApplied(false);

    Json fields = Json::object();
    fields["video"] = call_.video;
    fields["sdp"] = offer.sdp.toStdString();
    fields["sdp_type"] = offer.type.toStdString();
    fields["restart_ice"] = true;
    fields["credential_refresh"] = true;
    fields["ice_refresh_protocol"] = 1;
    fields["ice_refresh_id"] = refresh->iceRefreshId.toStdString();
    fields["ice_refresh_seq"] = refresh->iceRefreshSeq;
    Clock& clock = clock_;
    SharedTask<void> sending(sender_.sendToPeer(QStringLiteral("offer"), std::move(fields),
                                        [this, alive, refresh] { return alive.alive() && this->current(*refresh); }));
    // A timeout or a changed context throws with the offer already applied locally, so runOwned's
    // call of fail then includes a rollback.
    co_await awaitSignalContext(clock, sending, network_.contextChanged(), KavoCallController::signalStepLimit);
}

std::shared_ptr<CallTurnRefresh> CallTurnRefresher::begin(const QString& id,
                                                                      std::shared_ptr<CallPeerConnection> connection,
                                                                      const CallTurnLease& lease)
{
    // The scheduled refresh is dropped, since this attempt takes its place; commit or a retry in
    // fail arms the timer anew.
    timer_.stop();
    auto refresh = std::make_shared<CallTurnRefresh>();
    refresh->iceRefreshId = id;
    refresh->connection = std::move(connection);
    refresh->callGeneration = call_.generation;
    // Only the caller numbers its refreshes. On the callee's side beginAnswer fills in the number
    // that came with the offer.
    if (call_.outgoing) refresh->iceRefreshSeq = ++negotiation_.localRefreshSeq;
    refresh->savedLocalIceRefreshId = negotiation_.localRefreshId;
    refresh->savedRemoteIceRefreshId = negotiation_.remoteRefreshId;
    // Read before the next line clears it, so that fail can put the earlier value back.
    refresh->savedRemoteDescriptionApplied = media_.remoteCandidates().descriptionApplied();
    media_.remoteCandidates().setDescriptionApplied(false);
    refresh_ = refresh;
    negotiation_.iceNegotiating = true;

    // The division drops fractions: 12.7 s left gives 12 - 2 = 10 s. With 60 s left, 58 is cut to
    // 15; with 1 s left, or an expired lease, the result is raised to 2.
    const std::int64_t left = lease.expiresAt().microsSince(server_.now()) / microsPerSecond - deadlineMargin;
    const std::chrono::seconds deadline(std::clamp(left, shortestDeadline, longestDeadline));
    // The deadline also covers the wait for the peer's offer or answer, which no coroutine here is
    // waiting on. A refresh that has already left refresh_ is ignored.
    deadline_.start(deadline, [this, refresh] {
        if (refresh_ != refresh) return;
        refresh->cancelled = true;
        drop(refresh, true);
    });
    owner_.notifyListeners();
    return refresh;
}

// Compares the object itself rather than its id, so an earlier attempt never passes for the
// present one, even under the same id.
bool CallTurnRefresher::current(const CallTurnRefresh& refresh) const
{
    return refresh_.get() == &refresh && !refresh.cancelled && !call_.disposed && call_.generation == refresh.callGeneration &&
           media_.peerConnection() == refresh.connection && call_.connected() && media_.mediaReady() &&
           mediaAllowed_();
}

// Weaker than current: a cancelled refresh still passes. fail needs that, because it has to undo
// its steps on the connection although the refresh may no longer proceed.
bool CallTurnRefresher::sameCallAs(const CallTurnRefresh& refresh) const
{
    return !call_.disposed && call_.generation == refresh.callGeneration && media_.peerConnection() == refresh.connection;
}

bool CallTurnRefresher::commit(const std::shared_ptr<CallTurnRefresh>& refresh)
{
    if (!refresh || !current(*refresh) || !refresh->config) return false;
    const std::optional<CallTurnLease>& lease = refresh->config->lease;
    network_.setTurnLease(lease);
    negotiation_.peerRefreshNotBefore.reset();
    if (lease) negotiation_.peerRefreshNotBefore = lease->refreshAt().plusMicros(-std::chrono::microseconds(peerRefreshLead).count());
    negotiation_.finishedRefreshIds.add(refresh->iceRefreshId);
    failures_ = 0;
    // The slot must be empty before arm, which does nothing while a refresh is in progress.
    // refresh may be a reference to refresh_ itself, as running returns one, so neither it nor
    // lease may be used from here on.
    refresh_.reset();
    deadline_.stop();
    negotiation_.iceNegotiating = false;
    arm();
    owner_.notifyListeners();
    return true;
}

void CallTurnRefresher::drop(const std::shared_ptr<CallTurnRefresh>& refresh, bool retry)
{
    fireAndForget(fail(refresh, retry), "call TURN refresh failure");
}

QCoro::Task<void> CallTurnRefresher::fail(std::shared_ptr<CallTurnRefresh> refresh, bool retry)
{
    refresh->cancelled = true;
    // A native step still running fails the refresh itself once it returns and sees it cancelled.
    if (refresh_ != refresh || refresh->nativeStepRunning || refresh->failed) co_return;
    // fail can be entered again while the rollback below is awaited; this flag turns the second
    // entry away, so the failure is counted once.
    refresh->failed = true;
    deadline_.stop();
    const LifeGuard::Watch alive = life_.watch();

    // A rollback is needed only if an offer was applied, and only while the connection is still
    // that of the same call.
    if (sameCallAs(*refresh) && (refresh->localOfferApplied || refresh->remoteOfferApplied)) {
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
        if (sameCallAs(*refresh)) {
            if (rolledBack) {
                media_.remoteCandidates().setDescriptionApplied(true);
                negotiation_.localRefreshId = refresh->savedLocalIceRefreshId;
                negotiation_.remoteRefreshId = refresh->savedRemoteIceRefreshId;
                media_.remoteCandidates().clearPending();
            } else {
                // The negotiation is now in an unknown state. arm and mayStart refuse from here
                // on, and only forget clears the flag.
                broken_ = true;
            }
        }
    }
    // Asked again after the wait: forget may have emptied the slot meanwhile, and its reset state
    // must not be overwritten.
    if (refresh_ == refresh) {
        refresh_.reset();
        negotiation_.iceNegotiating = false;
        if (sameCallAs(*refresh) && !broken_) {
            // The value saved by begin has the last word, also over the true set after a rollback.
            media_.remoteCandidates().setDescriptionApplied(refresh->savedRemoteDescriptionApplied);
            media_.remoteCandidates().clearPending();
        }
    }
    if (sameCallAs(*refresh) && retry) {
        // The first failure makes this 1 and the wait 1 << 1 = 2 s, the second 2 and 4 s; the
        // third reaches failuresAllowed and arms nothing. The id is spent as well, and the timer's
        // next attempt gets a new one.
        ++failures_;
        negotiation_.finishedRefreshIds.add(refresh->iceRefreshId);
        if (failures_ < failuresAllowed && !broken_)
            arm(std::chrono::seconds(std::int64_t(1) << failures_));
        fireAndForget(probeCallAfter(refresh), "call check after a TURN refresh");
    }
    owner_.notifyListeners();
}

QCoro::Task<void> CallTurnRefresher::probeCallAfter(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    Clock& clock = clock_;
    auto reading = readConnectionStates(clock, refresh->connection, KavoCallController::stateReadBound);
    const std::optional<CallConnectionStates> states = co_await std::move(reading);
    // No states means they could not be read, and nothing is concluded from that. If another
    // refresh has begun, it is left to run without a recovery beside it.
    if (!alive.alive() || !states || !sameCallAs(*refresh) || !call_.connected() || refresh_ ||
        !mediaAllowed_())
        co_return;
    // A failed connection does not come back without a restart, so recovery is asked for at once;
    // a disconnected one may still return by itself.
    if (states->connection == QLatin1String("failed") || states->ice == QLatin1String("failed"))
        owner_.scheduleIceRecovery(true);
    else if (states->connection == QLatin1String("disconnected"))
        owner_.scheduleIceRecovery(false);
}

void CallTurnRefresher::suspend()
{
    ++generation_;
    timer_.stop();
    // A copy of the pointer is passed on, because fail can empty refresh_ while the refresh is
    // still in use.
    if (const std::shared_ptr<CallTurnRefresh> running = refresh_) {
        running->cancelled = true;
        drop(running, false);
    }
}

void CallTurnRefresher::forget()
{
    // suspend has to come first: it needs refresh_ to cancel the running attempt, and the
    // generation it raises ends a relay probe that is still waiting.
    suspend();
    refresh_.reset();
    deadline_.stop();
    failures_ = 0;
    broken_ = false;
    relayProbeRunning_ = false;
    keptConfig_.reset();
    negotiation_.localRefreshId.reset();
    negotiation_.localRefreshSeq = 0;
    negotiation_.remoteRefreshId.reset();
    negotiation_.remoteRefreshSeq = 0;
    negotiation_.pendingRefreshId.reset();
    negotiation_.pendingRefreshSeq = 0;
    negotiation_.peerRefreshNotBefore.reset();
    negotiation_.finishedRefreshIds = CallBoundedIds(CallIceNegotiation::finishedRefreshIdsKept);
}

QCoro::Task<std::shared_ptr<CallTurnRefresh>> CallTurnRefresher::beginAnswer(
    QString refreshId, int sequence, std::shared_ptr<CallPeerConnection> connection)
{
    const LifeGuard::Watch alive = life_.watch();
    if (const std::shared_ptr<CallTurnRefresh> own = refresh_) {
        // An own refresh that is in a native step or has an offer applied is not given up for the
        // peer's; the empty result leaves that offer unanswered.
        if (own->nativeStepRunning || own->localOfferApplied || own->remoteOfferApplied) co_return std::shared_ptr<CallTurnRefresh>();
        // Typically the request that asked for this offer: its configuration serves the answer.
        if (own->config) keptConfig_ = own->config;
        // No retry is asked for, so giving way to the peer's offer is not counted as a failure and
        // arms no timer.
        auto failing = fail(own, false);
        co_await std::move(failing);
        if (!alive.alive() || refresh_) co_return std::shared_ptr<CallTurnRefresh>();
    }
    if (!network_.turnLease() || call_.disposed || !call_.active() || media_.peerConnection() != connection || !mediaAllowed_() ||
        broken_)
        co_return std::shared_ptr<CallTurnRefresh>();
    const std::shared_ptr<CallTurnRefresh> refresh = begin(refreshId, connection, *network_.turnLease());
    refresh->iceRefreshSeq = sequence;
    co_return refresh;
}

QCoro::Task<void> CallTurnRefresher::prepareAnswer(std::shared_ptr<CallTurnRefresh> refresh)
{
    const LifeGuard::Watch alive = life_.watch();
    const std::shared_ptr<CallPeerConnection> connection = refresh->connection;
    const std::function<bool()> current = [this, alive, refresh] { return alive.alive() && this->current(*refresh); };
    auto requiring = requireStable(refresh, current);
    co_await std::move(requiring);
    // The kept configuration is taken out whether or not it proves usable, so it serves one answer
    // at most.
    std::optional<CallNetworkConfig> config = std::exchange(keptConfig_, std::nullopt);
    // It is loaded anew when none was kept, when its time is up (validUntil equal to now counts as
    // over) or when it cannot replace the lease in force.
    if (!config || !(config->validUntil > clock_.now()) || !config->canReplace(network_.turnLease())) {
        auto loading = network_.loadNetworkConfig(true);
        config = co_await std::move(loading);
        if (!current()) refreshNotCurrent();
    }
    if (!config->canReplace(network_.turnLease())) throw StateError("Fresh owned TURN lease required");
    // commit refuses a refresh without a configuration, so it is stored here for the exchange that
    // follows.
    refresh->config = config;
    auto applying = applyIceServers(refresh, connection, config->iceServers, current);
    const bool applied = co_await std::move(applying);
    if (!applied) refreshNotCurrent();
}

} // namespace kavo
