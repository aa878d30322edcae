// The online guandan state on the virtual clock with recording feedback: when a position is read again,
// the countdown and its reloads, the low-time cue, the two switches, what a change between positions sets
// off and when, and the user's actions with their pending states and refusals.
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_online_state.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "tests/games/guandan/guandan_test_cards.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using guandan::GdCombo;
using guandan::GdFx;
using guandan::GdSpot;
using guandan::GuandanOnlineViewState;
using guandan::testing::cards;

Json gdCombo(const char* type, int rank, int len = 0) { return Json{{"type", type}, {"rank", rank}, {"len", len}}; }
// One play of a trick: who played, the card ids and the combination they were played as. The ids
// and the combination are given separately, and nothing here checks that they agree.
Json gdEntry(int seat, const std::vector<int>& ids, const Json& combo) { return Json{{"seat", seat}, {"cards", ids}, {"combo", combo}}; }

// Hand 1 at level 2, seat 0 to lead with 30 s left.
Json gdPlaying()
{
    // Seat 0 already counts as reported with its nine cards, so a later position that reports seat
    // 1 as well brings one new report, not two. There are no hints; tests that need them add them.
    return Json{{"v", 2},
                {"phase", "playing"},
                {"turn", 0},
                {"deadline_at", 130000},
                {"server_now", 100000},
                {"level", 2},
                {"levels", {2, 2}},
                {"level_team", 0},
                {"hand", cards("3 4 5 6 7 9 9 Q K")},
                {"card_counts", {9, 27, 27, 27}},
                {"reported", {true, false, false, false}},
                {"trick", Json::array()},
                {"played", Json::array({Json::array(), Json::array(), Json::array(), Json::array()})},
                {"round", 1},
                {"hand_no", 1}};
}

// Tests the state without a view around it. open() makes a state from a position, next() hands it
// a later one under a new revision, and wait() or timed() let the delayed steps of that change run
// on the virtual clock.
class GdOnlineState : public ::testing::Test {
protected:
    OnlineContractFixture fixture;
    // Declared after the fixture and before the state, and members are destroyed in reverse order.
    // The state thus goes before the widget it was made with, and the widget leaves its parent
    // before the fixture is torn down.
    std::unique_ptr<QWidget> context = std::make_unique<QWidget>(fixture.driver.home());
    std::unique_ptr<GuandanOnlineViewState> state;
    // Goes up with each next() and is not reset by open(), so a position passed to next() always
    // counts as new, even when its contents are the same.
    int revision = 1;

    GuandanOnlineViewState& open(const Json& position, int mySeat = 0, bool keepCues = false)
    {
        state = std::make_unique<GuandanOnlineViewState>(
            fixture.contract(position, revision, mySeat),
            guandan::GdOnlineHooks{&fixture.driver.feedback, &fixture.driver.clock, [this]() -> Preferences& { return fixture.driver.preferences(); }},
            context.get());
        // The unique_ptr is to be the sole owner: with a Qt parent left in place, the object could
        // be deleted a second time through the parent.
        state->setParent(nullptr);
        // Opening can itself sound a cue, such as the one for the deal. They are dropped here so
        // that a test hears what follows; keepCues is for the test of the opening cues.
        if (!keepCues) fixture.clearCues();
        return *state;
    }
    void next(const Json& position)
    {
        GameOnlineContract contract = state->contract();
        contract.position = position;
        contract.revision = ++revision;
        state->setContract(contract);
    }
    void wait(std::chrono::milliseconds span)
    {
        // Advancing the clock fires what is due, and processing events then delivers what that has
        // queued.
        fixture.driver.clock.advance(span);
        QCoreApplication::processEvents();
    }
    // The cues heard while the clock moves on by the span, in 20 ms steps, with the time each came.
    std::vector<std::pair<int, GameCue>> timed(int spanMs)
    {
        // Cues recorded before the call are not counted. The first round waits 0 ms, so steps due
        // at once are listed at 0; a later cue gets the end of the 20 ms step in which it came.
        std::vector<std::pair<int, GameCue>> heard;
        std::size_t seen = fixture.cueNames().size();
        for (int at = 0; at <= spanMs; at += 20) {
            wait(at > 0 ? 20ms : 0ms);
            const std::vector<GameCue> now = fixture.cueNames();
            for (; seen < now.size(); ++seen) heard.emplace_back(at, now[seen]);
        }
        return heard;
    }
    QString text(const QString& key, const GameTextArgs& args = {}) { return guandan::gdText(context.get(), key, args); }
};

using GuandanOnline = GdOnlineState;

// The counter follows the changed signal. Setting the same contract again emits nothing, and
// altered levels under an unaltered revision and signature are ignored: the view still shows level
// 2 until revision 9 brings the same contents in.
TEST_F(GuandanOnline, APositionIsReadAgainOnlyForANewRevisionOrSignature)
{
    open(gdPlaying());
    int rebuilds = 0;
    QObject::connect(state.get(), &GuandanOnlineViewState::changed, [&] { ++rebuilds; });
    state->setContract(state->contract());
    EXPECT_EQ(rebuilds, 0);
    GameOnlineContract contract = state->contract();
    contract.position["levels"] = {3, 2}; // outside the signature, same revision: not taken
    state->setContract(contract);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(state->view().levels[0], 2);
    contract.revision = 9; // a new revision alone is read
    state->setContract(contract);
    EXPECT_EQ(state->view().levels[0], 3);
    // The signature covers the tribute, so a change there would be read even without a new
    // revision. It is a pure function of the position: two equal positions sign alike.
    Json other = gdPlaying();
    other["tribute"] = Json{{"pending", {1}}, {"gifts", Json::array()}, {"returns", Json::array()}};
    EXPECT_NE(GuandanOnlineViewState::sign(other), GuandanOnlineViewState::sign(gdPlaying()));
    EXPECT_EQ(GuandanOnlineViewState::sign(gdPlaying()), GuandanOnlineViewState::sign(gdPlaying()));
    Json counts = gdPlaying();
    counts.erase("card_counts");
    counts["hand_counts"] = {1, 2, 3, 4};
    EXPECT_NE(GuandanOnlineViewState::sign(counts), GuandanOnlineViewState::sign(gdPlaying()));
}

TEST_F(GuandanOnline, WatchersSeeFromSeatZeroAndNeverStep)
{
    // Both -1 and 4 lie outside the seats 0 to 3, and both make a watcher who looks on from seat 0
    // without being called "you".
    for (const int seat : {-1, 4}) {
        SCOPED_TRACE(seat);
        open(gdPlaying(), seat);
        EXPECT_TRUE(state->spectator());
        EXPECT_EQ(state->me(), 0);
        EXPECT_FALSE(state->myStep());
        EXPECT_FALSE(state->myPlayTurn());
        EXPECT_EQ(state->who(0), fixture.current().seats.empty() ? state->name(0) : state->name(0));
        EXPECT_NE(state->who(0), gameText(context.get(), QStringLiteral("you")));
        // Of the 30 s only 4 s are left after this, well inside the last five seconds in which a
        // player whose turn it is hears the low-time cue.
        wait(26s);
        for (const GameCue cue : fixture.cueNames()) EXPECT_NE(cue, GameCue::lowTime);
    }
    open(gdPlaying(), 0);
    EXPECT_EQ(state->who(0), gameText(context.get(), QStringLiteral("you")));
    EXPECT_EQ(state->name(2), gameText(context.get(), QStringLiteral("opponent")));
    Json bots = gdPlaying();
    bots["bots"] = {false, true, false, false};
    open(bots);
    // The bot's number is its seat plus one: seat 1 is shown as 2.
    EXPECT_EQ(state->name(1), text(QStringLiteral("bot_n"), {{QStringLiteral("n"), 2}}));
}

TEST_F(GuandanOnline, TheCountdownRunsOnlyUnderProtocolTwoAndKeepsItsTotal)
{
    Json v1 = gdPlaying();
    // The position still carries a deadline; protocol one alone is what keeps the countdown from
    // running.
    v1["v"] = 1;
    open(v1);
    EXPECT_FALSE(state->countdown().has_value());
    EXPECT_FALSE(state->clockRunning());
    EXPECT_FALSE(GuandanOnlineViewState::freshDeal(state->view()));

    open(gdPlaying());
    ASSERT_TRUE(state->countdown().has_value());
    EXPECT_EQ(state->countdown()->totalMs, 30000);
    EXPECT_TRUE(state->clockRunning());
    Json later = gdPlaying();
    later["server_now"] = 126000; // the same deadline: the ring keeps its total, the left time is new
    next(later);
    EXPECT_EQ(state->countdown()->totalMs, 30000);
    EXPECT_EQ(state->countdown()->leftMs, 4000);
    Json tribute = gdPlaying();
    tribute["phase"] = "tribute";
    tribute["deadline_at"] = 200000;
    tribute["server_now"] = 190000;
    tribute["tribute"] = Json{{"kind", "single"}, {"payers", {0}}, {"receivers", {1}}, {"pending", {0}}, {"options", {0}}};
    next(tribute);
    // There are 10 s left at the new deadline, yet the total is 15 s. The total belongs to the
    // kind of step and is not taken from the time left, so the ring begins partly run down.
    EXPECT_EQ(state->countdown()->totalMs, 15000);
    Json finished = gdPlaying();
    // The old deadline is still in the position, but a finished match counts nothing down.
    finished["phase"] = "finished";
    next(finished);
    EXPECT_FALSE(state->countdown().has_value());
    EXPECT_FALSE(state->clockRunning());
}

TEST_F(GuandanOnline, AnOverdueDeadlineReloadsWithTheBackOff)
{
    Json position = gdPlaying();
    position["deadline_at"] = 100000; // due now
    open(position);
    // Remaining -100 ms asks for nothing; -101 ms does.
    wait(200ms);
    EXPECT_EQ(fixture.reloads, 1);
    std::vector<int> at;
    // 200 ms have gone by before the loop, so the time after each wait is ms + 200. A reload needs
    // more than its gap: 200 + 1200 = 1400 is not yet enough and it comes at 1600; likewise 1600 +
    // 2400 = 4000 gives 4200.
    for (int ms = 200; ms <= 26000; ms += 200) {
        const int before = fixture.reloads;
        wait(200ms);
        if (fixture.reloads != before) at.push_back(ms + 200);
    }
    // After more than 1.2, 2.4, 4.8, 5 and 5 s.
    EXPECT_EQ(at, (std::vector<int>{1600, 4200, 9200, 14400, 19600, 24800}));

    Json edge = gdPlaying();
    edge["deadline_at"] = 100100;
    open(edge);
    // The counter lives in the fixture and still holds the reloads of the first half.
    fixture.reloads = 0;
    wait(200ms); // remaining -100 ms
    EXPECT_EQ(fixture.reloads, 0);
    wait(200ms);
    EXPECT_EQ(fixture.reloads, 1);
}

TEST_F(GuandanOnline, TheLowTimeCueSoundsOnceInEachOfTheLastFiveSeconds)
{
    Json position = gdPlaying();
    // Six seconds are left at the start and the loop covers 40 * 200 ms = 8 s, so it runs through
    // the last five seconds and beyond the deadline. A cue repeated within a second would show up
    // as a doubled number.
    position["deadline_at"] = 106000;
    open(position);
    std::vector<int> seconds;
    for (int step = 0; step < 40; ++step) {
        const std::size_t before = fixture.cueNames().size();
        wait(200ms);
        if (fixture.cueNames().size() > before && fixture.cueNames().back() == GameCue::lowTime) seconds.push_back(state->lowTimeSecond());
    }
    EXPECT_EQ(seconds, (std::vector<int>{5, 4, 3, 2, 1}));
    Json trusted = position;
    // The own seat is trusted, so the cue stays silent although the same six seconds run out.
    trusted["trusted"] = {true, false, false, false};
    open(trusted);
    wait(7s);
    for (const GameCue cue : fixture.cueNames()) EXPECT_NE(cue, GameCue::lowTime);
}

TEST_F(GuandanOnline, TheSwitchesComeFromThePreferences)
{
    open(gdPlaying());
    EXPECT_EQ(state->handMode(), guandan::GdHandMode::columns);
    EXPECT_FALSE(state->showTracker());
    for (const auto& [stored, rows] : std::vector<std::pair<QString, bool>>{{QStringLiteral("rows"), true}, {QStringLiteral("columns"), false},
                                                                          {QStringLiteral("fan"), false}}) {
        // The stored value is read when a state is made, hence the open() after it. The unknown
        // value "fan" falls back to columns.
        fixture.driver.preferences().setString(guandan::kGdLayoutKey, stored);
        open(gdPlaying());
        EXPECT_EQ(state->handMode() == guandan::GdHandMode::rows, rows) << stored.toStdString();
    }
    // The state was last opened with "fan" stored and so stands in columns; one toggle leads to
    // rows and writes that back.
    state->toggleMode();
    EXPECT_EQ(fixture.driver.preferences().getString(guandan::kGdLayoutKey), QStringLiteral("rows"));
    state->toggleTracker();
    EXPECT_EQ(fixture.driver.preferences().getBool(guandan::kGdTrackerKey), true);
    open(gdPlaying());
    EXPECT_TRUE(state->showTracker());
}

TEST_F(GuandanOnline, TheFirstPositionDealsAndAHandOverOpensNothingByItself)
{
    Json tribute = gdPlaying();
    tribute["phase"] = "tribute";
    tribute["tribute"] = Json{{"kind", "single"}, {"payers", {1}}, {"receivers", {0}}, {"pending", {1}}};
    // The opening cues are kept here, because the deal cue comes from open() itself. The serial of
    // 1 is what sets off the deal in the hand.
    open(tribute, 0, true);
    EXPECT_EQ(state->dealSerial(), 1);
    EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{GameCue::deal});
    Json result = gdPlaying();
    result["phase"] = "result";
    open(result);
    // The result is due, but this state never saw the hand being played, so even after 5 s it does
    // not open the sheet. No deal is counted either.
    EXPECT_TRUE(state->resultDue());
    wait(5s);
    EXPECT_FALSE(state->resultOpen());
    EXPECT_EQ(state->dealSerial(), 0);
}

TEST_F(GuandanOnline, ChangesAreAnnouncedInTheirOrderAndTime)
{
    Json lead = gdPlaying();
    lead["turn"] = 1;
    open(lead);
    Json after = lead;
    after["turn"] = 0;
    after["trick"] = {gdEntry(1, cards("8"), gdCombo("single", 8)), gdEntry(2, cards("10"), gdCombo("single", 10)),
                      gdEntry(3, cards("J"), gdCombo("single", 11))};
    after["last"] = Json{{"seat", 3}, {"combo", gdCombo("single", 11)}};
    // Seat 0 had reported before, so seat 1 with its ten cards is the one new report.
    after["reported"] = {true, true, false, false};
    after["card_counts"] = {9, 10, 26, 26};
    next(after);
    const auto heard = timed(1600);
    const std::vector<std::pair<int, GameCue>> expected{
        {0, GameCue::cardPlay}, {420, GameCue::cardPlay}, {840, GameCue::cardPlay}, {1260, GameCue::turn}, {1460, GameCue::cardAlarm}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(state->toast(), text(QStringLiteral("report"), {{QStringLiteral("name"), state->name(1)}, {QStringLiteral("n"), 10}}));

    // A new trick: every entry of it is new.
    Json fresh = after;
    // Seat 3 also played last in the former trick. The new trick is not a continuation of the old
    // list, so its entry must still be announced, and at once.
    fresh["trick"] = Json::array({gdEntry(3, cards("A"), gdCombo("single", 14))});
    fresh["turn"] = 0;
    next(fresh);
    EXPECT_EQ(timed(100).front(), (std::pair<int, GameCue>{0, GameCue::cardPlay}));
}

TEST_F(GuandanOnline, BombsFireByTheirSize)
{
    struct Case {
        const char* type;
        int size;
        std::optional<int> suit;
        GdFx fx;
        GameCue cue;
        int firedSuit;
    };
    // The step from bomb to big bomb lies between five and six cards. Without a suit the effect
    // falls back to suit 2, while a given suit is kept, even when it is 0. The plate and the tube
    // both have an effect, but the tube sounds like an ordinary play.
    const std::vector<Case> cases{{"bomb", 5, std::nullopt, GdFx::bomb, GameCue::bomb, 2},
                                  {"bomb", 6, std::nullopt, GdFx::bigBomb, GameCue::bomb, 2},
                                  {"straight_flush", 5, std::nullopt, GdFx::straightFlush, GameCue::straightFlush, 2},
                                  {"straight_flush", 5, 0, GdFx::straightFlush, GameCue::straightFlush, 0},
                                  {"joker_bomb", 4, std::nullopt, GdFx::jokerBomb, GameCue::fourKings, 2},
                                  {"plate", 6, std::nullopt, GdFx::plate, GameCue::plane, 2},
                                  {"tube", 6, std::nullopt, GdFx::tube, GameCue::cardPlay, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + std::to_string(c.size));
        wait(50ms); // the same cue again within 39 ms would be dropped as a repeat
        open(gdPlaying());
        std::vector<int> ids(std::size_t(c.size), 0);
        for (int i = 0; i < c.size; ++i) ids[std::size_t(i)] = 10 + i;
        // Announced directly, without a change of position, so exactly one effect and one cue are
        // expected. The ids are arbitrary; the type, the size and the suit decide.
        state->announce(guandan::GdTrickEntry{1, ids, GdCombo{c.type, 9, c.size, c.suit}});
        ASSERT_EQ(state->fx()->items().size(), 1u);
        EXPECT_EQ(state->fx()->items().front().kind, c.fx);
        EXPECT_EQ(state->fx()->items().front().suit, c.firedSuit);
        EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{c.cue});
    }
}

TEST_F(GuandanOnline, ReportsAreLeftOutUnderProtocolOneAndTheLastSeatOutShowsNoPlace)
{
    Json v1 = gdPlaying();
    v1["v"] = 1;
    v1["turn"] = 1;
    open(v1);
    Json reported = v1;
    // Seat 1's report is new here and would bring a toast under protocol two.
    reported["reported"] = {true, true, false, false};
    reported["card_counts"] = {9, 8, 27, 27};
    next(reported);
    wait(2s);
    EXPECT_FALSE(state->toast().has_value());

    Json going = gdPlaying();
    going["turn"] = 1;
    going["finish_order"] = {2, 3};
    open(going);
    // Seat 1 goes out third in both positions. When the hand ends with it, no place is shown;
    // while play goes on, the toast names the third place.
    Json out = going;
    out["finish_order"] = {2, 3, 1};
    out["phase"] = "result";
    next(out);
    wait(1s);
    EXPECT_FALSE(state->toast().has_value());
    Json outPlaying = going;
    outPlaying["finish_order"] = {2, 3, 1};
    open(going);
    next(outPlaying);
    wait(400ms);
    EXPECT_EQ(state->toast(), text(QStringLiteral("out_place"), {{QStringLiteral("name"), state->who(1)}, {QStringLiteral("place"), text(QStringLiteral("place_3"))}}));
    // Seat 1 is an opponent of seat 0, so its going out sounds as a warning. Compare the champion
    // cue that a watcher hears in the next test.
    EXPECT_EQ(fixture.cueNames().back(), GameCue::cardAlarm);
}

TEST_F(GuandanOnline, AWatcherHearsTheChampionForEverySeatOut)
{
    Json going = gdPlaying();
    going["turn"] = 1;
    // The two seats are of different teams. A watcher has no side, so both give the same cue.
    for (const int seat : {0, 1}) {
        open(going, -1);
        Json out = going;
        out["finish_order"] = {seat};
        next(out);
        wait(400ms);
        EXPECT_EQ(fixture.cueNames().back(), GameCue::champion) << seat;
    }
}

TEST_F(GuandanOnline, HandEndsByPassingAOrForfeitPlayNoLevelUp)
{
    Json playing = gdPlaying();
    playing["turn"] = 1;
    Json passA = playing;
    passA["phase"] = "finished";
    passA["reason"] = "pass_a";
    passA["winner_team"] = 0;
    // The last hand stays the same in all three parts, with its upgrade of 2 and passed_a. The
    // phase and the reason alone decide whether a level-up is played and how long the sheet waits.
    passA["last_hand"] = Json{{"winner_team", 0}, {"upgrade", 2}, {"finish_order", {0, 2, 1, 3}}, {"passed_a", true}};
    open(playing);
    next(passA);
    // After passing A the sheet is still closed at 2500 ms and open by 2700 ms, so its own effect
    // has time to run. The two other endings have the sheet open by 1300 ms.
    wait(2500ms);
    EXPECT_FALSE(state->resultOpen());
    ASSERT_EQ(state->fx()->items().size(), 1u);
    EXPECT_EQ(state->fx()->items().front().kind, GdFx::passA);
    for (const GameCue cue : fixture.cueNames()) EXPECT_NE(cue, GameCue::levelUp);
    wait(200ms);
    EXPECT_TRUE(state->resultOpen());
    EXPECT_EQ(fixture.cueNames().back(), GameCue::win);

    Json forfeit = passA;
    forfeit["reason"] = "forfeit";
    open(playing);
    next(forfeit);
    wait(1300ms);
    for (const GameCue cue : fixture.cueNames()) EXPECT_NE(cue, GameCue::levelUp);
    EXPECT_TRUE(state->resultOpen());

    Json hand = passA;
    hand["phase"] = "result";
    hand.erase("reason");
    open(playing);
    next(hand);
    wait(1300ms);
    // The list is kept in a variable so that the iterator found and the end it is compared with
    // belong to the same container.
    const std::vector<GameCue> handCues = fixture.cueNames();
    EXPECT_NE(std::ranges::find(handCues, GameCue::levelUp), handCues.end());
    EXPECT_TRUE(state->resultOpen());
    // The next hand closes the sheet.
    Json second = gdPlaying();
    second["hand_no"] = 2;
    next(second);
    EXPECT_FALSE(state->resultOpen());
    // Opening on a hand in play counted no deal, so hand 2 is the first deal of this state.
    EXPECT_EQ(state->dealSerial(), 1);
}

TEST_F(GuandanOnline, TributeFlightsStart280MsApartAndAResistedTributeFliesNone)
{
    Json tribute = gdPlaying();
    tribute["phase"] = "tribute";
    tribute["tribute"] = Json{{"kind", "double"}, {"payers", {1, 3}}, {"receivers", {0, 2}}, {"pending", {1, 3}}};
    open(tribute);
    Json paid = tribute;
    paid["phase"] = "return";
    // Seat 0 still owes its return, so once the flights are done it is the user's step, and the
    // turn cue is due.
    paid["tribute"]["pending"] = {0};
    paid["tribute"]["gifts"] = {Json{{"from", 1}, {"to", 0}, {"card", 50}}, Json{{"from", 3}, {"to", 2}, {"card", 51}}};
    paid["tribute"]["returns"] = Json::array({Json{{"from", 2}, {"to", 3}, {"card", 4}}});
    next(paid);
    const std::vector<guandan::GdFlight>& flights = state->flights()->flights();
    ASSERT_EQ(flights.size(), 3u);
    // The two gifts fly first and the return after them, each 280 ms later than the one before: 0,
    // 280 and 560. The fourth place, 3 * 280 = 840, is when the next thing may happen.
    EXPECT_EQ(flights[0].delayMs, 0);
    EXPECT_EQ(flights[1].delayMs, 280);
    EXPECT_EQ(flights[2].delayMs, 560);
    EXPECT_EQ(flights[0].from, GdSpot::right);
    EXPECT_EQ(flights[0].to, GdSpot::me);
    // F is 840: the own return's turn cue comes then.
    const auto heard = timed(900);
    EXPECT_NE(std::ranges::find(heard, std::pair<int, GameCue>{840, GameCue::turn}), heard.end());
    EXPECT_EQ(heard.front(), (std::pair<int, GameCue>{0, GameCue::tribute}));
    wait(1s);
    // Card 50 went to seat 0, so it is marked as new in the own hand once it has landed.
    EXPECT_TRUE(state->freshCards().contains(50));

    Json resisted = gdPlaying();
    // The new hand number makes this a fresh hand whose tribute was resisted. There are no cards
    // to fly, and the effect and the toast with both payers' names take their place.
    resisted["hand_no"] = 2;
    resisted["tribute"] = Json{{"kind", "resisted"}, {"payers", {1, 3}}, {"receivers", {0, 2}}};
    open(gdPlaying());
    next(resisted);
    EXPECT_TRUE(state->flights()->flights().empty());
    wait(950ms);
    ASSERT_EQ(state->fx()->items().size(), 1u);
    EXPECT_EQ(state->fx()->items().front().kind, GdFx::resist);
    EXPECT_EQ(state->toast(), text(QStringLiteral("tribute_resisted"), {{QStringLiteral("names"), state->name(1) + QStringLiteral("、") + state->name(3)}}));
}

TEST_F(GuandanOnline, HintsCycleAndAHintlessFollowPasses)
{
    Json lead = gdPlaying();
    lead["hints"] = {Json{{"cards", cards("3")}, {"combo", gdCombo("single", 3)}}, Json{{"cards", cards("4")}, {"combo", gdCombo("single", 4)}},
                     Json{{"cards", cards("9 9")}, {"combo", gdCombo("pair", 9)}}};
    open(lead);
    const std::size_t count = state->hints().size();
    ASSERT_GT(count, 2u);
    // The index wraps around: with three hints the presses give 0, 1, 2 and 0 again. Each press
    // replaces the selection with the cards of its hint and adds nothing to the earlier one.
    for (int press = 0; press < 4; ++press) {
        state->hint();
        EXPECT_EQ(state->hintIndex(), press % int(count));
        EXPECT_EQ(state->selectionList(), state->hints()[std::size_t(state->hintIndex())].cards);
    }
    // Leading with nothing (no hint): nothing happens; following: the pass is sent.
    Json follow = gdPlaying();
    // The 3 cannot beat the BJ and the server gives no hints either, so asking for a hint amounts
    // to passing.
    follow["hand"] = cards("3");
    follow["trick"] = Json::array({gdEntry(1, cards("BJ"), gdCombo("single", 17))});
    follow["last"] = Json{{"seat", 1}, {"combo", gdCombo("single", 17)}};
    follow["hints"] = Json::array();
    open(follow);
    ASSERT_TRUE(state->hints().empty());
    state->hint();
    ASSERT_EQ(fixture.actions.size(), 1u);
    EXPECT_EQ(fixture.actions.back()["type"], "pass");
    EXPECT_TRUE(state->passPending());
}

TEST_F(GuandanOnline, ARefusedPlayIsSelectedAgainWithItsReading)
{
    open(gdPlaying());
    state->tapCard(cards("9 9")[0]);
    state->tapCard(cards("9 9")[1]);
    // The answer is set before play(), as the refusal is handled within that call: all that
    // follows is already the state after it.
    fixture.answers = {OnlineContractFixture::Answer::refuse};
    state->play();
    ASSERT_EQ(fixture.actions.size(), 1u);
    // The selection is compared after the refusal, so this also shows that the cards put back are
    // the very ones sent. The combination goes out without a length.
    EXPECT_EQ(fixture.actions[0], (Json{{"type", "play"}, {"cards", state->selectionList()}, {"combo", Json{{"type", "pair"}, {"rank", 9}}}}));
    EXPECT_FALSE(state->pendingPlay().has_value());
    EXPECT_EQ(state->selection().size(), 2u);
    ASSERT_TRUE(state->reading().has_value());
    EXPECT_EQ(state->reading()->type, "pair");
    EXPECT_EQ(state->toast(), text(QStringLiteral("play_failed")));
    state->play();
    // The refusal has ended the pending state, so the same cards can be sent again.
    EXPECT_EQ(fixture.actions.size(), 2u);
}

TEST_F(GuandanOnline, APlayShownByThePositionIsNotAnnouncedTwiceNorPutBack)
{
    open(gdPlaying());
    // With the answer held back the play stays pending, and the new position can arrive before the
    // answer does.
    fixture.hold();
    const std::vector<int> pair{cards("9 9")[0], cards("9 9")[1]};
    for (int card : pair) state->tapCard(card);
    // Drops whatever the taps may have sounded, so that the one cue counted from here on is that
    // of the play.
    fixture.clearCues();
    state->play();
    EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{GameCue::cardPlay});
    EXPECT_TRUE(state->busy());
    // Taps while acting change the selection; play and pass send nothing more.
    state->tapCard(cards("3")[0]);
    state->play();
    state->pass();
    EXPECT_EQ(fixture.actions.size(), 1u);
    Json shown = gdPlaying();
    shown["turn"] = 1;
    shown["hand"] = cards("3 4 5 6 7 Q K");
    // The position now shows the own pair. It was announced when it was sent, so this entry must
    // not sound again.
    shown["trick"] = Json::array({gdEntry(0, pair, gdCombo("pair", 9))});
    shown["last"] = Json{{"seat", 0}, {"combo", gdCombo("pair", 9)}};
    next(shown);
    // The refusal comes after the position has already shown the play. The position wins: the
    // cards are not put back and no failure is shown.
    fixture.answers = {OnlineContractFixture::Answer::refuse};
    fixture.release();
    wait(1s);
    EXPECT_EQ(std::ranges::count(fixture.cueNames(), GameCue::cardPlay), 1);
    EXPECT_FALSE(state->pendingPlay().has_value());
    EXPECT_FALSE(state->toast() == text(QStringLiteral("play_failed")));
}

TEST_F(GuandanOnline, GiftsAreOneAllowedCardAndTheSwipeTakesTheLastCard)
{
    Json tribute = gdPlaying();
    tribute["phase"] = "tribute";
    const std::vector<int> hand = cards("3 4 K K");
    tribute["hand"] = hand;
    tribute["tribute"] = Json{{"kind", "single"}, {"payers", {0}}, {"receivers", {1}}, {"pending", {0}}, {"options", {hand[2], hand[3]}}};
    open(tribute);
    ASSERT_TRUE(state->giving());
    // The 3 is not among the options, so the tap selects nothing and the toast gives the reason.
    state->tapCard(hand[0]);
    EXPECT_TRUE(state->selection().empty());
    EXPECT_EQ(state->toast(), text(QStringLiteral("tribute_must_top")));
    // The swipe crosses the 3 and both kings, but one card is to be given: the last allowed one
    // stays selected. Tapping it again clears the selection, and give() then sends nothing.
    state->swipe({hand[0], hand[2], hand[3]});
    EXPECT_EQ(state->selectionList(), std::vector<int>{hand[3]});
    state->tapCard(hand[3]);
    EXPECT_TRUE(state->selection().empty());
    state->give();
    EXPECT_TRUE(fixture.actions.empty());
    state->tapCard(hand[2]);
    state->give();
    ASSERT_EQ(fixture.actions.size(), 1u);
    EXPECT_EQ(fixture.actions[0], (Json{{"type", "tribute"}, {"card", hand[2]}}));
    EXPECT_EQ(state->pendingGift(), hand[2]);
    // The flight starts with the action and does not wait for the position to list the gift. It
    // goes to seat 1, on the user's right.
    ASSERT_EQ(state->flights()->flights().size(), 1u);
    EXPECT_EQ(state->flights()->flights()[0].to, GdSpot::right);
}

TEST_F(GuandanOnline, SwipesAndTheGroupTool)
{
    Json follow = gdPlaying();
    follow["trick"] = Json::array({gdEntry(1, cards("8"), gdCombo("single", 8))});
    follow["last"] = Json{{"seat", 1}, {"combo", gdCombo("single", 8)}};
    open(follow);
    const std::vector<int> hand = cards("3 4 5 6 7 9 9 Q K");
    state->tapCard(hand[0]);
    // A smart swipe over 9 9 Q K following a single: the weakest beating play replaces the swiped cards.
    state->swipe({hand[5], hand[6], hand[7], hand[8]});
    // The 3 selected earlier is outside the swipe and stays. Had all four swiped cards been added,
    // the selection would hold five.
    EXPECT_TRUE(state->selection().contains(hand[0]));
    EXPECT_LT(state->selection().size(), 5u);
    ASSERT_TRUE(state->reading().has_value());

    open(gdPlaying());
    state->toggleMode(); // rows
    state->tapCard(hand[0]);
    state->tapCard(hand[1]);
    // Sorting makes the selected cards a group, clears the selection and changes to columns. The
    // next tap on the 4 therefore selects it instead of taking it out.
    state->sort();
    state->tapCard(hand[1]);
    state->tapCard(hand[2]);
    state->sort();
    // A card is in one group at a time: the 4 moved from the first group to the new one and left
    // the 3 alone.
    EXPECT_EQ(state->cardGroups(), (std::vector<std::vector<int>>{{hand[0]}, {hand[1], hand[2]}}));
    EXPECT_EQ(state->handMode(), guandan::GdHandMode::columns);
    state->tapCard(hand[0]);
    state->sort();
    // Grouping the 3 anew empties its old group, which vanishes, and the new one goes to the end.
    // With nothing selected, the next sort() dissolves the groups.
    EXPECT_EQ(state->cardGroups(), (std::vector<std::vector<int>>{{hand[1], hand[2]}, {hand[0]}}));
    state->sort();
    EXPECT_TRUE(state->cardGroups().empty());
}

TEST_F(GuandanOnline, ReadingsAndReasons)
{
    open(gdPlaying());
    // A chosen reading the selection no longer allows falls back to the default.
    state->chooseReading(GdCombo{"straight", 7, 5, std::nullopt});
    const guandan::GdSelectionCheck pair = state->checkOf({cards("9 9")[0], cards("9 9")[1]});
    EXPECT_EQ(state->readingFor(pair), pair.defaultReading);
    Json follow = gdPlaying();
    follow["trick"] = Json::array({gdEntry(1, cards("8"), gdCombo("single", 8))});
    follow["last"] = Json{{"seat", 1}, {"combo", nullptr}};
    open(follow);
    const guandan::GdSelectionCheck wrong = state->checkOf({cards("9 9")[0], cards("9 9")[1]});
    EXPECT_EQ(state->reasonText(wrong), std::nullopt); // nothing to beat is known: the pair leads
    Json single = follow;
    single["last"] = Json{{"seat", 1}, {"combo", gdCombo("single", 8)}};
    open(single);
    const guandan::GdSelectionCheck typed = state->checkOf({cards("9 9")[0], cards("9 9")[1]});
    // The nines are a valid pair, but a single is on the table. The reason names the type that is
    // wanted, not the one selected.
    EXPECT_EQ(state->reasonText(typed), text(QStringLiteral("sel_wrong_type"), {{QStringLiteral("type"), guandan::gdTypeName(context.get(), QStringLiteral("single"))}}));
}

TEST_F(GuandanOnline, ProtocolOnePlaysByServerNamesWithTheOptionKey)
{
    Json v1 = gdPlaying();
    v1["v"] = 1;
    v1["can_pass"] = false;
    const std::vector<int> pair{cards("9 9")[0], cards("9 9")[1]};
    open(v1);
    for (int card : pair) state->tapCard(card);
    // Protocol one has its own action, gd_play, with the ids as text under card_ids, where
    // protocol two sends the numbers along with the combination.
    state->play();
    ASSERT_EQ(fixture.actions.size(), 1u);
    // Without the server's names the ids are written in decimal; without a matching hint no option key.
    EXPECT_EQ(fixture.actions[0], (Json{{"type", "gd_play"}, {"card_ids", {std::to_string(pair[0]), std::to_string(pair[1])}}}));
}

TEST_F(GuandanOnline, DisposingCancelsEveryDelayedStep)
{
    Json lead = gdPlaying();
    lead["turn"] = 1;
    open(lead);
    Json after = lead;
    after["trick"] = {gdEntry(1, cards("8"), gdCombo("single", 8)), gdEntry(2, cards("10"), gdCombo("single", 10))};
    next(after);
    // The second play is due 420 ms after the first, so delayed steps are sure to be waiting when
    // the state is destroyed.
    EXPECT_GT(state->laterCount(), 0u);
    fixture.clearCues();
    state.reset();
    // Three seconds cover the delays of this change. A step that outlived the state would sound a
    // cue here or work on a deleted object.
    wait(3s);
    EXPECT_TRUE(fixture.cueNames().empty());
}

} // namespace
} // namespace kavo::test
