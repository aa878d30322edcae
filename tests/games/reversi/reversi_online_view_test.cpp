// The reversi online view on the room frame: taps become place actions, the server's choices and the
// pass, refusals restore board, counts and turn, the three pass notices, the snapshot gate, version 1
// rooms, the echo of the own disc, and a malformed state kept out.
#include "games/reversi/reversi_online_view.h"

#include "games/reversi/reversi_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::reversi;
using namespace std::chrono_literals;
using ReversiAnswer = kavo::test::OnlineContractFixture::Answer;

namespace {

// A 64-entry board from a byte board.
Json discsOf(const ReversiBoard& board)
{
    // Squares run row by row, so entry 19 is row 2, column 3. A byte that is neither black nor
    // white becomes null, and the array keeps one entry per square whatever the board holds.
    Json made = Json::array();
    for (const std::uint8_t square : board) made.push_back(square == kReversiBlack ? Json("black") : square == kReversiWhite ? Json("white") : Json(nullptr));
    return made;
}

// The start board with black's d3 played (d4 turned).
ReversiBoard afterD3()
{
    // d3 is 2 * 8 + 3 = 19 and d4 is 3 * 8 + 3 = 27. The white d4 lies between d3 and black's d5
    // (35), so it turns and the count goes from 2 : 2 to 4 : 1.
    ReversiBoard board = reversiStartBoard();
    board[19] = kReversiBlack;
    board[27] = kReversiBlack;
    return board;
}

// A playing room at the start position with black's seat 0 to move. Each key in extra replaces the
// whole value under that key, without a deep merge, so a test names just what differs from the
// start.
Json reversiRoom(Json extra = Json::object())
{
    // The two plain strings under "seat_stones" form a JSON array; a braced list turns into an
    // object when its elements are pairs that start with a string.
    Json made{{"status", "playing"}, {"turn", 0}, {"board", discsOf(reversiStartBoard())}, {"seat_stones", {"black", "white"}}, {"v", 2}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

// Expected wording comes from the text table, so the checks compare keys rather than fixed
// sentences.
QString word(const char* key) { return reversiText(nullptr, QString::fromLatin1(key)); }

// Opens the reversi view through the registry by its game id and drives it with real mouse clicks
// and the driver's clock. A test may open several views in turn; the helpers act on the latest.
class ReversiOnlineFixture : public ::testing::Test {
protected:
    // The view must be registered before open() asks for it by name. The feedback, store and clock
    // belong to the test driver, which lets the tests read cues and move time themselves.
    ReversiOnlineFixture() { registerReversiOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // The room opens at revision 1. Seat 0 plays black unless the position says otherwise, and
    // seat -1 is a spectator.
    ReversiOnlineView* open(Json position, int seat = 0)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("reversi");
        view = f.open<ReversiOnlineView>(QStringLiteral("reversi"), std::move(made));
        return view;
    }
    // Clicks the centre of the point on the board's surface, then lets queued work and 50 ms pass.
    // It does not check that the point is playable, so a test can tap a refused point and look for
    // the absence of an action.
    void tap(int point)
    {
        QTest::mouseClick(view->board()->surface(), Qt::LeftButton, {}, view->board()->pointCentre(point).toPoint());
        f.driver.flush();
        f.driver.settle(50ms);
    }

    test::OnlineContractFixture f;
    // Replaced by each open(); a pointer kept from an earlier call does not follow to the new
    // view.
    ReversiOnlineView* view = nullptr;
};

// Follows one move through tap, action and echo, then the opponent's reply. The position after the
// echo equals what the board showed since the tap, so nothing new should sound.
TEST_F(ReversiOnlineFixture, ATapBecomesAPlaceActionAndTheEchoPlaysNoCueOfItsOwn)
{
    open(reversiRoom());
    EXPECT_TRUE(view->myTurn());
    EXPECT_EQ(view->legal(), (std::set<int>{19, 26, 37, 44})) << "without choices the legal moves";
    tap(19);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "place"}, {"row", 2}, {"col", 3}}));
    f.driver.settle(600ms);
    // The tap may have sounded its own cue, so the list is emptied after 600 ms and before the
    // echo. A cue found later can then come from the echo alone.
    f.clearCues();
    f.next(reversiRoom({{"board", discsOf(afterD3())}, {"last", 19}, {"turn", 1}}));
    EXPECT_FALSE(view->pendingPoint());
    EXPECT_EQ(view->board()->inputs().board[27], kReversiBlack);
    f.driver.settle(600ms);
    EXPECT_TRUE(f.cueNames().empty()) << "the own disc echoed back";
    // A revision with the opponent's disc repaints.
    ReversiBoard next = afterD3();
    // White's c3 (18) takes d4 (27) back along the diagonal that ends at white's e5 (36).
    next[18] = kReversiWhite;
    next[27] = kReversiWhite;
    f.next(reversiRoom({{"board", discsOf(next)}, {"last", 18}, {"turn", 0}}));
    EXPECT_EQ(view->board()->inputs().board[18], kReversiWhite);
    // The number is that of the move about to be played: 6 discs are 2 more than the 4 of the
    // start, so move 3 is next.
    EXPECT_EQ(view->moveNumber(), 3);
}

// An empty "choices" differs from a missing one: without the key the view works out the legal
// moves itself, with an empty list it offers none. The pass button depends on "can_pass", not on
// the list being empty.
TEST_F(ReversiOnlineFixture, EmptyChoicesOfferNothingAndCanPassShowsPassYouAndThePassButton)
{
    open(reversiRoom({{"choices", Json::array()}}));
    EXPECT_TRUE(view->legal().empty());
    EXPECT_FALSE(view->passButton()->isVisible());
    tap(19);
    EXPECT_TRUE(f.actions.empty()) << "an empty choice list offers no point";
    f.next(reversiRoom({{"choices", Json::array()}, {"can_pass", true}}));
    EXPECT_EQ(view->statusStrip()->shownText(), word("pass_you"));
    ASSERT_TRUE(view->passButton()->isVisible());
    f.driver.click(view->passButton());
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "pass"}}));
    // This state has neither "choices" nor "can_pass" and gives the turn to the other seat, so the
    // button has to go.
    f.next(reversiRoom({{"turn", 1}}));
    EXPECT_FALSE(view->passButton()->isVisible());
}

// The move is shown before the server answers, so a refusal has to undo every part of it. The test
// reads the same values twice, once while the answer is held back and once after the refusal.
TEST_F(ReversiOnlineFixture, ARefusalRestoresBoardCountsMoveNumberAndTheActiveBar)
{
    open(reversiRoom());
    f.answers = {ReversiAnswer::refuse};
    // The hold must come before the tap; otherwise the refusal could arrive before the provisional
    // state is checked.
    f.hold();
    tap(19);
    ASSERT_EQ(view->pendingPoint(), std::optional<int>(19));
    EXPECT_EQ(view->board()->inputs().board[27], kReversiBlack) << "the flip is shown at once";
    // Black's 2 discs plus the new d3 and the turned d4 make 4, and white drops from 2 to 1.
    EXPECT_EQ(view->shownCounts(), (std::array<int, 2>{4, 1}));
    EXPECT_EQ(view->moveNumber(), 2);
    EXPECT_TRUE(view->bar(1)->isActive()) << "the opponent is shown to move";
    EXPECT_EQ(view->scoreBar()->counts(), (std::array<int, 2>{4, 1}));
    f.clearCues();
    // Now the refusal arrives. Board, counts, move number, active bar and score bar must all
    // return to the values of the start, and a toast tells the user.
    f.release();
    f.driver.settle(50ms);
    EXPECT_FALSE(view->pendingPoint());
    EXPECT_EQ(view->board()->inputs().board[27], kReversiWhite);
    EXPECT_EQ(view->shownCounts(), (std::array<int, 2>{2, 2}));
    EXPECT_EQ(view->moveNumber(), 1);
    EXPECT_TRUE(view->bar(0)->isActive());
    EXPECT_EQ(view->scoreBar()->counts(), (std::array<int, 2>{2, 2}));
    EXPECT_EQ(view->toast()->title(), word("move_failed"));
}

// No field of the room announces a pass here. The view has to conclude it from two states in a
// row: one disc more, yet the same seat to move.
TEST_F(ReversiOnlineFixture, TheThreePassNotices)
{
    // The own move answered by the opponent's pass: one disc more and the own seat to move again.
    open(reversiRoom());
    tap(19);
    // Only d3 is added and d4 stays white, which no real move would give. The case needs 5 discs
    // against 4, not a legal board.
    ReversiBoard one = reversiStartBoard();
    one[19] = kReversiBlack;
    f.next(reversiRoom({{"board", discsOf(one)}, {"turn", 0}}));
    // At 419 ms the notice must still be absent and 20 ms later it must be there, which holds its
    // delay between the two.
    f.driver.clock.advance(419ms);
    EXPECT_FALSE(view->toast()->shown());
    f.driver.settle(20ms);
    EXPECT_EQ(view->toast()->title(), word("pass_opp"));
    EXPECT_EQ(view->toast()->iconColor(), kReversiPassColor);

    // The opponent moved again: the user was skipped.
    open(reversiRoom({{"turn", 1}}));
    // Seat 1 was to move at 4 discs and is to move again at 5, so the user's seat 0 had its turn
    // passed over.
    f.next(reversiRoom({{"board", discsOf(one)}, {"turn", 1}}));
    f.driver.settle(440ms);
    EXPECT_EQ(view->toast()->title(), word("pass_you"));

    // A spectator sees the seat that was skipped.
    open(reversiRoom({{"turn", 0}}), -1);
    // Seat 0 has the turn before and after the added disc, so the skipped one is seat 1. A
    // spectator is neither "you" nor "opponent", hence the text with the seat's name.
    f.next(reversiRoom({{"board", discsOf(one)}, {"turn", 0}}));
    f.driver.settle(440ms);
    EXPECT_EQ(view->toast()->title(), reversiText(nullptr, QStringLiteral("seat_must_pass"), {GameTextArg(QStringLiteral("name"), view->seatName(1))}));
}

// The same board is sent twice. Revision 1 with the status still "playing" is dropped though its
// discs differ; revision 2 is taken.
TEST_F(ReversiOnlineFixture, AStateWithTheSameRevisionAndStatusIsIgnored)
{
    open(reversiRoom());
    f.update(reversiRoom({{"board", discsOf(afterD3())}}), 1);
    EXPECT_EQ(view->board()->inputs().board[19], kReversiEmpty);
    f.update(reversiRoom({{"board", discsOf(afterD3())}}), 2);
    EXPECT_EQ(view->board()->inputs().board[19], kReversiBlack);
}

TEST_F(ReversiOnlineFixture, AVersionOneRoomPlaysWithWhiteSeat)
{
    Json old = reversiRoom();
    old.erase("v");
    old.erase("seat_stones");
    // "white_seat" carries the number of black's seat. Black opens, so the turn has to be 1 as
    // well for the user in seat 1 to move first.
    old["white_seat"] = 1;
    old["turn"] = 1;
    open(old, 1);
    EXPECT_EQ(view->reading().version(), 1);
    EXPECT_TRUE(view->myTurn()) << "seat 1 holds black when white_seat is 1";
    // Bars are ordered by disc, not by seat: bar 0 belongs to black, who sits in seat 1 here.
    EXPECT_TRUE(view->bar(0)->isActive());
    tap(19);
    EXPECT_EQ(f.actions.size(), 1u);
}

TEST_F(ReversiOnlineFixture, TheBarsFollowTheSeatStonesAfterASwap)
{
    // "seat_stones" decides over "white_seat": seat 0 plays white here.
    open(reversiRoom({{"seat_stones", {"white", "black"}}, {"turn", 1}}), 0);
    // Seat 1 has the turn and holds black after the swap, so the user in seat 0 waits.
    EXPECT_FALSE(view->myTurn());
    EXPECT_EQ(view->seatOf(0), 1) << "black is seat 1";
    EXPECT_TRUE(view->bar(0)->isActive()) << "black's bar is active for seat 1's turn";
    EXPECT_EQ(view->shownStatus(), gameText(nullptr, QStringLiteral("their_move")) + QStringLiteral(" · ") + word("move_n").replace(QStringLiteral("{n}"), QStringLiteral("1")));
}

TEST_F(ReversiOnlineFixture, AFinishedGameTellsTheCountsAndOpensTheResultAfterTheRightDelay)
{
    // Each delay is bracketed: for 950 ms the result must be missing at 910 ms and present at 990
    // ms. An end by count waits longer than a resignation.
    struct Case {
        Json end;
        int delay;
    };
    const Case cases[] = {
        {Json{{"status", "finished"}, {"winner", 0}, {"reason", "count"}}, 950},
        {Json{{"status", "finished"}, {"winner", 1}, {"reason", "resign"}}, 350},
    };
    for (const Case& c : cases) {
        open(reversiRoom());
        f.next(reversiRoom(c.end));
        f.driver.settle(std::chrono::milliseconds(c.delay - 40));
        EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr) << c.delay;
        f.driver.settle(80ms);
        EXPECT_NE(f.driver.find(QStringLiteral("game-result")), nullptr) << c.delay;
        // The end states keep the start board, so both ways of ending close the status line with 2
        // : 2.
        EXPECT_TRUE(view->shownStatus().endsWith(QStringLiteral(" · 2 : 2"))) << view->shownStatus().toStdString();
        // The result is closed first and the page under it left afterwards. Without this the next
        // round would find the old result during its "not yet" check.
        f.driver.overlay()->back();
        (void)f.driver.navigator().pop();
        f.driver.settle(400ms);
    }
}

TEST_F(ReversiOnlineFixture, AResignationOnAnUnchangedBoardShowsItsReasonAsTheSheetDoes)
{
    open(reversiRoom());
    f.next(reversiRoom(Json{{"status", "finished"}, {"winner", 1}, {"reason", "resign"}}));
    f.driver.settle(400ms);
    // Winner 1 means that the user in seat 0 has lost. The reason follows the outcome, and the
    // test above covers the counts at the end of the line.
    const QString expected = gameText(nullptr, QStringLiteral("you_lost")) + QStringLiteral(" · ") +
                             gameText(nullptr, QStringLiteral("reason_resign"));
    EXPECT_TRUE(view->shownStatus().startsWith(expected)) << view->shownStatus().toStdString();
    // The header names the game and says nothing of an older reading of the end.
    const auto* subtitle = view->topBar()->findChild<GameLineText*>(QStringLiteral("game-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_FALSE(subtitle->text().contains(gameText(nullptr, QStringLiteral("you_lost")))) << subtitle->text().toStdString();
}

TEST_F(ReversiOnlineFixture, ASpectatorsTapSaysWatchOnly)
{
    // The tap lands on 19, a legal move for black, so the refusal comes from watching and not from
    // the point.
    open(reversiRoom(), -1);
    tap(19);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), word("watch_only"));
}

TEST_F(ReversiOnlineFixture, AMalformedStateKeepsTheLastGoodReadingAndReloadsOncePerRevision)
{
    // The good state has black on d3 and the malformed one sends the start board, so square 19
    // tells which reading is in use.
    open(reversiRoom({{"board", discsOf(afterD3())}, {"turn", 1}}));
    EXPECT_NO_THROW(f.next(reversiRoom({{"white_seat", "one"}, {"seat_stones", nullptr}, {"board", discsOf(reversiStartBoard())}})));
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().board()[19], kReversiBlack);
    EXPECT_EQ(view->statusStrip()->shownText(), gameText(nullptr, QStringLiteral("game_unavailable")));
    EXPECT_EQ(f.reloads, 1);
    // Flipping the view while the state is still bad must not ask for another reload. The next
    // malformed state, a new revision, brings the count to 2, and a good one then ends the
    // unavailable state.
    view->flip();
    EXPECT_EQ(f.reloads, 1) << "once per revision";
    f.next(reversiRoom({{"turn", "two"}}));
    EXPECT_EQ(f.reloads, 2);
    f.next(reversiRoom({{"board", discsOf(afterD3())}, {"turn", 1}}));
    EXPECT_FALSE(view->unavailable());
}

TEST_F(ReversiOnlineFixture, TheTopBarNamesTheGameAndEachBarShowsItsDiscAndCount)
{
    open(reversiRoom());
    EXPECT_EQ(view->topBar()->subtitle(), QStringLiteral("Reversi"));
    EXPECT_EQ(view->bar(0)->subtitle(), QStringLiteral("You"));
    // The detail line is found by its object name. The cast gives null if the widget is missing or
    // of another type, and the assertion stops the test before it is used.
    auto* line = dynamic_cast<GameLineText*>(view->bar(0)->findChild<QWidget*>(QStringLiteral("reversi-bar-detail-0")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Black · moves first · 2 discs"));
    EXPECT_NE(f.descendant<ReversiDiscIcon>(view->bar(1)), nullptr);
}

} // namespace
