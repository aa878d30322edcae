// The online paodekuai state on the virtual clock with recording feedback: when a snapshot is read again,
// the countdown and its reloads, what a change between positions sets off and when, and the user's actions
// with their pending states, refusals and one action at a time.
#include "games/paodekuai/paodekuai_settle.h"
#include "games/paodekuai/pdk_online_state.h"
#include "games/paodekuai/pdk_online_view.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/shell/game_texts.h"
#include "tests/games/paodekuai/paodekuai_test_cards.h"
#include "tests/games/room/rooms_model_driver.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <chrono>
#include <memory>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using paodekuai::PdkOnlineState;
using paodekuai::testing::cards;

// Seat 0 holds 3♠ 4 5 5 9 J; a hand being played with seat 0 to lead, 20 s left.
Json pdkPlaying()
{
    // The values agree with each other: six ids in hand and 6 for seat 0 in hand_counts, and
    // deadline_at less server_now is 20000 ms. Tests copy this object and overwrite only the keys
    // their case needs.
    return Json{{"phase", "playing"},
                {"turn", 0},
                {"deadline_at", 120000},
                {"server_now", 100000},
                {"hand", cards("3 4 5 5 9 J")},
                {"hand_counts", {6, 10, 10}},
                {"spade3", 0},
                {"first_play", false},
                {"trick", Json::array()},
                {"played", Json::array({Json::array(), Json::array(), Json::array()})},
                {"bombs", {0, 0, 0}},
                {"round", 1}};
}

// An entry with "cards" is a play; the pass entry below differs only in having no such key.
Json pdkEntry(int seat, const std::vector<int>& ids) { return Json{{"seat", seat}, {"cards", ids}}; }
Json pdkPassOf(int seat) { return Json{{"seat", seat}}; }

// A test opens the state on one position, gives it later ones through next() and moves virtual
// time with wait(). Sounds are read from the fixture, so a test checks both what happened and
// when.
class PdkOnline : public ::testing::Test {
protected:
    // Declaration order matters: members are destroyed in reverse, so the state goes before the
    // context widget and both before the driver whose home, feedback and clock they use.
    OnlineContractFixture fixture;
    std::unique_ptr<QWidget> context = std::make_unique<QWidget>(fixture.driver.home());
    std::unique_ptr<PdkOnlineState> state;
    int revision = 1;

    PdkOnlineState& open(const Json& position, int mySeat = 0)
    {
        // Opening again replaces the earlier state, which lets tests that loop over cases start
        // afresh. The revision is not reset and simply goes on counting.
        state = std::make_unique<PdkOnlineState>(fixture.contract(position, revision, mySeat), fixture.driver.feedback,
                                                 fixture.driver.clock, context.get());
        // The unique_ptr stays the only owner; a QObject parent would also delete its child when
        // it is destroyed.
        state->setParent(nullptr);
        // Drops whatever sounded while opening, so the cue lists in the tests start at the first
        // change after it.
        fixture.clearCues();
        return *state;
    }
    void next(const Json& position)
    {
        // Works on a copy of the current contract, so the seat and the callbacks stay as they were
        // and only position and revision change. The revision is raised before use: the first call
        // after open() with revision 1 sends 2.
        GameOnlineContract contract = state->contract();
        contract.position = position;
        contract.revision = ++revision;
        state->setContract(contract);
    }
    void wait(std::chrono::milliseconds span)
    {
        // Due timers run first, then the event loop delivers what they queued; a check straight
        // after wait() sees both.
        fixture.driver.clock.advance(span);
        QCoreApplication::processEvents();
    }
    // Looks the expected text up through the same context widget the state was given, so both
    // sides resolve a key alike.
    QString text(const QString& key, const GameTextArgs& args = {}) { return paodekuai::pdkText(context.get(), key, args); }
};

TEST_F(PdkOnline, ASnapshotIsReadAgainOnlyWhenItsRevisionOrSignatureChanged)
{
    open(pdkPlaying());
    int rebuilds = 0;
    QObject::connect(state.get(), &PdkOnlineState::changed, [&] { ++rebuilds; });
    // Same revision and same position: handing the contract back must not cause a rebuild.
    state->setContract(state->contract());
    EXPECT_EQ(rebuilds, 0);
    GameOnlineContract contract = state->contract();
    // The revision stays as it was here, so only the changed signature can cause the new read. A
    // different server_now alone is enough for that.
    contract.position["server_now"] = 101000;
    state->setContract(contract);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(state->view().serverNow, 101000);
    EXPECT_NE(PdkOnlineState::sign(pdkPlaying()), PdkOnlineState::sign(Json::object()));
    EXPECT_EQ(PdkOnlineState::sign(pdkPlaying()), PdkOnlineState::sign(pdkPlaying()));
}

TEST_F(PdkOnline, ChangesAreAnnouncedInOrderAndTheirCuesFollow)
{
    // Seat 1 starts with two cards, so its single K leaves one and sets off the last-card alarm,
    // while seat 2 goes from 10 to 6 with its four sevens.
    Json before = pdkPlaying();
    before["turn"] = 1;
    before["hand_counts"] = {6, 2, 10};
    open(before);
    Json after = before;
    after["turn"] = 0;
    // One snapshot brings three entries at once. They are announced 420 ms apart, at 0, 420 and
    // 840 ms, and the turn cue follows at 1260 ms, after the last of them.
    after["trick"] = Json::array({pdkEntry(1, cards("K")), pdkEntry(2, cards("7 7 7 7")), pdkPassOf(1)});
    after["last"] = pdkEntry(2, cards("7 7 7 7"));
    after["bombs"] = {0, 0, 1};
    after["hand_counts"] = {6, 1, 6};
    next(after);
    // Times count from the new snapshot and the cue lists are cumulative. The step at 419 ms shows
    // that the second entry does not come early.
    struct Step {
        std::chrono::milliseconds at;
        std::vector<GameCue> cues;
    };
    std::chrono::milliseconds now{0};
    for (const Step& step : std::vector<Step>{{0ms, {GameCue::cardPlay}},
                                              {419ms, {GameCue::cardPlay}},
                                              {420ms, {GameCue::cardPlay, GameCue::bomb}},
                                              {840ms, {GameCue::cardPlay, GameCue::bomb, GameCue::cardPass}},
                                              {1260ms, {GameCue::cardPlay, GameCue::bomb, GameCue::cardPass, GameCue::turn}},
                                              {1410ms, {GameCue::cardPlay, GameCue::bomb, GameCue::cardPass, GameCue::turn, GameCue::chips}},
                                              {1510ms, {GameCue::cardPlay, GameCue::bomb, GameCue::cardPass, GameCue::turn, GameCue::chips,
                                                        GameCue::cardAlarm}}}) {
        // The steps hold absolute times, so only the difference from the previous one is waited:
        // 419 ms, then 1 ms, then 420 ms.
        wait(step.at - now);
        now = step.at;
        EXPECT_EQ(fixture.cueNames(), step.cues) << step.at.count();
        if (step.at == 1410ms) {
            // The bomb is seat 2's, which has no known name here, so the toast uses the general
            // word for an opponent.
            EXPECT_EQ(state->toast(), text(QStringLiteral("bomb_won"), {{QStringLiteral("name"), gameText(context.get(), QStringLiteral("opponent"))}}));
        }
    }
    // 100 ms after the bomb toast, the report of seat 1's last card has taken its place.
    EXPECT_EQ(state->toast(), text(QStringLiteral("reported"), {{QStringLiteral("name"), QStringLiteral("Bob")}}));
    // Index 3 is the turn cue, after the two plays and the pass with the bomb counted among them
    // only from index 1 on.
    EXPECT_EQ(fixture.cues()[3].second, 0.5);
    // No delayed step may be left once the last cue has sounded; after this only the toast has
    // still to run out.
    EXPECT_EQ(state->laterCount(), 0u);
    wait(2400ms);
    EXPECT_FALSE(state->toast().has_value());
}

TEST_F(PdkOnline, AFreshTrickAnnouncesAllOfItsEntries)
{
    Json before = pdkPlaying();
    before["turn"] = 2;
    before["trick"] = Json::array({pdkEntry(0, cards("3")), pdkEntry(1, cards("4"))});
    open(before);
    Json after = before;
    after["turn"] = 1;
    // Both tricks have two entries, so comparing lengths would find nothing new. The entries
    // themselves differ, and both must be announced.
    after["trick"] = Json::array({pdkEntry(2, cards("9")), pdkPassOf(0)});
    next(after);
    // Long enough for the second entry at 420 ms. No turn cue is expected, since the turn goes to
    // seat 1 and the user sits at seat 0.
    wait(500ms);
    EXPECT_EQ(fixture.cueNames(), (std::vector<GameCue>{GameCue::cardPlay, GameCue::cardPass}));
}

TEST_F(PdkOnline, TheOwnPlayShowsAtOnceAndIsNotAnnouncedTwice)
{
    open(pdkPlaying());
    const std::vector<int> hand = cards("3 4 5 5 9 J");
    // Indexes 2 and 3 are the two fives, so the play is a pair.
    state->tapCard(hand[2]);
    state->tapCard(hand[3]);
    state->play();
    ASSERT_EQ(fixture.actions.size(), 1u);
    EXPECT_EQ(fixture.actions[0]["type"], "play");
    EXPECT_EQ(fixture.actions[0]["cards"].size(), 2u);
    ASSERT_TRUE(state->pendingPlay().has_value());
    // No new snapshot has come yet: the hand shrinks from 6 to 4 because the pending cards are
    // left out. The position still says turn 0, but the pending play already ends the user's turn
    // and countdown.
    EXPECT_EQ(state->shownHand().size(), 4u);
    EXPECT_FALSE(state->myPlayTurn());
    EXPECT_FALSE(state->countdownFor(0).has_value());
    Json after = pdkPlaying();
    after["turn"] = 1;
    after["hand"] = cards("3 4 9 J");
    // Uses the pending ids themselves, so the snapshot confirms exactly the play that was sent.
    after["trick"] = Json::array({pdkEntry(0, *state->pendingPlay())});
    after["last"] = after["trick"][0];
    next(after);
    wait(1000ms);
    // The one card sound belongs to the play as it was made; the confirming snapshot must add no
    // second one, even after a full second.
    EXPECT_EQ(std::ranges::count(fixture.cueNames(), GameCue::cardPlay), 1);
    EXPECT_FALSE(state->pendingPlay().has_value());
}

TEST_F(PdkOnline, ARefusedPlayPutsTheCardsBackRaised)
{
    open(pdkPlaying());
    fixture.answers = {OnlineContractFixture::Answer::refuse};
    const std::vector<int> hand = cards("3 4 5 5 9 J");
    state->tapCard(hand[0]);
    state->play();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->pendingPlay().has_value());
    // The card is not just back in the hand but selected again, so the user can change the choice
    // without starting over.
    EXPECT_EQ(state->picked(), std::set<int>{hand[0]});
    EXPECT_EQ(state->toast(), text(QStringLiteral("play_failed")));
    EXPECT_EQ(fixture.cueNames().back(), GameCue::illegal);
    EXPECT_FALSE(state->busy());
}

TEST_F(PdkOnline, AnInvalidSelectionIsNotSentAndSaysWhy)
{
    open(pdkPlaying());
    const std::vector<int> hand = cards("3 4 5 5 9 J");
    state->tapCard(hand[0]);
    // A 3 and a J together form no playable combination, so the check fails before an action is
    // sent.
    state->tapCard(hand[5]);
    state->play();
    EXPECT_TRUE(fixture.actions.empty());
    ASSERT_TRUE(state->toast().has_value());
    // check() is asked again after the refusal, so the selection must still be there for the two
    // texts to agree.
    EXPECT_EQ(state->toast(), state->reasonText(state->check()));
}

TEST_F(PdkOnline, PassingIsRefusedAtHomeWhileAPlayBeatsAndHintPassesWhenNothingDoes)
{
    Json following = pdkPlaying();
    // The 9 and the J both beat a single 6, so passing is refused locally, with a toast and the
    // illegal cue but no action.
    following["last"] = pdkEntry(2, cards("6"));
    following["trick"] = Json::array({following["last"]});
    open(following);
    state->pass();
    EXPECT_TRUE(fixture.actions.empty());
    EXPECT_EQ(state->toast(), text(QStringLiteral("must_beat")));
    EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{GameCue::illegal});

    Json beaten = following;
    // The hand goes no higher than J and holds no bomb, so nothing beats a 2. With no cards to
    // suggest, hint() sends the pass itself.
    beaten["last"] = pdkEntry(2, cards("2"));
    beaten["trick"] = Json::array({beaten["last"]});
    next(beaten);
    state->hint();
    ASSERT_EQ(fixture.actions.size(), 1u);
    EXPECT_EQ(fixture.actions[0], (Json{{"type", "pass"}}));
    EXPECT_TRUE(state->pendingPass());
}

TEST_F(PdkOnline, APassThatWentThroughEndsEvenWhenTheTurnIsBackBeforeTheNextSnapshot)
{
    Json beaten = pdkPlaying();
    beaten["last"] = pdkEntry(2, cards("2"));
    beaten["trick"] = Json::array({beaten["last"]});
    open(beaten);
    state->pass();
    ASSERT_TRUE(state->pendingPass());
    // The snapshots in between were missed: the round ended and seat 1 led a single that comes round again.
    Json again = pdkPlaying();
    // The turn is 0 in both snapshots, so a turn change cannot be what ends the pending pass. The
    // different trick shows that play has moved on; otherwise the user would stay locked out of
    // their own turn.
    again["last"] = pdkEntry(1, cards("3"));
    again["trick"] = Json::array({pdkEntry(1, cards("3")), pdkPassOf(2)});
    next(again);
    EXPECT_FALSE(state->pendingPass());
    EXPECT_TRUE(state->myPlayTurn());
}

TEST_F(PdkOnline, HintsCycleWrapAndStartAgainOnTheNextTurn)
{
    Json leading = pdkPlaying();
    leading["hints"] = Json::array({cards("3"), cards("4"), cards("9")});
    open(leading);
    std::vector<int> shown;
    // Three hints and four presses: the index runs 0, 1, 2 and wraps to 0.
    for (int press = 0; press < 4; ++press) {
        state->hint();
        shown.push_back(state->hintIndex());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
    // A hint replaces the selection of the one before; only the first hint's card is left raised.
    EXPECT_EQ(state->picked(), std::set<int>{cards("3")[0]});
    Json away = leading;
    away["turn"] = 1;
    // The wrap left the index at 0, so without a restart the next press would give 1. Passing the
    // turn away and back makes it 0 again.
    next(away);
    next(leading);
    state->hint();
    EXPECT_EQ(state->hintIndex(), 0);
}

TEST_F(PdkOnline, TheSmartSwipeWorksOnTheOwnTurnOnly)
{
    Json following = pdkPlaying();
    following["last"] = pdkEntry(2, cards("4 4"));
    following["trick"] = Json::array({following["last"]});
    open(following);
    const std::vector<int> hand = cards("3 4 5 5 9 J");
    // The swipe covers 4 5 5 9 against a pair of fours; only the pair of fives in it beats that,
    // so the rest is left down.
    state->swipe({hand[1], hand[2], hand[3], hand[4]});
    EXPECT_EQ(state->picked(), (std::set<int>{hand[2], hand[3]}));
    Json away = following;
    away["turn"] = 1;
    next(away);
    // Away from the user's turn a swipe toggles what it covers. With both fives raised, swiping
    // the 4 and the first 5 raises the 4 and lowers that 5, leaving the 4 and the second 5.
    state->swipe({hand[1], hand[2]});
    EXPECT_EQ(state->picked(), (std::set<int>{hand[1], hand[3]}));
}

TEST_F(PdkOnline, OneActionAtATime)
{
    open(pdkPlaying());
    // Keeps the answer back, so the first action stays under way while the others are tried.
    fixture.hold();
    state->trust(true);
    EXPECT_TRUE(state->busy());
    state->trust(true);
    // Neither the repeated action nor one of another kind gets through while the state is busy.
    state->rematch();
    EXPECT_EQ(fixture.actions.size(), 1u);
    fixture.release();
    EXPECT_FALSE(state->busy());
}

TEST_F(PdkOnline, OpeningOnAFinishedHandOpensNothingUntilAskedAndANewHandClosesTheSheet)
{
    Json over = pdkPlaying();
    over["phase"] = "finished";
    over["winner"] = 1;
    over["scores"] = {-6, 16, -10};
    open(over);
    // Well past the time a hand ending live needs to open its result, so a late opening or sound
    // would show up here.
    wait(3000ms);
    EXPECT_FALSE(state->resultOpen());
    EXPECT_TRUE(fixture.cueNames().empty());
    state->openResult();
    EXPECT_TRUE(state->resultOpen());
    Json dealt = pdkPlaying();
    dealt["round"] = 2;
    next(dealt);
    // The new round closes the sheet by itself and sounds the deal as its only cue.
    EXPECT_FALSE(state->resultOpen());
    EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{GameCue::deal});
    EXPECT_EQ(state->dealSerial(), 1);
}

TEST_F(PdkOnline, AHandEndingInASpringShowsItsEffectBeforeTheResult)
{
    struct Case {
        bool spring;
        std::chrono::milliseconds effect, chips, result;
    };
    // The spring moves the chips and the result back by 1200 ms, from 700 and 1100 to 1900 and
    // 2300. In both cases the result comes 400 ms after the chips.
    for (const Case& c : {Case{true, 200ms, 1900ms, 2300ms}, Case{false, 0ms, 700ms, 1100ms}}) {
        SCOPED_TRACE(c.spring);
        Json before = pdkPlaying();
        before["turn"] = 1;
        open(before);
        Json over = before;
        over["phase"] = "finished";
        over["turn"] = nullptr;
        over["winner"] = 0;
        over["spring"] = {false, c.spring, false};
        over["scores"] = {10, -10, 0};
        next(over);
        if (c.spring) {
            // Stops 1 ms short and then takes the last millisecond, which pins the effect to
            // exactly 200 ms. The result below is tested the same way.
            wait(c.effect - 1ms);
            EXPECT_TRUE(state->effects()->items().empty());
            wait(1ms);
            ASSERT_EQ(state->effects()->items().size(), 1u);
            EXPECT_EQ(state->effects()->items()[0].kind, cards::DdzFx::spring);
        }
        // The time up to the effect has already passed in the spring case, 1700 ms being left of
        // 1900; without a spring the effect time is 0 and the full 700 is waited.
        wait(c.chips - c.effect);
        EXPECT_EQ(fixture.cueNames().back(), GameCue::chips);
        wait(c.result - c.chips - 1ms);
        EXPECT_FALSE(state->resultOpen());
        wait(1ms);
        EXPECT_TRUE(state->resultOpen());
        // Seat 0 is both the winner and the user's seat, so the win cue sounds with the opening
        // sheet.
        EXPECT_EQ(fixture.cueNames().back(), GameCue::win);
    }
}

TEST_F(PdkOnline, ALastCardToastsForOthersAndAlarmsForEveryone)
{
    struct Case {
        int mySeat;
        int seat;
        bool toast;
    };
    // The user's own last card, another seat's, and seat 0's as seen by an onlooker with seat -1.
    // Only the first goes without a toast.
    for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{-1, 0, true}}) {
        SCOPED_TRACE(c.seat);
        Json before = pdkPlaying();
        before["turn"] = 2;
        before["hand"] = c.mySeat == 0 ? Json(cards("3 4")) : Json::array();
        before["hand_counts"] = {2, 2, 2};
        open(before, c.mySeat);
        Json after = before;
        // Only the count drops to 1; the hand list and the trick stay the same. The alarm
        // therefore follows from hand_counts, and no card cue comes with it.
        after["hand_counts"][std::size_t(c.seat)] = 1;
        next(after);
        wait(250ms);
        EXPECT_EQ(fixture.cueNames(), std::vector<GameCue>{GameCue::cardAlarm});
        EXPECT_EQ(state->toast().has_value(), c.toast);
    }
}

TEST_F(PdkOnline, TheLowTimeCueSoundsOncePerSecondOnlyWhenTheUserMustAct)
{
    struct Case {
        const char* name;
        int turn;
        bool trusted;
        bool beaten;
        int cues;
    };
    for (const Case& c : {Case{"own turn", 0, false, false, 5}, Case{"trusted", 0, true, false, 0},
                          Case{"other turn", 1, false, false, 0}, Case{"nothing beats", 0, false, true, 0}}) {
        SCOPED_TRACE(c.name);
        Json position = pdkPlaying();
        position["turn"] = c.turn;
        // Leaves 6 s. Waiting 7 s runs past the deadline, and the count of 5 shows one cue per
        // second near the end and none after it.
        position["deadline_at"] = 106000;
        position["trusted"] = {c.trusted, false, false};
        if (c.beaten) {
            // A 2 that this hand cannot beat silences the cue, although it is the user's turn.
            position["last"] = pdkEntry(2, cards("2"));
            position["trick"] = Json::array({position["last"]});
        }
        open(position);
        wait(7000ms);
        EXPECT_EQ(std::ranges::count(fixture.cueNames(), GameCue::lowTime), c.cues);
    }
}

TEST_F(PdkOnline, TheCountdownKeepsItsLengthForOneTurnAndAnOverdueTurnReloadsWithBackOff)
{
    open(pdkPlaying());
    ASSERT_TRUE(state->countdown().has_value());
    EXPECT_EQ(state->countdown()->totalMs, 20000);
    Json later = pdkPlaying();
    // Same turn and deadline, read 15 s later: 5000 ms are left, but the total stays 20000, so the
    // progress shown does not jump back to full.
    later["server_now"] = 115000;
    next(later);
    EXPECT_EQ(state->countdown()->leftMs, 5000);
    EXPECT_EQ(state->countdown()->totalMs, 20000);
    Json moved = later;
    moved["turn"] = 1;
    // A new turn gets a new length. Only 4000 ms remain from 115000 to 119000, yet the total
    // expected is 5000.
    moved["deadline_at"] = 119000;
    next(moved);
    EXPECT_EQ(state->countdown()->totalMs, 5000);

    // Ends exactly on the deadline, which is not yet overdue, so no reload has been asked for.
    wait(4000ms);
    EXPECT_EQ(fixture.reloads, 0);
    // The reload counts are running totals: 1 after 200 ms overdue, 2 after 1600, 3 after 4200, 4
    // after 9200 and 5 after 14400. The steps in between check that the next reload has not come
    // too soon.
    struct Step {
        std::chrono::milliseconds wait;
        int reloads;
    };
    // 100 ms overdue, then after 1.2, 2.4, 4.8 and 5 s.
    for (const Step& step : std::vector<Step>{{200ms, 1}, {1000ms, 1}, {400ms, 2}, {2400ms, 2}, {200ms, 3}, {4800ms, 3}, {200ms, 4}, {5200ms, 5}}) {
        wait(step.wait);
        EXPECT_EQ(fixture.reloads, step.reloads) << step.wait.count();
    }
    next(pdkPlaying());
    EXPECT_FALSE(state->autoTurn(0));
}

TEST_F(PdkOnline, SeatsOfComputersAndUnknownPeople)
{
    Json position = pdkPlaying();
    position["bots"] = {true, false, true};
    open(position, 1);
    // The number in a computer's label is its seat index, counted from 0.
    EXPECT_EQ(state->seatInfo(0).label, text(QStringLiteral("bot_n"), {{QStringLiteral("n"), 0}}));
    EXPECT_EQ(state->seatInfo(2).label, text(QStringLiteral("bot_n"), {{QStringLiteral("n"), 2}}));
    EXPECT_EQ(state->seatInfo(1).label, QStringLiteral("Bob"));
    EXPECT_TRUE(state->autoTurn(0));
    // Seat 2 is a computer as well, but it is not its turn.
    EXPECT_FALSE(state->autoTurn(2));
}

// One user's table in a room of a rooms model with the referee: the user's actions go to the model, its
// rooms as the user sees them come back as snapshots.
class PdkSeatAtTable {
public:
    PdkSeatAtTable(OnlineContractFixture& fixture, RoomsModelDriver& rooms, QString roomId, QString user)
        : f_(fixture), rooms_(rooms), id_(std::move(roomId)), user_(std::move(user))
    {
        paodekuai::registerPdkOnlineView(f_.views, {&f_.driver.feedback, f_.driver.clock, {}});
        const Json seen = rooms_.room(id_, user_);
        // Remembered before the view opens, so the first sync() does not send the same snapshot
        // again.
        shown_ = seen["revision"];
        GameOnlineContract contract = f_.contract(seen["position"], shown_, seen["my_seat"].get<int>());
        // Captures this, so the object must stay at its address for as long as the view can send
        // actions.
        contract.onAction = [this](Json action) { return send(this, std::move(action)); };
        view_ = f_.open<paodekuai::PdkOnlineView>(QStringLiteral("paodekuai"), std::move(contract));
        f_.driver.flush();
    }
    [[nodiscard]] paodekuai::PdkOnlineView& view() const { return *view_; }

    void sync()
    {
        const Json seen = rooms_.room(id_, user_);
        // Compares revisions as Json, with null for a missing one, and leaves the view alone while
        // the room has not moved on.
        if (seen.value("revision", Json()) == shown_) return;
        shown_ = seen.value("revision", Json());
        f_.update(seen["position"], shown_);
        f_.driver.flush();
    }
    // The user's turn from the keyboard: H then P, Space on "can't beat"; false when it is not the user's.
    bool playTurn()
    {
        // Other seats may have played since the last call, so the turn is judged on the newest
        // snapshot.
        sync();
        if (!view_->state().myPlayTurn() || view_->state().busy()) return false;
        QAbstractButton* pass = button(QStringLiteral("pdk-pass"));
        // A pass button without a play button means that nothing in the hand beats the trick; H
        // and P would then have no cards to play.
        if (pass && !button(QStringLiteral("pdk-play"))) {
            pass->setFocus();
            f_.driver.press(pass, Qt::Key_Space);
        } else {
            f_.driver.press(view_, Qt::Key_H);
            f_.driver.press(view_, Qt::Key_P);
        }
        QCoreApplication::processEvents();
        return true;
    }
    void settle() { f_.driver.settle(std::chrono::milliseconds(50)); }

private:
    QAbstractButton* button(const QString& name) const
    {
        // Widgets given to deleteLater() remain children until that event is delivered. Without
        // this the search could find a button the view has already dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QAbstractButton* found : view_->findChildren<QAbstractButton*>(name))
            if (found->isVisibleTo(view_)) return found;
        return nullptr;
    }
    // A static coroutine taking the table as a parameter: parameters are kept in the coroutine's
    // own frame, so nothing depends on the lambda that called it.
    static QCoro::Task<bool> send(PdkSeatAtTable* table, Json action)
    {
        const int status = table->rooms_.act(table->id_, table->user_, action).status;
        co_return status == 200;
    }

    OnlineContractFixture& f_;
    RoomsModelDriver& rooms_;
    QString id_;
    QString user_;
    Json shown_;
    paodekuai::PdkOnlineView* view_ = nullptr;
};

// Plays the hand to its end: each person's turns from the keyboard, the computers' on the clock. Answers
// the turns the people played.
int pdkPlayOut(RoomsModelDriver& rooms, const std::vector<PdkSeatAtTable*>& tables)
{
    int turns = 0;
    // The limit of 800 steps ends the loop if a hand never finishes; the callers then fail on
    // finished().
    for (int step = 0; step < 800 && !tables.front()->view().state().view().finished(); ++step) {
        bool played = false;
        // playTurn() stands first so that it runs for each table; with the operands swapped, one
        // success would skip the tables after it.
        for (PdkSeatAtTable* table : tables) played = table->playTurn() || played;
        if (played) {
            ++turns;
            // While somebody can play, the rooms' clock stands still, so people do not lose time
            // to the computers' waits.
            continue;
        }
        // Two clocks are in use: this one drives the rooms model, and settle() moves the views'
        // own by 50 ms.
        rooms.clock.advance(std::chrono::seconds(1));
        for (PdkSeatAtTable* table : tables) table->settle();

    }
    // The loop watches only the first table, so the others may still lack the final snapshot.
    for (PdkSeatAtTable* table : tables) table->sync();
    return turns;
}

TEST_F(PdkOnline, PlaysAHandAgainstComputers)
{
    RoomsModelDriver rooms;
    const QString id = rooms.create("paodekuai", Json{{"bots", 2}});
    rooms.start(id);
    PdkSeatAtTable table(fixture, rooms, id, QStringLiteral("ana"));
    ASSERT_EQ(table.view().state().view().handCounts, (std::array<int, 3>{16, 16, 16}));
    EXPECT_GT(pdkPlayOut(rooms, {&table}), 0);
    // A copy, since the totals are compared again after the next hand has replaced the view's
    // position.
    const paodekuai::PdkView over = table.view().state().view();
    ASSERT_TRUE(over.finished());
    EXPECT_FALSE(over.trusted[0]) << "every turn of ana's was played from the keyboard";
    // Longer than the 2300 ms that a result takes after a spring, the slower of the two endings.
    fixture.driver.settle(std::chrono::milliseconds(2500));
    EXPECT_TRUE(table.view().state().resultOpen());
    const paodekuai::PdkSettlement settled = paodekuai::pdkSettle(over);
    EXPECT_TRUE(settled.matches);
    ASSERT_TRUE(over.scores.has_value());
    // The settlement worked out from the final view must give the same totals per seat as the
    // scores that came with the position.
    for (std::size_t seat = 0; seat < 3; ++seat) EXPECT_EQ(settled.seats[seat].total, (*over.scores)[seat]);

    // Play again: the computers are always ready, so the next hand starts and the sheet closes.
    table.view().state().rematch();
    QCoreApplication::processEvents();
    // The new hand exists only in the rooms model until the view is given its snapshot.
    table.sync();
    EXPECT_EQ(table.view().state().view().round, 2);
    EXPECT_TRUE(table.view().state().view().playing());
    EXPECT_FALSE(table.view().state().resultOpen());
    // Starting a hand settles nothing, so the totals carry over unchanged.
    EXPECT_EQ(table.view().state().view().totals, over.totals);
}

TEST_F(PdkOnline, PlaysAHandWithThreePeople)
{
    RoomsModelDriver rooms;
    const QString id = rooms.create("paodekuai");
    rooms.start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    // Each person gets a separate fixture, with its own views, feedback and clock. They are
    // declared before the tables, which hold references to them.
    OnlineContractFixture benFixture;
    OnlineContractFixture caiFixture;
    PdkSeatAtTable ana(fixture, rooms, id, QStringLiteral("ana"));
    PdkSeatAtTable ben(benFixture, rooms, id, QStringLiteral("ben"));
    PdkSeatAtTable cai(caiFixture, rooms, id, QStringLiteral("cai"));
    EXPECT_GT(pdkPlayOut(rooms, {&ana, &ben, &cai}), 2);
    const paodekuai::PdkView over = ana.view().state().view();
    ASSERT_TRUE(over.finished());
    // No seat was switched to automatic play, so the hand was played from the three keyboards to
    // its end.
    EXPECT_EQ(over.trusted, (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(paodekuai::pdkSettle(over).matches);
    // Each seat saw the same end, and everyone's cards once it was over.
    for (PdkSeatAtTable* table : {&ben, &cai}) {
        EXPECT_EQ(table->view().state().view().scores, over.scores);
        EXPECT_EQ(table->view().state().view().revealed, over.revealed);
    }
}

} // namespace
} // namespace kavo::test
