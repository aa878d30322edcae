// The conversation page's screens: beside the list, alone with its back control, pushed wide with the
// readable inset, with every notice, empty, and with sends still going or failed.
#include "app_screens_fixture.h"

#include "appearance/conversation_appearance.h"
#include "conversation/chat_composer.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_screen_routes.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_history_moves.h"
#include "home/home_views.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "base/async.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_conversation_pane.h"
#include "home/home_screen.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/safety_key_changed.h"
#include "session/screen_context.h"
#include "store/local_store.h"
#include "verad/verad_navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QTextCursor>

using namespace kavo;

namespace app_screens {
namespace {

// One message to be stored. minutesAgo counts back from the state's clock, and a null replyTo
// means the message answers nothing. The fields with defaults come last, so a plain sent message
// needs four values.
struct Stored {
    const char* id;
    bool fromMe;
    const char* body;
    int minutesAgo;
    const char* status = "sent";
    bool readOnce = false;
    const char* replyTo = nullptr;
};

// The conversation with Noor: yesterday evening, then this morning, both ways, a reply and a read-once text.
void storeConversation(KavoPrivateChatApp& root, const QString& peer, const std::vector<Stored>& messages)
{
    store::LocalStore& store = root.features()->keyPins().store();
    // Read once for the whole batch, so the gaps between messages are exact: n1, at 900 minutes,
    // lands 54,000,000 ms before this moment.
    const Timestamp now = root.state().clock().now();
    for (const Stored& m : messages) {
        const std::optional<QString> reply = m.replyTo ? std::optional<QString>(QString::fromUtf8(m.replyTo)) : std::nullopt;
        ChatMessage message(QString::fromUtf8(m.id), peer, m.fromMe, QString::fromUtf8(m.body),
                            now.plusMillis(-60'000LL * m.minutesAgo), QString::fromUtf8(m.status), m.readOnce, reply);
        // Waits for each save, so the rows go in one after another and are all stored when the
        // function returns.
        QCoro::waitFor(store.messages().saveMessage(message));
    }
}

const std::vector<Stored>& noorMessages()
{
    // n4 replies to n2, and n6 is a read-once text that has been received. n7 has to stay last:
    // the sending screen takes it off with pop_back and puts its text back under another id.
    static const std::vector<Stored> messages = {
        {"n1", false, "Are we still on for Saturday?", 15 * 60},
        {"n2", false, "I can bring the map and the thermos.", 15 * 60 - 1},
        {"n3", true, "Yes! Leaving at nine.", 50},
        {"n4", true, "Perfect, thanks for the map.", 49, "sent", false, "n2"},
        {"n5", false, "See you at the station then.", 30},
        {"n6", false, "Code for the gate: 4711", 29, "received", true},
        {"n7", true, "Running five minutes late", 2},
    };
    return messages;
}

} // namespace

// Several pages can exist at once, so the first visible one is preferred. With none visible the
// first found is returned, and null when there is no page at all, which callers have to check.
ConversationPage* chatOf(KavoPrivateChatApp& root)
{
    const QList<ConversationPage*> screens = root.findChildren<ConversationPage*>();
    for (ConversationPage* screen : screens)
        if (screen->isVisible()) return screen;
    return screens.isEmpty() ? nullptr : screens.front();
}

void openContact(KavoPrivateChatApp& root, int index)
{
    settle();
    // index must lie inside the contact list, since at() requires it. Without a home screen
    // nothing is opened and no error is given.
    if (HomeScreen* home = homeOf(root)) home->openConversation(HomeItem(root.state().contacts().contacts.at(index)), false);
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    settle();
}

namespace {

void typeDraft(KavoPrivateChatApp& root, const QString& text)
{
    if (ConversationPage* chat = chatOf(root)) chat->composer()->field()->setProgramText(text);
    settle();
}

// The first contact's conversation pushed on the root's navigator, as a showcase opens it.
void pushFirst(KavoPrivateChatApp& root)
{
    // Opens the page straight on the navigator without going through the home screen. This needs a
    // navigator and at least one contact in place, so signing in comes first.
    const ScreenContext context{root.state(), root.state().clock(), *root.navigator(), {}};
    openHomeConversation(root.navigator(), context, HomeItem(root.state().contacts().contacts.front()));
    settle();
    root.navigator()->finishTransition();
    settle();
}

// Services for one screen: the root's, with the notices the screen shows.
std::shared_ptr<ChatScreenServices> noticeServices(KavoPrivateChatApp& root)
{
    // The overrides go on a copy, so the root's own services keep their hooks and the copy keeps
    // the root's for everything not replaced here.
    auto services = std::make_shared<ChatScreenServices>(*root.chatServices());
    services->peerNeedsUpdate = [](const QString&) { return true; };
    services->deviceNoticeFor = [](const Contact&) -> std::optional<QString> {
        return QStringLiteral("Noor Haddad signed in to Kavos on a computer. Your safety code with them changed.");
    };
    services->pendingKeyChange = [](const Contact& contact) -> std::optional<SafetyKeyChangedException> {
        return SafetyKeyChangedException(contact, QStringLiteral("old"), QStringLiteral("new"));
    };
    return services;
}

} // namespace

// Nothing runs while the map is filled; each lambda is the script of one screen, run later with a
// root. Within a script the order counts: sign in, store any messages, open the page, then act on
// it. That way the page finds the messages in its first load.
void addConversationScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("conversation-two-pane"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         openContact(r, 0);
                         typeDraft(r, QStringLiteral("On my way"));
                     }});
    fixtures.emplace(QStringLiteral("conversation-own-font"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         openContact(r, 0);
                         typeDraft(r, QStringLiteral("On my way"));
                         // The conversation's own fonts, chosen while it is open: serif and larger for
                         // the own side, mono for Noor's.
                         ConversationStyles& styles = ConversationStyles::of(r.state());
                         // The own side gets serif at 1.25 and Noor's gets mono at 1.0. Each
                         // starts from the style in force, so its other fields carry over, and is
                         // stored under a key made from the contact and the side.
                         for (const bool outgoing : {true, false}) {
                             ConversationStyle style = conversationStyle(r.state(), QStringLiteral("c0"), outgoing);
                             style.font = outgoing ? QStringLiteral("serif") : QStringLiteral("mono");
                             style.scale = outgoing ? 1.25 : 1.0;
                             styles.store(conversationStyleKey(QStringLiteral("c0"), outgoing), style);
                         }
                         // Sent once after both styles are stored, so the open page is told of the
                         // pair together.
                         r.state().notifyFeatureChange(StateSlice::appearance);
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-single-pane"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         // The contact is opened at 1100 wide and the window shrunk afterwards, so
                         // the narrow layout takes over a conversation that is already open.
                         r.resize(1100, 720);
                         openContact(r, 0);
                         r.resize(480, 760);
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-page-wide"), Fixture{{1400, 800}, [](KavoPrivateChatApp& r) {
                         signIn(r, false);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         settle();
                         // Pushed as a page of its own, as a showcase opens it.
                         pushFirst(r);
                     }});
    fixtures.emplace(QStringLiteral("conversation-notices"), Fixture{{1100, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         settle();
                         // The page over services that report every notice, pushed as a page of its own.
                         static std::shared_ptr<ChatScreenServices> services;
                         // Kept in a static so the services outlast this lambda, while the page is
                         // still on screen. A second run replaces them.
                         services = noticeServices(r);
                         // Done before pushFirst, so that the routes over the new services are in
                         // place when the page is opened.
                         conversation::registerRoutes(HomeViews::of(r.state()), services);
                         pushFirst(r);
                         if (ConversationPage* chat = chatOf(r)) chat->showNotice(QStringLiteral("File is too large (50 MB maximum)."));
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-empty"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         openContact(r, 4);
                     }});
    fixtures.emplace(QStringLiteral("conversation-sending"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         std::vector<Stored> messages = noorMessages();
                         // n7 goes out and its text comes back as n9, still sending, after a
                         // failed n8 one minute older. The list is a copy, so the shared one keeps
                         // n7.
                         messages.pop_back();
                         messages.push_back({"n8", true, "Can you wait at the gate?", 1, "failed"});
                         messages.push_back({"n9", true, "Running five minutes late", 0, "sending"});
                         storeConversation(r, QStringLiteral("c0"), messages);
                         openContact(r, 0);
                     }});
}

// The conversation's actions: selection, the pinned bar after the jump, the edit dialog at its limit, the
// reply bar, and a window detached from the newest end.
namespace {

// A long conversation: a message every two minutes, the newest a minute ago, every third one own.
void storeLongConversation(KavoPrivateChatApp& root, const QString& peer, int count)
{
    store::LocalStore& store = root.features()->keyPins().store();
    const Timestamp now = root.state().clock().now();
    const QStringList lines = {QStringLiteral("Did you see the timetable change?"), QStringLiteral("The 9:10 is gone, the 9:25 stops everywhere."),
                               QStringLiteral("Then the 8:55 it is."), QStringLiteral("I will bring sandwiches."),
                               QStringLiteral("Do not forget the rain jackets.")};
    for (int i = 0; i < count; ++i) {
        // Message i is 2 * (count - i) + 1 minutes old. With a count of 160, h040 is 241 minutes
        // old and the last, h159, is 3. i % 3 decides the side: h039 is own and sent, h040 is the
        // peer's and received. The ids are padded to three digits, which is the form the screens
        // below name them in.
        ChatMessage message(QStringLiteral("h%1").arg(i, 3, 10, QLatin1Char('0')), peer, i % 3 == 0,
                            lines.at(i % lines.size()) + QStringLiteral(" (%1)").arg(i + 1),
                            now.plusMillis(-120'000LL * (count - i) - 60'000), i % 3 == 0 ? QStringLiteral("sent") : QStringLiteral("received"),
                            false);
        QCoro::waitFor(store.messages().saveMessage(message));
    }
}

// Looks only among the rows the open page holds, so a message not loaded there is not found even
// if it is stored. The fallback is an empty received message with the same id, so callers get a
// message either way.
ChatMessage storedMessage(KavoPrivateChatApp& root, const QString& id)
{
    if (ConversationPage* chat = chatOf(root))
        for (const store::MessageRecord& message : chat->rows())
            if (message->id == id) return *message;
    return ChatMessage(id, QStringLiteral("c0"), false, QString(), Timestamp(), QStringLiteral("received"), false);
}

} // namespace

void addConversationActionScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("conversation-selection"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         openContact(r, 0);
                         // Picks n2, n3 and n5, from both sides and with a gap at n4, so selected
                         // and unselected rows stand next to each other.
                         if (ConversationPage* chat = chatOf(r))
                             for (const char* id : {"n2", "n3", "n5"}) chat->selectMessage(storedMessage(r, QString::fromLatin1(id)));
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-pinned"), Fixture{{1100, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, false);
                         // With 160 messages, the pinned h040 has 119 newer ones after it.
                         storeLongConversation(r, QStringLiteral("c0"), 160);
                         settle();
                         // Pinned by the contact: the bar, and the row highlighted after the jump to it.
                         static std::shared_ptr<ChatScreenServices> services;
                         // A copy of the root's services with the pin alone replaced; it answers
                         // h040 whichever peer is asked about. The static keeps it past the end of
                         // this lambda.
                         services = std::make_shared<ChatScreenServices>(*r.chatServices());
                         services->conversationPin = [](const QString&) -> std::optional<QString> { return QStringLiteral("h040"); };
                         conversation::registerRoutes(HomeViews::of(r.state()), services);
                         pushFirst(r);
                         // The jump is waited for, so it has finished before the last settle().
                         if (ConversationPage* chat = chatOf(r)) QCoro::waitFor(chat->face<DirectConversation>().pins().jumpToPinnedMessage(QStringLiteral("h040")));
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-edit-dialog"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         openContact(r, 0);
                         ConversationPage* chat = chatOf(r);
                         if (!chat) return;
                         // Started and not waited for, because the dialog has to stay open while
                         // the lines below work on its field.
                         fireAndForget(chat->face<DirectConversation>().editMessage(storedMessage(r, QStringLiteral("n3"))), "the edit dialog");
                         settle();
                         // A long paste: the field keeps what fits and says so under it.
                         if (auto* field = r.findChild<ChatComposerField*>(QStringLiteral("chat-edit-message-input"))) {
                             // The sentence is 46 characters long, so the loop stops after 92
                             // copies, at 4232.
                             QString pasted;
                             while (pasted.size() < 4200) pasted += QStringLiteral("We meet at the north entrance of the station. ");
                             // Moving the cursor to the end also drops any selection, so the paste
                             // is added after the message's text and replaces none of it.
                             field->moveCursor(QTextCursor::End);
                             // The text goes through the clipboard and paste(), as a user's paste
                             // does, and not through setProgramText. The clipboard keeps it
                             // afterwards.
                             QApplication::clipboard()->setText(pasted);
                             field->paste();
                         }
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("conversation-reply-bar"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeConversation(r, QStringLiteral("c0"), noorMessages());
                         openContact(r, 0);
                         if (ConversationPage* chat = chatOf(r)) chat->startReply(storedMessage(r, QStringLiteral("n5")));
                         typeDraft(r, QStringLiteral("Which exit?"));
                     }});
    fixtures.emplace(QStringLiteral("conversation-detached"), Fixture{{1100, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeLongConversation(r, QStringLiteral("c0"), 240);
                         openContact(r, 0);
                         ConversationPage* chat = chatOf(r);
                         if (!chat) return;
                         // Away from the newest end while three messages come in, then back to an old one.
                         chat->transcript()->jumpTo(600);
                         settle();
                         // These three are zero minutes old, newer than all 240 before them, and
                         // are written straight to the store. load() then has the page read the
                         // store again.
                         storeConversation(r, QStringLiteral("c0"),
                                           {{"x1", false, "Are you there?", 0}, {"x2", false, "The train is early.", 0},
                                            {"x3", false, "Platform 4!", 0}});
                         QCoro::waitFor(chat->load());
                         settle();
                         // h060 is 361 minutes old, with 179 messages of the long conversation
                         // after it besides the three new ones.
                         QCoro::waitFor(chat->historyMoves().revealChatMessage(QStringLiteral("h060")));
                         settle();
                     }});
}

} // namespace app_screens

