// The account's features: the modules installed for one AppState, in the order their neighbours need.
#include "entry/app_features.h"

#include "appearance/bubble_style.h"
#include "appearance/conversation_appearance.h"
#include "calls/calls_module.h"
#include "contacts/contact_card.h"
#include "contacts/contacts_module.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/conversation_text_table.h"
#include "conversation/media_message_bubble.h"
#include "entry/calls_link.h"
#include "entry/contact_screens_link.h"
#include "entry/conversation_tasks_link.h"
#include "entry/game_call_link.h"
#include "entry/game_chat_link.h"
#include "entry/home_deep_open_link.h"
#include "entry/home_groups_link.h"
#include "entry/media_caches_link.h"
#include "entry/media_processing_link.h"
#include "entry/media_viewers_link.h"
#include "entry/media_viewers_link_gallery.h"
#include "entry/voice_link.h"
#include "games/module/games_module.h"
#include "groups/groups_module.h"
#include "home/home_ports.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_module.h"
#include "media/media_location.h"
#include "messaging/contact_messaging_link.h"
#include "messaging/message_hints.h"
#include "messaging/messaging_module.h"
#include "messaging/messaging_setup.h"
#include "messaging/notification_open.h"
#include "messaging/push_registration.h"
#include "messaging/task_cards_link.h"
#include "profile/profile_picture_ports.h"
#include "model/send_diagnostics.h"
#include "net/closing_transport.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/conversation_styles_port.h"
#include "session/desktop_module.h"
#include "entry/media_save_link.h"
#include "media/external_share_files.h"
#include "session/session_lifecycle.h"
#include "session/appearance_settings.h"
#include "session/settings_module.h"
#include "entry/showcase_link.h"
#include "entry/group_call_link.h"
#include "social/showcase_module.h"
#include "settings/settings_actions.h"
#include "tasks/tasks_module.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "translation/translation_module.h"
#include "translation/translation_neighbours.h"

namespace kavo {

namespace {

// After a receive round that stored something: the hints and previews load again, so the list shows the
// unread count even while the window is in the tray, and the badge follows while it is in front.
QCoro::Task<void> presentReceived(std::shared_ptr<MessageHints*> hints)
{
    MessageHints* present = *hints;
    if (!present) co_return;
    auto reload = present->reloadMessageHints(true);
    (void)co_await std::move(reload);
    present = *hints;
    if (!present) co_return;
    auto refresh = present->refreshLocalUnreadHints();
    co_await std::move(refresh);
}

// A registration that runs now, whatever ran lately; its answer is not needed.
QCoro::Task<void> registerPushNow(PushRegistration* push)
{
    auto refreshing = push->refreshPushRegistration(true);
    (void)co_await std::move(refreshing);
}

} // namespace

AppFeatures::AppFeatures(AppKernel kernel, std::function<std::unique_ptr<CallMediaStack>()> callMediaStack,
                         std::shared_ptr<CallsLink> callsLink)
    : kernel_(std::move(kernel)), presentHints_(std::make_shared<MessageHints*>(nullptr)),
      callsLink_(callsLink ? std::move(callsLink) : std::make_shared<CallsLink>())
{
    registerConversationTexts();
    registerTranslationNeighbours();
    linked_ = &modules_.add(installLinkedModule(kernel_, [hints = presentHints_] { return presentReceived(hints); }));
    const auto contactMessaging = std::make_shared<ContactMessagingLink>(kernel_.store);
    ShowcaseModule& showcase = modules_.add(installShowcaseModule(kernel_));
    contacts_ = &modules_.add(installContactsModule(
        kernel_, {linked_->keyDirectory(), contactMessaging, &linked_->events(), showcase.marksPort()}));
    AppState* state = &kernel_.state;
    const auto processing = [state](std::shared_ptr<NotificationsChannel> channel) {
        return mediaProcessingPort(std::move(channel), *state);
    };
    messaging_ = &modules_.add(installMessagingModule(
        kernel_, {linked_->relay(), linked_->changeRelay(), linked_->mediaRoad(), linked_->inboxLoop(),
                  linked_->sessionPort(), &linked_->events(), &contacts_->keyPins(), &contacts_->freshKeys(),
                  &contacts_->book(), contactMessaging, media::mediaLocationPlan, processing,
                  mediaCachesPort(kernel_.state), imageMetadataPort(kernel_.state), gallerySourcesPort(kernel_.state),
                  callsLink_, callsLink_}));
    amendConversationNeighbours([source = videoPreviewSource(kernel_.state)](ConversationNeighbours& neighbours) {
        neighbours.videoPreviews = source;
    });
    const auto viewers = std::make_shared<MediaViewersLink>();
    linkGalleryViewer(*viewers, kernel_.state,
                      chatGalleryServices(kernel_.state, kernel_.store, messaging_->mediaAvailability()));
    registerMediaBubbleServices(kernel_.state, mediaBubbleServicesOf(kernel_.state, messaging_->mediaAvailability(), viewers));
    linkVoice(kernel_.state, messaging_->mediaAvailability());
    linkMediaSaving(kernel_.state, messaging_->mediaAvailability());
    *presentHints_ = kernel_.state.features().messageHints;
    const GroupsModule& groups = modules_.add(installGroupsModule(kernel_, groupsNeighbours(*messaging_)));
    groups_ = groups.groupsHandle();
    homeGroups_ = homeGroupsPort(groups_);
    showcase.setNotifications(messaging_->notificationsChannel());
    modules_.add(installTasksModule(
        kernel_, {&messaging_->taskCardsLink(), groups.groupsHandle(), messaging_->notificationsChannel()}));
    linkConversationTasks(kernel_.state);
    HomePorts::shared().groups = homeGroups_;
    modules_.add(installGames(kernel_));
    linkGameChat(kernel_.state, kernel_.session, kernel_.store, messaging_->mediaAvailability());
    ContactKeyPins* pins = &contacts_->keyPins();
    // The styles' map belongs to the state; init reads it through the port.
    setConversationStylesPort(kernel_.state, &ConversationStyles::of(kernel_.state));
    settings_ = &modules_.add(installSettingsModule(
        kernel_, {[pins](const UserAccount& account) { pins->noteOwnServerKey(account); }, profilePictures(),
                  std::make_shared<StoredChatBackgrounds>(), std::make_shared<ConversationBubbleStyles>(kernel_.state)}));
    registerProfilePictureCaches(kernel_.state, this);
    linkShowcase(kernel_.state, this);
    NotificationOpening* opening = &messaging_->notificationOpening();
    ExternalSharePorts share;
    share.contactCardAccountId = [](const QString& text) -> std::optional<QString> {
        const std::optional<ContactCardLink> card = parseContactCard(text);
        if (!card) return std::nullopt;
        return card->id;
    };
    share.unusableText = [](AppLanguage language) { return externalShareText(language, QStringLiteral("unusable")); };
    share.skippedNotice = [](AppLanguage language, const QStringList& names) {
        return externalShareSkippedNotice(language, names);
    };
    desktop_ = &modules_.add(installDesktopModule(
        kernel_, {[opening](const QString& conversation, const QString& message) {
                      opening->openConversationFromDesktopNotification(conversation, message);
                  },
                  &linked_->events(), std::move(share)}));
    installSettingsActions();
    linkHomeDeepOpens(contacts_->book(), kernel_.state.features().linkedDevices, kernel_.lifecycle);
    linkContactScreens(kernel_.state, contacts_->book(), kernel_.session, messaging_->messaging().textSend);
    modules_.add(installTranslationModule(kernel_, {}));
    calls_ = &modules_.add(installCallsModule(
        kernel_, {std::move(callMediaStack), {},
                  callIntegrationNeighbours(kernel_.state, kernel_.lifecycle, kernel_.store, *contacts_),
                  groupVideoNeighbours(kernel_.state, groups_, messaging_->notificationsChannel())}));
    callsLink_->join(&calls_->integration());
    callsLink_->joinGroupVideo(&calls_->groupVideo());
    linkGameCalls(kernel_.state);
    linkGroupCallAction(kernel_.state);
    kernel_.lifecycle.addSessionEnd(modules_.sessionEnds());

    kernel_.state.whenChanged(StateSlice::startup | StateSlice::session | StateSlice::lock, this, [this] { stateChanged(); });
    // The state's listeners outlive these features (the root destroys them first): the pointer drops the call.
    const QPointer<AppFeatures> self(this);
    kernel_.state.addLifecycleListener([self](AppLifecycleState) {
        if (self) self->lifecycleChanged();
    });
    // A state disposed before the shut-down (a root destroyed without one) ends the modules' work as well.
    kernel_.state.addDisposer([self] {
        if (self) fireAndForget(self->shutdown(), "the features' shut-down");
    });
}

AppFeatures::~AppFeatures()
{
    *presentHints_ = nullptr;
    registerMediaBubbleServices(kernel_.state, nullptr);
    delete SettingsActions::of(kernel_.state);
    if (HomePorts::shared().groups == homeGroups_) HomePorts::shared().groups.reset();
    unlinkHomeDeepOpens();
    unlinkVoice(kernel_.state);
    unlinkContactScreens(kernel_.state);
    unlinkGameCalls(kernel_.state);
    // The screens and bridges that reach the services through the state find none from here on.
    kernel_.state.features() = FeatureServices{};
}

void AppFeatures::installSettingsActions()
{
    auto* actions = new SettingsActions(kernel_.state);
    SessionLifecycle* lifecycle = &kernel_.lifecycle;
    actions->logout = [lifecycle] { return lifecycle->logout(); };
    actions->deleteAccount = [lifecycle] { return lifecycle->deleteAccount(); };
    AppearanceSettings* appearance = &settings_->appearance();
    actions->setAccountNamesVisible = [appearance](bool visible) { appearance->setAccountNamesVisible(visible); };
    SendDiagnostics* diagnostics = kernel_.diagnostics;
    actions->diagnosticsText = [diagnostics] { return diagnostics ? diagnostics->text() : QString(); };
    ContactKeyPins* pins = &contacts_->keyPins();
    actions->keyChangePending = [pins](const Contact& contact) { return pins->pendingKeyChange(contact).has_value(); };
    actions->safetyCodeWith = [pins](const QString& publicKey, const QString& contactId) {
        return pins->safetyCodeWith(publicKey, contactId);
    };
    if (PushRegistration* push = kernel_.state.features().pushRegistration) {
        actions->setPushNotificationsEnabled = [push](bool enabled) { return push->setPushNotificationsEnabled(enabled); };
        actions->refreshPushRegistration = [push] { return registerPushNow(push); };
    }
    const AppState* state = &kernel_.state;
    actions->bubbleStyleOf = [state, appearance](const QString& peerId) {
        return bubbleStyleFor(*state, appearance, peerId, true).name;
    };
    ContactBook* book = &contacts_->book();
    actions->loadBlockedContacts = [book] { return book->loadBlockedContacts(); };
    actions->restoreBlockedContact = [book](Contact contact) { return book->restoreBlockedContact(std::move(contact)); };
    actions->reportContact = [book](Contact contact, QString reason) { return book->report(std::move(contact), std::move(reason)); };
}

void AppFeatures::stateChanged()
{
    if (kernel_.state.disposed() || modules_.shutDown()) return;
    messaging_->stateChanged();
    desktop_->stateChanged();
}

void AppFeatures::lifecycleChanged()
{
    const bool foreground = kernel_.state.lock().foreground;
    if (foreground == wasForeground_) return;
    wasForeground_ = foreground;
    modules_.foregroundChanged(foreground);
}

void AppFeatures::sessionStarted()
{
    if (kernel_.state.disposed()) return;
    modules_.sessionStarted();
}

QCoro::Task<void> AppFeatures::shutdown()
{
    if (!shutdown_.isValid()) shutdown_ = SharedTask<void>(runShutdown(QPointer<AppFeatures>(this)));
    return shutdown_.join();
}

QCoro::Task<void> AppFeatures::runShutdown(QPointer<AppFeatures> self)
{
    // A receive round ending during the shut-down reloads nothing of the settling hints.
    *self->presentHints_ = nullptr;
    const SessionLifecyclePorts& ports = self->kernel_.lifecycle.ports();
    QNetworkAccessManager* api = ports.apiTransport;
    QNetworkAccessManager* media = ports.mediaTransport;
    store::LocalStore* store = &self->kernel_.store;
    SendDiagnostics* diagnostics = self->kernel_.diagnostics;
    auto modules = self->modules_.shutdown();
    // What waits on the server gives up now, and what asks it later ends at once, so the modules' settles
    // do not wait for replies.
    closeTransport(api);
    closeTransport(media);
    co_await std::move(modules);
    if (!self) co_return;
    // The store's switch or opening in flight, then every job queued before this one.
    try {
        auto opening = store->database();
        const std::shared_ptr<store::SqliteDatabase> database = co_await std::move(opening);
        if (database) {
            auto barrier = database->query(QStringLiteral("SELECT 1"));
            (void)co_await std::move(barrier);
        }
    } catch (const std::exception&) {
        // No account is selected, or it could not be opened: nothing is queued on it.
    }
    // The send log's file work queued so far, the read of the earlier log at the start included.
    if (diagnostics) {
        auto flushing = diagnostics->flush();
        co_await std::move(flushing);
    }
}

LinkedDeviceController& AppFeatures::linkedDevices() const
{
    return linked_->controller();
}

ContactKeyPins& AppFeatures::keyPins() const
{
    return contacts_->keyPins();
}

ContactBook& AppFeatures::contactBook() const
{
    return contacts_->book();
}

FreshKeyGate& AppFeatures::freshKeys() const
{
    return contacts_->freshKeys();
}

const Messaging& AppFeatures::messaging() const
{
    return messaging_->messaging();
}

const MessageNotices& AppFeatures::notices() const
{
    return messaging_->notices();
}

const Inbox& AppFeatures::inbox() const
{
    return messaging_->inbox();
}

ContactMediaSend& AppFeatures::mediaSend() const
{
    return messaging_->mediaSend();
}

MediaAvailability& AppFeatures::mediaAvailability() const
{
    return messaging_->mediaAvailability();
}

MediaPrefetch& AppFeatures::mediaPrefetch() const
{
    return messaging_->mediaPrefetch();
}

NotificationOpening& AppFeatures::notificationOpening() const
{
    return messaging_->notificationOpening();
}

ForegroundModuleNotificationCleanup& AppFeatures::notificationCleanup() const
{
    return messaging_->notificationCleanup();
}

ProfileSettings& AppFeatures::profile() const
{
    return settings_->profile();
}

AppearanceSettings& AppFeatures::appearance() const
{
    return settings_->appearance();
}

DesktopShellBridge* AppFeatures::desktopShell() const
{
    return desktop_->shell();
}

ExternalShareIntake* AppFeatures::externalShare() const
{
    return desktop_->share();
}

DesktopUpdateChecker* AppFeatures::desktopUpdates() const
{
    return desktop_->updates();
}

} // namespace kavo
