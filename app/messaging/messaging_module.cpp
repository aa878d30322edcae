// The messaging module, made for one AppState over the kernel and its neighbours' ports.
#include "messaging/messaging_module.h"

#include "base/async.h"
#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "crypto/media_file_cipher.h"
#include "messaging/chat_outbox.h"
#include "messaging/contact_messaging_link.h"
#include "messaging/fresh_contact_key_gate.h"
#include "messaging/group_link.h"
#include "messaging/history_clear.h"
#include "messaging/inbox_links.h"
#include "messaging/inbox_sync.h"
#include "messaging/media_availability.h"
#include "messaging/media_completion.h"
#include "messaging/media_links.h"
#include "messaging/media_prefetch.h"
#include "messaging/media_send.h"
#include "messaging/message_change_links.h"
#include "messaging/message_change_ports.h"
#include "messaging/message_edits.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/message_push_hint.h"
#include "messaging/message_read_state.h"
#include "messaging/message_recall.h"
#include "messaging/messaging_session_ends.h"
#include "messaging/shared_pins.h"
#include "messaging/task_cards_link.h"
#include "messaging/messaging_setup.h"
#include "messaging/module_notification_cleanup.h"
#include "messaging/notification_method_channel.h"
#include "messaging/notification_open.h"
#include "messaging/outbox_image_preparation.h"
#include "messaging/push_registration.h"
#include "messaging/send_gate.h"
#include "messaging/sent_message_feedback.h"
#include "messaging/unread_badge_service.h"
#include "platform/notifications_channel.h"
#include "platform/sound_preferences.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/receive_events.h"
#include "session/secure_store_keys.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"

namespace kavo {

namespace {

// Set once the placeholders older versions stored for undecryptable messages have been deleted.
const QString kPlaceholderCleanupDone = QStringLiteral("legacyPlaceholderCleanupV63");

// After a refreshed contact list: the hints are read again (the refresh notifies once at its end), then
// the inbox syncs silently.
QCoro::Task<void> reloadHintsAndSync(std::weak_ptr<MessageHints> hints, std::weak_ptr<InboxSync> sync)
{
    if (const std::shared_ptr<MessageHints> live = hints.lock()) {
        auto reloading = live->reloadMessageHints(false);
        (void)co_await std::move(reloading);
    }
    if (const std::shared_ptr<InboxSync> live = sync.lock()) {
        auto syncing = live->syncMessages(true);
        co_await std::move(syncing);
    }
}

// The inbox's start-up work: expired read-once messages go, a sync a push asked for runs, and once the
// placeholders older versions stored are deleted. Everything it touches is held or looked up again.
QCoro::Task<void> finishInboxStart(QPointer<AppState> state, std::shared_ptr<MessageReadState> readState,
                                   std::shared_ptr<InboxSync> sync)
{
    // Without a signed-in account there is nothing of it to clean up (the sign-in screen's start).
    if (!state || !state->signedIn()) co_return;
    const GenerationGuard session(state->sessionGeneration());
    const auto stale = [&] { return !state || state->disposed() || !session.current(); };
    try {
        auto purging = readState->purgeExpiredReadDeleteMessages();
        co_await std::move(purging);
        if (stale()) co_return;
        if (sync->loop().inboxRefreshPending) fireAndForget(sync->syncMessagesAfterPush(), "the sync after a push");
        Preferences* preferences = state->preferences();
        if (!preferences || preferences->getBool(kPlaceholderCleanupDone).value_or(false)) co_return;
        auto cleaning = sync->receive().purgeUndisplayableMessagePlaceholders();
        co_await std::move(cleaning);
        if (stale()) co_return;
        if (Preferences* now = state->preferences()) now->setBool(kPlaceholderCleanupDone, true);
    } catch (const std::exception&) {
        // Each of these runs again at the next start.
    }
}

// What the module settles at shut-down, held for the wait.
QCoro::Task<void> settleShutdown(std::shared_ptr<ChatOutbox> outbox, std::vector<std::shared_ptr<SessionEndPort>> ends)
{
    auto writing = outbox->writesSettled();
    co_await std::move(writing);
    for (const std::shared_ptr<SessionEndPort>& end : ends) {
        auto settling = end->settle();
        co_await std::move(settling);
    }
}

} // namespace

MessagingModule::MessagingModule(const AppKernel& kernel, MessagingNeighbours neighbours)
    : state_(kernel.state), session_(kernel.lifecycle), calls_(neighbours.calls)
{
    if (kernel.messenger) {
        notificationChannel_ = std::make_shared<NotificationMethodChannel>(*kernel.messenger);
        notifications_ = notificationChannel_;
    } else {
        notifications_ = missingNotificationsChannel();
    }

    keys_ = std::make_shared<FreshContactKeyGate>(*neighbours.freshKeys);
    groupLink_ = std::make_shared<GroupLink>();
    taskCardsLink_ = std::make_shared<TaskCardsLink>();
    sharedPins_ = std::make_shared<SharedPins>(
        kernel.state, SharedPins::Services{&kernel.store, &kernel.lifecycle, &kernel.clock, kernel.diagnostics});
    makeSends(kernel, neighbours);

    MessageNoticeServices noticeServices;
    noticeServices.store = &kernel.store;
    noticeServices.session = &kernel.lifecycle;
    noticeServices.diagnostics = kernel.diagnostics;
    noticeServices.notifications = notifications_;
    noticeServices.incomingCalls = neighbours.incomingCalls;
    noticeServices.soundPreferences = [sounds = kernel.state.devices().sounds] { return pushSoundPreferencesOf(sounds); };
    const std::shared_ptr<GroupLink> groups = groupLink_;
    noticeServices.groupInvitationCount = [groups] { return groups->groupInvitationCount(); };
    noticeServices.groupInvitationLabel = [groups] { return groups->groupInvitationLabel(); };
    notices_ = std::make_unique<MessageNotices>(installMessageNotices(kernel.state, std::move(noticeServices)));
    neighbours.contacts->joinNotices(notices_->hints, notices_->badge);
    ends_.push_back(noticesSessionEnd(*notices_));
    makeReceivedMedia(kernel, neighbours);

    InboxServices inbox;
    inbox.store = &kernel.store;
    inbox.crypto = &kernel.crypto;
    inbox.session = &kernel.lifecycle;
    inbox.keyPins = neighbours.keyPins;
    inbox.ports.badge = inboxNoticesPort(*notices_);
    inbox.ports.media = inboxMediaPort(mediaAvailability_, mediaPrefetch_);
    inbox.ports.refresh = inboxRefreshPort(*neighbours.book, kernel.lifecycle, *notices_);
    inbox.ports.linked = neighbours.linkedLoop;
    inbox.ports.groups = groupLink_;
    inbox.ports.pins = sharedPins_;
    inbox.ports.taskCards = taskCardsLink_;
    inbox.ports.calls = calls_;
    inbox_ = std::make_unique<Inbox>(installInbox(kernel.state, std::move(inbox)));
    neighbours.contacts->joinInbox(inbox_->sync);
    ends_.push_back(inboxSessionEnd(*inbox_));
    makeMessageChanges(kernel, neighbours);
    makeNotificationOpening(kernel, *neighbours.book);
    neighbours.contacts->joinNotificationOpening(notificationOpening_);

    // Messages the linked computer's loop stored: their media are fetched ahead.
    if (neighbours.received) {
        const std::weak_ptr<MediaPrefetch> prefetch = mediaPrefetch_;
        neighbours.received->onMessageArrived([prefetch](const ChatMessage& message) {
            if (const auto live = prefetch.lock()) {
                live->queueMediaPrefetch(message);
                live->startMediaPrefetch();
            }
        });
    }

    ContactBook* book = neighbours.book;
    ContactKeyPins* pins = neighbours.keyPins;
    const std::weak_ptr<MessageHints> hints = notices_->hints;
    const std::weak_ptr<InboxSync> sync = inbox_->sync;
    kernel.lifecycle.attachNeighbours(messaging_->sessionPort, neighbours.linkedSession,
                                      [book](bool silent) { return book->refreshContacts(true, silent); },
                                      [pins](const UserAccount& account) { pins->noteOwnServerKey(account); },
                                      notices_->sessionPort, [hints, sync] { return reloadHintsAndSync(hints, sync); });

    FeatureServices& features = state_.features();
    features.outbox = messaging_->outbox.get();
    features.messageHints = notices_->hints.get();
    features.unreadBadge = notices_->badge.get();
    features.pushRegistration = notices_->push.get();
    features.inboxSync = inbox_->sync.get();
    features.messageReadState = inbox_->readState.get();
    features.historyClear = historyClear_.get();
    features.messageEdits = messageEdits_.get();
    features.messageRecall = messageRecall_.get();
    features.notificationOpening = notificationOpening_.get();
}

void MessagingModule::makeSends(const AppKernel& kernel, const MessagingNeighbours& neighbours)
{
    MessagingServices messaging;
    messaging.store = &kernel.store;
    messaging.crypto = &kernel.crypto;
    messaging.diagnostics = kernel.diagnostics;
    messaging.session = &kernel.session;
    messaging.gate = std::make_shared<SendGate>(kernel.state);
    messaging.relay = neighbours.relay;
    messaging.keys = keys_;
    messaging.groups = groupLink_;
    messaging.progress = std::make_shared<OutboxProgressLink>();
    messaging.imageMetadata = neighbours.imageMetadata;
    messaging.sounds = std::make_shared<SentMessageFeedback>(kernel.state.devices().sounds);

    // The media send shares the engine's gate and relay, and notes its progress through the same link;
    // its completion and picture preparation join once the received media exist.
    mediaCipher_ = std::make_unique<crypto::MediaFileCipher>(kernel.workers(), neighbours.locationPlanner);
    if (neighbours.processing) processing_ = neighbours.processing(notifications_);
    road_ = neighbours.road;
    MediaSendServices send;
    send.processing = processing_;
    send.relay = messaging.relay;
    send.keys = messaging.keys;
    send.road = road_;
    send.crypto = &kernel.crypto;
    send.cipher = mediaCipher_.get();
    send.store = &kernel.store;
    send.session = &kernel.session;
    send.noteProgress = OutboxProgressLink::port(messaging.progress);
    send.sounds = messaging.sounds;
    mediaSend_ = std::make_shared<ContactMediaSend>(kernel.state, *messaging.gate, std::move(send));
    messaging.media = mediaSend_;
    messaging_ = std::make_unique<Messaging>(installMessaging(kernel.state, std::move(messaging)));
}

void MessagingModule::makeReceivedMedia(const AppKernel& kernel, const MessagingNeighbours& neighbours)
{
    MediaAvailabilityServices available;
    available.store = &kernel.store;
    available.cipher = mediaCipher_.get();
    available.road = road_;
    available.caches = neighbours.caches;
    available.consumed = consumedMediaPort(*notices_);
    available.session = &kernel.session;
    mediaAvailability_ = std::make_shared<MediaAvailability>(kernel.state, std::move(available));
    mediaPrefetch_ = std::make_shared<MediaPrefetch>(kernel.state, *mediaAvailability_, nullptr);
    MediaCompletionServices completion;
    completion.road = road_;
    completion.session = &kernel.session;
    completion.processing = processing_;
    completion.gallery = neighbours.gallery;
    mediaCompletion_ = std::make_shared<MediaSendCompletion>(kernel.state, *mediaAvailability_, std::move(completion));
    imagePreparation_ = std::make_shared<OutboxImagePreparation>(kernel.state, processing_, neighbours.imageMetadata);
    imagePreparation_->setOutbox(messaging_->outbox);
    mediaSend_->setCompletion(mediaCompletion_);
    mediaSend_->setImagePreparation(imagePreparation_);
    // The store names the messages whose media it is about to delete.
    const std::weak_ptr<MediaAvailability> availability = mediaAvailability_;
    kernel.store.setMediaInvalidation([availability](const QSet<QString>& ids) {
        if (const auto live = availability.lock()) live->invalidateMedia(QStringList(ids.begin(), ids.end()));
    });
    ends_.push_back(mediaSessionEnd(mediaAvailability_));
}

void MessagingModule::makeMessageChanges(const AppKernel& kernel, const MessagingNeighbours& neighbours)
{
    MessageChangeServices changes;
    changes.relay = neighbours.relay;
    changes.changes = neighbours.changeRelay;
    changes.keys = keys_;
    changes.crypto = &kernel.crypto;
    changes.store = &kernel.store;
    changes.gate = messaging_->gate;
    changes.session = &kernel.session;
    changes.effects = messageChangeEffects({mediaAvailability_, mediaPrefetch_, inbox_->readState}, *notices_);
    changes.pins = sharedPins_;
    const std::weak_ptr<ChatOutbox> outbox = messaging_->outbox;
    changes.discardConversation = [outbox](QString conversationId) -> QCoro::Task<void> {
        if (const auto live = outbox.lock()) {
            auto discarding = live->discardConversation(std::move(conversationId));
            co_await std::move(discarding);
        }
    };
    historyClear_ = std::make_shared<HistoryClear>(kernel.state, changes);
    messageEdits_ = std::make_shared<MessageEdits>(kernel.state, changes);
    messageRecall_ = std::make_shared<MessageRecall>(kernel.state, std::move(changes), *historyClear_);
}

void MessagingModule::makeNotificationOpening(const AppKernel& kernel, ContactBook& book)
{
    ContactBook* contacts = &book;
    Clock* clock = &kernel.clock;
    // Each port holds its service weakly: the opening may outlive them in a task.
    const std::weak_ptr<MessageHints> weakHints = notices_->hints;
    const std::weak_ptr<InboxSync> weakSync = inbox_->sync;
    const std::weak_ptr<PushRegistration> weakPush = notices_->push;
    const auto cleanupLink = std::make_shared<std::weak_ptr<ForegroundModuleNotificationCleanup>>();
    NotificationOpenPorts ports;
    ports.channel = notifications_;
    if (const std::shared_ptr<InboxCallsPort> calls = calls_)
        ports.syncCallSignals = [calls] { fireAndForget(calls->syncCallSignalsSafely(), "the call signals of a call notification"); };
    ports.parseHint = [clock](const QVariant& payload) { return MessagePushHint::parse(payload, clock->now()); };
    ports.rememberHint = [weakHints](const QVariant& payload) {
        if (const auto live = weakHints.lock()) live->rememberMessagePushHint(payload);
    };
    ports.markInboxRefreshPending = [weakSync] {
        if (const auto live = weakSync.lock()) live->loop().inboxRefreshPending = true;
    };
    ports.resetSyncBackoff = [weakSync] {
        if (const auto live = weakSync.lock()) live->resetSyncBackoff();
    };
    ports.refreshLocalUnreadHints = [weakHints] {
        if (const auto live = weakHints.lock()) live->noteStoreChanged();
    };
    ports.syncMessagesAfterPush = [weakSync] {
        if (const auto live = weakSync.lock()) fireAndForget(live->syncMessagesAfterPush(), "the sync after a push");
    };
    ports.refreshContacts = [contacts] { fireAndForget(contacts->refreshContacts(false, true), "the contacts after a push"); };
    ports.refreshPushRegistration = [weakPush] {
        if (const auto live = weakPush.lock()) fireAndForget(live->refreshPushRegistration(), "the push registration");
    };
    ports.reconcileModuleNotifications = [cleanupLink] {
        if (const auto live = cleanupLink->lock()) fireAndForget(live->refresh(), "the notification clean-up");
    };
    notificationOpening_ = std::make_shared<NotificationOpening>(kernel.state, std::move(ports));

    ModuleNotificationCleanupPorts cleanup;
    cleanup.channel = notifications_;
    AppState* state = &kernel.state;
    QNetworkAccessManager* http = kernel.lifecycle.ports().apiTransport;
    cleanup.cleanupApi = [state, http](QString token) { return notificationCleanupApi(*state, http, std::move(token)); };
    SecretStore* secrets = &kernel.secureStore;
    cleanup.storedToken = [secrets] { return secrets->read(secure_keys::token); };
    const std::weak_ptr<NotificationOpening> opening = notificationOpening_;
    cleanup.discardResolved = [opening](const QString& eventId) {
        if (const auto live = opening.lock()) live->discardResolvedSocialNotification(eventId);
    };
    notificationCleanup_ = std::make_shared<ForegroundModuleNotificationCleanup>(kernel.state, std::move(cleanup));
    *cleanupLink = notificationCleanup_;
    if (notificationChannel_) {
        notificationChannel_->setCallHandler([opening](const QString& method, const QVariant& arguments) {
            if (const auto live = opening.lock())
                fireAndForget(live->handleNotificationBridgeCall(method, arguments), "a notification call");
        });
    }
    ends_.push_back(notificationSessionEnd(notificationOpening_, notificationCleanup_));
}

MessagingModule::~MessagingModule()
{
    if (notificationChannel_) notificationChannel_->setCallHandler({});
    notices_->hints->end();
    notices_->badge->end();
}

void MessagingModule::takeNotificationsAfterFrame()
{
    const std::weak_ptr<NotificationOpening> opening = notificationOpening_;
    const std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup = notificationCleanup_;
    state_.afterVisibleFrame([opening, cleanup] {
        if (const auto live = opening.lock()) fireAndForget(live->takePendingNotificationOpen(), "the opening notification");
        if (const auto live = cleanup.lock()) fireAndForget(live->refresh(), "the notification clean-up");
    });
}

void MessagingModule::stateChanged()
{
    if (state_.disposed() || shutDown_) return;
    // Arms or drops the foreground sync timer and starts the receive loop whenever a linked computer's
    // session is up and unlocked (after a start, an unlock or a sign-in); a running loop is left alone.
    inbox_->sync->updateSyncTimer();
    // Once init has run: the notification that opened the program is taken after the first frame.
    if (!initSeen_ && state_.startup().finished && !state_.startup().failed) {
        initSeen_ = true;
        takeNotificationsAfterFrame();
    }
}

void MessagingModule::sessionStarted()
{
    if (state_.disposed() || shutDown_) return;
    const bool signedIn = state_.signedIn();
    notices_->hints->noteStoreChanged();
    if (signedIn) {
        fireAndForget(notices_->push->refreshPushRegistration(true), "the push registration after the start");
        fireAndForget(session_.registerDocumentCapability(), "the document capability");
    }
    inbox_->sync->updateSyncTimer();
    notificationOpening_->resolveColdNotificationTarget();
    fireAndForget(finishInboxStart(QPointer<AppState>(&state_), inbox_->readState, inbox_->sync),
                  "the inbox's start-up work");
}

void MessagingModule::foregroundChanged(bool foreground)
{
    notificationCleanup_->boundary();
    if (foreground) takeNotificationsAfterFrame();
}

void MessagingModule::each(void (SessionEndPort::*step)())
{
    for (const auto& end : ends_) ((*end).*step)();
}

void MessagingModule::sessionEnding()
{
    each(&SessionEndPort::sessionEnding);
}

void MessagingModule::sessionInvalidated()
{
    each(&SessionEndPort::sessionInvalidated);
}

void MessagingModule::sessionForgotten()
{
    each(&SessionEndPort::sessionForgotten);
}

void MessagingModule::wiped()
{
    each(&SessionEndPort::wiped);
}

QCoro::Task<void> MessagingModule::settle()
{
    // Held for the wait: the module may go before its settles end.
    const std::vector<std::shared_ptr<SessionEndPort>> ends = ends_;
    for (const std::shared_ptr<SessionEndPort>& end : ends) {
        auto settling = end->settle();
        co_await std::move(settling);
    }
}

QCoro::Task<void> MessagingModule::shutdown()
{
    if (!shutDown_) {
        shutDown_ = true;
        // As the state's disposal ended them: the outbox, the badge's and the hints' sessions, the loop and
        // the notification targets.
        messaging_->outbox->dispose();
        notices_->badge->cancelSession();
        notices_->hints->endSession();
        inbox_->sync->stop();
        notificationCleanup_->boundary();
        notificationOpening_->clearPendingNotificationTargets();
        if (notificationChannel_) notificationChannel_->setCallHandler({});
    }
    return settleShutdown(messaging_->outbox, ends_);
}

std::unique_ptr<MessagingModule> installMessagingModule(const AppKernel& kernel, MessagingNeighbours neighbours)
{
    return std::make_unique<MessagingModule>(kernel, std::move(neighbours));
}

} // namespace kavo
