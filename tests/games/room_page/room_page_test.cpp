// The room page: what it shows for each snapshot, the dispatch to the online views with their extras, the
// live flag, the retired-game page, one view kept across snapshots, and the page stack.
#include "conversation/verad_conversation_header.h"
#include "games/room_page/room_dispatch.h"
#include "games/shell/game_online_views.h"
#include "social/game_event_watch.h"
#include "tests/games/room_page/room_page_fixture.h"
#include "verad/verad_buttons.h"

#include <QLabel>

namespace kavo::test {
namespace {

// Builds a complete room snapshot for a test. A null position also sets the phase to waiting, and
// a given one, even an empty object, sets it to playing, so roomOf("ludo") is a room that has not
// started. The extras are copied last and replace whole top-level keys: passing seats swaps the
// entire default list of one player and one open seat.
Json roomOf(const char* gameId, Json position = Json(), Json extra = Json::object())
{
    Json room{{"game", {{"id", gameId}, {"title", {"Game", "游戏", "ゲーム"}}, {"mode", "versus"}}},
              {"game_id", gameId},
              {"phase", position.is_null() ? "waiting" : "playing"},
              {"revision", 3},
              {"my_seat", 0},
              {"seats", {"me", nullptr}},
              {"position", position}};
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

// A view that counts how it was made and fed.
class CountingView final : public GameOnlineView {
public:
    // The counters are static because the page creates the views itself, so a test has no instance
    // to ask until later. They outlive each test, which is why SetUp clears them.
    explicit CountingView(QWidget* parent) : GameOnlineView(parent) { ++made; }
    void setContract(const GameOnlineContract& contract) override { contracts.push_back(contract); }
    static inline int made = 0;
    static inline std::vector<GameOnlineContract> contracts;
};

class RoomPage : public RoomPageTest {
protected:
    void SetUp() override
    {
        // The base must run first: it creates the games registries that are dereferenced below, so
        // each test registers its views on a new set.
        RoomPageTest::SetUp();
        CountingView::made = 0;
        CountingView::contracts.clear();
        // These four ids get the counting view. Others used below, such as hex, are left out on
        // purpose, since tests rely on them having no view. The factory passes on the contract
        // itself, so a newly made view has already recorded one entry.
        for (const char* name : {"reversi", "jigsaw", "match3", "tacit_quiz"})
            (*games)->onlineViews.add(QString::fromLatin1(name), [](const GameOnlineContract& contract, QWidget* parent) {
                auto* view = new CountingView(parent);
                view->setContract(contract);
                return view;
            });
    }
};

TEST_F(RoomPage, EachGameFindsItsViewAndExtras)
{
    struct Case {
        const char* game;
        Json position;
        std::optional<QString> piece;
        std::optional<int> boardSize;
        std::optional<gomoku::GomokuRule> rule;
        std::optional<draughts::DraughtsVariant> variant;
    };
    using draughts::DraughtsVariant;
    using gomoku::GomokuRule;
    const Json plain = Json::object();
    // Several ids may share one piece and differ only in an extra: go_13 gives the piece go_9 with
    // board size 13, and checkers gives draughts_10 with the English variant. No registry is
    // passed in, so ludo has a row here although this fixture registers no view for it.
    const std::vector<Case> cases{
        {"go_9", plain, "go_9", 9, {}, {}},
        {"go_13", plain, "go_9", 13, {}, {}},
        {"go_19", plain, "go_9", 19, {}, {}},
        {"renju", plain, "gomoku", {}, GomokuRule::renju, {}},
        {"gomoku", plain, "gomoku", {}, GomokuRule::freestyle, {}},
        {"checkers", plain, "draughts_10", {}, {}, DraughtsVariant::english},
        {"draughts_10", plain, "draughts_10", {}, {}, DraughtsVariant::international},
        {"reversi", plain, "reversi", {}, {}, {}},
        {"ludo", plain, "ludo", {}, {}, {}},
        {"tacit_quiz", plain, "tacit_quiz", {}, {}, {}},
        {"whatever", Json{{"family", "chess"}}, "chess", {}, {}, {}},
        {"xiangqi", Json{{"family", "xiangqi"}}, "xiangqi", {}, {}, {}},
        // Chess is known by the position's family, not by the id.
        {"chess", plain, std::nullopt, {}, {}, {}},
        {"match_coop", Json{{"family", "match"}}, std::nullopt, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<RoomDispatchRow> row = roomDispatchRow(roomOf(c.game, c.position));
        SCOPED_TRACE(c.game);
        // Compares presence first, so an id that should have no row fails if it gets one. The skip
        // after it keeps the empty piece of such a case from being dereferenced.
        ASSERT_EQ(row.has_value(), c.piece.has_value());
        if (!row) continue;
        EXPECT_EQ(row->game.piece, *c.piece);
        EXPECT_EQ(row->game.boardSize, c.boardSize);
        EXPECT_EQ(row->game.rule, c.rule);
        EXPECT_EQ(row->game.variant, c.variant);
    }
}

// Checks which condition wins when more than one holds. The last argument tells whether someone is
// signed in.
TEST_F(RoomPage, PagesInTheirOrder)
{
    const Json unavailable{{"error", "unavailable"}};
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, std::nullopt, true), RoomPageKind::header);
    // Halma and reversi carry the same error position here, and only halma comes out as delisted.
    // Retirement is therefore decided before the unavailable position is looked at.
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("halma", unavailable), true), RoomPageKind::delisted);
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("reversi", unavailable), true), RoomPageKind::unavailable);
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("reversi", Json::object()), true), RoomPageKind::onlineView);
    // The default null position means there is nothing to give a view, so even a registered game
    // stays on the header page.
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("reversi"), true), RoomPageKind::header) << "no position yet";
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("reversi", Json::object()), false), RoomPageKind::header) << "signed out";
    // A view nobody registered: the header page with the update notice.
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("hex", Json::object()), true), RoomPageKind::header);
    // The position has no family, and the id alone does not identify chess, so no dispatch row is
    // found.
    EXPECT_EQ(roomPageKind(&(*games)->onlineViews, roomOf("chess", Json::object()), true), RoomPageKind::header);
}

TEST_F(RoomPage, OneViewTakesTwoSnapshots)
{
    // The extras replace the two default seats with three: the user, a computer and an open seat.
    // The last checks of this test read their records by index.
    ScriptedRoom& room = script(QStringLiteral("r1"), roomOf("reversi", Json{{"board", 1}}, Json{{"seats", {"me", "bot:1", nullptr}}}));
    openPage(QStringLiteral("r1"));
    ASSERT_EQ(page->shownKind(), RoomPageKind::onlineView);
    ASSERT_EQ(CountingView::made, 1);
        // The server's reply is built from this object at each request, so the edit reaches the
        // page with the next load. The reload also raises the revision from 3 to 4.
        room.room["position"] = Json{{"board", 2}};
    reload();
    EXPECT_EQ(CountingView::made, 1) << "the view stays one widget";
    // The factory records the first contract and the new snapshot adds another. More are allowed,
    // because the page may feed the view again on a repaint; only the last one is compared.
    ASSERT_GE(CountingView::contracts.size(), 2u);
    const GameOnlineContract& last = CountingView::contracts.back();
    EXPECT_EQ(last.revision, Json(4)) << "the next revision, as served";
    EXPECT_EQ(last.gameId, QStringLiteral("reversi"));
    EXPECT_EQ(last.position, (Json{{"board", 2}}));
    EXPECT_EQ(last.seats.size(), 3u) << "one seat record per seat, open and computer seats included";
    // A single computer seat has no number in its label.
    EXPECT_EQ(last.seats[1].label, QStringLiteral("Bot"));
    EXPECT_EQ(last.seats[2].label, QStringLiteral("Open seat"));
    EXPECT_NE(dynamic_cast<CountingView*>(page->onlineView()), nullptr);
}

TEST_F(RoomPage, ExtrasFollowTheSeatTheLevelAndTheSignIn)
{
    // Seat -1 marks a watcher, who has no place in the room yet.
    ScriptedRoom& jigsaw = script(QStringLiteral("j"), roomOf("jigsaw", Json::object(), Json{{"my_seat", -1}}));
    openPage(QStringLiteral("j"));
    EXPECT_TRUE(bool(page->contract().onJoin)) << "a watcher may join";
    // Taking seat 0 turns the watcher into a player, so the next snapshot must drop the join
    // callback.
    jigsaw.room["my_seat"] = 0;
    reload();
    EXPECT_FALSE(bool(page->contract().onJoin));

    script(QStringLiteral("m"), roomOf("match3", Json{{"level", 7}}));
    // Opens a second page above the jigsaw one. From here on the fixture's page pointer means the
    // match3 room.
    openPage(QStringLiteral("m"));
    ASSERT_TRUE(bool(page->contract().onPlayAgain));
    page->contract().onPlayAgain();
    settle();
    // The request is sent asynchronously, so this pumps until it shows up among the recorded ones.
    // The path is compared whole, so an action posted to /social/games/m/action does not count as
    // a new room.
    EXPECT_TRUE(pumpUntil([this] {
        return std::any_of(server.requests().begin(), server.requests().end(), [](const FakeRequest& r) {
            return r.method == "POST" && r.path == u"/social/games" && parseJson(r.body)["options"] == Json{{"level", 7}};
        });
    })) << "the rematch carries the level";

    script(QStringLiteral("t"), roomOf("tacit_quiz", Json::object()));
    openPage(QStringLiteral("t"));
    EXPECT_TRUE(bool(page->contract().onPlayAgain));
    // No reload or event turn follows, so contract() has to reflect the sign-in as it is at the
    // moment of the call.
    me->state->session().token.reset();
    EXPECT_FALSE(bool(page->contract().onPlayAgain)) << "nobody signed in";
}

// Without a level in the position, the new room is still requested with an empty options object. A
// null there would not compare equal.
TEST_F(RoomPage, Match3WithoutALevelAsksForNoOptions)
{
    script(QStringLiteral("m"), roomOf("match3", Json::object()));
    openPage(QStringLiteral("m"));
    page->contract().onPlayAgain();
    EXPECT_TRUE(pumpUntil([this] {
        return std::any_of(server.requests().begin(), server.requests().end(), [](const FakeRequest& r) {
            return r.method == "POST" && r.path == u"/social/games" && parseJson(r.body)["options"] == Json::object();
        });
    }));
}

TEST_F(RoomPage, ARetiredGameOffersLeaveOnlyWhileItRuns)
{
    struct Case {
        const char* phase;
        int seat;
        bool leave;
    };
    // Leave needs both a seat and an unfinished phase. The last case is a running game seen by a
    // watcher, so the phase alone is not enough.
    for (const Case& c : {Case{"playing", 0, true}, Case{"waiting", 0, true}, Case{"finished", 0, false},
                          Case{"closed", 0, false}, Case{"playing", -1, false}}) {
        SCOPED_TRACE(c.phase);
        // Playing occurs twice, so the seat is part of the id: old-playing-0 and old-playing--1
        // get separate routes.
        const QString id = QStringLiteral("old-%1-%2").arg(QString::fromLatin1(c.phase)).arg(c.seat);
        script(id, roomOf("halma", Json{{"board", 0}}, Json{{"phase", c.phase}, {"my_seat", c.seat}}));
        openPage(id);
        EXPECT_EQ(page->shownKind(), RoomPageKind::delisted);
        EXPECT_NE(find(QStringLiteral("game-delisted")), nullptr);
        EXPECT_EQ(find(QStringLiteral("game-delisted-leave")) != nullptr, c.leave);
        // Takes the page off the stack so that the pages of earlier cases do not pile up under the
        // next one.
        navigator->pop();
        settle();
    }
}

TEST_F(RoomPage, UnavailablePositionReloadsAtOnce)
{
    script(QStringLiteral("u"), roomOf("reversi", Json{{"error", "unavailable"}}));
    openPage(QStringLiteral("u"));
    ASSERT_EQ(page->shownKind(), RoomPageKind::unavailable);
    // Opening the page has already loaded the room, so the button is proved by a count above this
    // one, not by the mere presence of a request.
    const int before = server.count("GET", QStringLiteral("/social/games/u"));
    press(QStringLiteral("game-unavailable-reload"));
    EXPECT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/social/games/u")) > before; }));
    // The script still serves the error after the reload, so the page keeps its way out.
    EXPECT_NE(find(QStringLiteral("game-unavailable-leave")), nullptr);
}

TEST_F(RoomPage, LiveIsFalseOnlyForADroppedSocket)
{
    EXPECT_TRUE(roomLive(false, nullptr)) << "a polled room";
    EXPECT_TRUE(roomLive(true, nullptr)) << "before its watcher exists";
    // The watcher is asked right after it is created, with no event turn in which to connect. Its
    // callbacks do nothing because only the connection state matters here.
    const std::unique_ptr<GameEventWatch> watch =
        me->social->watchGameEvents(QStringLiteral("/social/games/x"), [](bool) {}, [] {});
    EXPECT_FALSE(roomLive(true, watch.get())) << "a realtime room whose socket is not connected";
    EXPECT_TRUE(roomLive(false, watch.get()));
}

TEST_F(RoomPage, HeaderCarriesTitleRulesAndLeave)
{
    addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    // There is no position, so the phase is waiting and the header page is shown. Both seats are
    // taken, which gives 2/2 in the subtitle.
    script(QStringLiteral("w"), roomOf("ludo", Json(), Json{{"seats", {"me", "ana"}}}));
    openPage(QStringLiteral("w"));
    ASSERT_EQ(page->shownKind(), RoomPageKind::header);
    EXPECT_EQ(page->title(), QStringLiteral("Game"));
    EXPECT_EQ(page->subtitle(), QStringLiteral("Waiting · 2/2"));
    ASSERT_NE(page->header(), nullptr);
    const auto& actions = page->header()->actionButtons();
    // Guards the indexing below. The order is part of the check: rules first, leave second.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("game-rules"));
    EXPECT_EQ(actions[0]->accessibleName(), QStringLiteral("Game rules"));
    EXPECT_EQ(actions[0]->toolTip(), actions[0]->accessibleName());
    EXPECT_EQ(actions[1]->objectName(), QStringLiteral("game-leave"));
    EXPECT_EQ(actions[1]->accessibleName(), QStringLiteral("Leave room"));
    EXPECT_TRUE(actions[1]->isEnabled());
    ASSERT_NE(page->header()->backButton(), nullptr);
    EXPECT_EQ(page->header()->backButton()->objectName(), QStringLiteral("game-room-back"));
}

// The same second button that reads Leave room while waiting reads Resign here, because a given
// position makes the phase playing.
TEST_F(RoomPage, ResignIsTheLeaveOfARunningGame)
{
    script(QStringLiteral("p"), roomOf("hex", Json{{"family", "hex"}}));
    openPage(QStringLiteral("p"));
    ASSERT_EQ(page->shownKind(), RoomPageKind::header) << "no hex view registered";
    EXPECT_EQ(page->header()->actionButtons()[1]->accessibleName(), QStringLiteral("Resign"));
    EXPECT_NE(find(QStringLiteral("game-update-required")), nullptr);
}

TEST_F(RoomPage, BackClosesThePageThroughTheStack)
{
    script(QStringLiteral("b"), roomOf("ludo"));
    openPage(QStringLiteral("b"));
    // The home page from the fixture plus the room page.
    ASSERT_EQ(navigator->depth(), 2);
    page->header()->backButton()->click();
    settle();
    // The page may leave the stack only after a transition, so the depth is awaited, not read
    // once.
    EXPECT_TRUE(pumpUntil([this] { return navigator->depth() == 1; }));
}

TEST_F(RoomPage, NoRoomShowsWaitingOrTheFailure)
{
    // Routed directly instead of scripted, since a script answers with a room. The wait in
    // openPage then ends through the session's gone flag.
    server.route("GET", QStringLiteral("/social/games/gone"), FakeReply::json(R"({"detail":"Not found"})", 404));
    openPage(QStringLiteral("gone"));
    EXPECT_EQ(page->title(), QStringLiteral("Play together"));
    EXPECT_EQ(page->subtitle(), QString());
    auto* status = find<QLabel>(QStringLiteral("game-room-status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Room unavailable or expired"));
    EXPECT_FALSE(page->header()->actionButtons()[0]->isEnabled()) << "rules need a room";
}

TEST_F(RoomPage, ARoomCoveredByAnotherPageStopsAndRepaintsAfterTheTransition)
{
    script(QStringLiteral("c"), roomOf("ludo"));
    openPage(QStringLiteral("c"));
    EXPECT_TRUE(page->session().active());
    auto* cover = new QWidget;
    navigator->pushPage(cover, QStringLiteral("cover"), VeradRouteOptions{.instant = true});
    settle();
    // The covered page still exists and keeps its room; only its session has stopped.
    EXPECT_FALSE(page->session().active()) << "not on top";
    // Back on top through a transition: the repaint waits for its end.
    navigator->resize(window.size());
    // This pop is not instant, unlike the push above. Just one event turn follows instead of
    // settle(), whose frames could move the transition on.
    navigator->pop();
    QCoreApplication::processEvents();
    const int during = page->repaints();
    // Without a running transition the unchanged count below would prove nothing.
    ASSERT_TRUE(navigator->isTransitioning());
    // A session change that would normally lead to a repaint; it has to be held back until the
    // pages stand still.
    page->session().setSound(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->repaints(), during) << "no repaint while the pages move";
    // Ends the transition directly, without waiting for its time to pass. The held repaint then
    // runs and raises the count above the value taken during the move.
    navigator->finishTransition();
    settle();
    EXPECT_TRUE(page->session().active());
    EXPECT_GT(page->repaints(), during);
}

} // namespace
} // namespace kavo::test
