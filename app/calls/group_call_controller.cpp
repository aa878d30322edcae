// The one group video call of a session.
#include "calls/group_call_controller.h"

#include "base/bounded_wait.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_screen_awake.h"
#include "calls/group_call_cleanup.h"
#include "calls/group_call_fields.h"

namespace kavo {

namespace {

// Runs one group call at a time as coroutines over shared call state. Entering goes from the
// capability check through a created or opened key and the server's admission to the media
// connection; a timer then repeats the admission. Leaving and each new attempt raise the call
// generation, so a coroutine that resumes after a wait can tell that its call is gone and stop.
// Leaves are chained, and a new attempt waits for them before it connects. Session and lifecycle
// changes go through the boundary check, which leaves, pauses or adapts the call.
const QString unavailableCode = QStringLiteral("group_video_unavailable");
const QString expiredCode = QStringLiteral("membership_or_lease_expired");

} // namespace

// What one attempt has reached. It is shared between enterSteps, which fills it, and enterAttempt,
// which reads it after success, failure or an early return to decide what to undo.
struct GroupCallController::Attempt {
    QString groupId;
    std::shared_ptr<const Json> invitation;
    std::uint64_t generation = 0;
    GroupCallSession session;
    // Belongs to the attempt until enterSteps puts it in call_.key; from then on leave() destroys
    // it too.
    std::shared_ptr<GroupCallKey> key;
    // Kept whole because the retry of the creation and the abort both send this same body.
    Json createBody;
    // Set before the request goes out: a request that timed out may still have created the call,
    // so it has to be aborted too.
    bool posted = false;
    bool created = false;
};

namespace {

// A request to the server, bounded in time: a late answer fails it.
template <typename T> QCoro::Task<T> boundedGroupCallRequest(Clock& clock, QCoro::Task<T> request)
{
    // Shared so that the bounded wait and the join below watch the same run. The request is not
    // cancelled here when the limit passes, so the server may still carry it out.
    SharedTask<T> running(std::move(request));
    const bool inTime = co_await endsWithin(clock, running, GroupCallController::requestLimit);
    if (!inTime) throw TimeoutError("Group call request timed out");
    co_return co_await running.join();
}

} // namespace

GroupCallController::GroupCallController(Clock& clock, RoomClient& rooms, GroupCallCollaborators collaborators,
                                         QObject* parent)
    : QObject(parent), clock_(clock), collaborators_(std::move(collaborators)),
      transport_(std::make_unique<LiveKitGroupCallTransport>(rooms)),
      screenAwake_(std::make_unique<CallScreenAwake>(collaborators_.screenAwake)),
      controls_(std::make_unique<GroupCallMediaControls>(clock, collaborators_, *transport_, *screenAwake_, call_, life_,
                                                            static_cast<GroupCallControlsOwner&>(*this))),
      invitation_(clock, [this] {
          // Only a phase that still shows the invitation gives way to ended; a call that is
          // connecting or connected keeps its phase.
          if (call_.phase == GroupCallPhase::invited) call_.phase = GroupCallPhase::ended;
      }, [this] { notify(); }),
      renewTimer_(clock)
{
    connect(transport_.get(), &LiveKitGroupCallTransport::changed, this, [this] { transportChanged(); });
}

// Ends the life guard first, so coroutines still suspended find their watch dead and leave the
// members alone. Nothing is sent from here: the server hears of a leave only if leave() or close()
// ran before.
GroupCallController::~GroupCallController()
{
    life_.end();
    call_.disposed = true;
    renewTimer_.stop();
    invitation_.stopWatching();
    // The transport is a member and goes before the QObject base cuts its connections, so a late
    // signal would reach a half-destroyed controller.
    QObject::disconnect(transport_.get(), nullptr, this, nullptr);
    if (call_.key) call_.key->destroy();
}

void GroupCallController::notify()
{
    if (!call_.disposed) emit changed();
}

GroupCallSession GroupCallController::snapshot() const
{
    // Calling an empty std::function throws, so a missing session source gives a default session
    // instead.
    return collaborators_.session ? collaborators_.session() : GroupCallSession{};
}

bool GroupCallController::mayUseMedia(const GroupCallSession& session) const
{
    return session.mayUseMedia() && call_.lifecycle == AppLifecycleState::resumed;
}

// The test after a wait: same generation, same session, and media still allowed right now. It
// takes a fresh snapshot, since the one held by the caller dates from before the wait.
bool GroupCallController::current(std::uint64_t generation, const GroupCallSession& session) const
{
    if (call_.disposed || generation != call_.generation) return false;
    const GroupCallSession fresh = snapshot();
    return mayUseMedia(fresh) && fresh.sameSession(session);
}

std::optional<QString> GroupCallController::callId() const
{
    // A running call's key comes before a pending invitation, which may belong to another call.
    if (call_.key) return call_.key->callId();
    return invitation_.callId();
}

std::optional<QString> GroupCallController::callOwnerId() const
{
    if (!call_.key) return std::nullopt;
    return call_.key->senderId();
}

QCoro::Task<GroupCallGroup> GroupCallController::loadGroup(QString groupId)
{
    return boundedGroupCallRequest(clock_, collaborators_.loadGroup(std::move(groupId)));
}

QCoro::Task<void> GroupCallController::screenAwakeOff()
{
    try {
        auto releasing = screenAwake_->sync(false, false, false);
        co_await std::move(releasing);
    } catch (const std::exception&) {
        // The keeper carries on without its native side.
    }
}

// Capability.

QCoro::Task<bool> GroupCallController::refreshCapability()
{
    const LifeGuard::Watch watch = life_.watch();
    // The latest check wins. If a second check raises this from 5 to 6 while the first one waits,
    // the first finds 6 instead of 5, returns false and leaves the second one's result alone.
    // leave() raises it too.
    const std::uint64_t capabilityGeneration = ++capabilityGeneration_;
    call_.capable = false;
    const GroupCallSession session = snapshot();
    const std::uint64_t generation = call_.generation;
    if (!mayUseMedia(session) || !transport_->supportsE2ee()) {
        notify();
        co_return false;
    }
    Json answer;
    bool failed = false;
    try {
        auto asking = boundedGroupCallRequest(clock_, collaborators_.get(QStringLiteral("/group-calls/capability")));
        answer = co_await std::move(asking);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!watch.alive() || capabilityGeneration != capabilityGeneration_ || !current(generation, session)) co_return false;
    // Each field has to be present with exactly this value; a missing one or a limit other than 9
    // means not capable.
    if (!failed)
        call_.capable = groupCallFlagIs(answer, "available", true) && groupCallFlagIs(answer, "media_e2ee", true) &&
                   groupCallFlagIs(answer, "recording", false) &&
                   groupCallInteger(answer, "max_participants") == 9;
    notify();
    co_return call_.capable;
}

// Invitations.

bool GroupCallController::receiveInvitation(const Json& invitation)
{
    // The connecting phase is tested beside the key because an attempt gets its key into call_
    // only later, after the group is loaded and the key made or opened.
    if (call_.disposed || call_.key || call_.phase == GroupCallPhase::connecting || !invitation.is_object()) return false;
    if (!invitation_.keep(invitation, snapshot())) return false;
    call_.phase = GroupCallPhase::invited;
    notify();
    return true;
}

void GroupCallController::withdrawInvitation(const QString& callId)
{
    // The id has to match, so a late withdrawal of an earlier call does not remove the invitation
    // that replaced it.
    if (!invitation_.json() || invitation_.callId() != callId) return;
    invitation_.drop();
    notify();
}

QCoro::Task<void> GroupCallController::answer(std::optional<QString> groupId)
{
    invitation_.dropIfRunOut();
    if (!invitation_.json()) co_return;
    // Holds the invitation through the whole attempt, even if the pending one is dropped or
    // replaced meanwhile. It stays pending until the call is connected, so a failed attempt does
    // not use it up.
    const std::shared_ptr<const Json> invitation = invitation_.json();
    const QString invitedGroup = invitation_.groupId().value_or(QString());
    if (groupId && *groupId != invitedGroup) co_return;
    if (!invitation_.belongsTo(snapshot())) {
        invitation_.drop();
        call_.phase = GroupCallPhase::ended;
        notify();
        co_return;
    }
    auto entering = enter(invitedGroup, invitation);
    co_await std::move(entering);
}

// Start and answer.

QCoro::Task<void> GroupCallController::start(QString groupId)
{
    return enter(std::move(groupId), nullptr);
}

QCoro::Task<void> GroupCallController::enter(QString groupId, std::shared_ptr<const Json> invitation)
{
    if (call_.busy || call_.disposed) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // leave() clears busy at once, while the attempt it interrupted may still be unwinding. The
    // next attempt waits for that one, so two never work on the transport together.
    if (entering_.isValid() && !entering_.isDone()) {
        auto waiting = settledOf(entering_);
        co_await std::move(waiting);
        if (!watch.alive()) co_return;
    }
    // Asked again after the wait: another caller may have waited on the same attempt and started
    // first.
    if (call_.busy || call_.disposed) co_return;
    SharedTask<void> attempt(enterAttempt(std::move(groupId), std::move(invitation)));
    entering_ = attempt;
    std::exception_ptr failure;
    try {
        co_await attempt.join();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared only if it is still this attempt, not one stored in the meantime.
    if (watch.alive() && entering_ == attempt) entering_ = {};
    if (failure) std::rethrow_exception(failure);
}

// Runs one attempt and undoes what it left behind. A failure of the steps is not rethrown: it ends
// in the failed phase with a failure code, or is dropped if the call is no longer current.
QCoro::Task<void> GroupCallController::enterAttempt(QString groupId, std::shared_ptr<const Json> invitation)
{
    if (call_.busy || call_.disposed || call_.key || controls_->permissionPending() || !mayUseMedia(snapshot())) co_return;
    const LifeGuard::Watch watch = life_.watch();
    call_.busy = true;
    call_.failureCode.reset();
    auto attempt = std::make_shared<Attempt>();
    attempt->groupId = std::move(groupId);
    attempt->invitation = std::move(invitation);
    attempt->generation = ++call_.generation;
    attempt->session = snapshot();

    std::exception_ptr failure;
    try {
        auto steps = enterSteps(attempt);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    if (failure && current(attempt->generation, attempt->session)) {
        call_.failureCode = unavailableCode;
        auto leaving = settledOf(SharedTask<void>(leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    // Abort a creation that was sent but not confirmed, or one whose call has been left since. The
    // leave(true) above raises the generation, so a creation that succeeded before a later failure
    // is covered too. It goes out only under the session that created the call.
    if (attempt->posted && (!attempt->created || !current(attempt->generation, attempt->session)) &&
        snapshot().sameSession(attempt->session)) {
        try {
            auto aborting = boundedGroupCallRequest(clock_, collaborators_.post(
                QStringLiteral("/group-calls/") + attempt->key->callId() + QStringLiteral("/abort"), attempt->createBody));
            (void)co_await std::move(aborting);
        } catch (const std::exception&) {
            // Best effort: the server drops a call nobody joins.
        }
        if (!watch.alive()) co_return;
    }
    // The key did not become the call's, or leave() has already taken it out of call_. In the
    // second case destroy() runs twice on the same key, so it has to stand that.
    if (attempt->key && attempt->key != call_.key) attempt->key->destroy();
    if (call_.generation == attempt->generation) call_.busy = false;
    notify();
}

QCoro::Task<void> GroupCallController::enterSteps(std::shared_ptr<Attempt> attempt)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = attempt->generation;
    const GroupCallSession session = attempt->session;
    auto stillCurrent = [&] { return watch.alive() && current(generation, session); };

    // An earlier leave still has to disconnect the transport; connecting before it is done would
    // let it cut the new call. Media control and budget work of the earlier call are waited for
    // likewise.
    auto leavingDone = settledOf(leaving_);
    co_await std::move(leavingDone);
    if (!watch.alive()) co_return;
    auto controlDone = settledOf(controls_->controlling());
    co_await std::move(controlDone);
    if (!watch.alive()) co_return;
    auto budgetDone = settledOf(controls_->budgeting());
    co_await std::move(budgetDone);
    if (!watch.alive()) co_return;
    if (!stillCurrent()) co_return;
    auto asking = refreshCapability();
    const bool offered = co_await std::move(asking);
    // Not a failure: the phase becomes unavailable, without a failure code and without a leave.
    if (!offered) {
        if (stillCurrent()) call_.phase = GroupCallPhase::unavailable;
        co_return;
    }
    if (!stillCurrent()) co_return;
    call_.phase = GroupCallPhase::connecting;
    notify();
    auto loading = loadGroup(attempt->groupId);
    const GroupCallGroup group = co_await std::move(loading);
    if (!stillCurrent()) co_return;
    if (!group.allows(session.userId)) throw StateError("Untrusted group");
    call_.group = group;
    call_.sessionKey = session.sessionKey;
    call_.userId = session.userId;
    call_.appliedConserveEnergy = session.conserveEnergy;

    if (!attempt->invitation) {
        // Cut to whole seconds so that the key's own end and the expires_at sent in seconds agree.
        // At 1000.7 s the key ends at 2790 s, which is 1789.3 s away.
        const std::int64_t nowSeconds = clock_.now().micros() / 1'000'000;
        attempt->key = collaborators_.crypto->generate(
            group, session.userId, Timestamp::fromMicros((nowSeconds + keyLifetimeSeconds) * 1'000'000));
        auto sealing = collaborators_.crypto->envelopes(attempt->key, group);
        Json envelopes = co_await std::move(sealing);
        if (!stillCurrent()) co_return;
        Json body = Json::object();
        body["call_id"] = attempt->key->callId();
        body["group_id"] = group.id;
        body["revision"] = group.revision;
        body["key_id"] = attempt->key->keyId();
        body["expires_at"] = attempt->key->expiresAtSeconds();
        body["envelopes"] = std::move(envelopes);
        attempt->createBody = body;
        // Two tries at most, with the same call id and key, so the second repeats the first rather
        // than asking for another call. The first failure is passed over, the second one is
        // rethrown.
        for (int attemptNumber = 0; attemptNumber < 2 && !attempt->created; ++attemptNumber) {
            if (!stillCurrent()) co_return;
            attempt->posted = true;
            std::exception_ptr failure;
            try {
                auto creating = boundedGroupCallRequest(clock_, collaborators_.post(QStringLiteral("/group-calls"), attempt->createBody));
                (void)co_await std::move(creating);
                attempt->created = true;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!watch.alive()) co_return;
            if (failure && attemptNumber == 1) std::rethrow_exception(failure);
        }
    } else {
        auto opening = collaborators_.crypto->open(*attempt->invitation, group, session.userId, clock_.now());
        attempt->key = co_await std::move(opening);
    }
    if (!stillCurrent()) co_return;
    // From here the controller counts as in a call, and a leave during the admission or the
    // connection finds the key and tells the server.
    call_.key = attempt->key;
    auto admitting = admit(attempt->key, session);
    const Json admission = co_await std::move(admitting);
    if (!stillCurrent()) co_return;
    QSet<QString> memberIds;
    for (const GroupCallMember& member : group.members) memberIds.insert(member.id);
    auto connecting = transport_->connect(call_.key, call_.appliedConserveEnergy, memberIds,
                                          groupCallText(admission, "token").value_or(QString()),
                                          groupCallText(admission, "url").value_or(QString()));
    co_await std::move(connecting);
    if (!watch.alive()) co_return;
    // The leave that made this attempt stale may have disconnected before this connection came up,
    // so it is taken down again here.
    if (!stillCurrent()) {
        auto dropping = settledOf(SharedTask<void>(transport_->disconnect()));
        co_await std::move(dropping);
        co_return;
    }
    // Compared by call id, because another invitation can arrive before the phase turns to
    // connecting; that one stays pending.
    if (attempt->invitation && invitation_.json() && invitation_.callId() == groupCallText(*attempt->invitation, "call_id"))
        invitation_.take();
    call_.phase = GroupCallPhase::connected;
    // Applies session changes that came while connecting. If it leaves the call, the generation
    // changes and the check below keeps the renewal timer from starting.
    auto syncing = syncBoundary();
    co_await std::move(syncing);
    if (!stillCurrent()) co_return;
    startRenewTimer();
}

void GroupCallController::startRenewTimer()
{
    renewTimer_.start(renewInterval, [this] {
        // Set again before the renewal runs, because the renewal may leave at once and leave()
        // stops the timer. The other way round, the timer would start again for a call already
        // left.
        startRenewTimer();
        fireAndForget(renew(), "the group call renewal");
    });
}

// Joins the room and checks the answer against the key and the session. It serves both the first
// entry and the renewals, which use only the check and drop the returned token.
QCoro::Task<Json> GroupCallController::admit(std::shared_ptr<GroupCallKey> key, GroupCallSession session)
{
    // A key that ends exactly now counts as expired, so the first renewal at or after the key's
    // end closes the call.
    if (key->expiresAt() <= clock_.now()) throw StateError("Call expired");
    Json body = Json::object();
    body["revision"] = key->revision();
    body["key_id"] = key->keyId();
    auto joining = boundedGroupCallRequest(clock_, collaborators_.post(QStringLiteral("/group-calls/") + key->callId() + QStringLiteral("/join"),
                                               std::move(body)));
    const Json answer = co_await std::move(joining);
    const std::int64_t now = clock_.now().millis();
    const std::optional<std::int64_t> tokenEnd = groupCallInteger(answer, "token_expires_at");
    const std::optional<std::int64_t> tokenEndMillis = tokenEnd ? groupCallSecondsToMillis(*tokenEnd) : std::nullopt;
    const std::optional<QString> token = groupCallText(answer, "token");
    const std::optional<QString> url = groupCallText(answer, "url");
    // A missing field compares unequal and fails the admission. The token must end after now and
    // at most 45 s ahead: with now at 1,000,000 ms, an end of 1045 s passes and 1046 s does not.
    const bool valid = groupCallText(answer, "participant_id") == session.userId && groupCallText(answer, "call_id") == key->callId() &&
                       groupCallText(answer, "group_id") == key->groupId() && groupCallInteger(answer, "revision") == key->revision() &&
                       groupCallText(answer, "key_id") == key->keyId() && groupCallText(answer, "status") == QStringLiteral("active") &&
                       groupCallInteger(answer, "max_participants") == 9 && tokenEndMillis && now < *tokenEndMillis &&
                       *tokenEndMillis - now <= maxTokenAheadSeconds * 1000 && token && !token->isEmpty() && url &&
                       url->startsWith(QLatin1String("wss://"));
    if (!valid) throw StateError("Invalid admission");
    co_return answer;
}

// Renewal, leave and end.

QCoro::Task<void> GroupCallController::renew()
{
    // While a permission prompt holds the foreground, this round is skipped instead of leaving the
    // call.
    if (!mayUseMedia(snapshot()) && controls_->validPermissionHandoff()) co_return;
    // A renewal that outlasts the 25 s interval makes the next round return here instead of
    // overlapping it.
    if (renewing_ || !call_.key || call_.phase != GroupCallPhase::connected) co_return;
    const LifeGuard::Watch watch = life_.watch();
    renewing_ = true;
    const std::uint64_t generation = call_.generation;
    const GroupCallSession session = snapshot();
    const std::shared_ptr<GroupCallKey> key = call_.key;
    std::exception_ptr failure;
    try {
        if (!current(generation, session) || !call_.isCallSession(session)) {
            auto leaving = leave();
            co_await std::move(leaving);
        } else {
            auto loading = loadGroup(key->groupId());
            const GroupCallGroup group = co_await std::move(loading);
            if (watch.alive() && current(generation, session)) {
                // The key is bound to one group revision, so a changed group closes the call even
                // for a member who is still allowed.
                if (!group.allows(session.userId) || group.revision != key->revision()) throw StateError("Group revoked");
                auto admitting = admit(key, session);
                (void)co_await std::move(admitting);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // If the call was left meanwhile, the failure belongs to the old generation and must not mark
    // or leave a newer call.
    if (failure && generation == call_.generation) {
        call_.failureCode = expiredCode;
        auto leaving = settledOf(SharedTask<void>(leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    renewing_ = false;
}

// Not a coroutine: everything up to the last lines has happened when it returns, so callers see
// the key gone and the phase changed without awaiting. The network part lives on in leaving_ even
// if the returned task is dropped.
QCoro::Task<void> GroupCallController::leave(bool failed)
{
    // Raised before anything else, so that waiting attempts, renewals and capability checks find
    // themselves outdated.
    ++call_.generation;
    ++capabilityGeneration_;
    renewTimer_.stop();
    std::shared_ptr<GroupCallKey> key = std::move(call_.key);
    call_.key.reset();
    const GroupCallSession session = snapshot();
    // The server is told only if there was a call and the session is still the one that entered
    // it.
    const bool own = key && call_.isCallSession(session);
    const QString callId = key ? key->callId() : QString();
    if (key) key->destroy();
    controls_->forgetMedia();
    call_.busy = false;
    // A failure shows even over a pending invitation; after an ordinary leave, an invitation of
    // this session comes back into view.
    if (failed)
        call_.phase = GroupCallPhase::failed;
    else if (!invitation_.json())
        call_.phase = GroupCallPhase::ended;
    else
        call_.phase = invitation_.belongsTo(session) ? GroupCallPhase::invited : GroupCallPhase::ended;
    notify();
    // Handed the previous leave before leaving_ is replaced, which makes the chain: each leave
    // waits for the one before it.
    SharedTask<void> part(leaveNetwork(leaving_, own, callId, session));
    leaving_ = part;
    return part.join();
}

QCoro::Task<void> GroupCallController::leaveNetwork(SharedTask<void> previous, bool own, QString callId,
                                                    GroupCallSession session)
{
    const LifeGuard::Watch watch = life_.watch();
    auto waiting = settledOf(previous);
    co_await std::move(waiting);
    if (!watch.alive()) co_return;
    std::exception_ptr disconnectFailure;
    try {
        auto disconnecting = transport_->disconnect();
        co_await std::move(disconnecting);
    } catch (...) {
        disconnectFailure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    auto releasing = screenAwakeOff();
    co_await std::move(releasing);
    if (!watch.alive()) co_return;
    // Held back until the screen is released. Rethrowing here also means that the leave request
    // below is not sent.
    if (disconnectFailure) std::rethrow_exception(disconnectFailure);
    // Asked again, since the session may have changed during the waits and the request would go
    // out under the new one.
    if (!own || !snapshot().sameSession(session)) co_return;
    try {
        auto telling = boundedGroupCallRequest(clock_, collaborators_.post(QStringLiteral("/group-calls/") + callId + QStringLiteral("/leave"),
                                                   Json::object()));
        (void)co_await std::move(telling);
    } catch (const std::exception&) {
        // Best effort: the room's own lease ends the membership.
    }
}

// Ends the call for its creator only; for others it does nothing. The own side leaves even if the
// request failed, and the failure is rethrown after that.
QCoro::Task<void> GroupCallController::end()
{
    const GroupCallSession session = snapshot();
    if (!call_.key || call_.key->senderId() != session.userId || !session.mayUseMedia()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = call_.generation;
    const std::shared_ptr<GroupCallKey> key = call_.key;
    std::exception_ptr failure;
    try {
        auto ending = boundedGroupCallRequest(clock_, collaborators_.post(QStringLiteral("/group-calls/") + key->callId() + QStringLiteral("/end"),
                                                  Json::object()));
        (void)co_await std::move(ending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || generation != call_.generation) co_return;
    if (call_.key == key) {
        auto leaving = leave();
        co_await std::move(leaving);
    }
    if (failure) std::rethrow_exception(failure);
}

void GroupCallController::transportChanged()
{
    if (call_.disposed) return;
    // leave() takes the key at once, so further signals with the same failure code only notify.
    if (transport_->failureCode() && call_.key) {
        call_.failureCode = transport_->failureCode();
        fireAndForget(leave(true), "the group call's leave after a media failure");
    }
    notify();
}

// Boundary and lifecycle.

QCoro::Task<void> GroupCallController::syncBoundary()
{
    if (call_.disposed) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const GroupCallSession session = snapshot();
    invitation_.dropIfRunOut();
    // A permission prompt can take the app out of the foreground. Publishing is paused and the
    // call kept, so this has to come before the check that leaves.
    if (!mayUseMedia(session) && controls_->validPermissionHandoff()) {
        auto pausing = controls_->pausePublishing();
        co_await std::move(pausing);
        if (watch.alive()) notify();
        co_return;
    }
    if (invitation_.json() && !invitation_.belongsTo(session)) invitation_.drop();
    if (!mayUseMedia(session) || (!call_.sessionKey.isEmpty() && !call_.isCallSession(session))) {
        ++capabilityGeneration_;
        call_.capable = false;
        // Connecting counts without a key, since leaving is what makes the waiting attempt stop.
        if (call_.key || call_.phase == GroupCallPhase::connecting) {
            auto leaving = leave();
            co_await std::move(leaving);
        } else {
            fireAndForget(screenAwakeOff(), "the group call's screen release");
            notify();
        }
        co_return;
    }
    const SharedTask<void>& controlling = controls_->controlling();
    const bool controlRunning = controlling.isValid() && !controlling.isDone();
    if (call_.key && call_.phase == GroupCallPhase::connected && session.conserveEnergy != call_.appliedConserveEnergy &&
        !controlRunning && !controls_->permissionPending()) {
        // Another budget change is under way. Wait for it and run the whole check again, because
        // the session may have been locked or changed meanwhile.
        if (const SharedTask<void>& budgeting = controls_->budgeting(); budgeting.isValid() && !budgeting.isDone()) {
            auto waiting = settledOf(budgeting);
            co_await std::move(waiting);
            if (!watch.alive()) co_return;
            auto again = syncBoundary();
            co_await std::move(again);
            co_return;
        }
        auto changing = controls_->changeCaptureBudget();
        co_await std::move(changing);
        if (!watch.alive()) co_return;
        const GroupCallSession fresh = snapshot();
        // The energy setting may have flipped back while the change ran, so it is compared with
        // the applied value once more.
        if (call_.key && mayUseMedia(fresh) && fresh.conserveEnergy != call_.appliedConserveEnergy) {
            auto again = syncBoundary();
            co_await std::move(again);
            co_return;
        }
    }
    notify();
}

QCoro::Task<void> GroupCallController::handleLifecycle(AppLifecycleState state)
{
    if (call_.disposed) co_return;
    // Stored first, because mayUseMedia() reads it in the checks that follow.
    call_.lifecycle = state;
    const LifeGuard::Watch watch = life_.watch();
    if (state == AppLifecycleState::inactive && controls_->validPermissionHandoff()) {
        auto pausing = controls_->pausePublishing();
        co_await std::move(pausing);
        if (watch.alive()) notify();
        co_return;
    }
    if (state != AppLifecycleState::resumed &&
        (call_.phase == GroupCallPhase::connecting || call_.phase == GroupCallPhase::connected)) {
        auto leaving = leave();
        co_await std::move(leaving);
        co_return;
    }
    auto syncing = syncBoundary();
    co_await std::move(syncing);
}

// Teardown.

void GroupCallController::dispose()
{
    if (call_.disposed) return;
    // Set before the steps run: notifications go silent, new attempts are refused and a running
    // one is no longer current. The life guard stays alive, as the steps still need the members.
    call_.disposed = true;
    QObject::disconnect(transport_.get(), nullptr, this, nullptr);
    invitation_.stopWatching();
    // Each step finds the controller alive or does nothing: it may be destroyed while this runs.
    const LifeGuard::Watch watch = life_.watch();
    // The order matters: leave first, then wait for the attempt and the media work it interrupted,
    // then release the screen. The last disconnect catches a connection that came up after the
    // leave's own.
    std::vector<GroupCallCleanupStep> steps;
    steps.emplace_back([this, watch] { return watch.alive() ? leave() : settledOf({}); });
    steps.emplace_back([this, watch] { return settledOf(watch.alive() ? entering_ : SharedTask<void>()); });
    steps.emplace_back([this, watch] { return settledOf(watch.alive() ? controls_->controlling() : SharedTask<void>()); });
    steps.emplace_back([this, watch] { return settledOf(watch.alive() ? controls_->budgeting() : SharedTask<void>()); });
    steps.emplace_back([this, watch] { return watch.alive() ? screenAwake_->dispose() : settledOf({}); });
    steps.emplace_back([this, watch] { return watch.alive() ? transport_->disconnect() : settledOf({}); });
    disposing_ = SharedTask<void>(runGroupCallCleanup(std::move(steps)));
}

QCoro::Task<void> GroupCallController::close()
{
    // Does nothing on a second call, so each caller joins the same teardown and gets its first
    // failure.
    dispose();
    co_await disposing_.join();
}

} // namespace kavo
