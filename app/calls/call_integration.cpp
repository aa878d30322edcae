// The app's side of one-to-one calls.
#include "calls/call_integration.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_media_permission_denied.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/contact_names.h"

namespace kavo {

namespace {

// Ties the call controller to the app's session, contacts, lock and stores. calls() creates the
// controller on first use, and the hooks given to it lead back through AppState and services_.
// Starting and accepting a call check the lock and media access before the controller is asked to
// act. Changes come back two ways, through the controller's changed signal to syncSystemCalls and
// through the app's state to stateChanged; both end by updating the timer that polls for signals
// during a call.
const QString integrationName = QStringLiteral("call-integration");

// A coroutine that takes the client by value, so its frame owns the client until the request ends,
// long after the caller's temporary is gone.
QCoro::Task<Json> getWith(ApiClient client, QString path)
{
    co_return co_await client.get(std::move(path));
}

QCoro::Task<Json> postWith(ApiClient client, QString path, Json body)
{
    co_return co_await client.post(std::move(path), std::move(body));
}

QCoro::Task<void> ignoringFailures(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception&) {
        // A key note or an answer suspended in the background changes nothing when it fails.
    }
}

// The key is a separate argument because resolveCallPeer may prefer a pinned key to the contact's
// own.
CallPeer peerOf(const AppState& state, const Contact& contact, QString publicKey)
{
    return CallPeer{contact.id, displayContactName(state, contact), std::move(publicKey), contact.avatarPreset,
                    contact.avatarImage};
}

// Returns a copy, which stays valid across a wait even if the contact list is replaced.
std::optional<Contact> contactWithId(const AppState& state, const QString& id)
{
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == id) return contact;
    return std::nullopt;
}

} // namespace

CallIntegration::CallIntegration(AppState& state, Clock& clock, CallIntegrationServices services)
    : QObject(&state), state_(state), clock_(clock), services_(std::move(services)), signalTimer_(clock)
{
    setObjectName(integrationName);
    state.tables().calls = this;
    // The present values are recorded before subscribing, so the first notification is compared
    // with them and not mistaken for a change.
    seenLockGeneration_ = state.lockGeneration().current();
    wasUnlocked_ = !state.locked();
    seenOrigin_ = state.config().origin();
    state.whenChanged(StateSlice::lock | StateSlice::session | StateSlice::config | StateSlice::startup, this,
                      [this] { stateChanged(); });
}

// The life guard ends first, so coroutines still suspended find their watch dead when they resume.
CallIntegration::~CallIntegration()
{
    life_.end();
    dispose();
}

CallIntegration* CallIntegration::of(const AppState& state)
{
    return state.tables().calls.data();
}

// Null after disposal without a controller, or when there is no media stack; in the latter case
// the next call tries again.
KavoCallController* CallIntegration::calls()
{
    if (!calls_ && !disposed_) makeCalls();
    return calls_.get();
}

void CallIntegration::makeCalls()
{
    CallMediaStack* stack = services_.mediaStack ? services_.mediaStack() : nullptr;
    if (!stack) return;
    AppState* state = &state_;
    // Hooks that come back to this object hold it through a QPointer, which reads null once it is
    // destroyed: resolvePeer then finds no peer and mediaAllowed answers false.
    const QPointer<CallIntegration> self(this);
    KavoCallHooks hooks;
    const auto sessionApi = services_.sessionApi;
    // Each request goes with the token of its own moment.
    hooks.getJson = [state, sessionApi](QString path) { return getWith(sessionApi(state->session().token), std::move(path)); };
    hooks.postJson = [state, sessionApi](QString path, Json body) {
        return postWith(sessionApi(state->session().token), std::move(path), std::move(body));
    };
    hooks.encryptFor = services_.encryptFor;
    hooks.decryptFrom = services_.decryptFrom;
    // Captures belong to the lambda and not to the coroutine's frame, so self is read only before
    // the first co_await.
    hooks.resolvePeer = [self](QString id) -> QCoro::Task<std::optional<CallPeer>> {
        if (!self) co_return std::nullopt;
        auto resolving = self->resolveCallPeer(std::move(id));
        co_return co_await std::move(resolving);
    };
    hooks.noteKeyMismatch = [self](QString sender, QString pinned, QString presented) {
        if (self) self->noteCallKeyMismatch(std::move(sender), std::move(pinned), std::move(presented));
    };
    const CallRecordStore records = services_.records;
    hooks.recordCompletedCall = [records](CallRecord record) { return recordCompletedCall(records, std::move(record)); };
    hooks.recordMissedCall = [records](CallRecord record) { return recordMissedCall(records, std::move(record)); };
    hooks.callRecorded = [records](QString callId) { return callRecordStored(records, std::move(callId)); };
    hooks.mediaAllowed = [self] { return self && self->mediaAllowed(); };
    const auto busy = services_.groupVideoBusy;
    hooks.groupVideoBusy = [busy] { return busy && busy(); };
    // Read once for every call: the setting of the moment the record is made.
    hooks.defaultBurnAfterRead = [state] { return state->onboarding().readOnceEnabled; };
    calls_ = std::make_unique<KavoCallController>(clock_, *stack, std::move(hooks), services_.network);
    connect(calls_.get(), &KavoCallController::changed, this, [this] {
        syncSystemCalls();
        emit callChanged();
    });
    state_.features().calls = calls_.get();
    emit callChanged();
}

bool CallIntegration::unlockedInFront() const
{
    return !state_.locked() && state_.lock().foreground;
}

// Without a groupVideoBusy service, group video counts as idle.
bool CallIntegration::mediaAllowed() const
{
    return unlockedInFront() && !(services_.groupVideoBusy && services_.groupVideoBusy());
}

bool CallIntegration::callActive() const
{
    return calls_ && calls_->isActive();
}

QCoro::Task<void> CallIntegration::startCall(Contact contact, bool video)
{
    KavoCallController* controller = calls();
    // A host that offers no media stack (a build without it) has no calls: placing one says so.
    if (!controller && !disposed_ && unlockedInFront()) throw StateError(kCallsUnavailable);
    if (!controller || !unlockedInFront() || controller->isActive()) co_return;
    // Kept to compare after the key check: a lock and unlock in between leaves the app unlocked
    // but changes the generation, and the call is then not placed.
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const std::optional<QString> token = state_.session().token;
    requestCallBluetoothAccess();
    if (!requestCallMediaAccess(video)) throw CallMediaPermissionDenied();
    const LifeGuard::Watch watch = life_.watch();
    auto checking = services_.contactWithFreshPublicKey(std::move(contact));
    const Contact verified = co_await std::move(checking);
    if (!watch.alive() || !calls_ || !unlockedInFront() || state_.lockGeneration().current() != lockGeneration ||
        state_.session().token != token || calls_->isActive())
        co_return;
    // Not awaited, so startCall finishes while the call goes on, and a later failure does not
    // reach its caller.
    fireAndForget(calls_->startOutgoing(peerOf(state_, verified, verified.publicKey), video), "the outgoing call");
}

QCoro::Task<void> CallIntegration::acceptIncomingCall()
{
    KavoCallController* controller = calls();
    if (!controller || !unlockedInFront()) co_return;
    // Read before media access is requested and compared afterwards, so an answer meant for one
    // call is not given to another that took its place.
    const std::optional<QString> callId = controller->currentCallId();
    if (!requestCallMediaAccess(controller->video())) throw CallMediaPermissionDenied();
    if (!unlockedInFront() || !callId || controller->currentCallId() != callId ||
        controller->phase() != KavoCallPhase::incomingRinging)
        co_return;
    auto accepting = controller->acceptIncoming();
    co_await std::move(accepting);
}

// The push setting overrides the rest. With no account loaded the call does alert, and without a
// controller it counts as an audio call.
bool CallIntegration::shouldAlertIncomingCall() const
{
    if (!state_.onboarding().pushNotificationsEnabled) return false;
    const std::optional<UserAccount>& user = state_.session().user;
    if (!user) return true;
    const bool video = calls_ && calls_->video();
    return video ? user->notificationPreferences.videoCalls : user->notificationPreferences.audioCalls;
}

void CallIntegration::updateCallSignalTimer()
{
    const SessionSlice& session = state_.session();
    if (!disposed_ && !state_.disposed() && session.localSessionStarted && session.signedIn() && callActive()) {
        // A running timer is left alone; restarting it on each state change could put the poll off
        // again and again.
        if (!signalTimer_.isActive()) signalTimer_.start(callSignalInterval, [this] { signalTick(); });
        return;
    }
    signalTimer_.stop();
}

// The timer is stopped first so that updateCallSignalTimer finds it inactive and starts the next
// interval. While the call is active the ticks go on even when no signal is awaited and the poll
// is skipped.
void CallIntegration::signalTick()
{
    signalTimer_.stop();
    if (!disposed_ && !state_.disposed() && state_.session().signedIn() && calls_ && calls_->awaitingPeerSignal())
        fireAndForget(syncCallSignalsSafely(), "the call signal poll");
    updateCallSignalTimer();
}

QCoro::Task<void> CallIntegration::syncCallSignalsSafely()
{
    if (disposed_ || LinkedDeviceClaims::of(state_.session().token)) co_return;
    KavoCallController* controller = calls();
    if (!controller) co_return;
    const LifeGuard::Watch watch = life_.watch();
    try {
        auto polling = controller->syncSignals();
        co_await std::move(polling);
    } catch (const std::exception&) {
        // The next occasion polls again; a poll never fails toward its callers.
    }
    if (watch.alive()) syncSystemCalls();
}

// Unlike syncCallSignalsSafely, lets a failed poll reach its caller and does not run
// syncSystemCalls itself.
QCoro::Task<void> CallIntegration::syncSignals()
{
    KavoCallController* controller = calls();
    if (!controller || LinkedDeviceClaims::of(state_.session().token)) co_return;
    auto polling = controller->syncSignals();
    co_await std::move(polling);
}

// Runs on each changed signal and after polls, so what it calls has to bear repetition. The
// services are optional and skipped when unset.
void CallIntegration::syncSystemCalls()
{
    if (disposed_) return;
    if (calls_) calls_->notifyCallPolicyChanged();
    if (services_.syncGroupVideoBoundary) services_.syncGroupVideoBoundary();
    if (callActive() && services_.clearTranscriptsWhileLoading) services_.clearTranscriptsWhileLoading();
    if (services_.reevaluateSyncTimers) services_.reevaluateSyncTimers();
    updateCallSignalTimer();
}

// An unknown caller prompts one forced refresh of the contacts; if still unknown, there is no
// peer.
QCoro::Task<std::optional<CallPeer>> CallIntegration::resolveCallPeer(QString userId)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!contactWithId(state_, userId) && services_.refreshContactsForced) {
        try {
            auto refreshing = services_.refreshContactsForced();
            co_await std::move(refreshing);
        } catch (const std::exception&) {
            // The list stays as it was: a caller who is no contact does not ring.
        }
        if (!watch.alive()) co_return std::nullopt;
    }
    const std::optional<Contact> contact = contactWithId(state_, userId);
    if (!contact) co_return std::nullopt;
    std::optional<QString> pinned;
    if (services_.pinnedKey) {
        auto loading = services_.pinnedKey(contact->id);
        pinned = co_await std::move(loading);
        if (!watch.alive()) co_return std::nullopt;
    }
    // A pinned key wins over the one listed with the contact; a missing or empty pin falls back to
    // the listed key.
    const QString key = pinned && !pinned->isEmpty() ? *pinned : contact->publicKey;
    co_return peerOf(state_, *contact, key);
}

void CallIntegration::noteCallKeyMismatch(QString senderId, QString pinnedKey, QString presentedKey)
{
    if (!services_.noteContactKeyChange) return;
    const QPointer<AppState> state(&state_);
    const std::optional<QString> token = state_.session().token;
    const int authentication = state_.session().authentication;
    // Ties the note to the session that saw the mismatch: the check turns false once the token or
    // the authentication number differs. It holds the state by QPointer and does not touch this
    // object.
    auto current = [state, token, authentication] {
        return state && !state->disposed() && state->session().token == token &&
               state->session().authentication == authentication;
    };
    fireAndForget(ignoringFailures(services_.noteContactKeyChange(std::move(senderId), std::move(pinnedKey),
                                                                  std::move(presentedKey), std::move(current))),
                  "the call's key note");
}

// The notification does not say what changed, so each value is compared with the one last seen and
// acted on only when it differs.
void CallIntegration::stateChanged()
{
    if (disposed_) return;
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    if (lockGeneration != seenLockGeneration_) {
        seenLockGeneration_ = lockGeneration;
        // A lock abandons the call network's cache (and a running poll) unless a call still needs it.
        if (calls_ && !calls_->isActive()) calls_->invalidateNetworkCache(true);
    }
    const bool unlocked = !state_.locked();
    // Acts on the step from unlocked to locked, and only with the app lock enabled; later
    // notifications while locked do nothing here.
    if (wasUnlocked_ && !unlocked && state_.lock().appLockEnabled) {
        if (services_.syncGroupVideoBoundary) services_.syncGroupVideoBoundary();
        // A callee that was connecting rings again behind the lock.
        if (calls_) fireAndForget(ignoringFailures(calls_->suspendPendingAnswer()), "the suspended call answer");
    }
    wasUnlocked_ = unlocked;
    const QString origin = state_.config().origin();
    if (origin != seenOrigin_) {
        seenOrigin_ = origin;
        if (calls_) calls_->invalidateNetworkCache(true);
    }
    updateCallSignalTimer();
}

// Failures along the way are swallowed so that each step still leads to the next and the session
// can be cleared. calls_ is tested again after the waits.
QCoro::Task<void> CallIntegration::endCallForSessionClear()
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        auto clearing = systemCalls_.clear();
        co_await std::move(clearing);
    } catch (const std::exception&) {
        // The bridge of this system holds nothing to clear.
    }
    if (!watch.alive() || !calls_) co_return;
    const std::optional<UserAccount> user = state_.session().user;
    // Binding comes before the end of the call, so that the account's store can be there when the
    // call is recorded.
    if (calls_->isActive() && user && services_.bindLocalAccount) {
        try {
            auto binding = services_.bindLocalAccount(*user);
            co_await std::move(binding);
        } catch (const std::exception&) {
            // The call ends all the same; its record may find no store.
        }
        if (!watch.alive() || !calls_) co_return;
    }
    try {
        auto ending = calls_->endCall(false);
        co_await std::move(ending);
    } catch (const std::exception&) {
        // The call ends locally either way; the peer learns it from the server.
    }
}

void CallIntegration::dispose()
{
    if (disposed_) return;
    // Set before the parts are shut down: a changed signal sent while the controller is disposed
    // then meets the early return in syncSystemCalls. The controller object itself stays until
    // this one is destroyed.
    disposed_ = true;
    signalTimer_.stop();
    systemCalls_.dispose();
    if (calls_) calls_->dispose();
}

CallChannelSend CallIntegration::screenAwakeChannel() const
{
    return services_.screenAwake ? services_.screenAwake
                                 : callMethodChannel(nullptr, QString::fromLatin1(callScreenAwakeChannelName));
}

void CallIntegration::setCallFloating(bool floating)
{
    // An unchanged value emits nothing, so a listener that sets the same value again does not
    // loop.
    if (callFloating_ == floating) return;
    callFloating_ = floating;
    emit callChanged();
}

} // namespace kavo
