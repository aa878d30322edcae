// Group video in the app state.
#include "calls/group_call_integration.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "groups/chat_group.h"
#include "groups/groups.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "platform/room_client.h"
#include "session/app_resource_policy.h"
#include "session/app_state.h"

#include <QWidget>

namespace kavo {

namespace {

// Ties the group call controller to the app state. It builds the controller on first use, hands it
// the session, the server calls and the group lookup as functions, polls for invitations and opens
// the call page. Changes of lock, config, session, energy and lifecycle flow into
// syncGroupVideoBoundary, and the controller's changes come back through controllerChanged. Work
// that waits compares the token, the user and the lock afterwards and stops when they differ.
// resetGroupVideo forgets the call at once and closes the old controller in the background.
const QString groupIntegrationName = QStringLiteral("group-video-integration");

QCoro::Task<Json> getGroupJsonWith(ApiClient client, QString path)
{
    // The client and the path are parameters by value, so they live in the coroutine for the whole
    // request even when the caller passed temporaries.
    co_return co_await client.get(std::move(path));
}

QCoro::Task<Json> postGroupJsonWith(ApiClient client, QString path, Json body)
{
    co_return co_await client.post(std::move(path), std::move(body));
}

// true, 1, "1", "true" and "TRUE" count as set.
bool jsonFlag(const Json& member, const char* key)
{
    const Json* value = jsonMember(member, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Other integers, such as 2, do not count as set.
    if (value->is_number_integer()) return jsonInt64(*value) == 1;
    if (const std::optional<QString> text = jsonString(*value))
        return *text == QLatin1String("1") || *text == QLatin1String("true") || *text == QLatin1String("TRUE");
    return false;
}

QString memberText(const Json& member, const char* key)
{
    const Json* value = jsonMember(member, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

QString memberName(const Json& member)
{
    const QString display = memberText(member, "display_name");
    // A display name of nothing but spaces falls back to the username. A name that is used keeps
    // its outer spaces.
    if (!display.trimmed().isEmpty()) return display;
    return memberText(member, "username");
}

QString pinOf(const GroupSlice& slice, const QString& groupId, const QString& memberId)
{
    const auto found = slice.keyPins.find(groupPinKey(groupId, memberId));
    // A missing pin becomes an empty string. Since a trusted member needs a public key that is not
    // empty and equals the pin, a member without a pin does not count as trusted.
    return found == slice.keyPins.end() ? QString() : found->second;
}

} // namespace

GroupVideoIntegration::GroupVideoIntegration(AppState& state, Clock& clock, GroupVideoServices services)
    : QObject(&state), state_(state), clock_(clock), services_(std::move(services)),
      rooms_(services_.rooms ? std::move(services_.rooms) : unavailableRoomClient())
{
    setObjectName(groupIntegrationName);
    state.tables().groupVideo = this;
    // The lifecycle and energy listeners hold a guarded pointer, so a call that arrives after this
    // object has gone does nothing.
    const QPointer<GroupVideoIntegration> self(this);
    state.addLifecycleListener([self](AppLifecycleState lifecycle) {
        if (self) self->syncGroupVideoBoundary(lifecycle);
    });
    state.resourcePolicy().addEnergyListener([self](bool) {
        if (self) self->syncGroupVideoBoundary();
    });
    state.whenChanged(StateSlice::lock | StateSlice::config | StateSlice::session, this, [this] { syncGroupVideoBoundary(); });
}

GroupVideoIntegration::~GroupVideoIntegration()
{
    // Ended first, so coroutines that wake later see that this object has gone before they touch
    // its members.
    life_.end();
    dispose();
}

GroupVideoIntegration* GroupVideoIntegration::of(const AppState& state)
{
    return state.tables().groupVideo.data();
}

GroupCallController* GroupVideoIntegration::groupVideo()
{
    // Made on the first request. After disposal no new controller is made and the result is null.
    if (!controller_ && !disposed_ && !state_.disposed()) makeController();
    return controller_;
}

bool GroupVideoIntegration::groupVideoBusy() const
{
    // Asking does not create a controller; without one there is no call to be busy with.
    if (!controller_) return false;
    const GroupCallPhase phase = controller_->phase();
    return controller_->busy() || phase == GroupCallPhase::connecting || phase == GroupCallPhase::connected;
}

bool GroupVideoIntegration::unlockedInFront() const
{
    return !state_.locked() && state_.lock().foreground && !state_.disposed();
}

bool GroupVideoIntegration::oneToOneBusy() const
{
    return (services_.oneToOneCallActive && services_.oneToOneCallActive()) ||
           (services_.systemCallPending && services_.systemCallPending());
}

GroupCallSession GroupVideoIntegration::session() const
{
    GroupCallSession snapshot;
    const SessionSlice& slice = state_.session();
    if (slice.user) snapshot.userId = slice.user->id;
    // The key joins the token and the server's origin, so the same token at another server is a
    // different session.
    if (slice.token) snapshot.sessionKey = *slice.token + QLatin1Char('\n') + state_.config().origin();
    // A one-to-one call, active or still pending in the system, takes the media away from the
    // group call just as the app lock does.
    snapshot.mediaFree = !state_.locked() && !oneToOneBusy();
    snapshot.foreground = state_.lock().foreground && !state_.disposed();
    snapshot.conserveEnergy = state_.resources().conserveEnergy;
    return snapshot;
}

bool GroupVideoIntegration::permissionHandoffValid() const
{
    if (state_.disposed()) return false;
    // With an app password the prompt must run inside the native hand-off, which is bound to the
    // session that began it; without one the signed-in session is enough.
    if (state_.lock().appLockEnabled) return state_.lock().mediaHandoffRunning;
    return state_.session().token.has_value() && state_.session().user.has_value();
}

void GroupVideoIntegration::makeController()
{
    GroupCallCollaborators collaborators;
    collaborators.crypto = std::make_shared<GroupCallCrypto>(services_.encryptFor, services_.decryptFrom,
                                                             services_.random ? services_.random : crypto::secureRandomSource());
    // The request functions read the token from the state at each call, not once here, so a
    // renewed token is used by the next request.
    AppState* state = &state_;
    const auto sessionApi = services_.sessionApi;
    collaborators.get = [state, sessionApi](QString path) { return getGroupJsonWith(sessionApi(state->session().token), std::move(path)); };
    collaborators.post = [state, sessionApi](QString path, Json body) {
        return postGroupJsonWith(sessionApi(state->session().token), std::move(path), std::move(body));
    };
    const QPointer<GroupVideoIntegration> self(this);
    collaborators.loadGroup = [self](QString groupId) -> QCoro::Task<GroupCallGroup> {
        if (!self) throw StateError("App locked");
        auto resolving = self->resolveGroupVideo(std::move(groupId));
        co_return co_await std::move(resolving);
    };
    // Once this object has gone the controller gets a default session, which names no user.
    collaborators.session = [self] { return self ? self->session() : GroupCallSession{}; };
    collaborators.withExternalMediaAccess = services_.withExternalMediaAccess;
    collaborators.permissionHandoffValid = [self] { return self && self->permissionHandoffValid(); };
    collaborators.requestPermission = services_.requestPermission;
    collaborators.notifications = services_.notifications;
    collaborators.recorder = services_.recorder;
    collaborators.screenAwake = services_.screenAwake ? services_.screenAwake
                                                      : callMethodChannel(nullptr, QString::fromLatin1(callScreenAwakeChannelName));
    controller_ = new GroupCallController(clock_, *rooms_, std::move(collaborators), this);
    // Taken before the signal is connected, so the first change is compared with the controller's
    // starting state.
    signature_ = signatureOf(*controller_);
    connect(controller_, &GroupCallController::changed, this, [this] { controllerChanged(); });
}

GroupVideoIntegration::Signature GroupVideoIntegration::signatureOf(const GroupCallController& controller) const
{
    // Holds just what the rest of the app reacts to: the phase, the call id and whether an
    // invitation is held. A microphone or camera toggle alone leaves it equal.
    return Signature{controller.phase(), controller.callId(), controller.invitation().json() != nullptr};
}

void GroupVideoIntegration::controllerChanged()
{
    if (state_.disposed() || !controller_) return;
    const Signature now = signatureOf(*controller_);
    // Stops changes that matter only to the call page from rebuilding the app's other screens.
    if (now == signature_) return;
    signature_ = now;
    emit groupVideoChanged();
    // The one-to-one engine reads groupVideoBusy through its hook; the app's screens rebuild.
    state_.notifyFeatureChange(StateSlice::session);
}

// Turns a group id into the current member list for a call: it refreshes the groups from the
// server, accepts changed keys with a notice, and builds the list from the active members. A lock,
// a sign-out or a missing group ends it with a StateError.
QCoro::Task<GroupCallGroup> GroupVideoIntegration::resolveGroupVideo(QString groupId)
{
    const SessionSlice& slice = state_.session();
    if (!slice.token || !slice.user || !unlockedInFront()) throw StateError("App locked");
    GroupState* groups = services_.groups ? services_.groups() : nullptr;
    if (!groups) throw StateError("Group unavailable");
    const LifeGuard::Watch watch = life_.watch();
    const QPointer<GroupState> groupsAlive(groups);
    // Copied out, because the slice is a reference into the state and may hold another session
    // after an await.
    const QString token = *slice.token;
    const QString userId = slice.user->id;
    // The lock generation reveals a lock followed by an unlock during the wait, which the plain
    // lock state would no longer show.
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    auto sameSession = [&] {
        return watch.alive() && groupsAlive && state_.session().token == token && state_.session().user &&
               state_.session().user->id == userId && state_.lockGeneration().current() == lockGeneration &&
               unlockedInFront();
    };
    auto refreshing = groups->refreshGroups(true);
    co_await std::move(refreshing);
    if (!sameSession()) throw StateError("Group session changed");

    const ChatGroup* found = groups->slice().find(groupId);
    if (!found || !found->active() || found->membershipLocked()) throw StateError("Group unavailable");
    // A copy, because the groups may be replaced while the keys are being trusted below.
    const ChatGroup group = *found;
    bool changed = false;
    for (const FrozenJson& member : group.members) {
        if (memberStatus(*member) != QLatin1String("active")) continue;
        const QString key = memberPublicKey(*member);
        const QString pin = pinOf(groups->slice(), group.id, memberId(*member));
        // A member without a pin also counts as changed, since the empty pin differs from the key.
        // One such member is enough to start the trust step for the group.
        if (key != pin) changed = true;
    }
    if (changed) {
        auto trusting = groups->trustGroupKeys(group);
        co_await std::move(trusting);
        if (!watch.alive() || !groupsAlive || state_.session().token != token ||
            state_.lockGeneration().current() != lockGeneration || state_.locked())
            throw StateError("App locked");
        // The same accept-with-notice rule as a group text: the new key is trusted, the user is told.
        state_.keyNotices().groupKeyChanged = true;
        state_.notifyFeatureChange(StateSlice::keyNotices | StateSlice::hints);
    }
    GroupCallGroup callGroup{group.id, group.revision, {}};
    for (const FrozenJson& member : group.members) {
        if (memberStatus(*member) != QLatin1String("active")) continue;
        const QString id = memberId(*member);
        // The pins are looked up again here, so keys trusted just above appear as pinned. Members
        // that are still untrusted or unreachable stay in the list, and allows() then refuses the
        // group.
        callGroup.members.push_back(GroupCallMember{id, memberPublicKey(*member), pinOf(groups->slice(), group.id, id),
                                                    memberName(*member), jsonFlag(*member, "reachable")});
    }
    co_return callGroup;
}

QCoro::Task<void> GroupVideoIntegration::refreshGroupVideo()
{
    // A session whose token carries linked-device claims does not poll, nor does one that is
    // locked, in the background or busy with a one-to-one call.
    if (disposed_ || state_.disposed() || LinkedDeviceClaims::of(state_.session().token) || !unlockedInFront() ||
        !state_.session().token || !state_.session().user || oneToOneBusy())
        co_return;
    // A second caller joins the poll that is already running, so two polls do not ask the server
    // at the same time.
    if (refresh_.isValid() && !refresh_.isDone()) {
        co_await refresh_.join();
        co_return;
    }
    GroupCallController* controller = groupVideo();
    if (!controller) co_return;
    const QString token = *state_.session().token;
    // The spacing belongs to one token. After a new sign-in both times are cleared and the first
    // poll asks at once.
    if (token_ != token) {
        capabilityAt_.reset();
        invitationsAt_.reset();
        token_ = token;
    }
    SharedTask<void> running(runRefresh(controller, token, state_.session().user->id));
    refresh_ = running;
    const LifeGuard::Watch watch = life_.watch();
    try {
        co_await running.join();
    } catch (const std::exception&) {
        // The poll tries again at its next turn.
    }
    // Clears only its own entry: a reset during the wait may have emptied the slot or let a newer
    // poll take it.
    if (watch.alive() && refresh_ == running) refresh_ = {};
}

QCoro::Task<void> GroupVideoIntegration::runRefresh(QPointer<GroupCallController> controller, QString token, QString userId)
{
    const LifeGuard::Watch watch = life_.watch();
    // Besides the session this compares the controller, so a poll that outlived a reset does not
    // hand its answer to a controller made later.
    auto stillCurrent = [&] {
        return watch.alive() && !state_.disposed() && controller && controller == controller_ &&
               state_.session().token == token && state_.session().user && state_.session().user->id == userId &&
               unlockedInFront();
    };
    const std::int64_t now = clock_.monotonicMicros();
    if (!capabilityAt_ || now - *capabilityAt_ >= capabilitySpacingMicros) {
        // Set before the request, so a failed one also waits for the full spacing before the next.
        capabilityAt_ = now;
        auto asking = controller->refreshCapability();
        (void)co_await std::move(asking);
    }
    if (!stillCurrent() || !controller->capable() || controller->busy() || groupVideoBusy()) co_return;
    // The clock is read again because the capability request may have taken a while.
    const std::int64_t fetchNow = clock_.monotonicMicros();
    if (invitationsAt_ && fetchNow - *invitationsAt_ < invitationSpacingMicros) co_return;
    invitationsAt_ = fetchNow;
    Json answer;
    try {
        auto fetching = getGroupJsonWith(services_.sessionApi(token), QStringLiteral("/group-calls/invitations"));
        answer = co_await std::move(fetching);
    } catch (const std::exception&) {
        // Swallowed: the next poll asks again.
        co_return;
    }
    if (!stillCurrent()) co_return;
    const Json* listed = jsonMember(answer, "invitations");
    const Json list = listed && listed->is_array() ? *listed : Json::array();
    // An invitation held here but no longer listed by the server is withdrawn. A failed request
    // returned above, so a network error does not withdraw it.
    if (const std::optional<QString> held = controller->invitation().json() ? controller->callId() : std::nullopt) {
        bool stillListed = false;
        for (const Json& element : list)
            if (element.is_object() && jsonMember(element, "call_id") && jsonString(element["call_id"]) == held)
                stillListed = true;
        if (!stillListed) {
            controller->withdrawInvitation(*held);
            offer_.reset();
        }
    }
    // After a withdrawal the poll goes on and may take another invitation from the same answer.
    // One that is still held keeps its place.
    if (controller->invitation().json()) co_return;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        const Json* callId = jsonMember(element, "call_id");
        const std::optional<QString> id = callId ? jsonString(*callId) : std::nullopt;
        // Calls already joined from here are skipped, so the server still listing them does not
        // bring the offer back.
        if (!id || answeredCalls_.contains(*id)) continue;
        // The first invitation the controller accepts wins. If A was already answered, B is
        // rejected and C is accepted, C becomes the offer; its raw JSON is kept for the group and
        // owner ids needed on opening.
        if (controller->receiveInvitation(element)) {
            offer_ = std::make_shared<const Json>(element);
            break;
        }
    }
}

void GroupVideoIntegration::rememberAnswered(const QString& callId)
{
    // A repeated id moves to the newest end instead of appearing twice. When the list is over its
    // limit, the oldest ids go first.
    answeredCalls_.removeAll(callId);
    answeredCalls_.push_back(callId);
    while (answeredCalls_.size() > maxAnsweredCalls) answeredCalls_.removeFirst();
}

QCoro::Task<void> GroupVideoIntegration::openGroupVideo(QPointer<QWidget> context, QString groupId, GroupCallPageOpener open)
{
    if (!unlockedInFront() || oneToOneBusy()) co_return;
    // This system grants Bluetooth access without asking; the checks after it stand for the wait.
    if (!context || !unlockedInFront() || oneToOneBusy()) co_return;
    GroupCallController* controller = groupVideo();
    if (!controller || !state_.session().token) co_return;
    const QPointer<GroupCallController> guarded(controller);
    const QString token = *state_.session().token;
    // During a call in another group the request is ignored. For the same group it goes on, and
    // once connected it just shows the page again.
    if (groupVideoBusy() && (!controller->group() || controller->group()->id != groupId)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // Held locally, because a poll may replace or clear offer_ while the call is being answered.
    const std::shared_ptr<const Json> offer = offer_;
    const QString ownId = state_.session().user ? state_.session().user->id : QString();
    if (controller->phase() != GroupCallPhase::connected) {
        // The offer counts only for the group being opened. An offer for group A does not stop
        // group B from starting a call of its own.
        const bool offerHere = offer && jsonString(offer->value("group_id", Json())) == groupId;
        if (!offerHere || !controller->invitation().json()) {
            auto starting = controller->start(groupId);
            co_await std::move(starting);
            if (!watch.alive() || !guarded) co_return;
            // Whoever starts the call is its owner. When answering, the owner is named by the
            // offer, and an unreadable id leaves it empty.
            if (controller->phase() == GroupCallPhase::connected) ownerId_ = ownId;
        } else {
            auto answering = controller->answer(groupId);
            co_await std::move(answering);
            if (!watch.alive() || !guarded) co_return;
            if (controller->phase() == GroupCallPhase::connected)
                ownerId_ = jsonString(offer->value("owner_id", Json())).value_or(QString());
        }
    }
    // Connecting may take long, so everything the page relies on is checked again: the window, the
    // session, the lock and that the controller is still the current one.
    if (!context || state_.disposed() || controller_ != guarded || state_.session().token != token || !unlockedInFront() ||
        controller->phase() != GroupCallPhase::connected)
        co_return;
    // Remembered only when the current offer is for the connected call, so that the next polls do
    // not offer it again.
    if (offer_ && jsonString(offer_->value("call_id", Json())) == controller->callId()) rememberAnswered(*controller->callId());
    offer_.reset();
    if (!open) co_return;
    GroupCallPageRequest request;
    request.controller = controller;
    AppState* state = &state_;
    request.unlocked = [state] { return !state->locked(); };
    // ownerId_ is still set when the page is reopened during a call, so the role is kept. The
    // empty check stops a missing user from matching an empty owner.
    request.isOwner = !ownId.isEmpty() && ownId == ownerId_;
    request.groupId = groupId;
    auto showing = open(context.data(), std::move(request));
    co_await std::move(showing);
}

void GroupVideoIntegration::syncGroupVideoBoundary(std::optional<AppLifecycleState> lifecycle)
{
    if (disposed_) return;
    // Told even when no controller exists, since the call policy depends on the lock and the
    // session as well.
    if (services_.notifyCallPolicyChanged) services_.notifyCallPolicyChanged();
    if (!controller_) return;
    // A lifecycle change goes to the controller with its new state. Other triggers carry no value,
    // and the controller reads the session again by itself.
    if (lifecycle)
        fireAndForget(controller_->handleLifecycle(*lifecycle), "the group call's lifecycle");
    else
        fireAndForget(controller_->syncBoundary(), "the group call's boundary");
}

void GroupVideoIntegration::refreshAfterVisibleFrame()
{
    const QPointer<GroupVideoIntegration> self(this);
    state_.afterVisibleFrame([self] {
        if (self) fireAndForget(self->refreshGroupVideo(), "the group video poll");
    });
}

void GroupVideoIntegration::resetGroupVideo()
{
    GroupCallController* controller = controller_;
    // Detached before anything else, so code that runs during the teardown finds no current
    // controller and a new one can be made without waiting for the old.
    controller_ = nullptr;
    token_.reset();
    refresh_ = {};
    capabilityAt_.reset();
    invitationsAt_.reset();
    offer_.reset();
    ownerId_.clear();
    answeredCalls_.clear();
    signature_ = {};
    if (!controller) return;
    // Without this the closing controller's signals would still reach controllerChanged and be
    // taken for changes of its successor.
    QObject::disconnect(controller, nullptr, this, nullptr);
    // Closed in the background; the controller goes once its teardown has ended.
    fireAndForget(
        [](QPointer<GroupCallController> closing) -> QCoro::Task<void> {
            // The controller comes in as a parameter, not a capture: the parameter is kept in the
            // coroutine, while the temporary lambda is gone once the call returns.
            if (!closing) co_return;
            try {
                co_await closing->close();
            } catch (const std::exception&) {
                // A failed teardown step still ended the call.
            }
            // The controller is a child of this object and may be deleted with it during the
            // close; the guarded pointer is null then.
            if (closing) closing->deleteLater();
        }(controller),
        "the group call's teardown");
    emit groupVideoChanged();
}

void GroupVideoIntegration::dispose()
{
    if (disposed_) return;
    // Runs before the flag is set, and the flag then keeps groupVideo() from building another
    // controller. Further calls do nothing.
    resetGroupVideo();
    disposed_ = true;
}

} // namespace kavo
