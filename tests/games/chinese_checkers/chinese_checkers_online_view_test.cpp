// The online Chinese checkers table: a move on the board becomes one move action, echoes replay only the
// moves after it, refusals restore the board, the confirmation reload, the countdown and its overdue
// reloads, the low-time cue, several moves of one state replayed in turn order, finishing and leaving
// seats announced after the replay, the auto-play notice, a new round, the result once per game, and the
// texts of seated viewers and spectators in both formats.
#include "games/chinese_checkers/chinese_checkers_online_view.h"

#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/shell/game_bars.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

// Indexed by camp number, which is also the value a cell holds, so the order must follow the
// camps: a marble of camp 4 is sent as "blue", and the view names that seat's colour "Blue".
const char* const kOnlineColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};

// A hole number is row times grid width plus column. On a grid 17 wide, hole 40 becomes row 2,
// column 6.
Json onlinePoint(int hole) { return {{"row", hole / kCcGrid}, {"col", hole % kCcGrid}}; }

// Every seat's marbles in its home camp.
std::vector<int> onlineOpening(int players)
{
    // -1 marks a cell without a marble. The vector spans the entire square grid, so cells outside
    // the star stay at -1 as well.
    std::vector<int> cells(kCcCells, -1);
    // The value stored is the seat's camp, not its seat number. The two can differ with fewer than
    // six players, so tests look up a seat's colour through ccSeatCamps.
    for (const int camp : ccSeatCamps(players)) {
        for (const int hole : CcGeo::instance().camps[std::size_t(camp)]) cells[std::size_t(hole)] = camp;
    }
    return cells;
}

Json onlineBoard(const std::vector<int>& cells)
{
    Json board = Json::array();
    // Anything outside 0 to 5, the empty marker -1 included, is sent as null, so the name table is
    // never read out of range.
    for (const int c : cells) board.push_back(c >= 0 && c < 6 ? Json(kOnlineColourNames[c]) : Json(nullptr));
    return board;
}

// Both fields at -1 mean that no step was found. The helpers below turn them into indexes or
// coordinates without a check, so a test must pick a position where the colour can move.
struct OnlineStep {
    int from = -1;
    int to = -1;
};

// The first one-hole step of a marble of the colour out of its camp.
OnlineStep onlineStep(const std::vector<int>& cells, int colour)
{
    // The scan follows the fixed hole order of the geometry, so the same board and colour give the
    // same step on each run. Tests can therefore work out a step once and compare the view's
    // replay with it.
    for (const int hole : CcGeo::instance().holes) {
        if (cells[std::size_t(hole)] != colour) continue;
        // Reach is asked with occupancy alone. Marbles of any colour count as filled holes, which
        // is why the board passed in must already contain the earlier moves.
        const CcReach reach = ccReach([&cells](int h) { return cells[std::size_t(h)] >= 0; }, hole);
        for (const CcTarget& target : reach) {
            // A path lists the holes landed on, without the origin. Length 1 means the marble
            // arrives in one go, which lets onlineLast describe the path by the destination alone.
            if (target.path.size() == 1) return {hole, target.to};
        }
    }
    return {};
}

// The board is taken by value, so the caller keeps its position from before the move and can
// compare both. The destination is written first, because clearing the origin first would lose the
// colour.
std::vector<int> onlineMoved(std::vector<int> cells, OnlineStep step)
{
    cells[std::size_t(step.to)] = cells[std::size_t(step.from)];
    cells[std::size_t(step.from)] = -1;
    return cells;
}

// Builds the server's note on the latest move. A state can be several moves ahead, but this
// describes a single one of them; the automatic flag marks a move the server made for the seat.
Json onlineLast(int seat, OnlineStep step, bool automatic = false)
{
    return {{"seat", seat}, {"from", onlinePoint(step.from)}, {"to", onlinePoint(step.to)}, {"path", Json::array({onlinePoint(step.to)})}, {"auto", automatic}};
}

// Starts from a running game with seat 0 to move and no moves made, then lays the extra keys over
// it. A key already present is replaced as a whole: {"turn", 1} overwrites the 0, while
// {"finished", {1}} is added.
Json onlineTable(int players, const std::vector<int>& cells, Json extra = Json::object())
{
    Json made{{"v", 3}, {"players", players}, {"board", onlineBoard(cells)}, {"status", "playing"}, {"turn", 0}, {"moves", 0}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

// Offers a single origin with a single destination, so the step under test is the one move the
// server's list allows.
Json onlineTargets(OnlineStep step)
{
    return Json::array({{{"row", step.from / kCcGrid}, {"col", step.from % kCcGrid},
                         {"targets", Json::array({{{"row", step.to / kCcGrid}, {"col", step.to % kCcGrid}}})}}});
}

class CcOnlineFixture : public ::testing::Test {
protected:
    // The view type has to be registered before open() can create it by its game name. Passing the
    // driver's own clock is what lets settle() run the timers in virtual time.
    CcOnlineFixture() { registerCcOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // Opens the table at revision 1. Seat -1 opens it for a spectator, any other value for the
    // player in that seat.
    CcOnlineView* open(Json position, int seat = 0)
    {
        view = f.open<CcOnlineView>(QStringLiteral("chinese_checkers"), f.contract(std::move(position), 1, seat));
        // With chain previews off, the two taps in play() are enough to send a move. The flush
        // that follows lets the opening work finish before a test looks at the view.
        view->settings()->setPreviewChains(false);
        f.driver.flush();
        return view;
    }
    void play(OnlineStep step)
    {
        view->board()->tap(step.from);
        view->board()->tap(step.to);
        f.driver.flush();
    }
    // Counts the cues since the last clearCues(), so a test clears first when sounds from opening
    // the table could be mixed in.
    [[nodiscard]] int count(GameCue cue) const
    {
        const auto cues = f.cueNames();
        return int(std::count(cues.begin(), cues.end(), cue));
    }

    test::OnlineContractFixture f;
    // Null until open() has run, so a test calls open() before play() or any check on the view.
    CcOnlineView* view = nullptr;
};

TEST_F(CcOnlineFixture, AMoveIsSentWholeAndItsEchoReplaysOnlyTheMovesAfterIt)
{
    const std::vector<int> start = onlineOpening(6);
    // Colour 0 is the camp of seat 0, the default viewer.
    const OnlineStep mine = onlineStep(start, 0);
    open(onlineTable(6, start, {{"move_targets", onlineTargets(mine)}}));
    ASSERT_TRUE(view->myTurn());
    play(mine);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "move"}, {"from_row", mine.from / 17}, {"from_col", mine.from % 17}, {"row", mine.to / 17},
                                  {"col", mine.to % 17}}));
    ASSERT_TRUE(view->pending().has_value());
    // The move is shown before any new state arrives: the board already holds it and the turn has
    // passed to seat 1, although the server's position still says seat 0.
    EXPECT_EQ(view->shown(), onlineMoved(start, mine));
    EXPECT_EQ(view->shownTurn(), 1);
    EXPECT_EQ(view->statusText(), QStringLiteral("Opponent to move"));

    // The server's state holds the own move and the next seat's.
    const std::vector<int> afterMine = onlineMoved(start, mine);
    // The reply is worked out on the board after the own move. In a six-seat game seat 1 plays
    // camp 1, so the seat number can serve as the colour here.
    const OnlineStep theirs = onlineStep(afterMine, 1);
    // The state is two moves ahead of the start but one ahead of the board on show. The difference
    // is taken from what is shown, so a single move is replayed, and at normal speed.
    f.next(onlineTable(6, onlineMoved(afterMine, theirs), {{"turn", 2}, {"moves", 2}, {"last", onlineLast(1, theirs)}}));
    EXPECT_FALSE(view->pending().has_value());
    ASSERT_TRUE(view->animation().has_value());
    ASSERT_EQ(view->animation()->moves.size(), 1u);
    EXPECT_EQ(view->animation()->moves[0].from, theirs.from);
    EXPECT_FALSE(view->animation()->quick);
    EXPECT_EQ(view->shown(), onlineMoved(afterMine, theirs));
    // Four seconds is longer than the three-second wait for a confirmation. No reload in that time
    // shows that the echo ended the wait along with the pending move.
    f.driver.settle(4s);
    EXPECT_EQ(f.reloads, 0);
}

TEST_F(CcOnlineFixture, ARefusedMoveRestoresTheBoardAndReloadsOnce)
{
    const std::vector<int> start = onlineOpening(3);
    const OnlineStep mine = onlineStep(start, 0);
    // The answer must be queued before the taps, since play() flushes and the action is answered
    // within it.
    f.answers = {Answer::refuse};
    open(onlineTable(3, start, {{"move_targets", onlineTargets(mine)}}));
    f.clearCues();
    play(mine);
    EXPECT_FALSE(view->pending().has_value());
    // The board goes back to the position from before the tap without an animation, and one reload
    // then fetches the server's own state.
    EXPECT_EQ(view->shown(), start);
    EXPECT_FALSE(view->animation().has_value());
    EXPECT_EQ(count(GameCue::illegal), 1);
    EXPECT_EQ(view->toast()->title(), QStringLiteral("The move was not accepted; the board is back as it was."));
    EXPECT_EQ(f.reloads, 1);
}

TEST_F(CcOnlineFixture, AnAcceptedMoveNotEchoedReloadsOnceAfterThreeSeconds)
{
    const std::vector<int> start = onlineOpening(2);
    const OnlineStep mine = onlineStep(start, 0);
    open(onlineTable(2, start, {{"move_targets", onlineTargets(mine)}}));
    play(mine);
    // No new state is sent after the accepted move. At 2.9 s nothing has happened, at 3.1 s one
    // reload has gone out, and five more seconds bring no second one.
    f.driver.settle(2900ms);
    EXPECT_EQ(f.reloads, 0);
    f.driver.settle(200ms);
    EXPECT_EQ(f.reloads, 1);
    f.driver.settle(5s);
    EXPECT_EQ(f.reloads, 1);
}

TEST_F(CcOnlineFixture, AMoveWhileAnActionIsInFlightOnlyPlaysTheIllegalCue)
{
    const std::vector<int> start = onlineOpening(4);
    const OnlineStep mine = onlineStep(start, 0);
    // Holding the answers keeps the auto-play action in flight, so the view stays busy until
    // release().
    f.hold();
    open(onlineTable(4, start, {{"move_targets", onlineTargets(mine)}}));
    QAbstractButton* trust = f.driver.find<QAbstractButton>(QStringLiteral("cc-trust"));
    ASSERT_NE(trust, nullptr);
    f.driver.click(trust);
    ASSERT_TRUE(view->busy());
    EXPECT_TRUE(view->legal().empty());
    f.clearCues();
    // The board's move callback is called directly because legal() is empty while busy. This
    // reaches the view's own guard, which must reject a move even if the board lets one through.
    view->board()->inputs().onMove(mine.from, mine.to);
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::illegal});
    // The one action recorded is the auto-play request; the move added none.
    EXPECT_EQ(f.actions.size(), 1u);
    f.release();
    f.driver.flush();
    EXPECT_FALSE(view->busy());
}

TEST_F(CcOnlineFixture, TheCountdownSpanByTurn)
{
    struct Case {
        const char* name;
        Json extra;
        int left;
        int total;
    };
    // Time left is deadline minus server time, for example 10'800 - 10'000 = 800. The span is 1 s
    // for a bot or a seat on auto-play. For a human it is 30 s, or the time left when that is
    // longer: 10 s left gives 30'000 and 45 s left gives 45'000. A left of -1 means that no
    // countdown is expected, as without a server time or after the game.
    const std::vector<Case> cases = {
        {"bot", {{"turn", 1}, {"bots", {false, true}}, {"deadline_at", 10'800}, {"server_now", 10'000}}, 800, 1000},
        {"trusted", {{"turn", 0}, {"trusted", {true, false}}, {"deadline_at", 10'400}, {"server_now", 10'000}}, 400, 1000},
        {"human", {{"turn", 0}, {"deadline_at", 55'000}, {"server_now", 10'000}}, 45'000, 45'000},
        {"short human", {{"turn", 1}, {"deadline_at", 20'000}, {"server_now", 10'000}}, 10'000, 30'000},
        {"no server time", {{"turn", 1}, {"deadline_at", 20'000}}, -1, -1},
        {"finished", {{"status", "won"}, {"deadline_at", 20'000}, {"server_now", 10'000}}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fixture, so no deadline or span is carried over from the case
        // before.
        test::OnlineContractFixture local;
        registerCcOnlineView(local.views, {&local.driver.feedback, local.driver.store(), &local.driver.clock});
        auto* shown = local.open<CcOnlineView>(QStringLiteral("chinese_checkers"), local.contract(onlineTable(2, onlineOpening(2), c.extra)));
        if (c.left < 0) {
            EXPECT_FALSE(shown->countdown().has_value());
            EXPECT_FALSE(shown->ticking());
            continue;
        }
        ASSERT_TRUE(shown->countdown().has_value());
        EXPECT_EQ(shown->countdown()->leftMs, c.left);
        EXPECT_EQ(shown->countdown()->totalMs, c.total);
        EXPECT_TRUE(shown->ticking());
    }
}

TEST_F(CcOnlineFixture, ANewStateWithTheSameDeadlineKeepsTheSpan)
{
    open(onlineTable(2, onlineOpening(2), {{"turn", 1}, {"deadline_at", 55'000}, {"server_now", 10'000}}));
    ASSERT_EQ(view->countdown()->totalMs, 45'000);
    // The deadline is still 55'000, so 15'000 is left, while the span stays at the 45'000 first
    // seen. Working it out anew from this state would shrink the total in mid-turn and make the
    // countdown jump.
    f.next(onlineTable(2, onlineOpening(2), {{"turn", 1}, {"deadline_at", 55'000}, {"server_now", 40'000}, {"trusted", {false, true}}}));
    EXPECT_EQ(view->countdown()->leftMs, 15'000);
    EXPECT_EQ(view->countdown()->totalMs, 45'000);
    // A different deadline starts a new span: 90'000 - 60'000 = 30'000.
    f.next(onlineTable(2, onlineOpening(2), {{"turn", 0}, {"deadline_at", 90'000}, {"server_now", 60'000}}));
    EXPECT_EQ(view->countdown()->totalMs, 30'000);
}

TEST_F(CcOnlineFixture, AnOverdueTurnReloadsAtOnceThenBacksOff)
{
    // The deadline is 300 ms away, and a reload needs a tick that finds the turn more than 100 ms
    // overdue. The first one therefore falls between 450 and 650 ms after opening.
    open(onlineTable(2, onlineOpening(2), {{"turn", 1}, {"deadline_at", 10'300}, {"server_now", 10'000}}));
    f.driver.settle(450ms);
    EXPECT_EQ(f.reloads, 0); // the tick at 400 ms sees exactly -100
    f.driver.settle(200ms);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_EQ(view->reloadTries(), 0);
    // Counted from opening, the second reload comes between 1'800 and 2'050 ms and the third
    // between 4'350 and 4'750 ms, so the waits grow. The try counter is still 0 after the first
    // reload and 1 after the second.
    f.driver.settle(1150ms);
    EXPECT_EQ(f.reloads, 1);
    f.driver.settle(250ms);
    EXPECT_EQ(f.reloads, 2);
    EXPECT_EQ(view->reloadTries(), 1);
    f.driver.settle(2300ms);
    EXPECT_EQ(f.reloads, 2);
    f.driver.settle(400ms);
    EXPECT_EQ(f.reloads, 3);
    // A new deadline starts over at once.
    f.next(onlineTable(2, onlineOpening(2), {{"turn", 0}, {"deadline_at", 20'000}, {"server_now", 20'000}}));
    // The new deadline equals the server time, so it is overdue almost at once. The quick reload
    // and the counter back at 0 show that the longer wait of the old deadline was dropped.
    f.driver.settle(250ms);
    EXPECT_EQ(f.reloads, 4);
    EXPECT_EQ(view->reloadTries(), 0);
}

TEST_F(CcOnlineFixture, TheLowTimeCueTicksOncePerSecondOfTheViewersOwnTurnOnly)
{
    struct Case {
        const char* name;
        Json extra;
        int cues;
    };
    // Seven seconds run out in each case, yet the viewer's own turn expects five cues, so part of
    // the countdown stays silent. A seat on auto-play gets none even on its own turn.
    const std::vector<Case> cases = {
        {"own turn", {{"turn", 0}}, 5},
        {"on auto-play", {{"turn", 0}, {"trusted", {true, false}}}, 0},
        {"another's turn", {{"turn", 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::OnlineContractFixture local;
        registerCcOnlineView(local.views, {&local.driver.feedback, local.driver.store(), &local.driver.clock});
        Json extra = c.extra;
        extra["deadline_at"] = 17'000;
        extra["server_now"] = 10'000;
        (void)local.open<CcOnlineView>(QStringLiteral("chinese_checkers"), local.contract(onlineTable(2, onlineOpening(2), extra)));
        // Cues played while opening are dropped. The 7.5 s that follow run past the deadline, so
        // an extra cue after zero would also be counted.
        local.clearCues();
        local.driver.settle(7500ms);
        const auto cues = local.cueNames();
        EXPECT_EQ(int(std::count(cues.begin(), cues.end(), GameCue::lowTime)), c.cues);
        for (const auto& [cue, volume] : local.cues()) {
            if (cue == GameCue::lowTime) {
                EXPECT_DOUBLE_EQ(volume, 0.7);
            }
        }
    }
}

TEST_F(CcOnlineFixture, SeveralMovesOfOneStateReplayInTurnOrderQuickly)
{
    const std::vector<int> start = onlineOpening(4);
    open(onlineTable(4, start, {{"turn", 1}}));
    std::vector<int> cells = start;
    std::vector<OnlineStep> steps;
    for (const int seat : {1, 2, 3}) {
        // With four seats a seat's camp has to be looked up. Each step is then found on the board
        // left by the one before, as in a real round.
        const int colour = ccSeatCamps(4)[std::size_t(seat)];
        const OnlineStep step = onlineStep(cells, colour);
        steps.push_back(step);
        cells = onlineMoved(cells, step);
    }
    // The state names the last move alone, so the view has to find the other two from the change
    // of the board and put them in turn order, seats 1, 2, 3. More than one move makes the replay
    // quick.
    f.next(onlineTable(4, cells, {{"turn", 0}, {"moves", 3}, {"last", onlineLast(3, steps[2])}}));
    ASSERT_TRUE(view->animation().has_value());
    ASSERT_EQ(view->animation()->moves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(view->animation()->moves[i].from, steps[i].from);
    EXPECT_TRUE(view->animation()->quick);
    EXPECT_EQ(view->animation()->before, start);
    // The board on show is already the final one during the replay; the animation keeps the
    // earlier position in its own field.
    EXPECT_EQ(view->shown(), cells);
}

TEST_F(CcOnlineFixture, AChangeThatIsNoSetOfSingleMovesJumps)
{
    const std::vector<int> start = onlineOpening(2);
    open(onlineTable(2, start, {{"turn", 1}}));
    std::vector<int> cells = start;
    // No hole was emptied for this marble, so the change can't be split into moves with an origin
    // and a destination. The view then shows the new board directly.
    cells[std::size_t(kCcCentre)] = 3; // a marble from nowhere
    f.next(onlineTable(2, cells, {{"turn", 0}, {"moves", 1}}));
    EXPECT_FALSE(view->animation().has_value());
    EXPECT_EQ(view->shown(), cells);
}

TEST_F(CcOnlineFixture, FinishingAndLeavingSeatsAreAnnouncedAfterTheReplay)
{
    const std::vector<int> start = onlineOpening(3);
    open(onlineTable(3, start, {{"turn", 1}}));
    const OnlineStep step = onlineStep(start, ccSeatCamps(3)[1]);
    f.clearCues();
    // One state carries the move, the finish of seat 1 and the departure of seat 2, so the order
    // of the announcements can be checked.
    f.next(onlineTable(3, onlineMoved(start, step), {{"turn", 0}, {"moves", 1}, {"last", onlineLast(1, step)}, {"finished", {1}}, {"retired", {2}}}));
    ASSERT_TRUE(view->animation().has_value());
    ASSERT_TRUE(view->celebration().has_value());
    // The celebration is set at once, in the camp the seat was racing to and not its home camp.
    // The toast and the home cue wait for the end of the replay.
    EXPECT_EQ(view->celebration()->camp, ccTargetCamp(ccSeatCamps(3)[1]));
    EXPECT_FALSE(view->toast()->shown());
    EXPECT_EQ(count(GameCue::home), 0);
    // The wait is taken from the animation itself, with 50 ms added so that its end has certainly
    // been handled.
    f.driver.settle(std::chrono::milliseconds(ccAnimationMs(*view->animation()) + 50));
    EXPECT_EQ(count(GameCue::home), 1);
    EXPECT_TRUE(view->toast()->shown());
    // The leaving seat's toast came last.
    EXPECT_EQ(view->toast()->title(), QStringLiteral("Opponent left the race"));
}

TEST_F(CcOnlineFixture, AnAutomaticOwnMoveSaysTimeRanOut)
{
    const std::vector<int> start = onlineOpening(2);
    open(onlineTable(2, start, {{"turn", 0}}));
    const OnlineStep step = onlineStep(start, 0);
    // The viewer sent nothing, so no move is pending and the server's move for seat 0 is replayed
    // like any other. The automatic flag then brings up the notice.
    f.next(onlineTable(2, onlineMoved(start, step), {{"turn", 1}, {"moves", 1}, {"last", onlineLast(0, step, true)}}));
    f.driver.settle(std::chrono::milliseconds(ccAnimationMs(*view->animation()) + 50));
    EXPECT_EQ(view->toast()->title(), QStringLiteral("Time ran out, a move was made for you"));
}

TEST_F(CcOnlineFixture, TheResultOpensOnceAndANewRoundClosesIt)
{
    const std::vector<int> start = onlineOpening(2);
    open(onlineTable(2, start, {{"turn", 1}}));
    const Json ranking = Json::array({{{"seat", 0}, {"rank", 1}, {"state", "finished"}}, {{"seat", 1}, {"rank", 2}, {"state", "active"}}});
    f.clearCues();
    // The board is unchanged, so there is no replay to wait for. Even so the result opens after a
    // short delay, not together with the state.
    f.next(onlineTable(2, start, {{"status", "won"}, {"winner", 0}, {"reason", "camp"}, {"ranking", ranking}}));
    EXPECT_FALSE(view->resultOpen());
    f.driver.settle(1s);
    EXPECT_TRUE(view->resultOpen());
    EXPECT_EQ(count(GameCue::win), 1);
    EXPECT_EQ(view->statusText(), QStringLiteral("You won · You filled the goal first"));
    // Rematch votes refresh the open sheet; the result does not open again.
    f.next(onlineTable(2, start, {{"status", "won"}, {"winner", 0}, {"reason", "camp"}, {"ranking", ranking}, {"rematch", {false, true}}}));
    // Waits longer than the first opening took, so a second opening with its win cue would show
    // up. Seat 1 has voted and seat 0 has not, which leaves one vote to wait for.
    f.driver.settle(1500ms);
    EXPECT_EQ(count(GameCue::win), 1);
    EXPECT_EQ(view->result()->view().rematchWaiting, 1);
    f.clearCues();
    // A higher round number ends the old game: the result counts as closed at once and the start
    // cue plays. The overlay itself is checked 600 ms later, when it must be gone.
    f.next(onlineTable(2, start, {{"round", 2}, {"turn", 0}}));
    EXPECT_FALSE(view->resultOpen());
    EXPECT_EQ(count(GameCue::start), 1);
    f.driver.settle(600ms);
    EXPECT_EQ(VeradOverlayHost::of(f.driver.home())->count(), 0);
    EXPECT_EQ(count(GameCue::turn), 1);
    EXPECT_EQ(view->subtitle(), QStringLiteral("Chinese Checkers · 2 players · #2"));
}

TEST_F(CcOnlineFixture, TheSameStateAgainChangesNothing)
{
    const std::vector<int> start = onlineOpening(2);
    open(onlineTable(2, start, {{"turn", 1}}));
    f.clearCues();
    // The revision is still 1, so the state is ignored although its progress differs. The same
    // call with revision 2 is applied, which shows that the revision decides and not the content.
    f.update(onlineTable(2, start, {{"turn", 1}, {"progress", Json::array({{{"seat", 0}, {"in_camp", 3}}})}}), 1);
    EXPECT_EQ(view->reading().progress[0].inCamp, 0);
    f.update(onlineTable(2, start, {{"turn", 0}, {"moves", 1}}), 2);
    EXPECT_EQ(view->reading().turn, 0);
}

TEST_F(CcOnlineFixture, StatusTextsOfEveryCase)
{
    struct Case {
        const char* name;
        Json state;
        int seat;
        const char* text;
    };
    const std::vector<int> start = onlineOpening(3);
    // Older states are built by hand because onlineTable writes version 3. The board holds no
    // marbles; these cases are about texts.
    const Json legacyBoard = [] {
        Json board = Json::array();
        for (int i = 0; i < kCcCells; ++i) board.push_back(nullptr);
        return board;
    }();
    // The move shown is the count plus one, so 4 moves made read "Move 5". A finished or retired
    // viewer gets a text of their own while the others still play. "Ranking · " ends after the
    // separator because that state names neither a winner nor a reason.
    const std::vector<Case> cases = {
        {"own turn", onlineTable(3, start, {{"moves", 4}}), 0, "Your move · Move 5"},
        {"trusted", onlineTable(3, start, {{"trusted", {true, false, false}}}), 0, "Auto-play is on: moves are made for you"},
        {"bot thinking", onlineTable(3, start, {{"turn", 2}, {"bots", {false, false, true}}}), 0, "Bot 3's turn · Thinking…"},
        {"waiting", onlineTable(3, start, {{"turn", 1}}), 0, "Waiting for Bob"},
        {"finished", onlineTable(3, start, {{"turn", 1}, {"finished", {0}}}), 0, "All home · #1 · You are home. The others are still racing."},
        {"retired", onlineTable(3, start, {{"turn", 1}, {"retired", {0}}}), 0, "You left the race. The others play on."},
        {"no turn", onlineTable(3, start, {{"turn", nullptr}}), 0, ""},
        {"spectator v3", onlineTable(3, start, {{"turn", 1}, {"moves", 2}}), -1, "Bob's turn · Move 3"},
        {"spectator legacy", Json{{"v", 2}, {"board", legacyBoard}, {"turn", 1}}, -1, "Bob's turn"},
        {"legacy own", Json{{"v", 2}, {"board", legacyBoard}, {"turn", 0}}, 0, "Your move"},
        {"spectator ranking", onlineTable(3, start, {{"status", "won"}}), -1, "Ranking · "},
        {"spectator winner", onlineTable(3, start, {{"status", "won"}, {"winner", 1}, {"reason", "camp"}}), -1, "Bob wins · Bob filled the goal first"},
        {"placed", onlineTable(3, start, {{"status", "won"}, {"winner", 1}, {"reason", "move_limit"}, {"move_limit", 450}}), 0,
         "You placed #3 · Move limit reached (450 moves)"},
        {"legacy draw", Json{{"v", 2}, {"board", legacyBoard}, {"status", "draw"}, {"reason", "agreement"}}, 0, "Draw · Agreed draw"},
        {"legacy lost", Json{{"v", 2}, {"board", legacyBoard}, {"status", "won"}, {"winner", 1}, {"reason", "timeout"}}, 0,
         "You placed #2 · Out of time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::OnlineContractFixture local;
        registerCcOnlineView(local.views, {&local.driver.feedback, local.driver.store(), &local.driver.clock});
        auto* shown = local.open<CcOnlineView>(QStringLiteral("chinese_checkers"), local.contract(c.state, 1, c.seat));
        EXPECT_EQ(shown->statusText(), QString::fromUtf8(c.text));
    }
}

TEST_F(CcOnlineFixture, SpectatorsSeeEverySeatAndTheirOwnBar)
{
    // Seat -1 belongs to nobody, so no seat is left out of the list, there is no goal camp, and
    // the board is turned as it is for seat 0.
    open(onlineTable(4, onlineOpening(4), {{"turn", 1}}), -1);
    EXPECT_EQ(view->otherSeats(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(view->myBar()->isVisible());
    EXPECT_NE(f.driver.find(QStringLiteral("cc-spectator-bar")), nullptr);
    EXPECT_FALSE(view->board()->inputs().goalCamp.has_value());
    EXPECT_EQ(view->board()->inputs().rotation, ccRotationFor(0));
    // The board refuses a spectator's taps without a reason of its own; the view says why.
    view->board()->inputs().onReject(CcGeo::instance().camps[0].front(), CcTapRejection::notYours);
    EXPECT_EQ(view->toast()->title(), QStringLiteral("Only the players can move"));
}

TEST_F(CcOnlineFixture, SeatedViewersSeeTheOthersInTurnOrderAfterThem)
{
    open(onlineTable(6, onlineOpening(6), {{"turn", 3}}), 4);
    // The list starts with the seat after the viewer and wraps round at the last one: from seat 4
    // of 6 it runs 5, 0, 1, 2, 3.
    EXPECT_EQ(view->otherSeats(), (std::vector<int>{5, 0, 1, 2, 3}));
    EXPECT_EQ(view->board()->inputs().goalCamp, ccTargetCamp(4));
    EXPECT_EQ(view->seatData(4).name, QStringLiteral("You"));
    EXPECT_EQ(view->seatData(4).colorName, QStringLiteral("Blue"));
}

TEST_F(CcOnlineFixture, TheActionStripByState)
{
    struct Case {
        const char* name;
        Json state;
        std::vector<const char*> keys;
    };
    const std::vector<int> start = onlineOpening(3);
    // The keys are compared as ordered lists, so the position of a button counts too. A rematch is
    // not offered once a seat has retired, nor at a version 1 table. The strip's take-over key
    // differs from the banner's "cc-untrust", so a lookup by name can tell them apart.
    const std::vector<Case> cases = {
        {"racing", onlineTable(3, start), {"cc-trust", "cc-resign"}},
        {"auto-play", onlineTable(3, start, {{"trusted", {true, false, false}}}), {"cc-untrust-action", "cc-resign"}},
        {"home", onlineTable(3, start, {{"turn", 1}, {"finished", {0}}}), {"cc-rules", "cc-leave"}},
        {"over", onlineTable(3, start, {{"status", "won"}}), {"cc-show-result", "cc-rematch", "cc-back"}},
        {"over after a retirement", onlineTable(3, start, {{"status", "won"}, {"retired", {2}}}), {"cc-show-result", "cc-back"}},
        {"legacy", Json{{"v", 2}, {"turn", 0}}, {"cc-offer-draw", "cc-resign"}},
        {"legacy version 1 over", Json{{"v", 1}, {"status", "won"}, {"winner", 0}}, {"cc-show-result", "cc-back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::OnlineContractFixture local;
        registerCcOnlineView(local.views, {&local.driver.feedback, local.driver.store(), &local.driver.clock});
        auto* shown = local.open<CcOnlineView>(QStringLiteral("chinese_checkers"), local.contract(c.state));
        // The view hands out its strip as a general widget. The cast and the null check come first
        // because the buttons are read through the bar's own type.
        auto* bar = qobject_cast<GameActionBar*>(shown->actionsView());
        ASSERT_NE(bar, nullptr);
        std::vector<QString> keys;
        for (const auto* button : bar->buttons()) keys.push_back(button->objectName());
        std::vector<QString> wanted;
        for (const char* key : c.keys) wanted.push_back(QString::fromUtf8(key));
        EXPECT_EQ(keys, wanted);
    }
}

TEST_F(CcOnlineFixture, TheAutoPlayActionShowsTheRobotOfTheOtherTables)
{
    open(onlineTable(3, onlineOpening(3)));
    auto* trust = f.driver.find<GameActionButton>(QStringLiteral("cc-trust"));
    ASSERT_NE(trust, nullptr);
    EXPECT_EQ(trust->facePoint(), std::optional<char32_t>(kVeradRobotPoint));
}

TEST_F(CcOnlineFixture, AVersionOneTableOffersNoDraw)
{
    open(Json{{"v", 1}, {"turn", 0}});
    auto* offer = f.driver.find<QAbstractButton>(QStringLiteral("cc-offer-draw"));
    // The button must exist and be disabled: at this version the draw offer is shown but can't be
    // used.
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isEnabled());
}

TEST_F(CcOnlineFixture, TheOneOpponentOfATwoSeatTableIsAWholeBar)
{
    open(onlineTable(2, onlineOpening(2), {{"turn", 1}}));
    ASSERT_NE(view->seatsView(), nullptr);
    // With one opponent the seat is drawn with the same full bar type as the viewer's own, named
    // after its seat number, and no strip of small seats is built.
    auto* bar = view->seatsView()->findChild<CcMyBar*>(QStringLiteral("cc-seat-1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->data().name, QStringLiteral("Bob"));
    EXPECT_EQ(view->seatsView()->findChild<CcSeatStrip*>(), nullptr);
}

TEST_F(CcOnlineFixture, NoLowTimeCueWhileTheOwnMoveIsPending)
{
    const std::vector<int> start = onlineOpening(2);
    const OnlineStep mine = onlineStep(start, 0);
    // The held answer keeps the move pending through the whole wait. Four seconds are left at the
    // start and 4.5 s pass, so the countdown runs out while the cue must stay silent.
    f.hold();
    open(onlineTable(2, start, {{"move_targets", onlineTargets(mine)}, {"deadline_at", 14'000}, {"server_now", 10'000}}));
    play(mine);
    ASSERT_TRUE(view->pending().has_value());
    f.clearCues();
    f.driver.settle(4500ms);
    EXPECT_EQ(count(GameCue::lowTime), 0);
    // Lets the held answer arrive while the table still exists, before the fixture is torn down.
    f.release();
    f.driver.flush();
}

TEST_F(CcOnlineFixture, TheRematchWaitsForTheOtherHumans)
{
    // Seat 3 is a bot and casts no vote, and seats 0 and 1 have voted, so seat 2 is the one still
    // awaited. The viewer's own vote is in, which is why the button shows the wait and is
    // disabled.
    open(onlineTable(4, onlineOpening(4), {{"status", "won"}, {"bots", {false, false, false, true}}, {"rematch", {true, true, false, false}}}));
    const CcResultData data = view->resultData();
    EXPECT_EQ(data.rematchWaiting, 1);
    EXPECT_TRUE(data.rematchAsked);
    EXPECT_FALSE(data.rematchBlocked);
    auto* again = f.driver.find<QAbstractButton>(QStringLiteral("cc-rematch"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->accessibleName(), QStringLiteral("Waiting for 1 more…"));
    EXPECT_FALSE(again->isEnabled());
}

TEST_F(CcOnlineFixture, AutoPlayShowsTheTakeOverBannerThatSendsUntrust)
{
    // It is seat 1's turn, so the banner depends on the viewer's auto-play flag and not on whose
    // turn it is.
    open(onlineTable(3, onlineOpening(3), {{"turn", 1}, {"trusted", {true, false, false}}}));
    auto* take = f.driver.find<QAbstractButton>(QStringLiteral("cc-untrust"));
    ASSERT_NE(take, nullptr);
    f.driver.click(take);
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "untrust"}}));
}

// The widgets shown as windows of their own while it watches.
class CcShownWindows final : public QObject {
public:
    // A filter on the application object sees the events of objects throughout the program,
    // including widgets that don't exist yet. The watcher must therefore be created before the
    // table is opened.
    CcShownWindows() { qApp->installEventFilter(this); }
    ~CcShownWindows() override { qApp->removeEventFilter(this); }
    std::vector<std::string> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Child widgets receive show events too, so the window check keeps just those that stand
        // as windows of their own. Name and class are stored so that a failure tells which widget
        // it was.
        if (event->type() == QEvent::Show)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->isWindow())
                shown.push_back(widget->objectName().toStdString() + " " + widget->metaObject()->className());
        // Hands the event on to the base class, which doesn't consume it, so watching leaves the
        // behaviour of the widgets unchanged.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(CcOnlineFixture, TheTableOpensAndChangesItsLayoutInsideTheWindowAlone)
{
    // A window of its own would take the activation from the program's window.
    CcShownWindows windows;
    open(onlineTable(3, onlineOpening(3)));
    EXPECT_NE(f.driver.find<QWidget>(QStringLiteral("cc-seat-strip")), nullptr);
    // The new size makes the table change its layout. Widgets moved between parents at that point
    // could briefly become windows, and the watcher would record them.
    f.driver.window().resize(1200, 760);
    f.driver.flush();
    EXPECT_EQ(windows.shown, std::vector<std::string>{});
}

} // namespace
