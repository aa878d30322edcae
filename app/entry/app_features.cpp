// The account's features: the modules installed for one AppState, in the order their neighbours need.
#include "entry/app_features.h"

#include "appearance/conversation_appearance.h"
#include "calls/calls_module.h"
#include "calls/screens/group_call_link.h"
#include "contacts/contacts_module.h"
#include "contacts/contact_screens_link.h"
#include "contacts/external_share_ports.h"
#include "conversation/conversation_text_table.h"
#include "conversation/media_save_link.h"
#include "games/module/game_call_link.h"
#include "games/chat/game_chat_link.h"
#include "games/module/games_module.h"
#include "groups/groups_module.h"
#include "groups/screens/home_groups_link.h"
#include "home/home_ports.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_module.h"
#include "media/gallery/media_viewers_link_gallery.h"
#include "media/media_location.h"
#include "media/media_processing_link.h"
#include "messaging/contact_messaging_link.h"
#include "messaging/message_hints.h"
#include "messaging/messaging_module.h"
#include "messaging/messaging_setup.h"
#include "messaging/notification_open.h"
#include "messaging/task_cards_link.h"
#include "profile/profile_picture_ports.h"
#include "session/app_state.h"
#include "session/appearance_settings.h"
#include "session/contact_key_pins.h"
#include "session/conversation_styles_port.h"
#include "session/desktop_module.h"
#include "session/session_lifecycle.h"
#include "session/settings_module.h"
#include "settings/home_deep_open_link.h"
#include "settings/settings_actions.h"
#include "settings/settings_actions_link.h"
#include "social/showcase_link.h"
#include "social/showcase_module.h"
#include "tasks/screens/conversation_tasks_link.h"
#include "tasks/tasks_module.h"
#include "translation/translation_module.h"
#include "translation/translation_neighbours.h"
#include "voice/calls_link.h"
#include "voice/media_caches_link.h"
#include "voice/voice_link.h"

namespace kavo {

// Builds the account's modules over one kernel in dependency order and, at the end of the run,
// shuts them down and settles the store. A module installed early hands its ports to later ones.
// Where an early module needs something made later, it gets a shared link or cell that is filled
// once the later side exists, as with the message hints and the calls. Several links keep their
// undo step in a LinkHold member, so moving a step changes what it can read and may change when it
// is undone. The session's end and the state's listeners are joined last, when every module
// pointer is set.
AppFeatures::AppFeatures(AppKernel kernel, std::function<std::unique_ptr<CallMediaStack>()> callMediaStack,
                         std::shared_ptr<CallsLink> callsLink, VoiceDevices voiceDevices)
    : kernel_(std::move(kernel)), presentHints_(std::make_shared<MessageHints*>(nullptr)),
      callsLink_(callsLink ? std::move(callsLink) : std::make_shared<CallsLink>())
{
    AppState& state = kernel_.state;
    // The screens and bridges that reach the services through the state find none once the holds go.
    services_ = LinkHold([&state] { state.features() = FeatureServices{}; });
    registerTranslationNeighbours(state);
    // The hints come from the messaging module, which is installed later, so the callback captures
    // the shared cell and not the pointer in it, which is still null here. A receive round before
    // the cell is filled, or after it is emptied, finds null.
    linked_ = &modules_.add(installLinkedModule(kernel_, [hints = presentHints_] { return presentReceived(hints); }));
    // Contacts and messaging both get this link. It is made ahead of them because contacts are
    // installed first, while messaging in turn takes the contacts' key pins, fresh keys and book.
    const auto contactMessaging = std::make_shared<ContactMessagingLink>(kernel_.store);
    // Contacts take the showcase's marks port, so the showcase has to be installed before
    // messaging exists; its notifications channel follows below through setNotifications().
    ShowcaseModule& showcase = modules_.add(installShowcaseModule(kernel_));
    contacts_ = &modules_.add(installContactsModule(
        kernel_, {linked_->keyDirectory(), contactMessaging, &linked_->events(), showcase.marksPort()}));
    // callsLink_ is passed although the calls module does not exist yet: messaging is given the
    // link, and the two joins near the end connect it to the real module.
    messaging_ = &modules_.add(installMessagingModule(
        kernel_, {linked_->relay(), linked_->changeRelay(), linked_->mediaRoad(), linked_->inboxLoop(),
                  linked_->sessionPort(), &linked_->events(), &contacts_->keyPins(), &contacts_->freshKeys(),
                  &contacts_->book(), contactMessaging, media::mediaLocationPlan,
                  [&state](std::shared_ptr<NotificationsChannel> channel) {
                      return mediaProcessingPort(std::move(channel), state);
                  },
                  mediaCachesPort(state), imageMetadataPort(state), gallerySourcesPort(state), callsLink_, callsLink_}));
    MediaAvailability& media = messaging_->mediaAvailability();
    mediaBubbles_ = linkMediaBubbles(state, kernel_.store, media);
    voice_ = linkVoice(state, media, std::move(voiceDevices));
    linkMediaSaving(state, media);
    *presentHints_ = state.features().messageHints;
    // Emptying the cell cuts off the copy that the linked module's callback captured. hints_ is
    // declared after modules_, so on destruction this runs while the modules are still there.
    hints_ = LinkHold([hints = presentHints_] { *hints = nullptr; });
    const GroupsModule& groups = modules_.add(installGroupsModule(kernel_, groupsNeighbours(*messaging_)));
    groups_ = groups.groupsHandle();
    homeGroups_ = homeGroupsPort(groups_);
    showcase.setNotifications(messaging_->notificationsChannel());
    modules_.add(installTasksModule(
        kernel_, {&messaging_->taskCardsLink(), groups.groupsHandle(), messaging_->notificationsChannel()}));
    linkConversationTasks(state);
    HomePorts& home = HomePorts::of(state);
    home.groups = homeGroups_;
    // The slot is cleared only while it still holds this port; a port that something else has put
    // there since stays in place.
    homeGroupsHold_ = LinkHold([&home, port = homeGroups_] {
        if (home.groups == port) home.groups.reset();
    });
    modules_.add(installGames(kernel_));
    linkGameChat(state, kernel_.session, kernel_.store, media);
    // The styles' map belongs to the state; init reads it through the port.
    setConversationStylesPort(state, &ConversationStyles::of(state));
    // The settings callback captures this plain pointer. The pins belong to the contacts module,
    // which is installed before the settings module and so goes after it, keeping the pointer
    // valid for the callback.
    ContactKeyPins* pins = &contacts_->keyPins();
    settings_ = &modules_.add(installSettingsModule(
        kernel_, {[pins](const UserAccount& account) { pins->noteOwnServerKey(account); }, profilePictures(state.workers()),
                  std::make_shared<StoredChatBackgrounds>(state.folders(), state.workers()), std::make_shared<ConversationBubbleStyles>(state)}));
    registerProfilePictureCaches(state, this);
    linkShowcase(state, this);
    NotificationOpening* opening = &messaging_->notificationOpening();
    desktop_ = &modules_.add(installDesktopModule(
        kernel_, {[opening](const QString& conversation, const QString& message) {
                      opening->openConversationFromDesktopNotification(conversation, message);
                  },
                  &linked_->events(), externalSharePorts()}));
    // Reads from the settings and contacts modules, so both must be installed by now.
    settingsActions_ = settingsActions(
        state, {kernel_.lifecycle, settings_->appearance(), contacts_->keyPins(), contacts_->book(), kernel_.diagnostics});
    deepOpens_ = linkHomeDeepOpens(home, contacts_->book(), state.features().linkedDevices, kernel_.lifecycle);
    contactScreens_ = linkContactScreens(state, contacts_->book(), kernel_.session, messaging_->messaging().textSend);
    modules_.add(installTranslationModule(kernel_, {}));
    // This install comes last because it draws on the contacts module, the groups and messaging's
    // notifications channel.
    calls_ = &modules_.add(installCallsModule(
        kernel_, {std::move(callMediaStack), {}, callIntegrationNeighbours(state, kernel_.lifecycle, kernel_.store, *contacts_),
                  groupVideoNeighbours(state, groups_, messaging_->notificationsChannel())}));
    callsLink_->join(&calls_->integration());
    callsLink_->joinGroupVideo(&calls_->groupVideo());
    linkGameCalls(state);
    gameCalls_ = LinkHold([games = &state] { unlinkGameCalls(*games); });
    linkGroupCallAction(state);
    // Asked for after the last install, so that modules_ holds all the modules when it gives their
    // session ends.
    kernel_.lifecycle.addSessionEnd(modules_.sessionEnds());
    // Must follow the installs: stateChanged() uses messaging_ and desktop_ without a null check.
    listen();
}

// The holds undo the links in reverse, then the modules go, the last installed first.
AppFeatures::~AppFeatures() = default;

// Static with a QPointer because the features can be destroyed while it waits. self must be alive
// on entry, which shutdown() ensures by passing this; the task runs at once up to its first
// suspension.
QCoro::Task<void> AppFeatures::runShutdown(QPointer<AppFeatures> self)
{
    // A receive round ending during the shut-down reloads nothing of the settling hints.
    *self->presentHints_ = nullptr;
    // Store and diagnostics are taken out as plain pointers, so the last wait below needs nothing
    // from self.
    store::LocalStore* store = &self->kernel_.store;
    SendDiagnostics* diagnostics = self->kernel_.diagnostics;
    // The call already starts the modules' shut-down; it is awaited only after the transports are
    // closed. Awaiting it here would keep the transports open until the modules had finished.
    auto modules = self->modules_.shutdown();
    // The modules' settles do not wait for the server's replies.
    self->kernel_.closeTransports();
    // self may be null after this wait, and then the function ends without settling the store and
    // the log.
    co_await std::move(modules);
    if (!self) co_return;
    auto settling = settleStoreAndLog(store, diagnostics);
    co_await std::move(settling);
}

} // namespace kavo
