// The group conversation page: a morning of a hiking group with replies, a reply being written, a
// selection, an archived and an invited group, the page beside the list, the locked page, and the group
// name dialog. The group list comes from the loopback server, the messages from the root's own store.
#include "app_screens_fixture.h"

#include "appearance/conversation_appearance.h"
#include "base/async.h"
#include "base/json.h"
#include "conversation/chat_composer.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "groups/screens/group_dialogs.h"
#include "conversation/conversation_page.h"
#include "groups/screens/group_conversation.h"
#include "home/home_ports.h"
#include "home/home_screen.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "store/local_store.h"
#include "server/route_replies.h"
#include "tests/support/fake_server.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>
#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// The server's list and HomeGroup use this bare id; messages and styles use it with a prefix, as
// "group:grp1".
const QString kGroup = QStringLiteral("grp1");

// One server per screen, gone with its root.
test::FakeServer& groupServerFor(KavoPrivateChatApp& root)
{
    // The static slot holds a single server, so a new screen's server replaces the previous one.
    // It must outlive this function because the root keeps talking to it.
    static std::unique_ptr<test::FakeServer> server;
    server = std::make_unique<test::FakeServer>();
    QObject::connect(&root, &QObject::destroyed, [] { server.reset(); });
    root.state().saveConfig(AppConfig(server->origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    return *server;
}

// Runs the event loop until the condition holds, or gives up after five seconds without reporting
// it, so callers have to check again whatever they rely on. A condition that already holds costs
// no wait.
void waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
}

// The hiking group as the server lists it for the signed-in user, with the user's standing.
void serveGroup(KavoPrivateChatApp& root, const QString& status)
{
    test::FakeServer& server = groupServerFor(root);
    // The user's own entry stays "active" whatever status is passed: the standing travels in the
    // group's status field. Ana is only invited and has no messages below.
    const Json members = Json::array({Json{{"id", "me"}, {"username", "mei.lin"}, {"display_name", "Mei Lin"}, {"status", "active"}},
                                      Json{{"id", "s1"}, {"username", "sofia.k"}, {"display_name", "Sofia Kowalski"}, {"status", "active"}, {"avatar_preset", 6}},
                                      Json{{"id", "k1"}, {"username", "kenji"}, {"display_name", "Kenji Sato"}, {"status", "active"}, {"avatar_preset", 2}},
                                      Json{{"id", "a1"}, {"username", "ana"}, {"display_name", "Ana Lima"}, {"status", "invited"}}});
    const Json groups{{"groups", Json::array({Json{{"id", kGroup.toStdString()}, {"title", "Weekend hikers"}, {"owner_id", "s1"},
                                                    {"revision", 4}, {"status", status.toStdString()}, {"members", members}}})}};
    // The route has to be in place before the refresh below asks for it.
    server.route("GET", QStringLiteral("/groups"), test::FakeReply::json(QByteArray::fromStdString(groups.dump())));
    if (const std::shared_ptr<HomeGroupsPort> port = HomePorts::of(root.state()).groups) {
        bool refreshed = false;
        // The port and the flag are passed as parameters because those are copied into the
        // coroutine's frame. Captures would belong to the temporary lambda, which is gone once
        // this statement ends.
        fireAndForget([](std::shared_ptr<HomeGroupsPort> p, bool* done) -> QCoro::Task<void> {
            auto refreshing = p->refreshGroups(true);
            co_await std::move(refreshing);
            *done = true;
        }(port, &refreshed), "the groups");
        waitFor([&refreshed] { return refreshed; });
    }
}

// sender is a member id from serveGroup, and replyTo names another line's bare id. replyTo stays
// last so that lines which answer nothing can leave it out.
struct Line {
    const char* id;
    const char* sender;
    const char* body;
    int minutesAgo;
    const char* replyTo = nullptr;
};

// Writes the conversation straight into the root's store, without passing through the server.
// features() is used unchecked, so the user has to be signed in first, as openGroup does.
void storeMorning(KavoPrivateChatApp& root)
{
    const Line lines[] = {
        {"h1", "s1", "Trail report: the ridge path is dry and the view is clear all the way to the lake.", 95},
        {"h2", "s1", "Meet at the north car park at 8?", 94},
        {"h3", "k1", "8 works. I'll bring the thermos and extra gloves.", 80},
        {"h4", "me", "Count me in! Should we take the long loop?", 62},
        {"h5", "k1", "Long loop if the weather holds.", 40, "h4"},
        {"h6", "s1", "Forecast says sun until 3. Long loop it is.", 38},
        {"h7", "me", "Great, see you both tomorrow.", 12, "h6"},
    };
    store::LocalStore& store = root.features()->keyPins().store();
    for (const Line& line : lines) {
        // at() throws for an unknown sender, so a line from a new member also needs a name here.
        static const std::map<QString, const char*> names{{QStringLiteral("me"), "Mei Lin"}, {QStringLiteral("s1"), "Sofia Kowalski"},
                                                           {QStringLiteral("k1"), "Kenji Sato"}};
        Json data{{"body", line.body}, {"sender_id", line.sender}, {"sender_name", names.at(QString::fromLatin1(line.sender))},
                  {"message_id", line.id}};
        // The reply points to the bare id: h7 carries "h6", although that message is stored as
        // "h6:me".
        if (line.replyTo) data["reply_to"] = line.replyTo;
        const bool own = QLatin1String(line.sender) == QLatin1String("me");
        // Own messages keep their bare id, such as "h4"; received ones get the receiver added,
        // such as "h2:me". The screens below look messages up by these stored ids.
        ChatMessage message(own ? QString::fromLatin1(line.id) : QString::fromLatin1(line.id) + QStringLiteral(":me"),
                            QStringLiteral("group:") + kGroup, own, dumpJson(data),
                            root.state().clock().now().plusMillis(-60'000LL * line.minutesAgo),
                            own ? QStringLiteral("sent") : QStringLiteral("received"), false);
        message.senderId = QString::fromLatin1(line.sender);
        // Each save is waited for, so all seven messages are in the store before a page reads
        // them.
        QCoro::waitFor(store.messages().saveMessage(message));
    }
    settle();
}

// Searches the widget tree on each call and gives null while no conversation page exists, so
// callers test the result.
ConversationPage* pageOf(KavoPrivateChatApp& root)
{
    return root.findChild<ConversationPage*>();
}

// The group opened from the home as its list opens it: beside the list on a wide window, else pushed.
void openGroup(KavoPrivateChatApp& root, const QString& status = QStringLiteral("active"))
{
    // Signing in comes first, because the group list and the message store both belong to the
    // signed-in root.
    signIn(root, false);
    // The group list keeps no archived group: an archived page stands while the list has not answered.
    if (status == QLatin1String("archived")) (void)groupServerFor(root);
    else serveGroup(root, status);
    // Stored before the page opens, so its first load already finds the messages.
    storeMorning(root);
    // Built by hand instead of read from the home's list, so it also works for the archived group,
    // which that list does not hold.
    HomeGroup group;
    group.id = kGroup;
    group.title = QStringLiteral("Weekend hikers");
    group.status = status;
    if (HomeScreen* home = homeOf(root)) home->openConversation(HomeItem(group), true);
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    settle();
    // The page may not exist yet on the first checks, hence the test before asking its face
    // whether the messages are loaded.
    waitFor([&root] { return pageOf(root) && pageOf(root)->face<GroupConversation>().loaded(); });
    // Comes after loading, so animations started by the arriving messages are ended too.
    finishScreenAnimations(root);
    settle();
}

} // namespace

// Each entry brings the group up through openGroup and then changes the open page. Those that need
// the page return early when it did not appear, leaving the screen as it stands.
void addGroupPageScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("group-page"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) { openGroup(r); }});
    fixtures.emplace(QStringLiteral("group-page-own-font"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r);
                         // The group's own font, chosen on its members page: serif, a size larger, both sides.
                         const QString group = QStringLiteral("group:") + kGroup;
                         // The two sides have separate keys, so both are written. Each starts from
                         // its current style, which keeps everything except the font and scale.
                         for (const bool outgoing : {true, false}) {
                             ConversationStyle style = conversationStyle(r.state(), group, outgoing);
                             style.font = QStringLiteral("serif");
                             style.scale = 1.2;
                             ConversationStyles::of(r.state()).store(conversationStyleKey(group, outgoing), style);
                         }
                         // The page is already open, so the change is announced once both sides
                         // are stored.
                         r.state().notifyFeatureChange(StateSlice::appearance);
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("group-page-reply"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r);
                         ConversationPage* page = pageOf(r);
                         if (!page) return;
                         // Looks through the messages the page has loaded; if h6 were not among
                         // them, no reply would start.
                         for (const store::MessageRecord& message : *page->face<GroupConversation>().window().window())
                             if (message->id == QLatin1String("h6:me")) page->startReply(*message);
                         page->composer()->field()->setProgramText(QStringLiteral("Bringing snacks too"));
                         settle();
                         finishScreenAnimations(r);
                     }});
    fixtures.emplace(QStringLiteral("group-page-selection"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r);
                         ConversationPage* page = pageOf(r);
                         if (!page) return;
                         // Picks one received message, h2, and one of the user's own, h4, so the
                         // selection covers both sides.
                         for (const store::MessageRecord& message : *page->face<GroupConversation>().window().window())
                             if (message->id == QLatin1String("h2:me") || message->id == QLatin1String("h4")) page->selectMessage(*message);
                         settle();
                         finishScreenAnimations(r);
                     }});
    fixtures.emplace(QStringLiteral("group-page-archived"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r, QStringLiteral("archived"));
                     }});
    fixtures.emplace(QStringLiteral("group-page-unavailable"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         // The status reaches the page twice: through the server's list and
                         // through the HomeGroup that openGroup builds.
                         openGroup(r, QStringLiteral("invited"));
                     }});
    // The same steps as group-page; only the window's width makes the conversation open beside the
    // list.
    fixtures.emplace(QStringLiteral("group-page-pane"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) { openGroup(r); }});
    fixtures.emplace(QStringLiteral("group-page-locked"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r);
                         // Locked with the page open: what the user sees is the app's lock over it.
                         AppState& state = r.state();
                         // Both flags are set before the notification, since listeners that read
                         // the lock while handling it must find the new state.
                         state.lock().appLockEnabled = true;
                         state.lock().unlocked = false;
                         state.lockGeneration().advance();
                         state.notifyFeatureChange(StateSlice::lock | StateSlice::messages);
                         settle();
                         finishScreenAnimations(r);
                     }});
    fixtures.emplace(QStringLiteral("group-name-dialog"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         openGroup(r);
                         ConversationPage* page = pageOf(r);
                         if (!page) return;
                         // The dialog has to stay open for the screen, so its task is left
                         // running; waiting for it here would block until someone answered. The
                         // page and state go in as parameters, which the coroutine's frame keeps.
                         fireAndForget([](QPointer<ConversationPage> page, AppState* state) -> QCoro::Task<void> {
                             auto asking = editGroupTitle(page, *state, QStringLiteral("Weekend hikers"));
                             (void)co_await std::move(asking);
                         }(QPointer<ConversationPage>(page), &r.state()), "the group name dialog");
                         settle();
                         finishScreenAnimations(r);
                     }});
}

} // namespace app_screens
