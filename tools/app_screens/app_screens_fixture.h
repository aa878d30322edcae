// What the named screens' fixtures share: a fixture is a window size and the steps that bring the real
// root to the screen; the steps sign in, let the frames run and find the home.
#pragma once

#include "entry/kavo_private_chat_app.h"

#include <QSize>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace kavo {
class AppState;
class ConversationPage;
class HomeScreen;
class KavoPrivateChatApp;
enum class VeradSettingsDestination;
} // namespace kavo

namespace app_screens {

struct Fixture {
    QSize size;
    std::function<void(kavo::KavoPrivateChatApp&)> drive;
    // False: the root is shown before its init, as the program starts.
    bool initialised = true;
    // Changes the root's setup before it is made (the call screens give it the scriptable media stack).
    std::function<void(kavo::KavoPrivateChatApp::Setup&)> prepare;
};

// Lets the store's worker replies land and the frames run.
void settle();
// Signs a primary or linked account in with five contacts.
void signIn(kavo::KavoPrivateChatApp& root, bool linked, bool introduced = true);
// The five contacts of the signed-in screens, known as the server listed them.
void addScreenContacts(kavo::AppState& state);
// Stores messages the peers' phones sent (a count per peer) and reads the hints, which also lets the
// store's earlier work, the outbox's load among it, finish before the screen is taken.
void receive(kavo::KavoPrivateChatApp& root, const std::map<QString, int>& unread);
[[nodiscard]] kavo::HomeScreen* homeOf(kavo::KavoPrivateChatApp& root);
// The conversation page on show (else the first one made), and the home's conversation with a contact.
[[nodiscard]] kavo::ConversationPage* chatOf(kavo::KavoPrivateChatApp& root);
void openContact(kavo::KavoPrivateChatApp& root, int index);
// Sending and passing media on: the pending and failed pictures, the save menu, the share question, the
// forward page and the shared-content banner.
void addMediaSendScreens(std::map<QString, Fixture>& fixtures);

// The details of the conversation with Noor, pushed as the conversation screen pushes them.
void openChatDetails(kavo::KavoPrivateChatApp& root, bool linked);
// The appearance pickers, pages and sheets.
void addAppearanceScreens(std::map<QString, Fixture>& fixtures);

// The settings screens.
void addSettingsScreens(std::map<QString, Fixture>& fixtures);
// The conversation page's screens.
void addConversationScreens(std::map<QString, Fixture>& fixtures);
// The primary device's approval and computers pages.
void addLinkedComputerScreens(std::map<QString, Fixture>& fixtures);

// The profile pages' screens.
void addProfileScreens(std::map<QString, Fixture>& fixtures);
// The notification and sound settings' screens.
void addNotificationScreens(std::map<QString, Fixture>& fixtures);
// The blocked contacts and safety pages, the report dialog and the emoji panel's own collection.
void addPersonalScreens(std::map<QString, Fixture>& fixtures);

// The settings tab open at a destination, all settled.
void openSettingsDestination(kavo::KavoPrivateChatApp& root, kavo::VeradSettingsDestination destination);
// Taps the settings row with the key as a user would and lets what it opened settle.
void tapSettingsRow(kavo::KavoPrivateChatApp& root, const QString& key);
// Everything that moves ends at once.
void finishScreenAnimations(QWidget& root);

void addConversationActionScreens(std::map<QString, Fixture>& fixtures);
// The history search page's screens.
void addHistorySearchScreens(std::map<QString, Fixture>& fixtures);

// The circle's audience, privacy, member search and empty screens.
void addCircleScreens(std::map<QString, Fixture>& fixtures);
// The circle's feed, card, post, composer and activity screens.
void addCirclePageScreens(std::map<QString, Fixture>& fixtures);
// The call screen, the minimised call window and the incoming-call banner over a real call.
void addCallScreens(std::map<QString, Fixture>& fixtures);
void addGroupCallScreens(std::map<QString, Fixture>& fixtures);

// The chats tab's list, its empty states and skeleton, the "More" menu and the empty detail pane.
void addChatListScreens(std::map<QString, Fixture>& fixtures);

// The tasks page, the task editor and its sheets, the task pin and the task card.
void addTaskScreens(std::map<QString, Fixture>& fixtures);
// The showcase: the own page with photos and with drafts, another user's page tall and short, the error row,
// the viewer and the cover sheet.
void addShowcaseScreens(std::map<QString, Fixture>& fixtures);

// The group conversation page in its states and the group name dialog.
void addGroupPageScreens(std::map<QString, Fixture>& fixtures);
// The groups sheet and the group members page.
void addGroupsScreens(std::map<QString, Fixture>& fixtures);

} // namespace app_screens
