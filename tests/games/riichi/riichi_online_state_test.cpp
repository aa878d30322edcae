// The online riichi state on the virtual clock with recording feedback: when a position is taken in, the
// countdown and its reloads, the forced discard after riichi, what a change between two positions sets
// off and when, the result sheet's schedule, a position that cannot be read, and whole matches against the
// rooms model with its referee played from the keyboard of the screen.
#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_result_sheet.h"
#include "tests/games/riichi/riichi_match_table.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <array>

#include <chrono>
#include <memory>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using riichi::RiichiFx;
using riichi::RiichiOnlineViewState;

// One empty list for each seat, for rivers and for melds.
const Json kEmptyRivers = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});

// Seat 1 on turn with 15 s left; the viewer holds thirteen tiles.
Json rcPlaying()
{
    // The countdown is the difference of the two times, 115000 - 100000 = 15000 ms. It is the
    // viewer at seat 0 who has no choices here, so nothing is sent unless a test adds some.
    return Json{{"v", 2},
                {"status", "playing"},
                {"stage", "play"},
                {"phase", "zimo"},
                {"turn", 1},
                {"dealer", 0},
                {"deadline_at", 115000},
                {"server_now", 100000},
                {"hand", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "p1", "p2", "p3", "p9"}},
                {"hand_counts", {13, 14, 13, 13}},
                {"rivers", kEmptyRivers},
                {"melds", kEmptyRivers},
                {"round", {{"wind", 0}, {"number", 1}, {"honba", 0}, {"riichi_sticks", 0}, {"index", 0}}},
                {"match", 1},
                {"choices", Json::array()}};
}

// The viewer in riichi has drawn s5: its only choice is to discard it.
Json rcForced()
{
    // The drawn s5 is the fourteenth tile, and "s5_" is the text for discarding it straight from
    // the draw. With riichi set and no other choice the state answers by itself.
    Json position = rcPlaying();
    position["turn"] = 0;
    position["riichi"] = {true, false, false, false};
    position["hand"].push_back("s5");
    position["drawn"] = "s5";
    position["choices"] = Json::array({Json{{"type", "discard"}, {"tile", "s5_"}}});
    return position;
}

Json rcResult(Json position)
{
    // Works on its own copy, so the caller's position stays in play. Seat 2 wins 1300 from seat 1,
    // the payments add up to zero, and the deadline moves to 30 s after the server's time.
    position["stage"] = "result";
    position["phase"] = "";
    position["result"] = Json{{"kind", "win"},
                              {"wins", Json::array({Json{{"seat", 2}, {"from", 1}, {"hand", Json::array()}, {"win_tile", "s5"},
                                                         {"payments", {0, -1300, 1300, 0}}}})},
                              {"payments", {0, -1300, 1300, 0}}};
    position["deadline_at"] = 130000;
    position["choices"] = Json::array({Json{{"type", "next"}}});
    return position;
}

class RiichiOnline : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // state goes before the context widget and both go before the clock and feedback they use.
    OnlineContractFixture fixture;
    std::unique_ptr<QWidget> context = std::make_unique<QWidget>(fixture.driver.home());
    std::unique_ptr<RiichiOnlineViewState> state;
    // The revision last handed out. It keeps rising within a test, even across open.
    int revision = 1;
    // How often the state asked for its result sheet to be opened and closed. Neither count is
    // reset by open.
    int opened = 0;
    int closed = 0;

    // Starts a new state as a room page entering at this position would, replacing the one before.
    // A position given here is the starting point, so its contents do not count as changes.
    RiichiOnlineViewState& open(const Json& position, int mySeat = 0, bool live = true)
    {
        GameOnlineContract contract = fixture.contract(position, revision, mySeat);
        contract.live = live;
        state = std::make_unique<RiichiOnlineViewState>(
            contract, riichi::RiichiOnlineHooks{&fixture.driver.feedback, &fixture.driver.clock, [this] { ++opened; }, [this] { ++closed; }},
            context.get());
        // Takes the state away from the context widget so that the unique pointer is its only
        // owner. Otherwise both could delete it.
        state->setParent(nullptr);
        return *state;
    }
    // Hands over a later position of the same room. Seat and live flag are kept from the present
    // contract, and the higher revision makes sure that the position is taken in.
    void next(const Json& position)
    {
        GameOnlineContract contract = state->contract();
        contract.position = position;
        contract.revision = ++revision;
        state->setContract(contract);
    }
    // Moves the virtual clock and then delivers what the timers have queued. No real time passes,
    // so the limits in these tests are exact.
    void wait(std::chrono::milliseconds span)
    {
        fixture.driver.clock.advance(span);
        QCoreApplication::processEvents();
    }
    [[nodiscard]] std::vector<GameCue> cues() const { return fixture.cueNames(); }
};

TEST_F(RiichiOnline, ARebuiltPositionIsTakenInOnlyWhenRevisionSignatureOrSeatChange)
{
    // A contract with the same revision, signature and seat is ignored even though its position
    // differs in "remaining". Once the revision changes to 7, the very same position is read and
    // 12 appears.
    open(rcPlaying());
    const Json before = state->contract().position;
    GameOnlineContract same = state->contract();
    same.position["remaining"] = 12; // not one of the signed keys
    state->setContract(same);
    EXPECT_FALSE(state->view().position->contains("remaining"));
    same.revision = 7;
    state->setContract(same);
    EXPECT_EQ(state->view().remaining, 12);
    EXPECT_NE(RiichiOnlineViewState::sign(rcPlaying()), RiichiOnlineViewState::sign(rcForced()));
}

TEST_F(RiichiOnline, ASpectatorSeesAbsolutePlacesAndGetsNoCuesButStillReloads)
{
    // For a spectator places equal seats and me() reads 0, so me() alone cannot tell whether the
    // viewer really sits at seat 0.
    open(rcPlaying(), -1);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(state->posOf(seat), seat);
        EXPECT_EQ(state->seatAt(seat), seat);
    }
    EXPECT_EQ(state->me(), 0);
    fixture.clearCues();
    // For the player at seat 0 this position would sound the turn cue and send a discard after 520
    // ms. A spectator must get neither, though me() is 0.
    Json turn = rcForced();
    next(turn);
    wait(1s);
    EXPECT_FALSE(state->autoArmed());
    EXPECT_TRUE(fixture.actions.empty());
    for (GameCue cue : cues()) EXPECT_NE(cue, GameCue::turn);
    // Overdue: a reload at once, then after 1.2 s.
    wait(16s);
    EXPECT_GE(fixture.reloads, 1);

    // A player at seat 2 sees seat 2 at the bottom and seat 3 on the right.
    open(rcPlaying(), 2);
    // Places are counted from the viewer as (seat - me) mod 4, so seat 3 gives 3 - 2 = 1. The way
    // back adds instead: place 3 is (2 + 3) mod 4 = seat 1.
    EXPECT_EQ(state->posOf(2), 0);
    EXPECT_EQ(state->posOf(3), 1);
    EXPECT_EQ(state->seatAt(3), 1);
}

TEST_F(RiichiOnline, DiscardsBetweenTwoPositionsSound120MillisecondsApartWithTheRiichiEffectInItsSlot)
{
    open(rcPlaying());
    fixture.clearCues();
    Json later = rcPlaying();
    // Three discards arrive in one position. They are played in turn order from seat 1, in slots
    // at 0, 120 and 240 ms, and the star makes seat 2's tile a riichi, whose cue takes the place
    // of the tile sound.
    later["rivers"] = Json::array({Json::array(), Json::array({"m1"}), Json::array({"p2*"}), Json::array({"s3"})});
    later["turn"] = 0;
    next(later);
    wait(0ms);
    EXPECT_EQ(cues(), std::vector<GameCue>{GameCue::tile});
    wait(120ms);
    EXPECT_EQ(cues(), (std::vector<GameCue>{GameCue::tile, GameCue::riichi}));
    ASSERT_EQ(state->fx()->items().size(), 1u);
    EXPECT_EQ(state->fx()->items()[0].kind, RiichiFx::riichi);
    EXPECT_EQ(state->fx()->items()[0].pos, 2);
    wait(120ms);
    EXPECT_EQ(cues(), (std::vector<GameCue>{GameCue::tile, GameCue::riichi, GameCue::tile}));
}

TEST_F(RiichiOnline, OwnRiichiAndCallsShowOnceAndAnAddedKanCallsKan)
{
    Json turn = rcPlaying();
    turn["turn"] = 0;
    turn["hand"].push_back("z1");
    turn["drawn"] = "z1";
    turn["choices"] = Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}, Json{{"type", "riichi"}, {"tile", "z1_"}}});
    open(turn);
    // Index 13 is the drawn tile and the last argument asks for riichi, so the riichi choice is
    // sent and not the plain discard of the same tile. The effect shows at once, before any
    // answer.
    state->discard(13, false, true);
    ASSERT_EQ(fixture.actions.size(), 1u);
    EXPECT_EQ(fixture.actions[0], (Json{{"type", "riichi"}, {"tile", "z1_"}}));
    EXPECT_EQ(state->fx()->items().size(), 1u);
    Json confirmed = rcPlaying();
    // The server's position now carries the star that sets off the effect for other seats. The
    // count must stay at one, and the discard is no longer pending.
    confirmed["rivers"][0] = {"z1_*"};
    confirmed["riichi"] = {true, false, false, false};
    next(confirmed);
    wait(500ms);
    EXPECT_EQ(state->fx()->items().size(), 1u);
    EXPECT_FALSE(state->pendingDiscard().has_value());

    // A pon of seat 1 grows into a kan in place: one kan callout.
    Json pon = rcPlaying();
    pon["melds"][1] = {"p555="};
    open(pon);
    Json kan = pon;
    // The number of melds stays the same and only the text grows, so comparing the lists by length
    // would miss this kan.
    kan["melds"][1] = {"p555=5"};
    next(kan);
    wait(10ms);
    ASSERT_EQ(state->fx()->items().size(), 1u);
    EXPECT_EQ(state->fx()->items()[0].kind, RiichiFx::call);
    EXPECT_EQ(state->fx()->items()[0].pos, 1);

    // The own pon answer shows its callout when pressed, not when the meld arrives.
    Json window = rcPlaying();
    window["phase"] = "dapai";
    window["rivers"][1] = {"z5"};
    window["choices"] = Json::array({Json{{"type", "pon"}, {"meld", "z555+"}}, Json{{"type", "pass"}}});
    open(window);
    // Sending the pon shows its callout and remembers the answer. The position that follows brings
    // the new meld, and a second item would mean that the callout was repeated.
    state->send(state->view().of("pon").front());
    EXPECT_EQ(state->answered(), std::optional<std::string>("pon"));
    Json called = rcPlaying();
    called["turn"] = 0;
    called["melds"][0] = {"z555+"};
    called["rivers"][1] = {"z5+"};
    next(called);
    wait(10ms);
    EXPECT_EQ(state->fx()->items().size(), 1u);
}

TEST_F(RiichiOnline, TheCountdownKeepsItsScaleForOneDeadlineAndAnOverdueOneReloadsWithBackOff)
{
    open(rcPlaying());
    ASSERT_TRUE(state->countdown().has_value());
    EXPECT_EQ(state->countdown()->totalMs, 15000);
    EXPECT_TRUE(state->clockRunning());
    Json later = rcPlaying();
    // The deadline is the same but only 5 s remain. The total stays 15000, so the bar goes on from
    // a third instead of jumping back to full.
    later["server_now"] = 110000;
    next(later);
    EXPECT_EQ(state->countdown()->leftMs, 5000);
    EXPECT_EQ(state->countdown()->totalMs, 15000);
    // A new deadline that passed before it arrived: the phase's scale, and a reload on the first tick.
    Json overdue = rcPlaying();
    overdue["phase"] = "dapai";
    overdue["deadline_at"] = 120000;
    overdue["server_now"] = 121000;
    next(overdue);
    // There is no time left to derive a scale from, so the phase "dapai" gives 8000 ms. The time
    // left may go below zero: 120000 - 121000 = -1000.
    EXPECT_EQ(state->countdown()->totalMs, 8000);
    EXPECT_EQ(state->countdown()->leftMs, -1000);
    const int before = fixture.reloads;
    wait(200ms);
    EXPECT_EQ(fixture.reloads, before + 1);
    // The next reload waits 1.2 s after the first. At 1200 ms in all it is not yet due, and at
    // 1600 ms it has happened once.
    wait(1000ms);
    EXPECT_EQ(fixture.reloads, before + 1);
    wait(400ms);
    EXPECT_EQ(fixture.reloads, before + 2);
    // A computer's turn runs on a one-second scale; a finished match has no countdown.
    Json computer = rcPlaying();
    computer["bots"] = {false, true, false, false};
    // Only 500 ms are left, yet the total is 1000, because seat 1 on turn is a computer.
    computer["deadline_at"] = 100500;
    open(computer);
    EXPECT_EQ(state->countdown()->totalMs, 1000);
    Json over = rcPlaying();
    over["status"] = "finished";
    over["stage"] = "finished";
    next(over);
    EXPECT_FALSE(state->countdown().has_value());
    EXPECT_FALSE(state->clockRunning());
}

TEST_F(RiichiOnline, TheLowTimeCueSoundsOnceInEachOfTheLastThreeSeconds)
{
    // Without riichi and with a second choice nothing is discarded automatically, so the turn
    // lasts until its deadline.
    Json mine = rcForced();
    mine["riichi"] = {false, false, false, false};
    mine["deadline_at"] = 103500;
    mine["choices"].push_back(Json{{"type", "discard"}, {"tile", "m1"}});
    open(mine);
    fixture.clearCues();
    // From 3500 ms the clock passes through the seconds 3, 2 and 1 and just beyond zero. One cue
    // belongs to each of them, although the clock ticks several times a second.
    wait(3600ms);
    int low = 0;
    for (GameCue cue : cues()) low += cue == GameCue::lowTime ? 1 : 0;
    EXPECT_EQ(low, 3);
}

TEST_F(RiichiOnline, TheForcedDiscardAfterRiichiIsAnsweredAfter520MillisecondsUnlessNotLiveOrTrusted)
{
    struct Case {
        const char* name;
        bool live;
        bool trusted;
        bool answered;
    };
    // Only the live, untrusted player answers. A page that is not live must not act, and with
    // auto-play on the state leaves the move alone.
    for (const Case& c : {Case{"live", true, false, true}, Case{"not live", false, false, false}, Case{"trusted", true, true, false}}) {
        // The fixture is shared by the cases, so actions from the case before have to go first.
        fixture.actions.clear();
        Json position = rcForced();
        position["trusted"] = {c.trusted, false, false, false};
        // 900 ms leave room for the discard at 520 ms. The forced turn is shown on a scale of 1000
        // ms, not on the 900 that remain.
        position["deadline_at"] = 100900;
        open(position, 0, c.live);
        EXPECT_EQ(state->countdown()->totalMs, 1000) << c.name;
        // The two waits enclose the delay: nothing at 500 ms, the answer by 530 ms.
        wait(500ms);
        EXPECT_TRUE(fixture.actions.empty()) << c.name;
        wait(30ms);
        ASSERT_EQ(fixture.actions.size(), c.answered ? 1u : 0u) << c.name;
        if (c.answered) {
            EXPECT_EQ(fixture.actions[0], (Json{{"type", "discard"}, {"tile", "s5_"}}));
        }
    }
}

TEST_F(RiichiOnline, ANextHandOrARematchClosesTheSheetAndPlaysOnlyTheDealCue)
{
    open(rcPlaying());
    next(rcResult(rcPlaying()));
    // Long enough for a result that arrives during play to open its sheet, which comes later than
    // for a screen that opens at a result.
    wait(2100ms);
    EXPECT_TRUE(state->resultOpen());
    EXPECT_EQ(opened, 1);
    fixture.clearCues();
    const int deal = state->deal();
    Json hand2 = rcPlaying();
    // The changed round index marks a new hand. The discard already in its river must not sound,
    // because the old and new rivers belong to different hands.
    hand2["round"]["index"] = 1;
    hand2["rivers"][1] = {"m1"};
    next(hand2);
    wait(500ms);
    EXPECT_EQ(state->deal(), deal + 1);
    EXPECT_FALSE(state->resultOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cues(), std::vector<GameCue>{GameCue::deal});

    fixture.clearCues();
    Json rematch = hand2;
    // The match number goes up while the index falls back to 0, so a new deal is recognised by
    // either value changing and not by a rising index.
    rematch["match"] = 2;
    rematch["round"]["index"] = 0;
    next(rematch);
    wait(500ms);
    EXPECT_EQ(cues(), std::vector<GameCue>{GameCue::deal});
}

TEST_F(RiichiOnline, OpeningAtAResultOpensTheSheetAfter400MillisecondsWithoutAnOutcomeCue)
{
    // The result was there from the start, so nobody saw it happen: the sheet opens after the
    // short delay and no win or loss is sounded. The waits check it at 390 and 410 ms.
    open(rcResult(rcPlaying()));
    fixture.clearCues();
    wait(390ms);
    EXPECT_EQ(opened, 0);
    wait(20ms);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(cues().empty());
}

TEST_F(RiichiOnline, TheLastHandOpensOneSheetWithTheOutcomeCue)
{
    open(rcPlaying());
    fixture.clearCues();
    Json last = rcResult(rcPlaying());
    // This position ends both the hand and the match. Only one sheet may open for the two, and the
    // win cue sounds once.
    last["status"] = "finished";
    last["final"] = Json{{"ranks", {1, 2, 3, 4}}, {"points", {30000, 25000, 25000, 20000}}};
    next(last);
    wait(3s);
    EXPECT_EQ(opened, 1);
    int wins = 0;
    for (GameCue cue : cues()) wins += cue == GameCue::win ? 1 : 0;
    EXPECT_EQ(wins, 1);
}

TEST_F(RiichiOnline, TwoVersion1WinnersAtTheMatchEndFireTogetherWithoutWinCues)
{
    // No "v" makes this version 1, which lists its outcomes under "results" and may hold several
    // winners of one discard.
    Json v1 = Json{{"status", "playing"}, {"turn", 1}, {"hand", Json::array()}, {"dealer", 0}};
    open(v1);
    fixture.clearCues();
    Json end = v1;
    end["status"] = "finished";
    end["results"] = Json::array({Json{{"type", "win"}, {"seat", 1}, {"baojia", 0}, {"shoupai", "m123"}, {"fenpei", {-2000, 2000, 0, 0}}},
                                  Json{{"type", "win"}, {"seat", 2}, {"baojia", 0}, {"shoupai", "m123"}, {"fenpei", {-1000, 0, 1000, 0}}}});
    next(end);
    // Both effects are due in the same instant, without slots between them, and an ended match
    // leaves out the ron and win cues.
    wait(0ms);
    ASSERT_EQ(state->fx()->items().size(), 2u);
    EXPECT_EQ(state->fx()->items()[0].kind, RiichiFx::ron);
    for (GameCue cue : cues()) {
        EXPECT_NE(cue, GameCue::ron);
        EXPECT_NE(cue, GameCue::win);
    }
    wait(1800ms);
    EXPECT_EQ(opened, 1);
}

TEST_F(RiichiOnline, AnUnreadablePositionKeepsTheLastGoodViewUntilAReadableOneArrives)
{
    open(rcPlaying());
    Json bad = rcPlaying();
    bad["drawn"] = 5; // a number where a text is required
    // The error must stay inside the state, as a throw here would reach whoever hands over the
    // contract. The earlier view with its thirteen tiles is kept, but its clock stops.
    EXPECT_NO_THROW(next(bad));
    EXPECT_TRUE(state->unreadable());
    EXPECT_EQ(state->view().hand.size(), 13u);
    EXPECT_FALSE(state->clockRunning());
    Json good = rcPlaying();
    // A different server time makes this more than a repeat of the first position, and reading it
    // clears the unreadable mark and restarts the clock.
    good["server_now"] = 101000;
    next(good);
    EXPECT_FALSE(state->unreadable());
    EXPECT_TRUE(state->clockRunning());

    // A room that opens on an unreadable position shows the unavailable page from the start.
    EXPECT_NO_THROW(open(bad));
    EXPECT_TRUE(state->unreadable());
}

TEST_F(RiichiOnline, SeatInfoNamesComputersByTheirSeatAndUnknownSeatsAsOpponents)
{
    Json position = rcPlaying();
    // Seat 3 is the computer and is labelled by its seat number. Seat 2 has neither a name nor a
    // computer, which gives Opponent.
    position["bots"] = {false, false, false, true};
    open(position);
    EXPECT_EQ(state->seatInfo(3).label, QStringLiteral("Bot 3"));
    EXPECT_EQ(state->seatInfo(0).label, QStringLiteral("Ann"));
    EXPECT_EQ(state->seatInfo(2).label, QStringLiteral("Opponent"));
    // Seat 0 has the name Ann, but the computer flag wins over it.
    position["bots"] = {true, false, false, false};
    open(position);
    EXPECT_EQ(state->seatInfo(0).label, QStringLiteral("Bot 0"));
}

TEST_F(RiichiOnline, PlaysAnEastOnlyMatch)
{
    // The table is built on this test's fixture, so model and screen run on the same virtual
    // clock. Its destructor clears the change handler before it deletes the pages.
    RiichiMatchTable table(fixture);
    // Three computers fill the table, so no guest has to join and ana starts the match alone.
    table.start(3);
    riichi::RiichiOnlineView* view = table.open(0, 0);
    // Moves made by the referee and the computers do not pass through sendAs, so without this
    // handler the screen would never learn of them. Changes to other rooms are ignored.
    table.model.onChange([&table](const gameserver::GameRoomsChange& change) {
        if (change.roomId == table.roomId) table.showAll();
    });
    // The condition also does the playing: each check first lets the keyboard player answer what
    // the screen offers, then looks whether the match is over. A limit on the pumping makes a
    // stuck match fail instead of hanging.
    const bool ended = fixture.driver.pumpUntil(
        [&] {
            table.answer(view, false);
            return view->state().view().finished();
        },
        500ms, 600'000);
    ASSERT_TRUE(ended);
    const riichi::RiichiView& v = view->state().view();
    ASSERT_TRUE(v.finalStandings.has_value());
    // The standings on the screen are compared with the model's own position, so a mistake in
    // reading or handing over would show.
    const Json position = table.room()["position"];
    EXPECT_EQ(position["status"], "finished");
    for (std::size_t seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(v.finalStandings->ranks[seat], position["final"]["ranks"][seat].get<int>());
        EXPECT_EQ(v.finalStandings->points[seat], position["final"]["points"][seat].get<int>());
    }
    // An east-only match has at least four hands, and the counts prove that the keyboard player
    // really took part.
    EXPECT_GE(v.history.size(), 4u);
    EXPECT_GT(table.discards, 10);
    EXPECT_GE(table.nexts, 1);
    // The final standings open on the result sheet.
    fixture.driver.settle(std::chrono::milliseconds(2500));
    const riichi::RiichiResultSheet* sheet = table.sheetOf(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->showsStandings());
}

TEST_F(RiichiOnline, TwoPeopleAndTwoComputersPlayAMatchWithAPon)
{
    RiichiMatchTable table(fixture);
    // Two computers leave one more place, which start fills with ben: he joins and reports ready
    // before ana starts.
    table.start(2);
    // Each screen belongs to its own user and seat, so both get the room as that user may see it.
    std::array<riichi::RiichiOnlineView*, 2> views{table.open(0, 0), table.open(1, 1)};
    table.model.onChange([&table](const gameserver::GameRoomsChange& change) {
        if (change.roomId == table.roomId) table.showAll();
    });
    const bool ended = fixture.driver.pumpUntil(
        [&] {
            // Both people are served in each round of pumping, because the match cannot go on
            // while either owes an answer.
            for (riichi::RiichiOnlineView* shown : views) table.answer(shown, true);
            return views[0]->state().view().finished();
        },
        500ms, 600'000);
    ASSERT_TRUE(ended);
    // The second screen must have reached the end too, which shows that changes went to every open
    // page and not only to the one that acted.
    EXPECT_TRUE(views[1]->state().view().finished());
    EXPECT_GT(table.pons, 0);
    EXPECT_EQ(table.room()["position"]["status"], "finished");
}

} // namespace
} // namespace kavo::test
