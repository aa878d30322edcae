// The gomoku online view on the room frame: taps become place actions, refusals restore the board, the
// spectator's word, the forbidden set of a state, the snapshot gate, version 1 rooms, the echo of the own
// stone, and a malformed state kept out.
#include "games/gomoku/gomoku_online_view.h"

#include "games/gomoku/gomoku_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_views.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/gomoku/gomoku_test_boards.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gomoku;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

using kavo::gomoku::testing::at;

// A 225-entry board with the stones given as (point, "black"/"white").
Json stonesOf(std::initializer_list<std::pair<int, const char*>> stones)
{
    // JSON null stands for an empty point, so all 225 entries are written before the stones go in.
    // A stone's index is row times 15 plus column, which puts at(7, 7) at entry 112.
    Json board = Json::array();
    for (int i = 0; i < kGomokuPoints; ++i) board.push_back(nullptr);
    for (const auto& [point, stone] : stones) board[std::size_t(point)] = stone;
    return board;
}

// Builds a version 2 state in which seat 0 holds black and is to move. Each key in extra replaces
// the whole default value under that key and the others stay, so room({{"turn", 1}}) still has an
// empty board and status "playing".
Json room(Json extra = Json::object())
{
    Json made{{"status", "playing"}, {"turn", 0}, {"board", stonesOf({})}, {"seat_stones", {"black", "white"}}, {"v", 2}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

class GomokuOnlineFixture : public ::testing::Test {
protected:
    // The view must be registered before open() can ask for it by name. It gets the driver's own
    // feedback, store and clock, so the tests can move time on and read the cues that it plays.
    GomokuOnlineFixture() { registerGomokuOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // Opens the view at revision 1, so a later state has to differ in revision or status to be
    // taken. Seat -1 opens it as a spectator. The view is looked up as "gomoku" for both rule
    // sets; only the contract's rule and gameId tell renju apart.
    GomokuOnlineView* open(Json position, int seat = 0, GomokuRule rule = GomokuRule::freestyle)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.rule = rule;
        made.gameId = rule == GomokuRule::renju ? QStringLiteral("renju") : QStringLiteral("gomoku");
        view = f.open<GomokuOnlineView>(QStringLiteral("gomoku"), std::move(made));
        // With confirmation off a single tap is the whole move, which tap() relies on.
        view->settings()->setConfirmMoves(false);
        return view;
    }
    // Clicks the centre of the point in the coordinates of the board's frame, then lets queued
    // work and 50 ms of driver time pass, so an answer that is not held has arrived when this
    // returns.
    void tap(int point)
    {
        QTest::mouseClick(view->board()->frame(), Qt::LeftButton, {}, view->board()->pointCentre(point).toPoint());
        f.driver.flush();
        f.driver.settle(50ms);
    }

    test::OnlineContractFixture f;
    // Set anew by each open(), and tap() uses it, so open() comes first in every test.
    GomokuOnlineView* view = nullptr;
};

TEST_F(GomokuOnlineFixture, ATapBecomesAPlaceActionAndTheEchoPlaysNoSecondCue)
{
    open(room());
    EXPECT_TRUE(view->myTurn());
    // Drops the cues from opening the view, because the check after the tap compares the whole
    // list.
    f.clearCues();
    tap(at(7, 7));
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "place"}, {"row", 7}, {"col", 7}}));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::place});
    f.clearCues();
    // The server's state now holds the stone that the tap had already drawn. It settles the
    // pending point and must stay silent, since the place cue was played at the tap.
    f.next(room({{"board", stonesOf({{at(7, 7), "black"}})}, {"last", at(7, 7)}, {"turn", 1}}));
    EXPECT_FALSE(view->pendingPoint());
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(7, 7))], kGomokuBlack);
    EXPECT_TRUE(f.cueNames().empty()) << "the own stone echoed back";
    // The opponent's stone repaints and cues once.
    f.next(room({{"board", stonesOf({{at(7, 7), "black"}, {at(7, 8), "white"}})}, {"last", at(7, 8)}, {"turn", 0}}));
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(7, 8))], kGomokuWhite);
    EXPECT_EQ(f.cueNames().front(), GameCue::place);
}

TEST_F(GomokuOnlineFixture, APendingStonePassesTheTurnAndARefusalRestoresTheBoardAndTheCounter)
{
    open(room());
    // The refusal is lined up before the tap and hold() keeps it back, so the checks up to
    // release() see the board while the move is still unanswered.
    f.answers = {Answer::refuse};
    f.hold();
    tap(at(7, 7));
    ASSERT_EQ(view->pendingPoint(), std::optional<int>(at(7, 7)));
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(7, 7))], kGomokuBlack);
    EXPECT_FALSE(view->bar(0)->isActive());
    EXPECT_TRUE(view->bar(1)->isActive()) << "the opponent is shown to move";
    EXPECT_FALSE(view->myTurn());
    // Removes the tap's own place cue, so the list after the refusal must hold the illegal cue
    // alone.
    f.clearCues();
    f.release();
    f.driver.settle(50ms);
    EXPECT_FALSE(view->pendingPoint());
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(7, 7))], kGomokuEmpty);
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::illegal});
    EXPECT_EQ(view->toast()->title(), gomokuText(nullptr, QStringLiteral("move_failed")));
    EXPECT_TRUE(view->bar(0)->isActive());
}

TEST_F(GomokuOnlineFixture, ASpectatorsTapSaysWatchOnly)
{
    // Seat -1 is no player's seat. The tap still gets a reply in the toast, but no action may
    // leave the client.
    open(room(), -1);
    tap(at(3, 3));
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), gomokuText(nullptr, QStringLiteral("watch_only")));
}

TEST_F(GomokuOnlineFixture, TheForbiddenSetComesFromTheServersChoicesElseFromTheAnalysis)
{
    // Black to move under renju with a double three at H8 (G8, I8 across; H7, H9 down, all open).
    const Json board = stonesOf({{at(7, 6), "black"}, {at(7, 8), "black"}, {at(6, 7), "black"}, {at(8, 7), "black"},
                                 {at(0, 0), "white"}, {at(0, 2), "white"}, {at(14, 14), "white"}, {at(14, 12), "white"}});
    // This state has no "choices", so the view must work out the forbidden set itself. Four stones
    // a side fit with Black being to move.
    open(room({{"board", board}}), 0, GomokuRule::renju);
    EXPECT_TRUE(view->forbidden().count(at(7, 7)) == 1) << "the analysis finds the double three";
    // The refusal is local: no action is sent, and the toast gives the reason that the analysis
    // found.
    tap(at(7, 7));
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), gomokuRejectionText(nullptr, GomokuTapRejection::forbidden, GomokuForbidden::doubleThree).title);
    // Lists every empty point but at(3, 3), which makes 225 - 8 - 1 = 216 choices. The double
    // three at at(7, 7) is among them, so the check below fails if the client's analysis is mixed
    // in.
    Json choices = Json::array();
    for (int p = 0; p < kGomokuPoints; ++p)
        if (p != at(3, 3) && board[std::size_t(p)].is_null()) choices.push_back(p);
    f.next(room({{"board", board}, {"choices", choices}}));
    EXPECT_EQ(view->forbidden(), std::set<int>{at(3, 3)}) << "the server's non-empty choices decide alone";
    f.next(room({{"board", board}, {"choices", Json::array()}}));
    EXPECT_TRUE(view->forbidden().count(at(7, 7)) == 1) << "empty choices fall back to the analysis";
}

TEST_F(GomokuOnlineFixture, PassIsOfferedOnlyWhenTheServerAllowsItAndTheStatusSaysMustPass)
{
    open(room(), 0, GomokuRule::renju);
    EXPECT_FALSE(view->passButton()->isVisible());
    // The board is empty here, so the client's own analysis would find no need to pass. The button
    // and the status text therefore follow the server's can_pass flag and its empty choices.
    f.next(room({{"can_pass", true}, {"choices", Json::array()}}));
    ASSERT_TRUE(view->passButton()->isVisible());
    EXPECT_EQ(view->statusStrip()->shownText(), gomokuText(nullptr, QStringLiteral("must_pass")));
    f.driver.click(view->passButton());
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "pass"}}));
    // The new state has no can_pass and gives the turn to the other seat, so the button has to go.
    f.next(room({{"turn", 1}}));
    EXPECT_FALSE(view->passButton()->isVisible());
}

TEST_F(GomokuOnlineFixture, TheSettingsSheetHasTheConfirmSwitchButNoMoveNumbers)
{
    open(room());
    f.driver.click(view->topBar()->findChild<QAbstractButton*>(QStringLiteral("game-settings")));
    f.driver.settle();
    EXPECT_NE(f.driver.find(QStringLiteral("gomoku-confirm-switch")), nullptr);
    EXPECT_EQ(f.driver.find(QStringLiteral("gomoku-numbers-switch")), nullptr);
    EXPECT_NE(f.driver.find(QStringLiteral("game-sound-switch")), nullptr);
}

TEST_F(GomokuOnlineFixture, TheResultOpensEightHundredMillisecondsAfterALineAndFourHundredFiftyWithout)
{
    // end is laid over the default room, and delay is the expected wait in milliseconds before the
    // result sheet opens.
    struct Case {
        Json end;
        int delay;
    };
    const Case cases[] = {
        {Json{{"status", "finished"}, {"winner", 0}, {"reason", "line"}, {"winning_line", {108, 109, 110, 111, 112}}}, 800},
        {Json{{"status", "finished"}, {"winner", 1}, {"reason", "resign"}}, 450},
    };
    for (const Case& c : cases) {
        open(room());
        f.next(room(c.end));
        // Looks 40 ms before and 40 ms after the expected moment: at 760 and 840 ms for a line, at
        // 410 and 490 ms without one.
        f.driver.settle(std::chrono::milliseconds(c.delay - 40));
        EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr) << c.delay;
        f.driver.settle(80ms);
        EXPECT_NE(f.driver.find(QStringLiteral("game-result")), nullptr) << c.delay;
        // Closes the result sheet, after which the page is popped and given 400 ms to leave. A
        // sheet left over from the first case would break the second case's check that none is
        // open yet.
        f.driver.overlay()->back();
        (void)f.driver.navigator().pop();
        f.driver.settle(400ms);
    }
}

TEST_F(GomokuOnlineFixture, TheResultSheetCountsTheStonesOnTheBoard)
{
    // Five black stones and four white ones: nine stones played, not four or five "moves".
    const Json board = stonesOf({{at(7, 0), "black"}, {at(7, 1), "black"}, {at(7, 2), "black"}, {at(7, 3), "black"},
                                 {at(7, 4), "black"}, {at(13, 0), "white"}, {at(13, 1), "white"}, {at(13, 2), "white"},
                                 {at(13, 3), "white"}});
    open(room());
    f.next(room({{"status", "finished"}, {"winner", 0}, {"reason", "line"}, {"board", board},
                 {"winning_line", {at(7, 0), at(7, 1), at(7, 2), at(7, 3), at(7, 4)}}}));
    // Past the 800 ms that a finished line waits before its sheet opens.
    f.driver.settle(900ms);
    auto* detail = qobject_cast<QLabel*>(f.driver.find(QStringLiteral("game-result-detail")));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->accessibleName(), gomokuText(view, QStringLiteral("stones_n"), {GameTextArg(QStringLiteral("n"), 9)}));
    // The literal is needed beside the lookup above: a missing key comes back as the key itself,
    // and both sides of that comparison would then agree.
    EXPECT_EQ(detail->accessibleName(), QStringLiteral("9 stones played"));
}

TEST_F(GomokuOnlineFixture, AStateWithTheSameRevisionAndStatusIsIgnored)
{
    open(room());
    // Revision 1 and status "playing" match the opened state, so the white stone is dropped
    // although the board differs. The same state under revision 2 gets through.
    f.update(room({{"board", stonesOf({{at(1, 1), "white"}})}}), 1);
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(1, 1))], kGomokuEmpty);
    f.update(room({{"board", stonesOf({{at(1, 1), "white"}})}}), 2);
    EXPECT_EQ(view->board()->inputs().board[std::size_t(at(1, 1))], kGomokuWhite);
}

TEST_F(GomokuOnlineFixture, AVersionOneRoomStillPlays)
{
    // Without "v" the state is read as version 1, where white_seat stands in for seat_stones. It
    // gives the seat that plays black, so with value 1 and turn 1 the player in seat 1 is to move.
    Json old = room();
    old.erase("v");
    old.erase("seat_stones");
    old["white_seat"] = 1;
    old["turn"] = 1;
    open(old, 1);
    EXPECT_EQ(view->reading().version(), 1);
    EXPECT_TRUE(view->myTurn()) << "seat 1 holds black when white_seat is 1";
    tap(at(7, 7));
    EXPECT_EQ(f.actions.size(), 1u);
}

TEST_F(GomokuOnlineFixture, AMalformedStateKeepsTheLastGoodReadingAndReloadsOnce)
{
    open(room({{"board", stonesOf({{at(7, 7), "black"}})}, {"turn", 1}}));
    // The turn is a string, which makes the state malformed, and its board is empty. The black
    // stone that remains in the reading shows that no part of a bad state is taken over.
    f.next(room({{"turn", "one"}, {"board", stonesOf({})}}));
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().cells()[std::size_t(at(7, 7))], kGomokuBlack);
    EXPECT_EQ(view->statusStrip()->shownText(), QStringLiteral("This game can’t be shown right now."));
    EXPECT_EQ(f.reloads, 1);
    // A second bad state in a row asks for no further reload, so a server that keeps sending them
    // causes no reload loop. The next good state makes the view available again.
    f.next(room({{"turn", "two"}}));
    EXPECT_EQ(f.reloads, 1);
    f.next(room({{"board", stonesOf({{at(7, 7), "black"}})}, {"turn", 1}}));
    EXPECT_FALSE(view->unavailable());
}

TEST_F(GomokuOnlineFixture, TheTopBarNamesTheRuleAndEachBarShowsItsStone)
{
    open(room(), 1, GomokuRule::renju);
    EXPECT_EQ(view->topBar()->subtitle(), QStringLiteral("Renju"));
    // "You" on the own seat's bar only; under each bar the seat's stone and its colour.
    EXPECT_EQ(view->bar(1)->subtitle(), QStringLiteral("You"));
    EXPECT_EQ(view->bar(0)->subtitle(), QString());
    // The default room gives seat 0 black and seat 1 white, so one number serves as the seat of
    // the bar, the colour of its stone and the end of the label's object name.
    for (int colour : {0, 1}) {
        SCOPED_TRACE(colour);
        EXPECT_NE(f.descendant<GomokuStoneIcon>(view->bar(colour)), nullptr);
        auto* line = dynamic_cast<GameLineText*>(view->bar(colour)->findChild<QWidget*>(QStringLiteral("gomoku-bar-detail-%1").arg(colour)));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), colour == 0 ? QStringLiteral("Black · moves first") : QStringLiteral("White · moves second"));
    }
    open(room(), 0, GomokuRule::freestyle);
    EXPECT_EQ(view->topBar()->subtitle(), gomokuText(view, QStringLiteral("rule_freestyle")));
}

} // namespace
