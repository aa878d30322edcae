// The account's features, made and joined for one AppState.
#include "entry/app_features.h"

#include "base/async.h"
#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "crypto/media_file_cipher.h"
#include "entry/media_processing_link.h"
#include "linked/linked_delivery_relay.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_inbox_loop.h"
#include "linked/linked_key_directory.h"
#include "linked/linked_media_road.h"
#include "media/media_location.h"
#include "messaging/chat_outbox.h"
#include "messaging/contact_messaging_link.h"
#include "messaging/fresh_contact_key_gate.h"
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
#include "messaging/message_read_state.h"
#include "messaging/message_recall.h"
#include "messaging/messaging_session_ends.h"
#include "messaging/messaging_setup.h"
#include "messaging/module_notification_cleanup.h"
#include "messaging/notification_method_channel.h"
#include "messaging/notification_open.h"
#include "messaging/outbox_image_preparation.h"
#include "messaging/push_registration.h"
#include "messaging/send_gate.h"
#include "model/chat_message.h"
#include "model/send_diagnostics.h"
#include "platform/notifications_channel.h"
#include "platform/package_info.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "session/app_state.h"
#include "session/appearance_settings.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/contact_names.h"
#include "session/desktop_shell_bridge.h"
#include "session/desktop_update.h"
#include "session/external_share.h"
#include "session/fresh_key_gate.h"
#include "session/profile_settings.h"
#include "session/secure_store_keys.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"

#include <QPointer>
#include <QSysInfo>

namespace kavo {

namespace {

// Set once the placeholders older versions stored for undecryptable messages have been deleted.
const QString kPlaceholderCleanupDone = QStringLiteral("legacyPlaceholderCleanupV63");

// Until personalisation brings its style table, "accent" is the one style there is, and no conversation
// has a style of its own.
class AccentBubbleStyles final : public BubbleStylePort {
public:
    [[nodiscard]] QString namedStyle(const QString&) const override { return QStringLiteral("accent"); }
    [[nodiscard]] std::optional<QString> conversationStyle(const QString&, bool) const override { return std::nullopt; }
};

// The session's API client and its rethrow after a clear, as the send and change services take them.
auto sessionApiOf(SessionLifecycle& session)
{
    return [&session](std::optional<QString> token) { return session.sessionApi(std::move(token)); };
}

auto rethrowAfterClearOf(SessionLifecycle& session)
{
    return [&session](std::exception_ptr error, std::optional<QString> token) {
        return session.rethrowAfterSessionClear(std::move(error), std::move(token));
    };
}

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

} // namespace

AppFeatures::AppFeatures(AppState& state, SessionLifecycle& session, Clock& clock, engine::BinaryMessenger* messenger,
                         AppFeatureStores stores)
    : state_(state), session_(session), clock_(clock)
{
    store::LocalStore& store = *stores.store;
    crypto::CryptoService& crypto = *stores.crypto;
    if (messenger) {
        notificationChannel_ = std::make_shared<NotificationMethodChannel>(*messenger);
        notifications_ = notificationChannel_;
    } else {
        notifications_ = missingNotificationsChannel();
    }

    // The controller's hooks reach neighbours made after it; they are all in place before any round runs.
    LinkedDeviceHooks hooks;
    hooks.messageArrived = [this](const ChatMessage& message) {
        if (mediaPrefetch_) {
            mediaPrefetch_->queueMediaPrefetch(message);
            mediaPrefetch_->startMediaPrefetch();
        }
        if (desktopShell_) fireAndForget(desktopShell_->messageArrived(message), "the desktop notification");
    };
    hooks.noteContactKeyChange = [this](const QString& userId, const QString& pinned, const QString& presented) {
        const auto reported = std::make_shared<SendSession>(state_);
        fireAndForget(keyPins_->noteContactKeyChange(userId, pinned, presented, [reported] { return reported->current(); }),
                      "the reported key change");
    };
    hooks.removeRecalled = [&store](ChatMessage message) { return store.deletions().deleteMessage(message.id); };
    hooks.displayContactName = [&state](const Contact& contact) { return displayContactName(state, contact); };
    hooks.hostName = [] { return QSysInfo::machineHostName(); };
    if (SendDiagnostics* diagnostics = stores.diagnostics)
        hooks.recordDiagnostic = [diagnostics](const QString& line) { diagnostics->record(line); };
    linkedDevices_ = std::make_shared<LinkedDeviceController>(state, session, crypto, store, std::move(hooks));

    ContactKeyPins::Ports pinPorts;
    pinPorts.linked = std::make_shared<LinkedKeyDirectory>(*linkedDevices_);
    pinPorts.identityPublicKey = [&crypto] { return crypto.ensurePublicKey(); };
    // Messages left unopened under a key that is now confirmed are fetched again.
    pinPorts.syncMessagesSilently = [this] {
        if (inbox_) fireAndForget(inbox_->sync->syncMessages(true), "the silent message sync");
    };
    keyPins_ = std::make_unique<ContactKeyPins>(state, session, store, std::move(pinPorts));
    contactMessaging_ = std::make_shared<ContactMessagingLink>(store);
    ContactBook::Ports bookPorts;
    bookPorts.messaging = contactMessaging_;
    contactBook_ = std::make_unique<ContactBook>(state, session, store, *keyPins_, std::move(bookPorts));
    freshKeys_ = std::make_unique<FreshKeyGate>(*keyPins_);

    const auto sessionApi = sessionApiOf(session);
    const auto road = std::make_shared<LinkedMediaRoad>(*linkedDevices_);
    MessagingServices messaging;
    messaging.store = &store;
    messaging.crypto = &crypto;
    messaging.diagnostics = stores.diagnostics;
    messaging.session = &session;
    messaging.gate = std::make_shared<SendGate>(state);
    const auto relay = std::make_shared<LinkedDeliveryRelay>(*linkedDevices_);
    messaging.relay = relay;
    const std::shared_ptr<ContactKeyGate> keys = std::make_shared<FreshContactKeyGate>(*freshKeys_);
    messaging.keys = keys;

    // The media send shares the engine's gate and relay; its completion joins once received media exist.
    mediaCipher_ = std::make_unique<crypto::MediaFileCipher>(media::mediaLocationPlan);
    const std::shared_ptr<MediaProcessingPort> processing = mediaProcessingPort(notifications_);
    MediaSendServices send;
    send.processing = processing;
    send.relay = messaging.relay;
    send.keys = messaging.keys;
    send.road = road;
    send.crypto = &crypto;
    send.cipher = mediaCipher_.get();
    send.store = &store;
    send.sessionApi = sessionApi;
    send.rethrowAfterSessionClear = rethrowAfterClearOf(session);
    mediaSend_ = std::make_shared<ContactMediaSend>(state, *messaging.gate, std::move(send));
    messaging.media = mediaSend_;
    messaging_ = std::make_unique<Messaging>(installMessaging(state, std::move(messaging)));
    const std::weak_ptr<ChatOutbox> outbox = messaging_->outbox;
    mediaSend_->services().noteProgress = [outbox](const std::shared_ptr<SendOperation>& operation) {
        if (const auto live = outbox.lock()) live->noteProgress(operation);
    };

    MessageNoticeServices noticeServices;
    noticeServices.store = &store;
    noticeServices.session = &session;
    noticeServices.diagnostics = stores.diagnostics;
    noticeServices.notifications = notifications_;
    notices_ = std::make_unique<MessageNotices>(installMessageNotices(state, std::move(noticeServices)));
    contactMessaging_->joinNotices(notices_->hints, notices_->badge);
    session.addSessionEnd(noticesSessionEnd(*notices_));

    MediaAvailabilityServices available;
    available.store = &store;
    available.cipher = mediaCipher_.get();
    available.road = road;
    available.consumed = consumedMediaPort(*notices_);
    available.sessionApi = sessionApi;
    mediaAvailability_ = std::make_shared<MediaAvailability>(state, std::move(available));
    mediaPrefetch_ = std::make_shared<MediaPrefetch>(state, *mediaAvailability_, nullptr);
    MediaCompletionServices completion;
    completion.road = road;
    completion.sessionApi = sessionApi;
    completion.processing = processing;
    mediaCompletion_ = std::make_shared<MediaSendCompletion>(state, *mediaAvailability_, std::move(completion));
    imagePreparation_ = std::make_shared<OutboxImagePreparation>(state, processing, nullptr);
    imagePreparation_->setOutbox(messaging_->outbox);
    mediaSend_->setCompletion(mediaCompletion_);
    mediaSend_->setImagePreparation(imagePreparation_);
    // The store names the messages whose media it is about to delete.
    const std::weak_ptr<MediaAvailability> availability = mediaAvailability_;
    store.setMediaInvalidation([availability](const QSet<QString>& ids) {
        if (const auto live = availability.lock()) live->invalidateMedia(QStringList(ids.begin(), ids.end()));
    });
    session.addSessionEnd(mediaSessionEnd(mediaAvailability_));

    InboxServices inbox;
    inbox.store = &store;
    inbox.crypto = &crypto;
    inbox.session = &session;
    inbox.keyPins = keyPins_.get();
    inbox.ports.badge = inboxNoticesPort(*notices_);
    inbox.ports.media = inboxMediaPort(mediaAvailability_, mediaPrefetch_);
    inbox.ports.refresh = inboxRefreshPort(*contactBook_, session, *notices_);
    inbox.ports.linked = std::make_shared<LinkedInboxLoop>(*linkedDevices_);
    inbox_ = std::make_unique<Inbox>(installInbox(state, std::move(inbox)));
    contactMessaging_->joinInbox(inbox_->sync);
    session.addSessionEnd(inboxSessionEnd(*inbox_));
    makeMessageChanges(store, crypto, relay, keys);
    makeNotificationOpening();

    ContactBook* book = contactBook_.get();
    ContactKeyPins* pins = keyPins_.get();
    const std::weak_ptr<MessageHints> hints = notices_->hints;
    const std::weak_ptr<InboxSync> sync = inbox_->sync;
    session.attachNeighbours(messaging_->sessionPort, linkedDevices_,
                             [book](bool silent) { return book->refreshContacts(true, silent); },
                             [pins](const UserAccount& account) { pins->noteOwnServerKey(account); },
                             notices_->sessionPort, [hints, sync] { return reloadHintsAndSync(hints, sync); });
    state.features().linkedDevices = linkedDevices_;

    profile_ = std::make_unique<ProfileSettings>(state, session, nullptr,
                                                 [pins](const UserAccount& account) { pins->noteOwnServerKey(account); });
    appearance_ = std::make_unique<AppearanceSettings>(state, std::make_shared<AccentBubbleStyles>());

    if (messenger) {
        DesktopShellPorts shellPorts;
        shellPorts.displayContactName = [&state](const Contact& contact) { return displayContactName(state, contact); };
        NotificationOpening* opening = notificationOpening_.get();
        shellPorts.openConversation = [opening](const QString& conversationId, const QString& messageId) {
            opening->openConversationFromDesktopNotification(conversationId, messageId);
        };
        desktopShell_ = std::make_shared<DesktopShellBridge>(state, *messenger, clock, std::move(shellPorts));
        state.features().desktopShell = desktopShell_;
        externalShare_ = std::make_shared<ExternalShareIntake>(state, *messenger, stores.shareFolder, ExternalSharePorts{});
        externalShare_->configure();
        session.addSessionEnd(externalShareSessionEnd(externalShare_));
    }

    state.whenChanged(StateSlice::startup | StateSlice::session | StateSlice::lock, this, [this] { stateChanged(); });
    // The state's listeners outlive these features (the root destroys them first): the pointer drops the call.
    const QPointer<AppFeatures> self(this);
    state.addLifecycleListener([self](AppLifecycleState) {
        if (self) self->lifecycleChanged();
    });
}

void AppFeatures::makeMessageChanges(store::LocalStore& store, crypto::CryptoService& crypto,
                                     std::shared_ptr<LinkedDeliveryRelay> relay, std::shared_ptr<ContactKeyGate> keys)
{
    MessageChangeServices changes;
    changes.relay = relay;
    changes.changes = relay;
    changes.keys = std::move(keys);
    changes.crypto = &crypto;
    changes.store = &store;
    changes.gate = messaging_->gate;
    changes.sessionApi = sessionApiOf(session_);
    changes.rethrowAfterSessionClear = rethrowAfterClearOf(session_);
    changes.effects = messageChangeEffects({mediaAvailability_, mediaPrefetch_, inbox_->readState}, *notices_);
    changes.pins = noSharedPins();
    const std::weak_ptr<ChatOutbox> outbox = messaging_->outbox;
    changes.discardConversation = [outbox](QString conversationId) -> QCoro::Task<void> {
        if (const auto live = outbox.lock()) {
            auto discarding = live->discardConversation(std::move(conversationId));
            co_await std::move(discarding);
        }
    };
    FeatureServices& features = state_.features();
    features.historyClear = std::make_shared<HistoryClear>(state_, changes);
    features.messageEdits = std::make_shared<MessageEdits>(state_, changes);
    features.messageRecall = std::make_shared<MessageRecall>(state_, std::move(changes), *features.historyClear);
}

void AppFeatures::makeNotificationOpening()
{
    ContactBook* book = contactBook_.get();
    Clock* clock = &clock_;
    // Each port holds its service weakly: the opening lives in the state's feature services as they do.
    const std::weak_ptr<MessageHints> weakHints = notices_->hints;
    const std::weak_ptr<InboxSync> weakSync = inbox_->sync;
    const std::weak_ptr<PushRegistration> weakPush = notices_->push;
    const QPointer<AppFeatures> self(this);
    NotificationOpenPorts ports;
    ports.channel = notifications_;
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
    ports.refreshContacts = [book] { fireAndForget(book->refreshContacts(false, true), "the contacts after a push"); };
    ports.refreshPushRegistration = [weakPush] {
        if (const auto live = weakPush.lock()) fireAndForget(live->refreshPushRegistration(), "the push registration");
    };
    ports.reconcileModuleNotifications = [self] {
        if (self && self->notificationCleanup_)
            fireAndForget(self->notificationCleanup_->refresh(), "the notification clean-up");
    };
    notificationOpening_ = std::make_shared<NotificationOpening>(state_, std::move(ports));
    state_.features().notificationOpening = notificationOpening_;

    ModuleNotificationCleanupPorts cleanup;
    cleanup.channel = notifications_;
    AppState* state = &state_;
    QNetworkAccessManager* http = session_.ports().apiTransport;
    cleanup.cleanupApi = [state, http](QString token) { return notificationCleanupApi(*state, http, std::move(token)); };
    cleanup.storedToken = [state] { return state->services().secureStorage->read(secure_keys::token); };
    const std::weak_ptr<NotificationOpening> opening = notificationOpening_;
    cleanup.discardResolved = [opening](const QString& eventId) {
        if (const auto live = opening.lock()) live->discardResolvedSocialNotification(eventId);
    };
    notificationCleanup_ = std::make_shared<ForegroundModuleNotificationCleanup>(state_, std::move(cleanup));
    const std::weak_ptr<ForegroundModuleNotificationCleanup> weakCleanup = notificationCleanup_;
    if (notificationChannel_) {
        notificationChannel_->setCallHandler([opening](const QString& method, const QVariant& arguments) {
            if (const auto live = opening.lock())
                fireAndForget(live->handleNotificationBridgeCall(method, arguments), "a notification call");
        });
    }
    state_.addDisposer([opening, weakCleanup] {
        if (const auto cleanupLive = weakCleanup.lock()) cleanupLive->boundary();
        if (const auto live = opening.lock()) live->clearPendingNotificationTargets();
    });
    session_.addSessionEnd(notificationSessionEnd(notificationOpening_, notificationCleanup_));
}

void AppFeatures::takeNotificationsAfterFrame()
{
    const std::weak_ptr<NotificationOpening> opening = notificationOpening_;
    const std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup = notificationCleanup_;
    state_.afterVisibleFrame([opening, cleanup] {
        if (const auto live = opening.lock()) fireAndForget(live->takePendingNotificationOpen(), "the opening notification");
        if (const auto live = cleanup.lock()) fireAndForget(live->refresh(), "the notification clean-up");
    });
}

void AppFeatures::lifecycleChanged()
{
    const bool foreground = state_.lock().foreground;
    if (foreground == wasForeground_) return;
    wasForeground_ = foreground;
    notificationCleanup_->boundary();
    if (foreground) takeNotificationsAfterFrame();
}

AppFeatures::~AppFeatures() = default;

void AppFeatures::sessionStarted()
{
    if (state_.disposed()) return;
    // Without a stored session nothing is asked of the server (the sign-in screen's start).
    const bool signedIn = state_.signedIn();
    if (signedIn) {
        fireAndForget(keyPins_->loadStoredKeyWarnings(), "the stored key warnings");
        fireAndForget(session_.refreshAll(true), "the account refresh after the start");
    }
    fireAndForget(keyPins_->refreshLocalIdentityKey(), "the local identity key");
    notices_->hints->noteStoreChanged();
    if (signedIn) {
        fireAndForget(notices_->push->refreshPushRegistration(true), "the push registration after the start");
        fireAndForget(session_.registerDocumentCapability(), "the document capability");
    }
    inbox_->sync->updateSyncTimer();
    notificationOpening_->resolveColdNotificationTarget();
    fireAndForget(finishInboxStart(), "the inbox's start-up work");
}

QCoro::Task<void> AppFeatures::finishInboxStart()
{
    // Without a signed-in account there is nothing of it to clean up (the sign-in screen's start).
    if (!state_.signedIn()) co_return;
    const QPointer<AppFeatures> self(this);
    const GenerationGuard session(state_.sessionGeneration());
    const std::shared_ptr<InboxSync> sync = inbox_->sync;
    const auto stale = [&] { return !self || self->state_.disposed() || !session.current(); };
    try {
        auto purging = inbox_->readState->purgeExpiredReadDeleteMessages();
        co_await std::move(purging);
        if (stale()) co_return;
        if (sync->loop().inboxRefreshPending) fireAndForget(sync->syncMessagesAfterPush(), "the sync after a push");
        Preferences* preferences = state_.preferences();
        if (!preferences || preferences->getBool(kPlaceholderCleanupDone).value_or(false)) co_return;
        auto cleaning = sync->receive().purgeUndisplayableMessagePlaceholders();
        co_await std::move(cleaning);
        if (stale()) co_return;
        if (Preferences* now = self->state_.preferences()) now->setBool(kPlaceholderCleanupDone, true);
    } catch (const std::exception&) {
        // Each of these runs again at the next start.
    }
}

void AppFeatures::stateChanged()
{
    if (state_.disposed()) return;
    // Arms or drops the foreground sync timer and starts the receive loop whenever a linked computer's
    // session is up and unlocked (after a start, an unlock or a sign-in); a running loop is left alone.
    inbox_->sync->updateSyncTimer();
    // As init starts: the installed version, from the runner or else the package.
    if (!versionAsked_ && desktopShell_ && state_.startup().running) {
        versionAsked_ = true;
        fireAndForget(loadInstalledVersion(state_, *desktopShell_, applicationPackageInfo), "the installed version");
    }
    // Once init has run: the notification that opened the program is taken after the first frame.
    if (!initSeen_ && state_.startup().finished && !state_.startup().failed) {
        initSeen_ = true;
        takeNotificationsAfterFrame();
    }
    // Only after a successful init: a retried init would open the preferences anew.
    if (!desktopUpdates_ && desktopShell_ && state_.startup().finished && !state_.startup().failed
        && state_.preferences()) {
        // The checker goes before the bridge, with these features.
        DesktopShellBridge* bridge = desktopShell_.get();
        auto installedBuild = [bridge] { return installedDesktopBuild(*bridge, applicationPackageInfo); };
        desktopUpdates_ = std::make_shared<DesktopUpdateChecker>(clock_, DesktopUpdateSettings::builtIn(), installedBuild,
                                                                 state_.preferences());
        state_.features().desktopUpdates = desktopUpdates_;
    }
}

} // namespace kavo
