// The connect four online view on the room frame: a drop becomes a place action with its landing row, a
// column without a landing sends nothing, refusals and newer states, the snapshot gate, the echo of the own
// disc, a won state without its line, the classic board, the seats read from "seat_stones", and a malformed
// state kept out.
#include "games/connect4/connect4_online_view.h"

#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_online_views.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::connect4;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

// A 6 × 7 board with the discs given as (cell, "black"/"white").
Json discsOf(std::initializer_list<std::pair<int, const char*>> discs, int rows = 6)
{
    Json board = Json::array();
    // Empty cells are null, and the list holds rows * 7 entries: 42 for the usual board, 49 for
    // seven rows.
    for (int i = 0; i < rows * 7; ++i) board.push_back(nullptr);
    for (const auto& [cell, disc] : discs) board[std::size_t(cell)] = disc;
    return board;
}

// A valid position in play that the tests vary. A key in extra replaces the whole value without
// merging, so a new "board" must be complete and a change of "rows" needs a board of matching
// length.
Json room(Json extra = Json::object())
{
    Json made{{"status", "playing"}, {"turn", 0}, {"rows", 6}, {"cols", 7}, {"board", discsOf({})}, {"seat_stones", {"black", "white"}}, {"v", 2}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

class Connect4OnlineFixture : public ::testing::Test {
protected:
    // The view is registered before a test calls open() with the same game. Feedback, store and
    // clock come from the driver, so the tests can observe its cues and steer its timing.
    Connect4OnlineFixture() { registerConnect4OnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // The seat is the user's: 0 or 1 for a player, -1 for somebody who only watches. A second call
    // in one test points view at the new view, so checks on the earlier one must come before it.
    Connect4OnlineView* open(Json position, int seat = 0)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("connect_four");
        view = f.open<Connect4OnlineView>(QStringLiteral("connect_four"), std::move(made));
        return view;
    }
    void tap(int column)
    {
        QTest::mouseClick(view->board(), Qt::LeftButton, {}, view->board()->columnPoint(column, 2));
        f.driver.flush();
        f.driver.settle(50ms);
    }

    test::OnlineContractFixture f;
    Connect4OnlineView* view = nullptr;
};

TEST_F(Connect4OnlineFixture, ADropBecomesAPlaceActionAndTheEchoFallsOnce)
{
    // Column 3 holds cells 38 and 31, rows 5 and 4, so the next disc lands in row 3, which is cell
    // 3 * 7 + 3 = 24. The two discs already down make it move 3.
    open(room({{"board", discsOf({{38, "black"}, {31, "white"}})}, {"last", 31}}));
    f.driver.settle(600ms);
    ASSERT_TRUE(view->myTurn());
    EXPECT_EQ(view->shownStatus(), QStringLiteral("Your move · Move 3"));
    f.clearCues();
    tap(3);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "place"}, {"row", 3}, {"col", 3}}));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::drop}) << "the pending disc falls at once";
    // The pending disc has to finish falling first; otherwise dropping() below could still be true
    // from the tap and would say nothing about the echo.
    f.driver.settle(600ms);
    f.clearCues();
    f.next(room({{"board", discsOf({{38, "black"}, {31, "white"}, {24, "black"}})}, {"last", 24}, {"turn", 1}}));
    EXPECT_FALSE(view->pendingCell());
    EXPECT_FALSE(view->board()->dropping()) << "the echoed own disc does not fall twice";
    EXPECT_TRUE(f.cueNames().empty());
    // The opponent's disc repaints and falls.
    f.next(room({{"board", discsOf({{38, "black"}, {31, "white"}, {24, "black"}, {39, "white"}})}, {"last", 39}, {"turn", 0}}));
    EXPECT_EQ(view->board()->shown()[39], 2);
    EXPECT_TRUE(view->board()->dropping());
}

TEST_F(Connect4OnlineFixture, TheTurnCueWaitsForTheLastDiscsFall)
{
    open(room({{"turn", 1}}));
    f.clearCues();
    f.next(room({{"board", discsOf({{38, "white"}})}, {"last", 38}, {"turn", 0}}));
    // Counts the turn cues at volume 0.5 and ignores other sounds, such as the drop of the same
    // update. A count rather than a flag also shows a cue that sounds twice.
    const auto turns = [this] {
        int n = 0;
        for (const auto& [cue, volume] : f.cues())
            if (cue == GameCue::turn && volume == 0.5) ++n;
        return n;
    };
    EXPECT_EQ(turns(), 0);
    // Stops 30 ms before the fall and bounce of the bottom-row disc are over; the 100 ms that
    // follow pass that moment by 70 ms.
    f.driver.settle(std::chrono::milliseconds(connect4FallMs(6) + 120 - 30));
    EXPECT_EQ(turns(), 0);
    f.driver.settle(100ms);
    EXPECT_EQ(turns(), 1);
}

TEST_F(Connect4OnlineFixture, AColumnWithoutALandingSendsNothing)
{
    // The server lists its choices: column 2 is not among them.
    open(room({{"choices", {38, 39}}}));
    f.clearCues();
    // Column 2 is empty and its landing would be cell 37, but the list allows 38 and 39, which are
    // columns 3 and 4. The server's choices win over what the board shows, and the drop is refused
    // on the spot.
    tap(2);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::illegal});
    EXPECT_EQ(view->toast()->title(), QStringLiteral("That column is full"));
    EXPECT_FALSE(view->pendingCell());
}

TEST_F(Connect4OnlineFixture, ARefusalTakesTheDiscBackWithWordsUnlessANewerStateArrived)
{
    open(room());
    f.answers.push_back(Answer::refuse);
    tap(3);
    EXPECT_FALSE(view->pendingCell());
    EXPECT_EQ(view->board()->inputs().cells[38], 0);
    EXPECT_EQ(view->toast()->title(), QStringLiteral("The move did not go through. Try again."));
    // Hidden here so that shown() at the end tells of the second refusal and not of this one.
    view->toast()->hide();
    // Refused after a newer state: nothing changes.
    f.hold();
    f.answers.push_back(Answer::refuse);
    // While answers are held, this disc stays pending at cell 39 and the newer state overtakes it.
    // The late refusal must then neither take back a disc that the newer state confirms nor show
    // its words.
    tap(4);
    ASSERT_EQ(view->pendingCell(), 39);
    const Json newer = room({{"board", discsOf({{39, "black"}})}, {"last", 39}, {"turn", 1}});
    f.next(newer);
    f.release();
    f.driver.settle(100ms);
    EXPECT_FALSE(view->toast()->shown());
    EXPECT_EQ(view->board()->inputs().cells[39], 1);
    EXPECT_EQ(view->reading().turnSeat(), 1);
}

TEST_F(Connect4OnlineFixture, TheSameRevisionAndStatusChangeNothing)
{
    open(room());
    f.hold();
    tap(3);
    ASSERT_EQ(view->pendingCell(), 38);
    // The board differs while the revision does not. The white disc in cell 0 makes it visible
    // that the update is skipped as a whole: that cell stays empty.
    f.update(room({{"board", discsOf({{0, "white"}})}}), f.current().revision);
    EXPECT_EQ(view->pendingCell(), 38) << "a pending disc stays";
    EXPECT_EQ(view->board()->inputs().cells[0], 0);
    f.release();
}

TEST_F(Connect4OnlineFixture, AWonStateWithoutItsLineStillShowsItAndWaits)
{
    open(room({{"board", discsOf({{35, "black"}, {36, "black"}, {37, "black"}, {28, "white"}, {29, "white"}, {30, "white"}})}}));
    f.next(room({{"status", "won"}, {"winner", 0}, {"reason", "line"}, {"last", 38},
                 {"board", discsOf({{35, "black"}, {36, "black"}, {37, "black"}, {38, "black"}, {28, "white"}, {29, "white"}, {30, "white"}})}}));
    // The state names no line, so the view works it out from the board: the new disc in 38
    // completes 35 to 38 in the bottom row.
    EXPECT_EQ(view->board()->inputs().winningLine, (std::vector<int>{35, 36, 37, 38}));
    EXPECT_EQ(view->shownStatus(), QStringLiteral("You won · Four in a row"));
    // The finished board is shown for a while before the result covers it: nothing yet after 1000
    // ms, then the result has to appear within the limit given to pumpUntil().
    f.driver.settle(1000ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
    ASSERT_TRUE(f.driver.pumpUntil([this] { return f.driver.find(QStringLiteral("game-result")) != nullptr; }, 16ms, 3000));
}

TEST_F(Connect4OnlineFixture, ASevenRowRoomSaysItIsTheClassicBoard)
{
    Json classic = room({{"rows", 7}, {"board", discsOf({}, 7)}});
    open(classic);
    EXPECT_EQ(view->reading().rows(), 7);
    EXPECT_EQ(view->boardSubtitle(), QStringLiteral("Older room: 7 × 7 board"));
    open(room());
    EXPECT_EQ(view->boardSubtitle(), QStringLiteral("Connect Four"));
}

// Checks what the widgets show rather than the view's own subtitle: the note on the board goes to
// the top bar and leaves the status strip free for the turn.
TEST_F(Connect4OnlineFixture, TheTopBarSaysWhichBoardAndTheStripSaysWhoseMove)
{
    open(room({{"rows", 7}, {"board", discsOf({}, 7)}}));
    f.driver.settle(600ms);
    ASSERT_TRUE(view->myTurn());
    EXPECT_EQ(view->topBar()->subtitle(), QStringLiteral("Older room: 7 × 7 board"));
    EXPECT_EQ(view->shownStatus(), QStringLiteral("Your move · Move 1"));
    open(room());
    f.driver.settle(600ms);
    EXPECT_EQ(view->topBar()->subtitle(), QStringLiteral("Connect Four"));
}

TEST_F(Connect4OnlineFixture, TheSeatsFollowTheSeatStones)
{
    // Seat 1 holds red: it moves first, and its bar and "your move" follow it, as the board does.
    open(room({{"seat_stones", {"white", "black"}}, {"turn", 1}}), 1);
    EXPECT_TRUE(view->myTurn());
    EXPECT_EQ(view->firstSeat(), 1);
    // The colour is counted from the disc and not from the seat: red is 0 although the user sits
    // at seat 1. Mixing up the two would give this player the other side's turn and discs.
    EXPECT_EQ(view->myColor(), 0);
    EXPECT_TRUE(view->bar(0)->isActive());
    EXPECT_EQ(view->shownStatus(), QStringLiteral("Your move · Move 1"));
    tap(3);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(view->board()->inputs().cells[38], 1) << "the own red disc";
}

TEST_F(Connect4OnlineFixture, AMalformedStateKeepsTheLastReadingAndReloadsOncePerRevision)
{
    open(room({{"board", discsOf({{38, "black"}})}, {"turn", 1}}));
    // next() brings a new revision, so the unreadable state is noticed and one reload is asked
    // for, while the board stays as last read.
    f.next(Json{{"status", "playing"}, {"size", "big"}});
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->board()->inputs().cells[38], 1) << "the last good reading stays";
    EXPECT_EQ(view->statusStrip()->shownText(), QStringLiteral("This game can’t be shown right now."));
    EXPECT_EQ(f.reloads, 1);
    // The status changes to "won" but the revision does not, so this is not a plain repeat, and
    // still no second reload follows. Without that limit a state that stays unreadable could ask
    // for reloads endlessly.
    f.update(Json{{"status", "won"}, {"size", "big"}}, f.current().revision);
    EXPECT_EQ(f.reloads, 1) << "once per revision";
    f.next(Json{{"status", "playing"}, {"size", "big"}});
    EXPECT_EQ(f.reloads, 2);
    f.next(room());
    EXPECT_FALSE(view->unavailable());
}

TEST_F(Connect4OnlineFixture, AMalformedFirstStateShowsAnEmptySixRowBoard)
{
    open(Json{{"status", "playing"}, {"white_seat", "x"}});
    // No good reading exists to fall back on, so the view starts from an empty board of 6 × 7 and
    // has something valid to draw while the reload is pending.
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().rows(), 6);
    EXPECT_EQ(view->reading().columns(), 7);
    EXPECT_EQ(f.reloads, 1);
}

TEST_F(Connect4OnlineFixture, ASpectatorIsToldOnlyThePlayersMove)
{
    open(room(), -1);
    EXPECT_EQ(view->shownStatus(), QStringLiteral("Ann to move · Move 1"));
    // It is the turn of seat 0, but the user holds no seat. The tap is stopped in the view with
    // its own words, and no action goes out.
    tap(3);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), QStringLiteral("Only the players can move"));
}

} // namespace

namespace {

TEST_F(Connect4OnlineFixture, AVersionOneRoomHasNoDrawNorRematchAndItsResultOnlyLeadsBack)
{
    // The room differs from the default in "v" alone, so the disabled buttons follow from the
    // version and not from the position.
    open(room({{"v", 1}}));
    auto* draw = f.driver.find<QAbstractButton>(QStringLiteral("connect4-draw"));
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(draw->isEnabled());
    f.next(room({{"v", 1}, {"status", "won"}, {"winner", 1}, {"reason", "resign"}}));
    auto* rematch = f.driver.find<QAbstractButton>(QStringLiteral("connect4-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_FALSE(rematch->isEnabled());
    ASSERT_TRUE(f.driver.pumpUntil([this] { return f.driver.find(QStringLiteral("game-result")) != nullptr; }, 16ms, 3000));
    // With no rematch to offer, the result has no second button, and its primary one leads out of
    // the room instead.
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result-secondary")), nullptr);
    auto* back = f.driver.find<QAbstractButton>(QStringLiteral("game-result-primary"));
    ASSERT_NE(back, nullptr);
    // Takes the accessible name if one is set and the visible text otherwise, so the check holds
    // for either way of labelling the button.
    EXPECT_EQ(back->accessibleName().isEmpty() ? back->text() : back->accessibleName(), QStringLiteral("Back"));
    f.driver.click(back);
    EXPECT_EQ(f.leaves, 1);
}

// The counterpart to the version 1 room: the same position with the default "v" of 2 leaves the
// draw button enabled.
TEST_F(Connect4OnlineFixture, AVersionTwoRoomOffersADraw)
{
    open(room());
    EXPECT_TRUE(f.driver.find<QAbstractButton>(QStringLiteral("connect4-draw"))->isEnabled());
}

} // namespace
