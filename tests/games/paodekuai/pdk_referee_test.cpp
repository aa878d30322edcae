// The paodekuai referee: its rules on hand-made tables, and seeded rooms of the rooms model on the virtual
// clock (deals, deadlines, auto-play, a player leaving and whole hands played by the clock).
#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_settle.h"
#include "server/paodekuai_referee.h"
#include "tests/games/paodekuai/paodekuai_test_cards.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using paodekuai::testing::cards;

// A table of three people with the given hands (rank labels split by "|"), seat `turn` to play.
Json pdkTableOf(const std::string& hands, int turn, bool firstPlay)
{
    // The position comes from a real start and only the fields below are overwritten, so
    // everything else keeps the shape the referee itself produces.
    gameserver::PaodekuaiReferee referee;
    gameserver::GameRandom random(1);
    Json position = referee.startTable(gameserver::GameTable{{false, false, false}, 0, 1}, Json::object(), random);
    std::string labels = hands;
    std::vector<std::size_t> sizes;
    std::string joined;
    std::size_t from = 0;
    // The part after the last bar is counted before the loop ends, so three hands need two bars.
    // An empty part still adds a size.
    while (true) {
        const std::size_t bar = labels.find('|', from);
        const std::string part = labels.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        // Only the number of cards is taken here. The ids come from the single call on the joined
        // labels below, which resolves a rank held in two hands over the whole table instead of
        // once per hand.
        sizes.push_back(cards(part).size());
        joined += part + " ";
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    const std::vector<int> all = cards(joined);
    Json split = Json::array();
    std::size_t at = 0;
    // Cuts the ids back into hands by a running offset: sizes 4, 4, 4 give the ranges 0 to 4, 4 to
    // 8 and 8 to 12.
    for (std::size_t size : sizes) {
        split.push_back(std::vector<int>(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + size)));
        at += size;
    }
    position["hands"] = split;
    // The counts are stored apart from the hands and must be kept in step with them. Indexes 0 to
    // 2 are read, so the text has to name three hands.
    position["hand_counts"] = Json::array({split[0].size(), split[1].size(), split[2].size()});
    position["turn"] = turn;
    // The opener is simply the seat to play, whether or not the hand written above holds the spade
    // three. A test with firstPlay true must therefore give that card to `turn` itself.
    position["spade3"] = turn;
    position["first_play"] = firstPlay;
    return position;
}

// One attempted move and the answer expected for it. A list of these reads as the script of a
// hand, with refused tries placed between the moves that count.
struct PdkStep {
    int seat;
    Json action;
    const char* refusal; // nullptr: accepted
};

// Applies the steps in order, each refused with its detail or accepted; the last position.
Json pdkPlayed(Json position, const std::vector<PdkStep>& steps)
{
    gameserver::PaodekuaiReferee referee;
    gameserver::GameRandom random(3);
    for (const PdkStep& step : steps) {
        // Each step is applied to the last accepted position. A refusal brings no new position, so
        // the seat on turn stays on turn and several wrong tries can precede the right one.
        const gameserver::GameReferee::Outcome outcome = referee.applyAt(position, step.seat, step.action, {1000, random});
        if (step.refusal) {
            EXPECT_FALSE(outcome.position.has_value()) << step.action.dump();
            EXPECT_EQ(outcome.refusal.toStdString(), step.refusal) << step.action.dump();
        } else {
            EXPECT_TRUE(outcome.position.has_value()) << step.action.dump() << " " << outcome.refusal.toStdString();
            // EXPECT lets the loop go on after a failure, so the optional is tested before it is
            // read. An unexpected refusal then fails the test without a crash, and the later steps
            // run on the old position.
            if (outcome.position) position = *outcome.position;
        }
    }
    return position;
}

Json playOf(const std::vector<int>& ids) { return Json{{"type", "play"}, {"cards", ids}}; }
const Json kPass{{"type", "pass"}};

// Takes a position through the referee's view for one seat and then through the client's parser,
// so a check on the result covers both ends. Seat -1 stands for a spectator.
paodekuai::PdkView seen(const Json& position, int seat)
{
    return paodekuai::PdkView::parse(gameserver::PaodekuaiReferee().view(position, seat, 1000));
}

TEST(PdkReferee, TheFirstPlayHoldsTheSpadeThreeAndWhoCanBeatMustBeat)
{
    // Seat 0: 3♠ 4 4 9; seat 1: 5 6 6 10; seat 2: 7 8 8 J.
    const Json table = pdkTableOf("3 4 4 9 | 5 6 6 10 | 7 8 8 J", 0, true);
    // The same labels in the same order as the table give the same ids, so an index names a card:
    // 0 is the three, 1 and 2 the fours, 4 the five, 7 the ten, 9 and 10 the eights, 11 the jack.
    const std::vector<int> ids = cards("3 4 4 9 5 6 6 10 7 8 8 J");
    const paodekuai::PdkView first = seen(table, 0);
    EXPECT_TRUE(first.firstPlay);
    EXPECT_EQ(first.spade3Seat, 0);
    EXPECT_EQ(first.hand.size(), 4u);
    // A spectator gets the table without a hand.
    EXPECT_TRUE(seen(table, -1).hand.empty());

    // Seat 0 is refused for leaving out the three, for adding an eight that seat 2 holds, for an
    // unknown type and for passing as leader. Seat 1 may not pass on the three because its 5
    // already beats it; it plays the ten and seat 2 the jack.
    const Json led = pdkPlayed(table, {{0, playOf({ids[1]}), "first_play"},
                                       {1, playOf({ids[4]}), "not_your_turn"},
                                       {0, playOf({ids[1], ids[9]}), "invalid_cards"},
                                       {0, Json{{"type", "fold"}}, "unknown_action"},
                                       {0, kPass, "cannot_pass"},
                                       {0, playOf({ids[0]}), nullptr},
                                       {1, kPass, "must_beat"},
                                       {1, playOf({ids[7]}), nullptr},
                                       {2, playOf({ids[11]}), nullptr}});
    // Nothing of seat 0 beats the jack: it may pass, and so may seat 1; the round goes to seat 2.
    EXPECT_TRUE(seen(led, 0).canPassFlag);
    // The flag carried by the view and the view's own canPass have to agree for the seat on turn.
    EXPECT_TRUE(seen(led, 0).canPass(0));
    // Seat 1 cannot beat the jack either, yet its flag is false because the turn is at seat 0:
    // this flag speaks for the viewer's own turn.
    EXPECT_FALSE(seen(led, 1).canPassFlag);
    const Json passed = pdkPlayed(led, {{0, kPass, nullptr}});
    // A pass is kept in the trick as an entry of its own, so the players can be shown who passed.
    EXPECT_EQ(seen(passed, 1).trick.back().key(), "0:-");
    // The second pass in a row leaves the jack unbeaten and hands the lead to seat 2. A leader has
    // nothing to pass on, so its pass is refused.
    const Json won = pdkPlayed(passed, {{1, kPass, nullptr}, {2, kPass, "cannot_pass"}});
    const paodekuai::PdkView fresh = seen(won, 2);
    EXPECT_EQ(fresh.turn, 2);
    // A new round clears the play to beat and the trick, while the played cards and the hand
    // counts carry on. The duty to open with the spade three is spent and does not return.
    EXPECT_FALSE(fresh.last.has_value());
    EXPECT_TRUE(fresh.trick.empty());
    EXPECT_FALSE(fresh.firstPlay);
    EXPECT_EQ(fresh.played[0], std::vector<int>{ids[0]});
    // Four cards each, less the one that each seat played.
    EXPECT_EQ(fresh.handCounts, (std::array<int, 3>{3, 3, 3}));
    // The leader of the new round leads anything.
    pdkPlayed(won, {{2, playOf({ids[9], ids[10]}), nullptr}});
}

TEST(PdkReferee, ASingleAgainstASeatWithOneCardMustBeTheTopRank)
{
    const Json table = pdkTableOf("4 9 K | 5 | 6 7 8", 0, false);
    const std::vector<int> ids = cards("4 9 K 5 6 7 8");
    // The flag describes the table and not the viewer: seat 2 sees it while seat 0 is on turn and
    // seat 1 holds the single card.
    EXPECT_TRUE(seen(table, 2).mustTopFlag);
    EXPECT_TRUE(seen(table, 2).mustTop(0));
    // With 4, 9 and K in hand, both lower singles are refused and only the king goes through. The
    // nine shows that a middle card is not enough.
    const Json topped = pdkPlayed(table, {{0, playOf({ids[0]}), "must_top"}, {0, playOf({ids[1]}), "must_top"}, {0, playOf({ids[2]}), nullptr}});
    EXPECT_FALSE(seen(topped, 0).mustTopFlag);
    EXPECT_EQ(seen(topped, 0).last->seat, 0);
}

TEST(PdkReferee, ASpringAndABombAreSettledAndEveryoneAskingStartsTheNextHand)
{
    // Seat 0 bombs, nobody beats it, then plays out: the others never played and pay double.
    const Json table = pdkTableOf("3 3 3 3 5 | 4 6 6 10 | 7 8 8 J Q", 0, true);
    // Indexes 0 to 3 are the four threes and 4 is the five that empties seat 0's hand.
    const std::vector<int> ids = cards("3 3 3 3 5 4 6 6 10 7 8 8 J Q");
    // Both others pass on the bomb, so seat 0 leads again and goes out with its last card. The
    // final step repeats that card to show that a finished hand takes no more plays.
    const Json over = pdkPlayed(table, {{0, playOf({ids[0], ids[1], ids[2], ids[3]}), nullptr},
                                        {1, kPass, nullptr},
                                        {2, kPass, nullptr},
                                        {0, playOf({ids[4]}), nullptr},
                                        {0, playOf({ids[4]}), "hand_over"}});
    const paodekuai::PdkView view = seen(over, 1);
    ASSERT_TRUE(view.finished());
    EXPECT_EQ(view.winner, 0);
    EXPECT_EQ(view.reason, "out");
    // Seats 1 and 2 only passed, which counts as never having played. The winner is not marked.
    EXPECT_EQ(view.spring, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(view.bombs, (std::array<int, 3>{1, 0, 0}));
    ASSERT_TRUE(view.revealed.has_value());
    // Hands are open to everyone once the hand is over: seat 1 sees the five cards that seat 2
    // kept.
    EXPECT_EQ((*view.revealed)[2].size(), 5u);
    // Bombs +20 −10 −10; cards: seat 1 pays 8, seat 2 pays 10.
    EXPECT_EQ(view.scores, (std::array<int, 3>{38, -18, -20}));
    // This is the first hand, so the running totals equal its scores: 20 + 8 + 10 = 38, −10 − 2 ×
    // 4 = −18 and −10 − 2 × 5 = −20, together zero.
    EXPECT_EQ(view.totals, (std::array<int, 3>{38, -18, -20}));
    // The client works the settlement out again from the view; `matches` says that its figures
    // agree with the referee's scores.
    EXPECT_TRUE(paodekuai::pdkSettle(view).matches);

    // Two of three requests are recorded but change nothing else. The third one, below, deals the
    // next hand.
    const Json asked = pdkPlayed(over, {{0, Json{{"type", "rematch"}}, nullptr}, {1, Json{{"type", "rematch"}}, nullptr}});
    EXPECT_TRUE(seen(asked, 0).finished());
    EXPECT_EQ(seen(asked, 0).rematch, (std::array<bool, 3>{true, true, false}));
    const paodekuai::PdkView next = seen(pdkPlayed(asked, {{2, Json{{"type", "rematch"}}, nullptr}}), 0);
    EXPECT_TRUE(next.playing());
    // The next hand raises the round and carries the totals over, while the hands are dealt anew,
    // the opening rule applies again and the old scores are gone.
    EXPECT_EQ(next.round, 2);
    EXPECT_EQ(next.totals, (std::array<int, 3>{38, -18, -20}));
    EXPECT_EQ(next.handCounts, (std::array<int, 3>{16, 16, 16}));
    EXPECT_TRUE(next.firstPlay);
    EXPECT_FALSE(next.scores.has_value());
}

// Runs the referee inside the rooms model, where turns end by the virtual clock and moves arrive
// as requests of named users.
class PdkRefereeRoom : public ::testing::Test, protected RoomsModelDriver {
protected:
    // The position as this viewer is allowed to see it; without a viewer it is the spectator's.
    [[nodiscard]] paodekuai::PdkView viewOf(const QString& id, const std::optional<QString>& viewer) const
    {
        return paodekuai::PdkView::parse(room(id, viewer)["position"]);
    }
};

// Each seed gets a driver of its own, so this test does without the fixture, whose driver is built
// once.
TEST(PdkRefereeDeal, ASeededDealRepeatsAndDealsTheWholeDeck)
{
    const auto handsOf = [](std::uint64_t seed) {
        RoomsModelDriver driver(seed);
        const QString id = driver.create("paodekuai");
        driver.start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
        std::vector<std::vector<int>> hands;
        // A view holds the hand of its own viewer, so the whole deal has to be gathered from three
        // users.
        for (const char* user : {"ana", "ben", "cai"})
            hands.push_back(paodekuai::PdkView::parse(driver.room(id, QLatin1String(user))["position"]).hand);
        return hands;
    };
    const std::vector<std::vector<int>> hands = handsOf(42);
    EXPECT_EQ(handsOf(42), hands);
    EXPECT_NE(handsOf(7), hands);
    // A set drops repeated ids: 48 entries from three hands of 16 prove that no card was dealt
    // twice.
    std::set<int> dealt;
    for (const std::vector<int>& hand : hands) {
        EXPECT_EQ(hand.size(), 16u);
        dealt.insert(hand.begin(), hand.end());
    }
    EXPECT_EQ(dealt.size(), 48u);
}

TEST_F(PdkRefereeRoom, AMissedDeadlineIsPlayedForTheSeatWhichStaysItsPlayers)
{
    const QString id = create("paodekuai");
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    const paodekuai::PdkView before = viewOf(id, QStringLiteral("ana"));
    ASSERT_TRUE(before.turn.has_value());
    // Who opens depends on the deal, so the seat is read from the view and every later seat is
    // counted from it.
    const int opener = *before.turn;
    EXPECT_EQ(before.spade3Seat, opener);
    EXPECT_EQ(*before.deadlineAt - *before.serverNow, gameserver::kPdkTurnMillis);
    // One second short of the deadline the turn still stands; the next second reaches it and the
    // move is made for the seat.
    clock.advance(19s);
    EXPECT_EQ(viewOf(id, QStringLiteral("ana")).turn, opener);
    clock.advance(1s);
    const paodekuai::PdkView after = viewOf(id, QStringLiteral("ana"));
    // One miss is played for; auto-play waits for a second one in a row.
    EXPECT_FALSE(after.trusted[std::size_t(opener)]);
    // Turns go round by seat number modulo 3, so after an opener at seat 2 comes seat 0.
    EXPECT_EQ(after.turn, (opener + 1) % 3);
    ASSERT_TRUE(after.last.has_value());
    // The move made by the clock obeys the opening rule as well: it must contain the spade three.
    EXPECT_NE(std::ranges::find(after.last->cards, paodekuai::kPdkSpade3), after.last->cards.end());
    // A seat handed to auto-play asks for its turns back.
    const QString users[3] = {QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai")};
    // Both requests are accepted although the turn has already moved on. A second untrust is
    // refused because there is nothing left to take back.
    EXPECT_EQ(act(id, users[opener], Json{{"type", "trust"}}).status, 200);
    EXPECT_EQ(act(id, users[opener], Json{{"type", "untrust"}}).status, 200);
    EXPECT_EQ(act(id, users[opener], Json{{"type", "untrust"}}).status, 400);
    EXPECT_FALSE(viewOf(id, QStringLiteral("ana")).trusted[std::size_t(opener)]);
    // The turn is at opener + 1, so opener + 2 is the seat that is not due: for an opener at 1 the
    // turn is at 2 and seat 0 tries. The clock has not moved since, so no turn has run out in
    // between.
    const gameserver::GameRoomsReply early = act(id, users[(opener + 2) % 3], kPass);
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(jsonString(early.body["detail"]).value(), QStringLiteral("not_your_turn"));
}

TEST_F(PdkRefereeRoom, APlayerWhoLeavesForfeits)
{
    const QString id = create("paodekuai");
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    // Ben sits at seat 1 and leaves with his 16 cards untouched, before any move.
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
    const paodekuai::PdkView view = viewOf(id, QStringLiteral("ana"));
    ASSERT_TRUE(view.finished());
    EXPECT_EQ(view.reason, "forfeit");
    EXPECT_EQ(view.forfeitSeat, 1);
    // The leaver pays 16 to each of the two others, hence −32, and the scores still add up to
    // zero.
    EXPECT_EQ(view.scores, (std::array<int, 3>{16, -32, 16}));
    EXPECT_TRUE(paodekuai::pdkSettle(view).matches);
    ASSERT_TRUE(view.revealed.has_value());
    EXPECT_EQ((*view.revealed)[1].size(), 16u);
}

TEST_F(PdkRefereeRoom, SeededHandsAgainstComputersRunOnTheClockAndReadBack)
{
    // Four hands are played in four new rooms on the same model, whose random source runs on, so
    // the deals need not be alike.
    for (int hand = 0; hand < 4; ++hand) {
        SCOPED_TRACE(hand);
        const QString id = create("paodekuai", Json{{"bots", 2}});
        int steps = 0;
        // The callback holds references to `id` and `steps` of this pass through the loop. It is
        // set before the start, so changes from the deal onwards are checked too.
        model.onChange([&](const gameserver::GameRoomsChange& change) {
            // Rooms of earlier passes still exist in the model, and their changes must not be
            // counted here.
            if (change.roomId != id) return;
            ++steps;
            for (const std::optional<QString>& viewer : {std::optional<QString>(QStringLiteral("ana")), std::optional<QString>()}) {
                const paodekuai::PdkView view = viewOf(id, viewer);
                EXPECT_TRUE(view.playing() || view.finished());
                // Held cards are summed from the counts and not from the hands, since a spectator
                // sees no hand. Held and played cards make 48 after every change; a card lost or
                // doubled by a move would show at once.
                int held = 0;
                for (int count : view.handCounts) held += count;
                int played = 0;
                for (const auto& cardsPlayed : view.played) played += int(cardsPlayed.size());
                EXPECT_EQ(held + played, 48);
            }
        });
        start(id);
        EXPECT_EQ(viewOf(id, QStringLiteral("ana")).bots, (std::array<bool, 3>{false, true, true}));
        // With Ana's seat on auto-play as well, the clock alone can finish the hand.
        ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
        // Ten minutes are the limit, so a hand that never ends fails at the assertion below and
        // does not hang the test.
        for (int minute = 0; minute < 10 && room(id)["phase"] == "playing"; ++minute) clock.advance(1min);
        // Removes the callback before the variables it refers to go out of scope.
        model.onChange({});
        const paodekuai::PdkView view = viewOf(id, QStringLiteral("ana"));
        ASSERT_TRUE(view.finished());
        ASSERT_TRUE(view.winner.has_value());
        EXPECT_EQ(view.handCounts[std::size_t(*view.winner)], 0);
        EXPECT_TRUE(paodekuai::pdkSettle(view).matches);
        // What one seat gains the others pay, whatever the hand was.
        EXPECT_EQ(view.scores->at(0) + view.scores->at(1) + view.scores->at(2), 0);
        EXPECT_GT(steps, 5);
        // Ana asks for another hand; the computers always do.
        ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
        EXPECT_EQ(viewOf(id, QStringLiteral("ana")).round, 2);
        // The new hand has no result yet, so the totals are still those at the end of the last
        // one.
        EXPECT_EQ(viewOf(id, QStringLiteral("ana")).totals, view.totals);
    }
}

} // namespace
} // namespace kavo::test
