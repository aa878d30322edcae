// The draughts online view on the room frame, over room states: a move becomes one "move" map per hop, a
// capture's progress, a refused hop undone to the server's board, legal moves from the server's targets or
// the rules, the opponent's capture animated hop by hop, and the spectator's end reasons.
#include "games/draughts/draughts_online_view.h"

#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_move_match.h"
#include "games/draughts/draughts_page_controls.h"
#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_views.h"
#include "tests/games/draughts/draughts_test_support.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QLabel>

using namespace kavo;
using namespace kavo::draughts;
using namespace kavo::draughts::testing;
using namespace std::chrono_literals;

namespace {

// A russian room: seat 0 plays White and moves first.
Json roomState(const DraughtsBoard& board, int turn, Json last = Json(), std::optional<Json> targets = std::nullopt,
               const char* status = "playing")
{
    // Each cell carries just the low two bits of the square, its colour, and the king bit travels
    // as a separate list of square indices. A white king on index 1 thus gives cell 1 the plain
    // white code and puts 1 into "kings". Both start as Json::array(), because a default Json is
    // null and a board without kings would otherwise send null in place of an empty list.
    Json cells = Json::array();
    Json kings = Json::array();
    for (std::size_t i = 0; i < board.size(); ++i) {
        cells.push_back(board[i] & 3);
        if ((board[i] & kKingBit) != 0) kings.push_back(int(i));
    }
    // White sits on seat 0, so turn 0 is always White's turn in these states. "last" stays null
    // unless a test passes a hop, and a null "last" means that no chain is under way.
    Json state{{"v", 2}, {"status", status}, {"turn", turn}, {"white_seat", 0}, {"seat_stones", Json::array({"white", "black"})},
               {"board", cells}, {"kings", kings}, {"moves", Json::array()}, {"last", std::move(last)}};
    // A missing "move_targets" and an empty one mean different things to the view: without the key
    // it works the moves out from the rules, with an empty array it offers none. The optional
    // keeps the two cases apart.
    if (targets) state["move_targets"] = *targets;
    return state;
}

// Builds the "last" entry of a state for one hop, from square indices on the eight-wide board:
// index 42 becomes row 5, column 2. A negative captured means a plain step and leaves the list
// empty. "crowned" is fixed to false here, so a test about crowning sets it on the returned
// object.
Json hopJson(int from, int to, int captured, const char* stone)
{
    Json taken = Json::array();
    if (captured >= 0) taken.push_back(captured);
    return Json{{"row", to / 8}, {"col", to % 8}, {"from", Json{{"row", from / 8}, {"col", from % 8}}}, {"captured", taken},
                {"stone", stone}, {"capturedWasKing", false}, {"crowned", false}};
}

// The map the view is expected to send for one hop. A capture of several hops is compared against
// several of these, each starting where the one before landed.
Json hopAction(int from, int to)
{
    return Json{{"type", "move"}, {"from_row", from / 8}, {"from_col", from % 8}, {"row", to / 8}, {"col", to % 8}};
}

// White's man on a1 takes three: b2, d4, d6, landing on c3, e5, c7.
DraughtsBoard chainBoard()
{
    return boardOf(DraughtsVariant::russian, {{7, 0, W}, {6, 1, B}, {4, 3, B}, {2, 3, B}, {0, 7, B}});
}
// Start, landings, taken squares and the crowning flag, with path and captured running in step:
// hop i lands on path[i] and takes captured[i]. The last landing is on row 1, one short of White's
// crowning row 0, hence false. Black's man on row 0, column 7 is not taken, so Black still has a
// piece once the chain is over.
const DraughtsMove kChain{sq8(7, 0), {sq8(5, 2), sq8(3, 4), sq8(1, 2)}, {sq8(6, 1), sq8(4, 3), sq8(2, 3)}, false};

// Holds the contract fixture and the page opened last. open() may be called repeatedly within one
// test, and view then points to the newest page, so the loops below give each case a fresh page.
class DraughtsOnlineFixture : public ::testing::Test {
protected:
    // The view gets the driver's own feedback, store and clock. This lets the tests read the cues
    // that were played and move time forward with settle() instead of really waiting.
    DraughtsOnlineFixture() { registerDraughtsOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    DraughtsOnlineView* open(Json position, int seat = 0, std::function<QCoro::Task<bool>(Json)> onAction = {})
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("draughts_russian");
        made.variant = DraughtsVariant::russian;
        // Without a handler the contract keeps the fixture's own, which records into f.actions and
        // can be held back. A test that passes its own handler has to keep its own record of what
        // was sent.
        if (onAction) made.onAction = std::move(onAction);
        view = f.open<DraughtsOnlineView>(QStringLiteral("draughts_10"), std::move(made));
        f.driver.settle(100ms);
        return view;
    }

    test::OnlineContractFixture f;
    DraughtsOnlineView* view = nullptr;
};

TEST_F(DraughtsOnlineFixture, AMoveBecomesItsMoveMapAndTheNextStateRepaintsTheBoard)
{
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    open(roomState(start, 0));
    ASSERT_TRUE(view->myTurn());
    const DraughtsMove step{sq8(5, 2), {sq8(4, 3)}, {}, false};
    auto played = f.driver.run(view->play(step));
    f.driver.settle(50ms);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], hopAction(sq8(5, 2), sq8(4, 3)));
    // The board runs ahead of the server: the man already stands on its new square while no new
    // state has come in. The move stays pending until the next state confirms it, and only then is
    // pendingMove() empty.
    EXPECT_EQ(view->shownBoard()[std::size_t(sq8(4, 3))], W);
    EXPECT_EQ(view->pendingMove(), step);
    DraughtsBoard after = start;
    after[std::size_t(sq8(5, 2))] = 0;
    after[std::size_t(sq8(4, 3))] = W;
    f.next(roomState(after, 1, hopJson(sq8(5, 2), sq8(4, 3), -1, "white")));
    EXPECT_EQ(view->pendingMove(), std::nullopt);
    EXPECT_EQ(view->shownBoard(), after);
    EXPECT_FALSE(view->myTurn());
    EXPECT_EQ(f.reloads, 0);
}

TEST_F(DraughtsOnlineFixture, AThreeHopCaptureSendsThreeMapsInOrderWithItsProgress)
{
    std::vector<Json> sent;
    std::vector<QString> statuses;
    open(roomState(chainBoard(), 0), 0, [&](Json action) -> QCoro::Task<bool> {
        sent.push_back(action);
        // The status is read inside the handler because it changes with each hop. Read after the
        // run, it would no longer show the progress that stood there while the second hop was
        // going out.
        statuses.push_back(view->shownStatus());
        co_return true;
    });
    // The three hops count as one legal move. The view splits it into separate maps only when it
    // is played, taking each landing as the start of the next hop.
    ASSERT_EQ(view->legal().size(), 1u);
    auto played = f.driver.run(view->play(kChain));
    f.driver.settle(50ms);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], hopAction(sq8(7, 0), sq8(5, 2)));
    EXPECT_EQ(sent[1], hopAction(sq8(5, 2), sq8(3, 4)));
    EXPECT_EQ(sent[2], hopAction(sq8(3, 4), sq8(1, 2)));
    EXPECT_EQ(statuses[1], QStringLiteral("Sending capture 2/3…"));
    // The server has not caught up: after three seconds the page reloads.
    f.driver.settle(3100ms);
    EXPECT_EQ(f.reloads, 1);
}

TEST_F(DraughtsOnlineFixture, ARefusedSecondHopBringsTheServerBoardBackAndItsLastMove)
{
    int calls = 0;
    const Json start = roomState(chainBoard(), 0, hopJson(sq8(1, 6), sq8(0, 7), -1, "black"));
    // The first call is accepted and the second refused. The count of 2 checked below therefore
    // also proves that the third hop is not sent after a refusal.
    open(start, 0, [&](Json) -> QCoro::Task<bool> { co_return ++calls == 1; });
    auto played = f.driver.run(view->play(kChain));
    f.driver.settle(50ms);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(view->pendingMove(), std::nullopt);
    EXPECT_EQ(view->shownBoard(), chainBoard());
    EXPECT_EQ(view->animation(), nullptr);
    EXPECT_EQ(view->toast()->title(), QStringLiteral("The move did not go through"));
    // The reload follows the refusal at once: only 50 ms have passed, far less than the three
    // seconds the view waits for a state after hops that were accepted.
    EXPECT_EQ(f.reloads, 1);
    // The tried capture never happened: the marks name the server's last hop.
    ASSERT_TRUE(view->lastMoveShown().has_value());
    EXPECT_EQ(view->lastMoveShown()->from, sq8(1, 6));
    EXPECT_EQ(view->lastMoveShown()->to(), sq8(0, 7));
}

TEST_F(DraughtsOnlineFixture, LegalMovesFollowTheServersTargetsAndTheChain)
{
    // The chain goes on from c3 without targets: single hops from there.
    DraughtsBoard mid = chainBoard();
    // The position after the first hop of the chain: a1 is empty, the man on b2 is gone and White
    // stands on c3. It is still White's turn and "last" is White's own capture landing on c3,
    // which is how the view knows that the chain goes on from there.
    mid[std::size_t(sq8(7, 0))] = 0;
    mid[std::size_t(sq8(6, 1))] = 0;
    mid[std::size_t(sq8(5, 2))] = W;
    open(roomState(mid, 0, hopJson(sq8(7, 0), sq8(5, 2), sq8(6, 1), "white")));
    ASSERT_EQ(view->legal().size(), 1u);
    EXPECT_EQ(view->legal()[0].from, sq8(5, 2));
    EXPECT_EQ(view->legal()[0].path, (std::vector<int>{sq8(3, 4)}));
    EXPECT_EQ(view->legal()[0].captured, (std::vector<int>{sq8(4, 3)}));
    // With no targets in the state, the capture found by the rules is what narrows the choice, and
    // the view reports that as its reason.
    EXPECT_EQ(view->narrowing(), DraughtsNarrowing::capture);
    // Empty targets without a chain: nothing to play.
    f.next(roomState(draughtsStartBoard(DraughtsVariant::russian), 0, Json(), Json::array()));
    EXPECT_TRUE(view->legal().empty());
    // Targets narrow the rules' moves to those whose first landing they name.
    f.next(roomState(draughtsStartBoard(DraughtsVariant::russian), 0, Json(),
                     Json::array({Json{{"row", 5}, {"col", 2}, {"targets", Json::array({sq8(4, 3)})}}})));
    // From c3 the man could also step to b4, and other men could move as well. One named target
    // leaves exactly one move, so the rest were dropped by the server's list and not by the rules.
    ASSERT_EQ(view->legal().size(), 1u);
    EXPECT_EQ(view->legal()[0].to(), sq8(4, 3));
}

TEST_F(DraughtsOnlineFixture, TheOpponentsCaptureArrivingHopByHopAnimatesOnlyTheNewHop)
{
    const DraughtsBoard b0 = chainBoard();
    // Seat 1 plays Black, so White's chain is watched from the opponent's side.
    open(roomState(b0, 0), 1);
    EXPECT_FALSE(view->myTurn());
    for (int q = 1; q <= 3; ++q) {
        const DraughtsBoard after = draughtsAfterHops(DraughtsVariant::russian, b0, kChain, q);
        // The hop's start is the chain's start for q = 1 and the previous landing after that: q =
        // 3 starts from path[1], which is e5. The turn stays with seat 0 until the third hop, just
        // as a server reports an unfinished capture.
        const int from = q == 1 ? kChain.from : kChain.path[std::size_t(q - 2)];
        f.next(roomState(after, q < 3 ? 0 : 1, hopJson(from, kChain.path[std::size_t(q - 1)], kChain.captured[std::size_t(q - 1)], "white")));
        SCOPED_TRACE(q);
        ASSERT_NE(view->animation(), nullptr);
        // The move grows with each state while "before" stays the board from ahead of the whole
        // capture. For q = 2 the animation holds two hops and starts at hop 1, so the first hop is
        // not played again.
        EXPECT_EQ(view->animation()->startHop, q - 1);
        EXPECT_EQ(int(view->animation()->move.path.size()), q);
        EXPECT_EQ(view->animation()->before, b0);
        EXPECT_EQ(view->shownBoard(), after);
        if (q < 3) {
            EXPECT_EQ(view->shownStatus(), QStringLiteral("Opponent to move · Opponent is capturing…"));
        }
    }
    // The three separate hops have been joined into one move, equal to the chain as White would
    // have played it.
    EXPECT_EQ(view->lastMoveShown(), kChain);
    f.driver.settle(1000ms);
    EXPECT_FALSE(view->toast()->shown()) << "no crown in this capture";
    EXPECT_TRUE(view->myTurn());
}

TEST_F(DraughtsOnlineFixture, TheSpectatorReadsTheSeatsWipeOutAndBlockedEnds)
{
    struct Case {
        DraughtsBoard board;
        const char* reason;
        QString text;
    };
    const DraughtsBoard wiped = boardOf(DraughtsVariant::russian, {{4, 3, W}});
    const DraughtsBoard blocked = boardOf(DraughtsVariant::russian, {{4, 3, W}, {7, 0, B}, {6, 1, W}});
    for (const Case& c : {Case{wiped, "wipeout", QStringLiteral("All of Bob’s pieces were captured")},
                          Case{blocked, "blocked", QStringLiteral("Bob has no move left")}}) {
        // The turn is with seat 1 and seat 0 has won, so the text has to speak of the loser, Bob.
        // A spectator has no side of their own, which is why names stand here in place of "you"
        // and "your opponent".
        Json state = roomState(c.board, 1, Json(), std::nullopt, "finished");
        state["winner"] = 0;
        state["reason"] = c.reason;
        open(state, -1);
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(view->myTurn());
        EXPECT_TRUE(view->legal().empty());
        EXPECT_TRUE(view->statusLine().contains(c.text)) << view->statusLine().toStdString();
    }
}

} // namespace

namespace {

TEST_F(DraughtsOnlineFixture, DrawOffersVersionOneAndAFinishedRoomFromBothSeats)
{
    struct Case {
        int seat;
        int offer;        // -1: none
        bool versioned;
        bool accept;      // the banner offers accept
        bool offerDraw;   // the action bar's offer is enabled
    };
    // In order: the opponent's offer seen from seat 0, the same seen from seat 1, one's own offer
    // still open, no offer, and a state without a version. The turn is with seat 0 throughout, so
    // the second case shows that accepting and offering do not depend on whose turn it is. One's
    // own open offer blocks another one.
    for (const Case& c : {Case{0, 1, true, true, true}, Case{1, 0, true, true, true}, Case{0, 0, true, false, false},
                          Case{0, -1, true, false, true}, Case{0, -1, false, false, false}}) {
        Json state = roomState(draughtsStartBoard(DraughtsVariant::russian), 0);
        if (c.offer >= 0) state["draw_offer"] = c.offer;
        // A state without "v" stands for version one, for which the view keeps the draw offer
        // disabled.
        if (!c.versioned) state.erase("v");
        open(state, c.seat);
        SCOPED_TRACE(::testing::Message() << c.seat << " " << c.offer << " " << c.versioned);
        auto* accept = view->findChild<QAbstractButton*>(QStringLiteral("draughts-draw-accept"));
        // A missing button and a hidden one both count as not offered, so the view is free to do
        // either.
        EXPECT_EQ(accept != nullptr && accept->isVisible(), c.accept);
        auto* offer = view->findChild<QWidget*>(QStringLiteral("draughts-draw"));
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->isEnabled(), c.offerDraw);
    }
    // A room already over when it opens shows no result sheet.
    Json over = roomState(draughtsStartBoard(DraughtsVariant::russian), 1, Json(), std::nullopt, "finished");
    over["winner"] = 0;
    over["reason"] = "resign";
    open(over, 0);
    // The wait gives a delayed sheet time to appear before the test looks for it. Checked at once,
    // its absence would prove nothing.
    f.driver.settle(1000ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
    EXPECT_EQ(view->statusLine(), QStringLiteral("You won · Resignation"));
}

} // namespace

namespace {

TEST_F(DraughtsOnlineFixture, TheOwnClockStandsStillWhileTheOwnMoveIsSent)
{
    Json state = roomState(chainBoard(), 0);
    // "running" names the seat whose clock is going, here the player's own.
    state["clock"] = Json{{"left", Json::array({60000, 60000})}, {"running", 0}};
    open(state, 0);
    ASSERT_NE(view->clock(0), nullptr);
    EXPECT_TRUE(view->clock(0)->state().running);
    // Holding leaves the first hop unanswered, so the test can look at the page in the middle of
    // sending. The server's state still has clock 0 running, so it is the view itself that stops
    // it. After the release all three hops go through.
    f.hold();
    auto played = f.driver.run(view->play(kChain));
    f.driver.settle(50ms);
    EXPECT_TRUE(f.waiting());
    EXPECT_FALSE(view->clock(0)->state().running);
    f.release();
    f.driver.settle(50ms);
    EXPECT_EQ(f.actions.size(), 3u);
}

} // namespace

namespace {

TEST_F(DraughtsOnlineFixture, TheOpponentsCrowningIsToldAfterItsAnimation)
{
    struct Case {
        int seat;
        QString text;
    };
    const DraughtsBoard before = boardOf(DraughtsVariant::russian, {{1, 2, W}, {7, 0, W}, {0, 7, B}, {2, 7, B}});
    const DraughtsMove crowning{sq8(1, 2), {sq8(0, 1)}, {}, true};
    for (const Case& c : {Case{1, QStringLiteral("Opponent crowned a king")}, Case{-1, QStringLiteral("Ann crowned a king")}}) {
        SCOPED_TRACE(c.seat);
        open(roomState(before, 0), c.seat);
        DraughtsBoard after = before;
        after[std::size_t(sq8(1, 2))] = 0;
        after[std::size_t(sq8(0, 1))] = WK;
        Json last = hopJson(sq8(1, 2), sq8(0, 1), -1, "white");
        // The state has to tell the crowning twice, as the flag on the hop and as a king on the
        // board, so that it agrees with itself.
        last["crowned"] = true;
        f.next(roomState(after, 1, last));
        ASSERT_NE(view->animation(), nullptr);
        EXPECT_TRUE(view->animation()->move.crowns);
        // The two waits enclose the end of the animation: 40 ms before it there must be no toast
        // yet, and 40 ms after it the toast must be there. A toast shown together with the new
        // state would fail the first check.
        f.driver.settle(std::chrono::milliseconds(draughtsMoveMs(crowning, 8) - 40));
        EXPECT_FALSE(view->toast()->shown());
        f.driver.settle(80ms);
        EXPECT_EQ(view->toast()->title(), c.text);
    }
}

} // namespace

namespace {

// Counts the turn cues played at half volume and passes over other cues and volumes. Comparing
// with == is sound here because 0.5 has an exact binary form.
int turnCuesAtHalf(const test::OnlineContractFixture& fixture)
{
    int count = 0;
    for (const auto& [cue, volume] : fixture.cues())
        if (cue == GameCue::turn && volume == 0.5) ++count;
    return count;
}

// Black's man on b6 steps to a5, or takes White's d4 from c5 landing on e3.
const DraughtsMove kBlackStep{sq8(2, 1), {sq8(3, 0)}, {}, false};
const DraughtsMove kBlackTake{sq8(3, 2), {sq8(5, 4)}, {sq8(4, 3)}, false};

TEST_F(DraughtsOnlineFixture, TheTurnCueWaitsForTheOpponentsAnimation)
{
    struct Case {
        const char* name;
        bool explained;  // the new board follows from the shown one by the opponent's move
        std::chrono::milliseconds due;
    };
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    for (const Case& c : {Case{"animated", true, std::chrono::milliseconds(draughtsMoveMs(kBlackStep, 8) + 80)},
                          Case{"jumped", false, DraughtsOnlineView::kTurnCueAfter}}) {
        SCOPED_TRACE(c.name);
        DraughtsBoard shown = start;
        // The new state is built from the full start board, so a man missing from the shown one
        // reappears in it. Black's single step cannot explain that, so the view jumps to the new
        // board without an animation, and the cue falls due after the fixed delay.
        if (!c.explained) shown[std::size_t(sq8(2, 3))] = 0; // a missed update: the boards do not follow
        open(roomState(shown, 1), 0);
        // Cues from opening the page are dropped, so only those caused by the next state are
        // counted.
        f.clearCues();
        f.next(roomState(draughtsAfterHops(DraughtsVariant::russian, start, kBlackStep, 1), 0,
                         hopJson(sq8(2, 1), sq8(3, 0), -1, "black")));
        EXPECT_EQ(view->animation() != nullptr, c.explained);
        // The cue has to fall within 20 ms either side of its due time. The first check catches
        // one that comes too early, the second one that is late or played twice.
        f.driver.settle(c.due - 20ms);
        EXPECT_EQ(turnCuesAtHalf(f), 0);
        f.driver.settle(40ms);
        EXPECT_EQ(turnCuesAtHalf(f), 1);
    }
}

TEST_F(DraughtsOnlineFixture, TheTurnCueIsNotPlayedWhenTheTurnIsGoneMeanwhile)
{
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    open(roomState(start, 1), 0);
    f.clearCues();
    const DraughtsBoard after = draughtsAfterHops(DraughtsVariant::russian, start, kBlackStep, 1);
    f.next(roomState(after, 0, hopJson(sq8(2, 1), sq8(3, 0), -1, "black")));
    // This arrives before any time has passed, so the cue is still waiting. The turn field still
    // names seat 0, therefore a cue that looked only at the turn would sound after the game had
    // ended.
    Json over = roomState(after, 0, Json(), std::nullopt, "finished");
    over["winner"] = 1;
    over["reason"] = "timeout";
    f.next(over);
    f.driver.settle(1000ms);
    EXPECT_EQ(turnCuesAtHalf(f), 0);
}

// The opponent ends the game with an animated capture, or by a resignation: the sheet waits for the
// capture to be seen (each case on a page of its own, so one sheet does not hide the next).
void expectResultAfter(test::OnlineContractFixture& f, DraughtsOnlineView*& view, bool lastCapture, std::chrono::milliseconds due)
{
    const DraughtsBoard before = boardOf(DraughtsVariant::russian, {{3, 2, B}, {4, 3, W}});
    GameOnlineContract made = f.contract(roomState(before, 1), 1, 0);
    made.gameId = QStringLiteral("draughts_russian");
    made.variant = DraughtsVariant::russian;
    view = f.open<DraughtsOnlineView>(QStringLiteral("draughts_10"), std::move(made));
    f.driver.settle(100ms);
    // The capture changes the board and names its hop, which gives the view something to animate.
    // The resignation repeats the same board with a null "last", so there is no animation and the
    // fixed delay applies.
    Json over = lastCapture ? roomState(draughtsAfterHops(DraughtsVariant::russian, before, kBlackTake, 1), 1,
                                        hopJson(sq8(3, 2), sq8(5, 4), sq8(4, 3), "black"), std::nullopt, "finished")
                            : roomState(before, 1, Json(), std::nullopt, "finished");
    over["winner"] = 1;
    over["reason"] = lastCapture ? "blocked" : "resign";
    f.next(over);
    EXPECT_EQ(view->animation() != nullptr, lastCapture);
    // As with the turn cue, the sheet must be absent 20 ms before its due time and present 20 ms
    // after it.
    f.driver.settle(due - 20ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
    f.driver.settle(40ms);
    EXPECT_NE(f.driver.find(QStringLiteral("game-result")), nullptr);
}

TEST_F(DraughtsOnlineFixture, TheResultWaitsForTheLastCapturesAnimation)
{
    expectResultAfter(f, view, true, std::chrono::milliseconds(draughtsMoveMs(kBlackTake, 8) + 400));
}

TEST_F(DraughtsOnlineFixture, TheResultOfAnEndWithoutAnimationComesAfterItsDelay)
{
    expectResultAfter(f, view, false, DraughtsOnlineView::kResultAfter);
}

TEST_F(DraughtsOnlineFixture, TheResultSheetCountsEachSidesPiecesAndNamesTheVariant)
{
    // White a man and a king, Black one man: the sheet counts pieces, not moves.
    DraughtsBoard ended = boardOf(DraughtsVariant::russian, {{3, 2, B}, {5, 4, W}, {7, 0, W}});
    // Setting the bit with |= keeps the colour in the low bits, so the piece stays White's and is
    // counted on White's side.
    ended[std::size_t(sq8(7, 0))] |= kKingBit;
    // The page opens on a game in play and sees it end, because a room already finished when
    // opened shows no sheet to read.
    open(roomState(draughtsStartBoard(DraughtsVariant::russian), 0));
    Json over = roomState(ended, 1, Json(), std::nullopt, "finished");
    over["winner"] = 0;
    over["reason"] = "resign";
    f.next(over);
    f.driver.settle(DraughtsOnlineView::kResultAfter + 400ms);
    auto* detail = qobject_cast<QLabel*>(f.driver.find(QStringLiteral("game-result-detail")));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->accessibleName().toStdString(),
              QString(draughtsText(view, QStringLiteral("final_count"), {{QStringLiteral("w"), 2}, {QStringLiteral("b"), 1}}) +
                      QStringLiteral(" · ") + draughtsVariantLabel(view, DraughtsVariant::russian))
                  .toStdString());
}

TEST_F(DraughtsOnlineFixture, ARematchReArmsTheResultSheetOfARoomOpenedFinished)
{
    struct Case {
        const char* name;
        bool sameBoard;  // the last game was resigned before any move: the rematch brings the same board
    };
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    for (const Case& c : {Case{"played", false}, Case{"resigned at once", true}}) {
        SCOPED_TRACE(c.name);
        // Each case has a fixture of its own, so a sheet or cue from the first cannot satisfy the
        // second. The view has to be registered again because the registration belongs to the
        // fixture's own view list.
        test::OnlineContractFixture room;
        registerDraughtsOnlineView(room.views, {&room.driver.feedback, room.driver.store(), &room.driver.clock});
        const DraughtsBoard ended = c.sameBoard ? start : boardOf(DraughtsVariant::russian, {{3, 2, B}, {5, 4, W}});
        Json over = roomState(ended, 1, Json(), std::nullopt, "finished");
        over["winner"] = 0;
        over["reason"] = "resign";
        GameOnlineContract made = room.contract(over, 1, 0);
        made.variant = DraughtsVariant::russian;
        auto* shown = room.open<DraughtsOnlineView>(QStringLiteral("draughts_10"), std::move(made));
        room.driver.settle(1000ms);
        ASSERT_EQ(room.driver.find(QStringLiteral("game-result")), nullptr);
        room.clearCues();
        // In the second case this state has the same board as the finished one. A view that
        // recognised a new game by its changed board would miss the rematch; here only the status,
        // the turn and the result fields differ.
        room.next(roomState(start, 0));
        // The whole list is compared, so the start cue must come alone, with no turn cue beside it
        // although the player is the one to move.
        EXPECT_EQ(room.cueNames(), std::vector<GameCue>{GameCue::start});
        EXPECT_TRUE(shown->myTurn());
        EXPECT_EQ(shown->shownBoard(), start);
        Json again = roomState(start, 1, Json(), std::nullopt, "finished");
        again["winner"] = 1;
        again["reason"] = "resign";
        room.next(again);
        room.driver.settle(DraughtsOnlineView::kResultAfter + 400ms);
        EXPECT_NE(room.driver.find(QStringLiteral("game-result")), nullptr);
    }
}

TEST_F(DraughtsOnlineFixture, TheRematchBannerFromBothSeats)
{
    struct Case {
        int seat;
        QString message;
        bool accept;
    };
    for (const Case& c : {Case{0, QStringLiteral("Waiting for your opponent…"), false},
                          Case{1, QStringLiteral("Your opponent wants a rematch"), true}, Case{-1, QString(), false}}) {
        SCOPED_TRACE(c.seat);
        Json over = roomState(draughtsStartBoard(DraughtsVariant::russian), 1, Json(), std::nullopt, "finished");
        over["winner"] = 0;
        over["reason"] = "resign";
        // One flag for each seat: seat 0 has asked and seat 1 has not answered. The same state
        // therefore reads as waiting on one side and as a request on the other, and a spectator
        // gets no banner.
        over["rematch"] = Json::array({true, false});
        open(over, c.seat);
        if (c.message.isEmpty()) {
            EXPECT_EQ(view->banner(), nullptr);
            continue;
        }
        ASSERT_NE(view->banner(), nullptr);
        EXPECT_EQ(view->banner()->message(), c.message);
        auto* accept = view->findChild<QAbstractButton*>(QStringLiteral("draughts-rematch-accept"));
        ASSERT_EQ(accept != nullptr, c.accept);
        if (!accept) continue;
        f.actions.clear();
        accept->click();
        f.driver.settle(50ms);
        ASSERT_EQ(f.actions.size(), 1u);
        // The inner parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma between the braces.
        EXPECT_EQ(f.actions[0], (Json{{"type", "rematch"}}));
    }
}

TEST_F(DraughtsOnlineFixture, TheBoardOffersNoMoveWhileTheOwnCaptureIsSent)
{
    open(roomState(chainBoard(), 0), 0);
    // This is the control for the check below: the board did offer the capture before it was
    // played, so the empty list later comes from the sending.
    EXPECT_FALSE(view->board()->params().legalMoves.empty());
    f.hold();
    auto played = f.driver.run(view->play(kChain));
    f.driver.settle(50ms);
    ASSERT_TRUE(f.waiting());
    EXPECT_TRUE(view->board()->params().legalMoves.empty());
    EXPECT_FALSE(view->board()->params().chainLocked);
    // The board already shows the end of the capture although the first hop is still unanswered.
    // It is locked by having no legal moves, not by a chain lock.
    EXPECT_EQ(view->board()->params().board, draughtsAfterHops(DraughtsVariant::russian, chainBoard(), kChain, 3));
    f.release();
    f.driver.settle(50ms);
}

} // namespace

namespace {

TEST_F(DraughtsOnlineFixture, TheStatusNamesTheCapturingSeatAndTheLastMove)
{
    struct Case {
        int seat;
        int hops;  // of White's chain the state shows
        QString status;
    };
    const DraughtsBoard b0 = chainBoard();
    for (const Case& c : {Case{-1, 1, QStringLiteral("Ann is capturing…")}, Case{1, 1, QStringLiteral("Opponent to move · Opponent is capturing…")},
                          Case{-1, 0, QStringLiteral("Ann to move")}, Case{1, 0, QStringLiteral("Opponent to move")}}) {
        SCOPED_TRACE(::testing::Message() << c.seat << " " << c.hops);
        open(roomState(b0, 0), c.seat);
        // The hop handed over is always the first of the chain, so it fits a case with one hop
        // only. A case with two or three would need the start, landing and taken square of its own
        // last hop. With zero hops the opened state is checked as it is.
        if (c.hops > 0)
            f.next(roomState(draughtsAfterHops(DraughtsVariant::russian, b0, kChain, c.hops), 0, hopJson(kChain.from, kChain.path[0], kChain.captured[0], "white")));
        EXPECT_EQ(view->shownStatus(), c.status);
    }
    // The last move follows the turn once the opponent's single step has been seen.
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    const DraughtsMove step{sq8(5, 2), {sq8(4, 3)}, {}, false};
    const QString lastStep = QStringLiteral(" · Last: ") + draughtsMoveName(DraughtsVariant::russian, step);
    for (const auto& [seat, status] : std::vector<std::pair<int, QString>>{{1, QStringLiteral("Your move") + lastStep},
                                                                           {-1, QStringLiteral("Bob to move") + lastStep}}) {
        SCOPED_TRACE(seat);
        open(roomState(start, 0), seat);
        f.next(roomState(draughtsAfterHops(DraughtsVariant::russian, start, step, 1), 1, hopJson(sq8(5, 2), sq8(4, 3), -1, "white")));
        EXPECT_EQ(view->shownStatus(), status);
    }
}

TEST_F(DraughtsOnlineFixture, TheTopBarNamesTheVariantAndEachBarShowsItsPieceAndCounts)
{
    open(roomState(draughtsStartBoard(DraughtsVariant::russian), 0), 1);
    EXPECT_EQ(view->topBar()->subtitle(), QStringLiteral("Draughts · ") + draughtsVariantLabel(view, DraughtsVariant::russian));
    // White moves first in Russian draughts: the first seat's bar is White's.
    EXPECT_EQ(view->bar(1)->subtitle(), QStringLiteral("You"));
    EXPECT_EQ(view->bar(0)->subtitle(), QString());
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        auto* icon = f.descendant<DraughtsPieceIcon>(view->bar(side));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->code(), side == 0 ? kWhite : kBlack);
        auto* line = dynamic_cast<GameLineText*>(view->bar(side)->findChild<QWidget*>(QStringLiteral("draughts-bar-detail-%1").arg(side)));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), (side == 0 ? QStringLiteral("White") : QStringLiteral("Black")) + QStringLiteral(" · 12 men · 0 kings"));
    }
}

// The material line is read with the board, as on the page against the computer: on a tall phone right
// under the board and above the player's own bar, not far down by the actions; wide, under the upper bar.
TEST_F(DraughtsOnlineFixture, TheMaterialLineStandsBetweenTheBoardAndTheLowerBar)
{
    open(roomState(draughtsStartBoard(DraughtsVariant::russian), 0), 0);
    GameBoardPageLayout* page = view->pageLayout();
    auto* material = view->findChild<QWidget*>(QStringLiteral("draughts-material"));
    auto* board = view->findChild<QWidget*>(QStringLiteral("draughts-online-board"));
    ASSERT_TRUE(material && board);
    // The widgets may have different parents, so their places are compared in the page's
    // coordinates. mapTo() requires the page to be an ancestor of the widget.
    const auto box = [page](const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    page->resize(420, 900);
    // The layout is brought up to date by hand after the resize, since the positions are read
    // straight away. The isWide() checks make sure that each size really selects the arrangement
    // being tested.
    page->relayout();
    ASSERT_FALSE(page->isWide());
    const QRect line = box(material), below = box(view->bar(view->myColor())), above = box(view->bar(1 - view->myColor()));
    EXPECT_GE(line.top(), box(board).bottom());
    // QRect::bottom() is the last row inside the rectangle, so a widget that touches the board
    // gives a difference of 1. The limit of 16 thus allows at most 15 empty pixels between the
    // board and the line.
    EXPECT_LE(line.top() - box(board).bottom(), 16);
    EXPECT_LE(line.bottom(), below.top());
    EXPECT_LT(above.bottom(), box(board).top());
    page->resize(1000, 680);
    page->relayout();
    ASSERT_TRUE(page->isWide());
    // In the wide arrangement the line is checked against the two bars: below the opponent's and
    // above the player's own.
    EXPECT_GE(box(material).top(), box(view->bar(1 - view->myColor())).bottom());
    EXPECT_LT(box(material).bottom(), box(view->bar(view->myColor())).top());
}

} // namespace
