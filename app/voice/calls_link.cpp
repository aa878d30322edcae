// The calls joined to their neighbours.
#include "voice/calls_link.h"

#include "base/async.h"
#include "contacts/contacts_module.h"
#include "groups/groups.h"
#include "media/external_media_access.h"
#include "platform/audio/ffmpeg_audio_recorder.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/fresh_key_gate.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "voice/voice_feature.h"
#include "voice/voice_transcript_store.h"

namespace kavo {

namespace {

// Forwards call requests to the call integration and builds the service bundles through which
// calls reach contacts, storage, session and messaging. Each CallsLink method first checks that
// its target exists; without one, queries give false or no value and the rest do nothing. The two
// neighbour functions run once per bundle and return callbacks that do their work later, so what
// those callbacks capture decides how long the objects behind them must live.
QCoro::Task<void> refreshForced(ContactBook* book)
{
    auto refreshing = book->refreshContacts(true, true);
    (void)co_await std::move(refreshing);
}

QCoro::Task<void> reloadQuietly(QPointer<AppState> state)
{
    // The QPointer is null once the state is destroyed, and the hints feature may be absent;
    // either way the task finishes without work. The check is made once, before anything is
    // awaited.
    MessageHints* hints = state ? state->features().messageHints : nullptr;
    if (!hints) co_return;
    auto reloading = hints->reloadMessageHints(false);
    (void)co_await std::move(reloading);
}

} // namespace

bool CallsLink::callSignalingActive() const
{
    // With no integration this reads as no signalling in progress.
    return integration_ && integration_->callSignalingActive();
}

bool CallsLink::callActive() const
{
    return integration_ && integration_->callActive();
}

void CallsLink::updateCallSignalTimer()
{
    if (integration_) integration_->updateCallSignalTimer();
}

QCoro::Task<void> CallsLink::syncCallSignalsSafely()
{
    if (!integration_) co_return;
    auto polling = integration_->syncCallSignalsSafely();
    co_await std::move(polling);
}

QCoro::Task<void> CallsLink::syncSignals()
{
    if (!integration_) co_return;
    auto polling = integration_->syncSignals();
    co_await std::move(polling);
}

void CallsLink::syncSystemCalls()
{
    if (integration_) integration_->syncSystemCalls();
}

void CallsLink::refreshGroupVideo()
{
    // The poll is started and not awaited, so the caller gets neither its result nor its end.
    if (groupVideo_) fireAndForget(groupVideo_->refreshGroupVideo(), "the group video poll");
}

// The flag is ignored, so both values end the call the same way.
QCoro::Task<void> CallsLink::endCall(bool)
{
    // A session's end never tells the peer: the server ends the call for it.
    if (!integration_) co_return;
    auto ending = integration_->endCallForSessionClear();
    co_await std::move(ending);
}

bool CallsLink::enabled() const
{
    return integration_ && integration_->systemCalls().enabled();
}

QCoro::Task<std::optional<QString>> CallsLink::token()
{
    // An absent integration and an absent token look the same to the caller.
    if (!integration_) co_return std::nullopt;
    auto asking = integration_->systemCalls().token();
    co_return co_await std::move(asking);
}

QCoro::Task<void> CallsLink::clear()
{
    if (!integration_) co_return;
    auto clearing = integration_->systemCalls().clear();
    co_await std::move(clearing);
}

CallIntegrationServices callIntegrationNeighbours(AppState& state, SessionLifecycle& lifecycle, store::LocalStore& store,
                                                  ContactsModule& contacts)
{
    CallIntegrationServices services;
    // The callbacks hold plain pointers to the gate, book, store, pins and lifecycle, so these
    // must outlive the returned services.
    FreshKeyGate* fresh = &contacts.freshKeys();
    services.contactWithFreshPublicKey = [fresh](Contact contact) { return fresh->contactWithFreshPublicKey(std::move(contact)); };
    ContactBook* book = &contacts.book();
    // The lambda is not a coroutine itself: refreshForced takes the pointer as a parameter, kept
    // in its own frame, so the task does not depend on the lambda still existing.
    services.refreshContactsForced = [book] { return refreshForced(book); };
    store::LocalStore* local = &store;
    services.pinnedKey = [local](QString id) { return local->contacts().loadContactPublicKey(std::move(id)); };
    ContactKeyPins* pins = &contacts.keyPins();
    // The arguments arrive by value and are moved on, so the caller's strings need not outlive the
    // call.
    services.noteContactKeyChange = [pins](QString id, QString pinned, QString presented,
                                           CallIntegrationServices::StillCurrent current) {
        return pins->noteContactKeyChange(std::move(id), std::move(pinned), std::move(presented), std::move(current));
    };
    SessionLifecycle* session = &lifecycle;
    services.bindLocalAccount = [session](UserAccount user) { return session->bindLocalAccount(std::move(user)); };
    // The state is held weakly, unlike the pointers above, and the three callbacks that use it do
    // nothing once it is gone.
    const QPointer<AppState> live(&state);
    services.records.reloadHintsQuietly = [live] { return reloadQuietly(live); };
    services.clearTranscriptsWhileLoading = [live] {
        // The feature is looked up on each call, so one that appears after this wiring is still
        // found.
        if (VoiceFeature* voice = live ? VoiceFeature::of(*live) : nullptr) voice->transcripts().clearWhileLoading();
    };
    services.reevaluateSyncTimers = [live] {
        // Also looked up at call time; a missing sync feature skips the update.
        if (InboxSync* sync = live ? live->features().inboxSync : nullptr) sync->updateSyncTimer();
    };
    return services;
}

GroupVideoServices groupVideoNeighbours(AppState& state, std::weak_ptr<GroupState> groups,
                                       std::shared_ptr<NotificationsChannel> notifications)
{
    GroupVideoServices services;
    // The temporary shared pointer ends with the expression, so the caller gets a plain pointer
    // that does not keep the groups alive, or null when they are already gone.
    services.groups = [groups] { return groups.lock().get(); };
    // A plain pointer here: the state must outlive these services.
    AppState* live = &state;
    services.withExternalMediaAccess = [live](std::function<QCoro::Task<bool>()> prompt) {
        return media::withExternalMediaAccess<bool>(*live, std::move(prompt));
    };
    services.notifications = std::move(notifications);
    services.recorder = microphoneRecorderFactory();
    return services;
}

} // namespace kavo
