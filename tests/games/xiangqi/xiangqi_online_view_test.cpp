// The xiangqi online view over the contract fixture: moves as coordinate action maps, the room states it
// reads, refusals, cues, the move lists with a pending move, the first-move hint and the wait notices.
#include "games/xiangqi/xiangqi_online_view.h"

#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "games/xiangqi/xiangqi_views.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::xiangqi;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

// A 90-cell board, row 0 at the top: each text on its square, the rest empty.
Json boardOf(std::initializer_list<std::pair<const char*, const char*>> pieces, std::size_t cells = 90)
{
    // The array runs from a9 to i0, with null for an empty point. A square maps to (9 - rank) * 9
    // + file, so e9 is 4, e0 is 9 * 9 + 4 = 85 and i0 is 89.
    Json board = Json::array();
    for (std::size_t i = 0; i < cells; ++i) board.push_back(nullptr);
    for (const auto& [name, piece] : pieces) {
        const Square square = parseSquare(name);
        const std::size_t index = std::size_t((9 - rankOf(square)) * 9 + fileOf(square));
        // With fewer cells than 90, a piece whose index falls past the end is left out instead of
        // making the array grow.
        if (index < cells) board[index] = piece;
    }
    return board;
}

Json playingRoom(Json extra = Json::object())
{
    // The seat in white_seat plays red, so by default seat 0 is red and has the turn.
    Json room{{"family", "xiangqi"}, {"status", "playing"}, {"white_seat", 0}, {"turn", 0}, {"moves", Json::array()}, {"v", 1}};
    // A key in extra replaces the default. Passing nullptr for moves leaves the key there with a
    // null value, which the view has to tell apart from an empty list.
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

class XiangqiOnlineViewTest : public ::testing::Test {
protected:
    // Registration has to come before the first open. It can use the fixture member declared
    // further down, because members are constructed before this body runs.
    XiangqiOnlineViewTest() { registerXiangqiOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // Seat 0 is the red player by default, 1 is black and -1 is a spectator. Every call points
    // view at the newly opened one, so after a pop the tests open again before they use it.
    XiangqiOnlineView* open(Json room, int seat = 0)
    {
        view = f.open<XiangqiOnlineView>(QStringLiteral("xiangqi"), f.contract(std::move(room), 1, seat));
        return view;
    }
    void next(Json room) { f.next(std::move(room)); }
    // Clicks the middle of a point with a real mouse event, so the board's own mapping from pixels
    // to squares is tested as well.
    void tap(const char* name)
    {
        QTest::mouseClick(view->board(), Qt::LeftButton, {}, view->board()->pointOf(parseSquare(name)).toPoint());
        f.driver.flush();
    }
    // The first tap picks the piece up and the second puts it down. Cues are cleared in between,
    // so whatever the picking up played does not count in the lists the tests compare.
    void moveBy(const char* from, const char* to)
    {
        tap(from);
        f.clearCues();
        tap(to);
    }

    test::OnlineContractFixture f;
    XiangqiOnlineView* view = nullptr;
};

TEST_F(XiangqiOnlineViewTest, AMoveIsSentWithSquareNamesShownInTheListsWhilePendingAndItsEchoPlaysNothing)
{
    open(playingRoom());
    // While the answer is held back the move stays pending, and the lists and the cue must already
    // be there.
    f.hold();
    moveBy("h2", "e2");
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "move"}, {"from", "h2"}, {"to", "e2"}}));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::move});
    EXPECT_EQ(view->shownWxf().size(), 1);
    EXPECT_EQ(view->shownChinese().size(), 1);
    f.release();
    // The server's room now contains the move itself. The pending one must go without being
    // counted twice: the list still has one entry and no second cue is played.
    next(playingRoom({{"moves", {"h2e2"}}, {"turn", 1}}));
    EXPECT_FALSE(view->pendingMove());
    EXPECT_EQ(view->shownWxf().size(), 1);
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::move});
    // The opponent's reply: its cue, then the turn at half volume.
    next(playingRoom({{"moves", {"h2e2", "h9g7"}}}));
    // The first entry is still the player's own h2e2, since nothing has cleared the cues after it.
    const std::vector<std::pair<GameCue, double>> reply{{GameCue::move, 1.0}, {GameCue::move, 1.0}, {GameCue::turn, 0.5}};
    EXPECT_EQ(f.cues(), reply);

    // By the keys: the horse from b0 to c2.
    XiangqiBoardView* board = view->board();
    board->setFocus(Qt::TabFocusReason);
    const Square cursor = board->cursorSquare();
    // The cursor moves in screen cells with row 0 at the top, so ranks are turned over: b0 is
    // column 1, row 9, and c2 is column 2, row 7.
    const auto cell = [](Square square) { return QPoint(fileOf(square), 9 - rankOf(square)); };
    f.driver.moveCursor(board, cell(cursor), cell(parseSquare("b0")));
    f.driver.press(board, Qt::Key_Return);
    f.driver.moveCursor(board, cell(parseSquare("b0")), cell(parseSquare("c2")));
    f.driver.press(board, Qt::Key_Return);
    // Asserted, not just expected, because the next line reads the second action.
    ASSERT_EQ(f.actions.size(), 2u);
    EXPECT_EQ(f.actions[1], (Json{{"type", "move"}, {"from", "b0"}, {"to", "c2"}}));
}

TEST_F(XiangqiOnlineViewTest, TheRoomStatesGiveTheirPositionsAndLists)
{
    const Json rooks = boardOf({{"d0", "wk"}, {"e9", "bk"}, {"a0", "wr"}});
    const XiangqiPosition start = positionFromFen();
    const XiangqiPosition rookBoard = positionFromFen("4k4/9/9/9/9/9/9/9/9/R2K5 w - - 0 1");
    XiangqiPosition cannon = positionFromFen();
    // Making the move also passes the turn to black, and the hash compared below covers the side
    // to move as well as the board.
    cannon.makeMove(*parseCoord(cannon, "h2e2"));
    struct Case {
        const char* what;
        Json state;
        const XiangqiPosition* position;
        int moves;
        std::optional<std::string> last;
    };
    // A readable move list wins over the board, even when it is empty. If an entry is illegal,
    // such as the two-step soldier move e3e5, the board and the last move of the room are used and
    // the lists stay empty. A board without exactly 90 cells is ignored, which leaves the start
    // position.
    const Case cases[] = {
        {"empty moves over another board", {{"moves", Json::array()}, {"board", rooks}}, &start, 0, std::nullopt},
        {"capitals with a dash", {{"moves", {"H2-E2"}}}, &cannon, 1, "h2e2"},
        {"an entry that names no move", {{"moves", {"e3e5"}}, {"board", rooks}, {"last", {{"from", "a0"}, {"to", "a1"}}}}, &rookBoard, 0, "a0a1"},
        {"89 cells", {{"moves", nullptr}, {"board", boardOf({{"e0", "wk"}, {"e9", "bk"}}, 89)}}, &start, 0, std::nullopt},
        {"91 cells", {{"moves", nullptr}, {"board", boardOf({{"e0", "wk"}, {"e9", "bk"}}, 91)}}, &start, 0, std::nullopt},
        {"a red seat of 5 reads as 0: red to move", {{"moves", nullptr}, {"board", rooks}, {"turn", 0}, {"white_seat", 5}}, &rookBoard, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        open(playingRoom(c.state));
        EXPECT_EQ(view->position().hash(), c.position->hash()) << c.what;
        EXPECT_EQ(view->shownWxf().size(), c.moves) << c.what;
        EXPECT_EQ(view->lastMove() ? std::optional<std::string>(moveCoord(*view->lastMove())) : std::nullopt, c.last) << c.what;
        (void)f.driver.navigator().pop();
        // Lets the popped view finish leaving before the next case opens its own.
        f.driver.settle(50ms);
    }
}

TEST_F(XiangqiOnlineViewTest, ARefusedMoveTakesTheBoardBackWithTheIllegalCueAndSaysWhy)
{
    open(playingRoom());
    // The answer must be queued before the second tap, since that tap sends the move.
    f.answers = {Answer::refuse};
    moveBy("h2", "e2");
    EXPECT_FALSE(view->pendingMove());
    EXPECT_EQ(view->board()->position().hash(), positionFromFen().hash());
    // The move cue sounds at once, without waiting for the server, so a refusal can only add the
    // illegal cue after it.
    EXPECT_EQ(f.cueNames(), (std::vector<GameCue>{GameCue::move, GameCue::illegal}));
    EXPECT_TRUE(view->shownWxf().isEmpty());
    // Not silently: the banner says the server did not take the move.
    auto* banner = view->findChild<BoardRoomBanner*>(QStringLiteral("xiangqi-banner"));
    ASSERT_NE(banner, nullptr);
    // The lookup shows that the right key is used; the literal text in the next check also fixes
    // the English wording, which the lookup alone would let change unnoticed.
    EXPECT_EQ(banner->message(), gameText(view, QStringLiteral("move_refused")));
    EXPECT_EQ(banner->message(), QStringLiteral("The server did not take that move; the board shows the game as it stands."));
}

TEST_F(XiangqiOnlineViewTest, ACheckingCaptureCuesCheckThenCaptureAndAGameStartPlaysNoTurnCue)
{
    // The rook on e5 takes the soldier on e6. With e7 and e8 empty it then attacks the king on e9,
    // so a single move is both capture and check. Before it, soldier and rook keep the two kings
    // from facing.
    const Json board = boardOf({{"e0", "wk"}, {"e9", "bk"}, {"e6", "bp"}, {"e5", "wr"}});
    open(playingRoom({{"moves", nullptr}, {"board", board}}));
    moveBy("e5", "e6");
    const std::vector<std::pair<GameCue, double>> cues{{GameCue::check, 1.0}, {GameCue::capture, 0.7}};
    EXPECT_EQ(f.cues(), cues);
    // A rematch starts from no moves: the red player is to move, but hears no turn cue.
    next(Json{{"status", "red_won"}, {"winner", 0}, {"moves", {"h2e2", "h9g7"}}});
    // Drops the cues of the finished game, so that only those of the new start are looked at.
    f.clearCues();
    next(playingRoom());
    EXPECT_TRUE(f.cues().empty());
}

TEST_F(XiangqiOnlineViewTest, TheHintLeavesOnceTwoMovesStandAndTheBoardTellsWhyItWaits)
{
    open(playingRoom());
    ASSERT_NE(view->hint(), nullptr);
    EXPECT_TRUE(view->hint()->isTipVisible());
    // The turn field still says seat 0 here, yet the tap on red's own soldier is answered with the
    // wait notice: whose turn it is follows from the one move played.
    next(playingRoom({{"moves", {"h2e2"}}}));
    EXPECT_TRUE(view->hint()->isTipVisible());
    tap("a3");
    EXPECT_EQ(view->board()->toastText(), xqTexts().text(view, QStringLiteral("wait_turn")));
    // Red and black have now each moved once, which is the point where the hint goes away.
    next(playingRoom({{"moves", {"h2e2", "h9g7"}}}));
    EXPECT_FALSE(view->hint()->isTipVisible());
    EXPECT_EQ(view->bar(kRed)->nameText()->text(), QStringLiteral("Ann"));
    (void)f.driver.navigator().pop();
    f.driver.settle(50ms);

    // Seat -1 opens the same room as a spectator: there is no hint, and a tap explains that the
    // game can only be watched.
    open(playingRoom(), -1);
    EXPECT_EQ(view->hint(), nullptr);
    tap("a3");
    EXPECT_EQ(view->board()->toastText(), xqTexts().text(view, QStringLiteral("watch_only")));
    EXPECT_NE(f.driver.find<GameSpectatorBar>(QStringLiteral("xiangqi-spectator-bar")), nullptr);
}

} // namespace
