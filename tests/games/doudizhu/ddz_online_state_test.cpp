// The online doudizhu controller on the virtual clock: when a snapshot is read again, the turn clock and its
// reloads, the cues and announcements of a change in time, the own play and pass, hints and refusals.
#include "games/doudizhu/ddz_online_state.h"
#include "tests/games/doudizhu/doudizhu_test_cards.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using doudizhu::DdzOnlineState;
using Ids = std::vector<int>;

struct PlayedCue {
    GameCue cue;
    double volume;
    // Counted from the recorder's startMs, not from the clock's own zero.
    std::int64_t atMs;
};

// Stands in for the sound output and turns each file name back into its cue, so tests can compare
// what sounded and when on the virtual clock.
class CueRecorder final : public GameSoundPlayer {
public:
    explicit CueRecorder(const VirtualClock& clock) : clock_(clock) {}
    QCoro::Task<void> preload(QStringList) override { co_return; }
    void play(const QString& name, double volume) override
    {
        // A cue may have several sound variants, so the name is looked up in the variants of each
        // cue in turn. The first match is recorded, and a name that belongs to no cue leaves no
        // trace.
        for (int index = 0; index < kGameCueCount; ++index)
            if (gameCueVariants(GameCue(index)).contains(name)) {
                played.push_back(PlayedCue{GameCue(index), volume, clock_.now().millis() - startMs});
                return;
            }
    }
    std::vector<PlayedCue> played;
    // Tests move this to the current time when they want the following cues measured from zero.
    std::int64_t startMs = 0;

private:
    const VirtualClock& clock_;
};

// A table of seat 0 against two people: the own turn in play with the given hand.
Json tableAt(const Ids& hand, int turn = 0, std::int64_t left = 20000)
{
    // The deadline is built from the server time: 20000 left gives 21000, and a negative value
    // such as -200 gives 800, which is already overdue on arrival.
    return Json{{"v", 2},          {"phase", "playing"},   {"turn", turn},     {"server_now", 1000},
                {"deadline_at", 1000 + left}, {"hand", hand}, {"hand_counts", Json::array({int(hand.size()), 10, 10})},
                {"landlord", 0},   {"round", 1},           {"trick", Json::array()}};
}

// Missing cards become a JSON null, which is how a trick entry says that the seat passed.
Json entry(int seat, const std::optional<Ids>& cards)
{
    return Json{{"seat", seat}, {"cards", cards ? Json(*cards) : Json()}};
}

class DdzOnline : public ::testing::Test {
protected:
    DdzOnline() { recorder->startMs = clock.now().millis(); }

    // Builds a fresh controller at the current revision. The reference it returns is valid until
    // the next open() or a reset of state, while next() keeps the same object.
    DdzOnlineState& open(Json position, int mySeat = 0)
    {
        GameOnlineContract contract;
        contract.position = std::move(position);
        contract.revision = revision;
        contract.mySeat = mySeat;
        contract.seats = {GameSeatInfo{QStringLiteral("Ann"), {}}, GameSeatInfo{QStringLiteral("Bob"), {}}, GameSeatInfo{QStringLiteral("Cy"), {}}};
        // Goes through the static coroutine below, so the lambda itself is an ordinary function
        // that just hands over the task.
        contract.onAction = [this](Json action) { return answer(this, std::move(action)); };
        contract.onReload = [this] { reloads.push_back(clock.now().millis() - recorder->startMs); };
        doudizhu::DdzOnlineHooks hooks;
        hooks.clock = &clock;
        hooks.feedback = &feedback;
        // Returns the key itself, so a toast can be compared with a key such as play_failed,
        // whatever the language.
        hooks.text = [](const QString& key, const GameTextArgs&) { return key; };
        hooks.openResult = [this](bool) { resultsOpened.push_back(clock.now().millis() - recorder->startMs); };
        hooks.closeResult = [this] { ++resultsClosed; };
        state = std::make_unique<DdzOnlineState>(contract, hooks);
        return *state;
    }
    // Delivers a snapshot as the server would. The revision goes up unless the test wants to show
    // what the controller does with a snapshot of the same revision.
    void next(Json position, bool sameRevision = false)
    {
        GameOnlineContract contract = state->contract();
        if (!sameRevision) contract.revision = ++revision;
        contract.position = std::move(position);
        state->setContract(contract);
    }
    // The test pointer and the action are parameters and so live in the coroutine frame, where
    // they stay valid across the wait.
    static QCoro::Task<bool> answer(DdzOnline* test, Json action)
    {
        test->actions.push_back(action);
        // The verdict is taken from the queue before the wait, so changes to the queue while the
        // gate is closed do not alter it. An empty queue accepts.
        const bool accepted = test->answers.empty() || test->answers.front();
        if (!test->answers.empty()) test->answers.pop_front();
        // The local shared pointer keeps the gate alive while the coroutine waits on it, even when
        // the test resets or replaces its own pointer.
        if (const std::shared_ptr<Gate> gate = test->gate) co_await gate->wait();
        co_return accepted;
    }
    std::vector<std::int64_t> timesOf(GameCue cue) const
    {
        std::vector<std::int64_t> times;
        for (const PlayedCue& played : recorder->played)
            if (played.cue == cue) times.push_back(played.atMs);
        return times;
    }
    void clearCues() { recorder->played.clear(); }
    // Moves the clock in steps of 10 ms, so work that is scheduled by earlier work still gets its
    // turn near the right time. A span that is no multiple of 10 is rounded up.
    void run(std::chrono::milliseconds span)
    {
        for (auto spent = 0ms; spent < span; spent += 10ms) clock.advance(10ms);
    }

    // The order of the members matters: the recorder refers to the clock, the feedback to both,
    // and the state points to clock and feedback. Destruction runs in reverse, so the state goes
    // before what it points to.
    VirtualClock clock;
    std::shared_ptr<CueRecorder> recorder = std::make_shared<CueRecorder>(clock);
    GameFeedback feedback{clock, recorder};
    std::unique_ptr<DdzOnlineState> state;
    std::vector<Json> actions;
    std::deque<bool> answers;
    std::shared_ptr<Gate> gate;
    std::vector<std::int64_t> reloads;
    std::vector<std::int64_t> resultsOpened;
    int resultsClosed = 0;
    std::int64_t revision = 1;
};

TEST_F(DdzOnline, ANewServerTimeAloneIsReadAgainAnUnchangedSnapshotIsNot)
{
    DdzOnlineState& table = open(tableAt({8, 9, 12}));
    // Same revision, server time and number of cards, with just the third card changed: the
    // snapshot counts as unchanged and the old hand stays in the view.
    Json sameSign = tableAt({8, 9, 16});
    next(sameSign, true);
    EXPECT_EQ(table.view().hand, doudizhu::ddzSortForDisplay({8, 9, 12}));
    Json later = sameSign;
    later["server_now"] = 1500;
    next(later, true);
    EXPECT_EQ(table.view().serverNow, 1500);
    EXPECT_EQ(table.view().hand, doudizhu::ddzSortForDisplay({8, 9, 16}));
    // A new revision with the same position is read again: its countdown starts at the new arrival.
    clock.advance(300ms);
    next(later);
    EXPECT_EQ(table.countdown()->startedAt, gameNow(clock));
    // The number of cards is part of the signature, so one card and two cards differ.
    EXPECT_NE(DdzOnlineState::sign(tableAt({8})), DdzOnlineState::sign(tableAt({8, 9})));
}

TEST_F(DdzOnline, CountdownTotalsFollowTheSeatAndArePinnedForOneDeadline)
{
    struct Case {
        const char* phase;
        bool automatic;
        std::int64_t left;
        // 0 stands for no countdown at all.
        int total;
    };
    // A trusted seat gets a ring of 1000 ms. In play, 3000 left is shown on a ring of 5000, 5200
    // on one of its own length and 12000 on the full 20000. Bidding and doubling use 15000, and a
    // finished hand has no countdown.
    for (const Case& c : std::vector<Case>{{"playing", true, 800, 1000},
                                           {"playing", false, 3000, 5000},
                                           {"playing", false, 5200, 5200},
                                           {"playing", false, 12000, 20000},
                                           {"bidding", false, 12000, 15000},
                                           {"doubling", false, 3000, 15000},
                                           {"finished", false, 3000, 0}}) {
        Json position = tableAt({8}, 1, c.left);
        position["phase"] = c.phase;
        // Seat 1 is on turn, so its entry decides whether the short automatic ring applies.
        position["trusted"] = Json::array({false, c.automatic, false});
        const auto countdown = DdzOnlineState::makeCountdown(doudizhu::DdzView::parse(position), nullptr, std::nullopt, gameNow(clock));
        EXPECT_EQ(countdown ? countdown->totalMs : 0, c.total) << c.phase << " " << c.left;
        if (countdown) {
            EXPECT_EQ(countdown->leftMs, c.left);
        }
    }
    // The deadline is 13000 in both snapshots. Read alone, the second has 3000 left and would get
    // a ring of 5000, as in the cases above. The previous view and ring keep it at 20000, so the
    // ring does not jump in the middle of a turn.
    const doudizhu::DdzView first = doudizhu::DdzView::parse(tableAt({8}, 1, 12000));
    const auto ring = DdzOnlineState::makeCountdown(first, nullptr, std::nullopt, gameNow(clock));
    Json again = tableAt({8}, 1, 12000);
    again["server_now"] = 10000; // 3 s left of the same deadline
    EXPECT_EQ(DdzOnlineState::makeCountdown(doudizhu::DdzView::parse(again), &first, ring, gameNow(clock))->totalMs, 20000);
}

TEST_F(DdzOnline, AnOverdueDeadlineAsksForReloadsWithBackOffAndANewDeadlineAtOnce)
{
    // The deadline passed 200 ms before the snapshot came. The first reload follows after 200 ms,
    // then the gaps grow from 1400 over 2600 and 5000 to 5200, where they stay.
    open(tableAt({8}, 1, -200));
    run(20000ms);
    EXPECT_EQ(reloads, (std::vector<std::int64_t>{200, 1600, 4200, 9200, 14400, 19600}));
    reloads.clear();
    Json moved = tableAt({8}, 2, -200);
    // 900 instead of 800 is another deadline, so the back-off starts afresh. Under the old one the
    // next reload would be due about 5 s after the last, well outside the 400 ms run here.
    moved["deadline_at"] = 900;
    next(moved);
    run(400ms);
    EXPECT_EQ(reloads.size(), 1u);
}

TEST_F(DdzOnline, TheLowTimeCueSoundsOncePerSecondOnlyForAnUntrustedPlayer)
{
    struct Case {
        int mySeat;
        bool trusted;
        std::size_t cues;
    };
    // With 6 s left and a run of 7 s, the player on turn hears five cues. The same player hears
    // none while trusted, and seat -1, a spectator, hears none either.
    for (const Case& c : std::vector<Case>{{0, false, 5}, {0, true, 0}, {-1, false, 0}}) {
        Json position = tableAt({8}, 0, 6000);
        position["trusted"] = Json::array({c.trusted, false, false});
        open(position, c.mySeat);
        clearCues();
        run(7000ms);
        EXPECT_EQ(timesOf(GameCue::lowTime).size(), c.cues) << c.mySeat << c.trusted;
        // open() builds the new state before it drops the old one. The reset keeps two controllers
        // from sharing the clock and the feedback.
        state.reset();
    }
}

TEST_F(DdzOnline, PlaysOfOnePositionAreAnnouncedApartAndANewTrickInFull)
{
    open(tableAt({8, 9}, 1));
    clearCues();
    Json three = tableAt({8, 9}, 0);
    // Three entries arrive in one snapshot: a single card, a pass and four of a kind. They are
    // announced 420 ms apart, at 0, 420 and 840, and the last one sounds as a bomb without the
    // ordinary play cue.
    three["trick"] = Json::array({entry(1, Ids{12}), entry(2, std::nullopt), entry(1, Ids{16, 17, 18, 19})});
    next(three);
    run(1000ms);
    EXPECT_EQ(timesOf(GameCue::cardPlay), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(timesOf(GameCue::cardPass), (std::vector<std::int64_t>{420}));
    EXPECT_EQ(timesOf(GameCue::bomb), (std::vector<std::int64_t>{840}));
    ASSERT_FALSE(state->fx().items().empty());

    // The trick went round and a new one began: its one entry is new though the list is shorter.
    clearCues();
    // Times are measured from the new trick, so its play is expected at 0.
    recorder->startMs = clock.now().millis();
    Json fresh = tableAt({8, 9}, 0);
    fresh["trick"] = Json::array({entry(2, Ids{20})});
    next(fresh);
    run(100ms);
    EXPECT_EQ(timesOf(GameCue::cardPlay), (std::vector<std::int64_t>{0}));
}

TEST_F(DdzOnline, TheOwnPlayShowsAtOnceIsNotAnnouncedTwiceAndComesBackWhenRefused)
{
    DdzOnlineState& table = open(tableAt({8, 9, 12}));
    table.tapCard(8);
    table.tapCard(9);
    clearCues();
    // The closed gate holds the server's answer back, which makes the time between sending and
    // answer visible.
    gate = std::make_shared<Gate>();
    // A QCoro task starts running at once, so everything up to the wait for the answer has
    // happened when the call returns. The result is not needed here.
    static_cast<void>(table.play());
    EXPECT_EQ(table.pendingPlay(), (Ids{8, 9}));
    EXPECT_TRUE(table.selected().empty());
    EXPECT_EQ(timesOf(GameCue::cardPlay).size(), 1u);
    EXPECT_TRUE(table.busy());
    // Opening the gate lets the waiting answer finish; dropping it makes the following actions
    // answer without a wait.
    gate->open();
    gate.reset();
    EXPECT_EQ(actions.back(), (Json{{"type", "play"}, {"cards", Ids{8, 9}}}));
    Json played = tableAt({12}, 1);
    // The server now reports the play that already sounded when it was sent, so the number of cues
    // must stay at one.
    played["trick"] = Json::array({entry(0, Ids{8, 9})});
    next(played);
    run(500ms);
    EXPECT_EQ(timesOf(GameCue::cardPlay).size(), 1u);
    EXPECT_FALSE(table.pendingPlay().has_value());

    // A refusal lifts the same cards again.
    next(tableAt({12, 16, 17}));
    table.tapCard(16);
    table.tapCard(17);
    answers = {false};
    clearCues();
    // No gate is set, so the refusal arrives within this call and the pending play has come and
    // gone by the next line.
    static_cast<void>(table.play());
    EXPECT_FALSE(table.pendingPlay().has_value());
    EXPECT_EQ(table.selected(), (std::set<int>{16, 17}));
    EXPECT_EQ(table.toast(), QStringLiteral("play_failed"));
    EXPECT_EQ(timesOf(GameCue::illegal).size(), 1u);

    // A refusal after a newer position dealt with the play changes nothing.
    answers = {false};
    // The refusal above left 16 and 17 selected, so they can be played again without new taps.
    gate = std::make_shared<Gate>();
    static_cast<void>(table.play());
    Json moved = tableAt({12}, 1);
    // The newer position already holds the play. The late refusal must not lift cards that are no
    // longer in the hand.
    moved["trick"] = Json::array({entry(0, Ids{16, 17})});
    next(moved);
    gate->open();
    EXPECT_TRUE(table.selected().empty());
    EXPECT_FALSE(table.pendingPlay().has_value());
}

TEST_F(DdzOnline, OpponentsLowOnCardsRaiseAnAlarmOnEveryChangeToTwoOrOne)
{
    Json position = tableAt({8}, 1);
    position["hand_counts"] = Json::array({1, 3, 10});
    open(position);
    // Each step is a count for seat 1 and the alarms heard so far. From 3 to 2 gives the first, 2
    // to 1 the second, and staying at 1 adds none. The own seat also holds one card and raises no
    // alarm.
    std::vector<std::pair<int, std::size_t>> steps{{2, 1}, {1, 2}, {1, 2}};
    for (const auto& [count, alarms] : steps) {
        position["hand_counts"][1] = count;
        position["server_now"] = position["server_now"].get<int>() + 1;
        next(position);
        run(300ms);
        EXPECT_EQ(timesOf(GameCue::cardAlarm).size(), alarms) << count;
    }
    // Going up from 1 to 2 is a change too and gives the third alarm. The next snapshot repeats
    // the counts with another server time and adds none.
    position["hand_counts"] = Json::array({1, 2, 10});
    next(position);
    position["server_now"] = 7;
    next(position);
    run(300ms);
    EXPECT_EQ(timesOf(GameCue::cardAlarm).size(), 3u);
}

TEST_F(DdzOnline, TheEndOfAHandBringsTheSpringAndTheResultAfterTheLastPlay)
{
    for (const bool spring : {true, false}) {
        resultsOpened.clear();
        // The hand has to be open first, because the ending is announced as a change from one
        // position to the next.
        open(tableAt({8}, 1));
        recorder->played.clear();
        recorder->startMs = clock.now().millis();
        Json over = tableAt({8}, 1);
        over["phase"] = "finished";
        over["turn"] = Json();
        // Seat 0 is not among the winners, so the lose cue is expected.
        over["winners"] = Json::array({1, 2});
        over["trick"] = Json::array({entry(1, Ids{12})});
        if (spring) over["spring"] = "anti_spring";
        next(over);
        run(3000ms);
        EXPECT_EQ(timesOf(GameCue::cardPlay), (std::vector<std::int64_t>{0}));
        // The spring follows 620 ms after the last play and puts the result off by 1200 ms, from
        // 1520 to 2720.
        EXPECT_EQ(timesOf(GameCue::spring), spring ? std::vector<std::int64_t>{620} : std::vector<std::int64_t>{});
        EXPECT_EQ(resultsOpened, (std::vector<std::int64_t>{spring ? 2720 : 1520}));
        EXPECT_EQ(timesOf(GameCue::lose).size(), 1u);
        state.reset();
    }
    // Opened on a finished hand: nothing opens by itself.
    resultsOpened.clear();
    // There is no earlier position to compare with, so the finish is not news and the result stays
    // closed.
    Json over = tableAt({8}, 1);
    over["phase"] = "finished";
    open(over);
    run(3000ms);
    EXPECT_TRUE(resultsOpened.empty());
}

TEST_F(DdzOnline, ANewDealClosesTheResultAndARedealSaysSo)
{
    Json over = tableAt({8}, 1);
    over["phase"] = "finished";
    DdzOnlineState& table = open(over);
    table.openResult();
    EXPECT_TRUE(table.resultOpen());
    Json fresh = tableAt({8, 9}, 1);
    fresh["phase"] = "bidding";
    // The higher round marks a new deal, which closes the result and sounds the deal once. No
    // toast belongs to it.
    fresh["round"] = 2;
    clearCues();
    next(fresh);
    run(50ms);
    EXPECT_EQ(resultsClosed, 1);
    EXPECT_FALSE(table.resultOpen());
    EXPECT_EQ(timesOf(GameCue::deal).size(), 1u);
    EXPECT_FALSE(table.toast().has_value());
    // A higher redeal count is what brings the toast.
    fresh["redeals"] = 1;
    next(fresh);
    EXPECT_EQ(table.toast(), QStringLiteral("redeal"));

    // Protocol 1: a bidding whose history falls back to empty is a new deal.
    Json scored{{"v", 1}, {"phase", "bidding"}, {"turn", 1}, {"bids", Json::array({1, nullptr, nullptr})}};
    open(scored);
    // This position carries no round, so a new deal shows in the bids alone: a bid of 1 has been
    // made and then all three are empty again.
    const int serial = state->dealSerial();
    scored["bids"] = Json::array({nullptr, nullptr, nullptr});
    next(scored);
    EXPECT_EQ(state->dealSerial(), serial + 1);
}

TEST_F(DdzOnline, HintsCycleAndWithoutHintsTheHintPasses)
{
    Json position = tableAt({8, 9, 12});
    position["hints"] = Json::array({Ids{8}, Ids{9}, Ids{12}});
    DdzOnlineState& table = open(position);
    // The fourth request wraps round to the first hint. Each hint replaces the selection instead
    // of adding to it.
    for (const int id : {8, 9, 12, 8}) {
        table.hint();
        EXPECT_EQ(table.selected(), (std::set<int>{id}));
    }
    Json following = tableAt({8, 9, 12});
    following["hints"] = Json::array();
    // There is a play of seat 2 to beat and an empty list of hints, so asking for a hint sends a
    // pass.
    following["last"] = Json{{"seat", 2}, {"cards", Ids{52, 53}}};
    next(following);
    table.hint();
    EXPECT_EQ(actions.back(), (Json{{"type", "pass"}}));
    EXPECT_TRUE(table.passing());
    const std::size_t sent = actions.size();
    // Without a last play the own seat leads and cannot pass, so the same request must send
    // nothing.
    Json leading = tableAt({8, 9, 12}, 0);
    leading["hints"] = Json::array();
    leading["server_now"] = 3;
    next(leading);
    table.hint();
    EXPECT_EQ(actions.size(), sent);
}

} // namespace
} // namespace kavo::test
