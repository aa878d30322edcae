// The groups sheet opened from the chats header (invitations and groups, in German, none at all, an
// unavailable list), the members page of a group for its owner (with contacts to invite and with every
// contact in it), for a member and for a fixed order group, and the group page's attachment panel without
// and with group games. The groups come from the loopback server, the members page opens from the group
// page's details action.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "base/json.h"
#include "entry/kavo_private_chat_app.h"
#include "groups/screens/group_members_page.h"
#include "groups/screens/group_attachments.h"
#include "conversation/conversation_page.h"
#include "groups/screens/group_conversation.h"
#include "home/home_ports.h"
#include "home/home_screen.h"
#include "session/app_state.h"
#include "server/route_replies.h"
#include "tests/support/fake_server.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>
#include <memory>
#include <tuple>

using namespace kavo;

namespace app_screens {
namespace {

// One server per screen (fresh unless asked for the one already serving), gone with its root.
test::FakeServer& serverFor(KavoPrivateChatApp& root, bool fresh = true)
{
    // A function-local static, so one server at a time is shared by all the helpers here and
    // outlives the call that made it.
    static std::unique_ptr<test::FakeServer> server;
    // With fresh false the caller gets the server that is already answering, with its routes kept.
    // If none is running, a new one is made all the same.
    if (!fresh && server) return *server;
    server = std::make_unique<test::FakeServer>();
    // The lambda captures nothing and resets whichever server is current, so a root must be gone
    // before the next one asks for its server. Resetting an empty pointer does nothing.
    QObject::connect(&root, &QObject::destroyed, [] { server.reset(); });
    // This saves a whole config with English in it, so a caller that wants another language has to
    // set it after this call.
    root.state().saveConfig(AppConfig(server->origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    return *server;
}

// Runs the event loop until the condition holds or five seconds of real time have passed. Running
// out is not reported, so callers look up what they need again and check it for null.
void groupsWaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000) {
        // The 20 is a limit in milliseconds for one batch of events, so the condition and the time
        // limit are looked at again between batches.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
}

Json member(const char* id, const char* username, const char* name, const char* status, int preset = 0)
{
    return Json{{"id", id}, {"username", username}, {"display_name", name}, {"status", status}, {"avatar_preset", preset}};
}

// The owner is given as a member id: "me" makes the signed-in user the owner, "s1" makes it Sofia.
Json group(const char* id, const char* title, const char* owner, const char* status, Json members)
{
    return Json{{"id", id}, {"title", title}, {"owner_id", owner}, {"revision", 3}, {"status", status}, {"members", members}};
}

// Mei Lin with Kenji (a contact) and Sofia, and Ana invited.
Json hikers(const char* id, const char* owner)
{
    // The std::string makes this compare the text; two plain char pointers would be compared by
    // address. "grp1" gives "Weekend hikers", and any other id, such as "order-1042", gives the
    // order's title.
    return group(id, id == std::string("grp1") ? "Weekend hikers" : "Order 1042 support", owner, "active",
                 Json::array({member("me", "mei.lin", "Mei Lin", "active"), member("c1", "kenji", "Kenji Sato", "active", 2),
                              member("s1", "sofia.k", "Sofia Kowalski", "active", 6),
                              member("c2", "ana", "Ana Lima", "invited", 4)}));
}

// Serves the list (or the refusal) and lets the state take it.
void serveGroups(KavoPrivateChatApp& root, std::optional<Json> groups)
{
    test::FakeServer& server = serverFor(root);
    // An empty array is still a value and is served as a good reply with no groups. Only nullopt
    // leads to the 503 refusal.
    if (groups)
        server.route("GET", QStringLiteral("/groups"),
                     test::FakeReply::json(QByteArray::fromStdString(Json{{"groups", *groups}}.dump())));
    else
        server.route("GET", QStringLiteral("/groups"), kavo::server::refusal(503, "Service unavailable"));
    // The route has to be in place before this refresh asks for it. Without a groups port the
    // refresh is skipped.
    if (const std::shared_ptr<HomeGroupsPort> port = HomePorts::of(root.state()).groups) {
        bool refreshed = false;
        // The port and the flag are passed as parameters, not captured: parameters are copied into
        // the coroutine's frame, while the lambda object itself is gone at the end of this
        // statement.
        fireAndForget([](std::shared_ptr<HomeGroupsPort> p, bool* done) -> QCoro::Task<void> {
            auto refreshing = p->refreshGroups(true);
            // The flag is set only once the refresh has returned. A refresh that throws skips it,
            // and the wait below then runs to its time limit.
            co_await std::move(refreshing);
            *done = true;
        }(port, &refreshed), "the groups");
        groupsWaitFor([&refreshed] { return refreshed; });
    }
}

// The chats header's group button, then the sheet's own refresh.
void openSheet(KavoPrivateChatApp& root, std::optional<Json> groups, AppLanguage language = AppLanguage::en)
{
    signIn(root, false);
    serveGroups(root, std::move(groups));
    // Comes after serveGroups, whose server setup saves English and would overwrite a language set
    // earlier.
    if (language != AppLanguage::en) root.state().saveConfig(root.state().config().copyWith(language));
    settle();
    if (auto* button = root.findChild<QAbstractButton*>(QStringLiteral("open-groups"))) button->click();
    settle();
    // The host and its top modal may not exist yet, so both are looked up afresh and checked in
    // each round.
    groupsWaitFor([&root] {
        VeradOverlayHost* host = VeradOverlayHost::find(&root);
        return host && host->topModal() && host->topModal()->findChild<QWidget*>(QStringLiteral("group-selector-list"));
    });
    // The wait ends as soon as the list widget exists, which says nothing about the sheet's own
    // refresh, hence the further rounds.
    for (int round = 0; round < 10; ++round) settle();
    finishScreenAnimations(root);
    settle();
}

// Every contact of the signed-in screens in the hikers' group, so its owner has nobody left to invite.
Json everyContactIn(Json group)
{
    // Only c0, c3 and c4 are added, because c1 and c2 are already in the hikers' group, Ana (c2)
    // as invited. Four members become seven, with no contact listed twice.
    for (const auto& [id, username, name] : {std::tuple{"c0", "noor", "Noor Haddad"}, std::tuple{"c3", "lukas", "Lukas Weber"},
                                             std::tuple{"c4", "chloé", "Chloé Martin"}})
        group["members"].push_back(member(id, username, name, "active"));
    return group;
}

// The group page of the group, then its details.
void openMembers(KavoPrivateChatApp& root, const char* id, const char* owner, bool everyContact = false)
{
    signIn(root, false);
    serveGroups(root, Json::array({everyContact ? everyContactIn(hikers(id, owner)) : hikers(id, owner)}));
    // Only the id and status are filled in. The id must be the one served above, since the page's
    // load is waited for below.
    HomeGroup shown;
    shown.id = QString::fromLatin1(id);
    shown.status = QStringLiteral("active");
    if (HomeScreen* home = homeOf(root)) home->openConversation(HomeItem(shown), true);
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    // The details action is called on this face next, so the page must exist and have loaded
    // first. The null check comes first in the condition because the page may not be there yet.
    groupsWaitFor([&root] { return root.findChild<ConversationPage*>() && root.findChild<ConversationPage*>()->face<GroupConversation>().loaded(); });
    // Started without waiting for its result; the wait further down looks for the members page
    // itself.
    if (ConversationPage* page = root.findChild<ConversationPage*>()) fireAndForget(page->face<GroupConversation>().openDetails(), "the members page");
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    groupsWaitFor([&root] { return root.findChild<GroupMembersPage*>() != nullptr; });
    for (int round = 0; round < 5; ++round) settle();
    finishScreenAnimations(root);
    settle();
}

// The group page's attach pressed: the panel with the group's tiles; with games, the hall lists a game
// that groups play.
void openAttachments(KavoPrivateChatApp& root, bool games)
{
    signIn(root, false);
    serveGroups(root, Json::array({hikers("grp1", "s1")}));
    // Asks for the server serveGroups has just started. A fresh one would lose the groups route
    // and point the root at another address.
    test::FakeServer& server = serverFor(root, false);
    // Only game_hall differs between the two screens; the games route below is served in both.
    server.route("GET", QStringLiteral("/social/capabilities"),
                 test::FakeReply::json(games ? R"({"enabled":true,"game_hall":true})" : R"({"enabled":true,"game_hall":false})"));
    server.route("GET", QStringLiteral("/social/games"), test::FakeReply::json(R"({"games":[{"id":"jigsaw"},{"id":"chess"}]})"));
    HomeGroup shown;
    shown.id = QStringLiteral("grp1");
    shown.status = QStringLiteral("active");
    if (HomeScreen* home = homeOf(root)) home->openConversation(HomeItem(shown), true);
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    groupsWaitFor([&root] { return root.findChild<ConversationPage*>() && root.findChild<ConversationPage*>()->face<GroupConversation>().loaded(); });
    if (ConversationPage* page = root.findChild<ConversationPage*>()) fireAndForget(page->face<GroupConversation>().attachments().showAttachments(), "the attachment panel");
    // Waits for a widget of the panel itself, so that another modal on top does not end the wait.
    groupsWaitFor([&root] {
        VeradOverlayHost* host = VeradOverlayHost::find(&root);
        return host && host->topModal() && host->topModal()->findChild<QWidget*>(QStringLiteral("group-emoji-toggle"));
    });
    for (int round = 0; round < 5; ++round) settle();
    finishScreenAnimations(root);
    settle();
}

} // namespace

// Registers the screens by name. Nothing is built here: each lambda does its work when its fixture
// is run. As emplace leaves an existing entry alone, a name that is already taken would keep its
// first fixture.
void addGroupsScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("groups-sheet"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         // Shared by both invitations below: here Mei Lin herself has the status
                         // "invited", unlike in the active groups.
                         const Json invitedMembers = Json::array({member("me", "mei.lin", "Mei Lin", "invited"),
                                                                  member("c0", "noor", "Noor Haddad", "active")});
                         // The invitations, grp2 and grp4, are served in between the active
                         // groups, not sorted together.
                         openSheet(r, Json::array({
                                          hikers("grp1", "s1"),
                                          group("grp2", "Thursday book club — reading the whole of War and Peace", "c0",
                                                "invited", invitedMembers),
                                          group("grp3", "Climbing crew", "c3", "active",
                                                Json::array({member("me", "mei.lin", "Mei Lin", "active"),
                                                             member("c3", "lukas", "Lukas Weber", "active")})),
                                          group("grp4", "Flat 4B", "c4", "invited", invitedMembers),
                                          group("grp5", "Family", "me", "active",
                                                Json::array({member("me", "mei.lin", "Mei Lin", "active")})),
                                      }));
                     }});
    // German counts its members in its own plural forms.
    fixtures.emplace(QStringLiteral("groups-sheet-de"), Fixture{{480, 800}, [](KavoPrivateChatApp& r) {
                         // The hikers have four members, one of them invited, and Family has one,
                         // so both a plural and a singular count are needed.
                         openSheet(r, Json::array({hikers("grp1", "s1"),
                                                   group("grp5", "Family", "me", "active",
                                                         Json::array({member("me", "mei.lin", "Mei Lin", "active")}))}),
                                   AppLanguage::de);
                     }});
    fixtures.emplace(QStringLiteral("groups-sheet-empty"),
                     Fixture{{480, 800}, [](KavoPrivateChatApp& r) { openSheet(r, Json::array()); }});
    fixtures.emplace(QStringLiteral("groups-sheet-error"),
                     Fixture{{480, 800}, [](KavoPrivateChatApp& r) { openSheet(r, std::nullopt); }});
    // Kenji and Ana are already in the group, which leaves c0, c3 and c4 of the contacts to
    // invite.
    fixtures.emplace(QStringLiteral("group-members-owner"),
                     Fixture{{480, 1100}, [](KavoPrivateChatApp& r) { openMembers(r, "grp1", "me"); }});
    fixtures.emplace(QStringLiteral("group-members-owner-all-in"),
                     Fixture{{480, 1100}, [](KavoPrivateChatApp& r) { openMembers(r, "grp1", "me", true); }});
    // The same members as for the owner, but Sofia owns the group, so the signed-in user is a
    // plain member.
    fixtures.emplace(QStringLiteral("group-members-member"),
                     Fixture{{480, 900}, [](KavoPrivateChatApp& r) { openMembers(r, "grp1", "s1"); }});
    // Owned by "me" as well: the served data differs from group-members-owner only in the id and
    // the title.
    fixtures.emplace(QStringLiteral("group-members-fixed"),
                     Fixture{{480, 900}, [](KavoPrivateChatApp& r) { openMembers(r, "order-1042", "me"); }});
    fixtures.emplace(QStringLiteral("group-attachment-panel"),
                     Fixture{{480, 800}, [](KavoPrivateChatApp& r) { openAttachments(r, false); }});
    fixtures.emplace(QStringLiteral("group-attachment-panel-games"),
                     Fixture{{480, 800}, [](KavoPrivateChatApp& r) { openAttachments(r, true); }});
}

} // namespace app_screens
