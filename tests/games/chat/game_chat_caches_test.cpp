// The room cache, the catalogue for chats and the conversation record, on the fake game server.
#include "base/api_exception.h"
#include "base/json.h"
#include "games/chat/game_chat_catalog.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_rooms.h"
#include "games/chat/game_chat_services.h"
#include "games/chat/game_chat_social.h"
#include "tests/games/chat/game_chat_fixture.h"

#include <gtest/gtest.h>

namespace caches_tests {

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;
using Rooms = kavo::GameChatRooms;
using Catalog = kavo::GameChatCatalog;

// Signs one client, alice, in to the fake server and gives her one room. The tests count GETs per
// path with gets() to tell a kept answer from a server read, and move the virtual clock instead of
// sleeping.
class CachesFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because client() hands the client the shared groups pointer
        // that is created there.
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        roomId = makeRoom(QStringLiteral("alice"), {}, "chess", false);
    }
    AppState& state() { return *alice->state; }
    Rooms& rooms() { return Rooms::of(state()); }
    [[nodiscard]] QString roomPath(const QString& id) const { return QStringLiteral("/social/games/") + id; }
    // Runs a fetch to its end before returning. Tests that need two fetches to overlap call
    // rooms().fetch() through started() instead.
    GameChatRoomResult fetch(const QString& id, bool force = false) { return runSync(rooms().fetch(id, force)); }

    RoomClient* alice = nullptr;
    QString roomId;
};
using GameChatCaches = CachesFixture;

TEST_F(GameChatCaches, ReadsAreSharedAndKeptFourSeconds)
{
    const auto first = started(rooms().fetch(roomId));
    // Started before the first one is awaited, so it finds a read in flight. One GET serves both
    // callers.
    const auto second = started(rooms().fetch(roomId));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(gets(roomPath(roomId)), 1);
    ASSERT_TRUE(first->value->room);
    EXPECT_EQ((*first->value->room)["id"], roomId.toStdString());
    EXPECT_EQ(second->value->room, first->value->room);

    clock.advance(3s);
    EXPECT_TRUE(fetch(roomId).room);
    EXPECT_EQ(gets(roomPath(roomId)), 1);
    // The answer is now 3 + 2 = 5 seconds old and is read again. The hit at 3 seconds did not
    // renew the window: if it had, the age would be 2 seconds and the count would stay at 1.
    clock.advance(2s);
    EXPECT_TRUE(fetch(roomId).room);
    EXPECT_EQ(gets(roomPath(roomId)), 2);

    // A forced fetch reads again, but joins a read in flight instead of starting a second one.
    const auto read = started(rooms().fetch(roomId, true));
    // The count goes from 2 to 3, not 4, although both callers asked for a forced read.
    const auto forced = started(rooms().fetch(roomId, true));
    ASSERT_TRUE(pumpUntil([&] { return read->done && forced->done; }));
    EXPECT_EQ(gets(roomPath(roomId)), 3);

    // A room that arrived another way is a fresh answer.
    clock.advance(10s);
    // Revision 99 marks the copy that was put by hand. The 10 seconds before it make the earlier
    // answer stale, so only put() can explain a fetch that sends no GET.
    Json joined = *model.room(roomId);
    joined["revision"] = 99;
    rooms().put(joined);
    // A room whose id is not a string has no key to be kept under. It must neither throw nor
    // disturb the room put just before.
    rooms().put(Json{{"id", 5}});
    EXPECT_EQ((*fetch(roomId).room)["revision"], 99);
    EXPECT_EQ(gets(roomPath(roomId)), 3);
}

TEST_F(GameChatCaches, GoneAndFailedReads)
{
    // Each row says whether an answer means the room is gone or the read failed. Status alone does
    // not decide it: a 403 with "Room unavailable" is gone, while a 403 with "Forbidden" is an
    // error. The row without a fault asks for a room the server does not have.
    const struct {
        const char* name;
        std::optional<GameRouteFault> fault;
        bool gone;
        std::optional<int> errorStatus;
    } cases[] = {
        {"404", std::nullopt, true, std::nullopt},
        {"410", GameRouteFault::refuse(410, "Gone"), true, std::nullopt},
        {"room unavailable", GameRouteFault::refuse(403, "Room unavailable"), true, std::nullopt},
        {"500", GameRouteFault::refuse(500, "Internal"), false, 500},
        {"403", GameRouteFault::refuse(403, "Forbidden"), false, 403},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = c.fault ? roomId : QStringLiteral("missing");
        if (c.fault)
            routes.fault("GET", roomPath(id), *c.fault);
        // Five seconds outlast the four-second window, and from the second case on the fetch is
        // forced as well. The later cases share one room id, so a kept answer would otherwise hide
        // the next fault.
        clock.advance(5s);
        const GameChatRoomResult result = fetch(id, ++n > 1);
        EXPECT_EQ(result.gone, c.gone);
        EXPECT_FALSE(result.room);
        if (c.errorStatus) {
            // A failed read comes back as a stored exception inside the result and is not thrown
            // by fetch(). A gone room has neither a room nor an error, which is how callers tell
            // the two apart.
            ASSERT_TRUE(result.error);
            try {
                std::rethrow_exception(result.error);
            } catch (const ApiException& e) {
                EXPECT_EQ(e.statusCode(), c.errorStatus);
            }
        } else {
            EXPECT_FALSE(result.error);
        }
    }
    // Failures are remembered like rooms: the window damps retries.
    const int before = gets(roomPath(roomId));
    // The clock has not moved since the last case, so its 403 is still inside the window and comes
    // back without another GET.
    EXPECT_TRUE(fetch(roomId).error);
    EXPECT_EQ(gets(roomPath(roomId)), before);
}

TEST_F(GameChatCaches, SixtyFourAnswersAndOneSession)
{
    // Fills the cache with 65 different ids, gone0 to gone64, against a limit of 64. The clock
    // stands still, so an answer that is missing afterwards was pushed out and did not expire.
    for (int i = 0; i < 65; ++i)
        (void)fetch(QStringLiteral("gone%1").arg(i));
    EXPECT_EQ(rooms().answers(), Rooms::maxAnswers);
    (void)fetch(QStringLiteral("gone64"));
    // The newest answer is still kept, so its only GET is the one from the loop. The oldest,
    // gone0, made way for it and has to be asked for a second time.
    EXPECT_EQ(gets(roomPath(QStringLiteral("gone64"))), 1);
    (void)fetch(QStringLiteral("gone0"));
    EXPECT_EQ(gets(roomPath(QStringLiteral("gone0"))), 2);

    // Another account on this state: its first fetch drops the old session's answers.
    model.addUser(QStringLiteral("tok-bob"), QStringLiteral("bob"), QStringLiteral("bob"));
    // Nothing tells the cache about the change of session; it has to notice by itself at the next
    // fetch. The id fetched then is one it already held, so a count of 1 shows that the old
    // answers went and only the new one is there.
    state().session().token = QStringLiteral("tok-bob");
    UserAccount bob;
    bob.id = QStringLiteral("bob");
    state().session().user = bob;
    (void)fetch(QStringLiteral("gone64"));
    EXPECT_EQ(rooms().answers(), 1);
}

TEST_F(GameChatCaches, ConversationsFromKeys)
{
    state().contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("neighbour"))};
    // Only members with the status "active" count as participants: a, b and d make 3. The one who
    // left and the one with no status are not counted.
    const Json five = parseJson(QByteArray(R"([{"id":"a","status":"active"},{"id":"b","status":"active"},{"id":"c","status":"left"},
                                              {"id":"d","status":"active"},{"id":"e"}])"));
    groups->list = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Club"), QStringLiteral("active"), five},
                    HomeGroup{QStringLiteral("g2"), QStringLiteral("Old"), QStringLiteral("left"), five}};
    // The key alone picks the kind of conversation: with the "group:" prefix it is looked up among
    // the groups, without it among the contacts. A group that was left, an unknown group and a
    // stranger's id all give no conversation.
    const std::optional<GameChatConversation> group = GameChatConversation::background(state(), QStringLiteral("group:g1"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->participants, 3);
    EXPECT_EQ(group->title, QStringLiteral("Club"));
    EXPECT_EQ(group->key(), QStringLiteral("group:g1"));
    // Compared as text, so the order of the fields is fixed here along with their values.
    EXPECT_EQ(dumpJsonText(group->chat()), QStringLiteral(R"({"type":"group","group_id":"g1"})"));
    EXPECT_FALSE(GameChatConversation::background(state(), QStringLiteral("group:g2")));
    EXPECT_FALSE(GameChatConversation::background(state(), QStringLiteral("group:g3")));
    EXPECT_FALSE(GameChatConversation::background(state(), QStringLiteral("carol")));

    const std::optional<GameChatConversation> direct = GameChatConversation::background(state(), QStringLiteral("bob"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->participants, 2);
    // The contact's note wins over the display name "Bob".
    EXPECT_EQ(direct->title, QStringLiteral("neighbour"));
    EXPECT_EQ(dumpJsonText(direct->chat()), QStringLiteral(R"({"type":"direct","user_id":"bob"})"));
    // The send goes through the fixture's card queue, which records the conversation's own key.
    // For a direct chat that is the bare user id, the same string background() was given.
    runSync(direct->sendCard(QStringLiteral("card")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].conversationKey, QStringLiteral("bob"));
}

TEST_F(GameChatCaches, Eligibility)
{
    // A missing "available" counts as available; only an explicit false rules a known game out. An
    // id that is a number, or no id at all, has to give false and not an exception.
    const struct {
        const char* game;
        bool eligible;
    } cases[] = {
        {R"({"id":"chess"})", true},
        {R"({"id":"chess","available":true})", true},
        {R"({"id":"chess","available":false})", false},
        {R"({"id":"halma"})", false},
        {R"({"id":"tic_tac_toe"})", false},
        {R"({"id":7})", false},
        {R"({})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameChatEligible(parseJson(QByteArray(c.game))), c.eligible) << c.game;
    // Chess is eligible for chats but is no group game, and the jigsaw is marked unavailable, so
    // this list has nothing for a group. Adding match3 changes that, and closing the hall
    // overrides the list again.
    GameChatCatalogSnapshot snapshot{true, {parseJson(QByteArray(R"({"id":"jigsaw","available":false})")),
                                            parseJson(QByteArray(R"({"id":"chess"})"))}, {}};
    EXPECT_FALSE(snapshot.groupGames());
    snapshot.games.push_back(parseJson(QByteArray(R"({"id":"match3"})")));
    EXPECT_TRUE(snapshot.groupGames());
    snapshot.hallAvailable = false;
    EXPECT_FALSE(snapshot.groupGames());
}

TEST_F(GameChatCaches, CatalogueLoadsOncePerFiveMinutes)
{
    Catalog& catalog = Catalog::of(state());
    EXPECT_FALSE(catalog.cached());
    const auto first = started(catalog.load());
    // A forced load joins the load in flight, as a forced room fetch does.
    const auto second = started(catalog.load(true));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(gets(QStringLiteral("/social/games")), 1);
    ASSERT_TRUE(first->value->hallAvailable);
    EXPECT_EQ(first->value->games.size(), gameserver::GameRoomsModel::catalogue().size());
    EXPECT_TRUE(first->value->groupGames());
    // At 299 seconds the snapshot still answers; at exactly 300 it is stale. The load in between
    // does not extend its life.
    clock.advance(299s);
    (void)runSync(catalog.load());
    EXPECT_EQ(gets(QStringLiteral("/social/games")), 1);
    clock.advance(1s);
    (void)runSync(catalog.load());
    EXPECT_EQ(gets(QStringLiteral("/social/games")), 2);

    // In the background: "App locked", and nothing is asked.
    state().updateLifecycleState(AppLifecycleState::paused);
    // Forced, because the snapshot read a moment ago could otherwise answer without going to the
    // server.
    EXPECT_EQ(failureOf(catalog.load(true)), "StateError: App locked");
}

TEST_F(GameChatCaches, NoHallNoGamesRequest)
{
    // Switched off before the first load. The load learns of it from another request and returns
    // an empty snapshot without asking for the games.
    model.setGameHallOffered(false);
    const GameChatCatalogSnapshot snapshot = runSync(Catalog::of(state()).load());
    EXPECT_FALSE(snapshot.hallAvailable);
    EXPECT_TRUE(snapshot.games.empty());
    EXPECT_FALSE(snapshot.groupGames());
    EXPECT_EQ(gets(QStringLiteral("/social/games")), 0);
    EXPECT_FALSE(runSync(gameChatGroupEntryVisible(state())));
}

TEST_F(GameChatCaches, GroupEntryWaitsAtMostOneAndAHalfSeconds)
{
    routes.fault("GET", QStringLiteral("/social/games"), GameRouteFault::wait(2000ms));
    const auto visible = started(gameChatGroupEntryVisible(state()));
    // Waits until the held request has reached the server. If the clock moved earlier, the entry's
    // time could run out before the two-second delay had even begun.
    ASSERT_TRUE(pumpUntil([&] { return routes.pendingFaults() == 0; }));
    clock.advance(1500ms);
    ASSERT_TRUE(pumpUntil([&] { return visible->done; }));
    EXPECT_EQ(visible->value, false);
    // The entry gave up at 1.5 seconds, but the load behind it went on. At 2 seconds its answer
    // fills the cache, so the next call says true with the GET count still at 1.
    clock.advance(500ms);
    ASSERT_TRUE(pumpUntil([&] { return Catalog::of(state()).cached().has_value(); }));
    EXPECT_TRUE(runSync(gameChatGroupEntryVisible(state())));
    EXPECT_EQ(gets(QStringLiteral("/social/games")), 1);
    // An old snapshot answers at once and refreshes in the background.
    clock.advance(300s);
    EXPECT_TRUE(runSync(gameChatGroupEntryVisible(state())));
    ASSERT_TRUE(pumpUntil([&] { return gets(QStringLiteral("/social/games")) == 2; }));
}

TEST_F(GameChatCaches, OneOwnerPerAppStateGoneWithIt)
{
    SocialController& social = gameChatController(state());
    EXPECT_EQ(&social, &gameChatController(state()));
    EXPECT_NE(dynamic_cast<GameChatSocial*>(&social), nullptr);
    // Both clients use the same registries of the test, so it is the app state that keeps their
    // caches and controllers apart.
    RoomClient& bob = client(QStringLiteral("bob"));
    EXPECT_NE(&Rooms::of(*bob.state), &rooms());
    EXPECT_NE(&gameChatController(*bob.state), &social);
    // Ends bob's client while alice's lives on. Her controller must still start afterwards,
    // although both were kept in the same registries.
    bob.social.reset();
    bob.state.reset();
    // Its start loads the capabilities only.
    EXPECT_TRUE(runSync(social.start()));
    EXPECT_EQ(gets(QStringLiteral("/social/activity")), 0);
    EXPECT_NE(GameChatServices::find(state()), nullptr);
}

} // namespace caches_tests
