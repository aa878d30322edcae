// The doudizhu referee alone on scripted positions and in rooms of the rooms model on the virtual clock: the
// seeded deal, bidding and redeals, refusals, the end of a hand and its score, the clock, forfeits, rematches.
#include "games/doudizhu/doudizhu_model.h"
#include "server/doudizhu_referee.h"
#include "tests/games/doudizhu/doudizhu_test_cards.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using doudizhu::testing::cards;
using gameserver::GameRandom;
using Ids = std::vector<int>;

// Most tests drive the referee directly: a position is a Json value, each step returns a new one,
// and the views are parsed from it as a client would. The later tests go through the inherited
// rooms driver instead, where the virtual clock makes deadlines and computer moves happen.
class DdzReferee : public ::testing::Test, protected RoomsModelDriver {
protected:
    Json started(std::uint64_t seed, const Json& options = Json{{"doubling", true}}) const
    {
        // The deal has its own generator, made anew from the seed, so it does not depend on how
        // many steps a test has already taken from the shared one.
        GameRandom random(seed);
        return referee.startTable(gameserver::GameTable{{false, false, false}, 1000, 1}, options, random);
    }
    // The seat's action on the position at a time; the position when accepted, else the refusal's detail.
    Json step(const Json& position, int seat, const Json& action, std::int64_t now = 2000, QString* refusal = nullptr) const
    {
        // The position passed in is left as it was. A refused action therefore gives a null Json,
        // and the test can go on from the position it still holds.
        const gameserver::GameReferee::Outcome outcome = referee.applyAt(position, seat, action, gameserver::GameMoment{now, random});
        if (refusal) *refusal = outcome.refusal;
        return outcome.position.value_or(Json());
    }
    static Json bid(bool yes) { return Json{{"type", "bid"}, {"bid", yes}}; }
    static Json play(const Ids& ids) { return Json{{"type", "play"}, {"cards", ids}}; }
    // A hand in play with the given cards, the landlord on turn and nobody doubling.
    Json playing(const std::array<Ids, 3>& hands, int landlord) const
    {
        // The position starts as a real deal so that every field exists, then the fields that
        // matter are overwritten. The hands need not add up to a full deck, which lets a test
        // finish in one or two plays. Bidding and doubling are written in as already over.
        Json position = started(1);
        position["hands"] = hands;
        position["phase"] = "playing";
        position["landlord"] = landlord;
        position["turn"] = landlord;
        position["bid_history"] = Json::array({Json{{"seat", landlord}, {"action", "call"}}});
        position["doubles"] = Json::array({false, false, false});
        return position;
    }
    // Pass -1 as the seat for the view of a spectator.
    doudizhu::DdzView seen(const Json& position, int seat) const { return doudizhu::DdzView::parse(referee.view(position, seat, 2000)); }

    gameserver::DoudizhuReferee referee;
    // Redeals draw on: the steps of one test share a source.
    mutable GameRandom random{5};
};

TEST_F(DdzReferee, ASeededDealRepeatsAndHandsOutEveryCardOnce)
{
    const Json one = started(7);
    EXPECT_EQ(one, started(7));
    EXPECT_NE(one["hands"], started(8)["hands"]);
    std::set<int> every;
    for (const Json& hand : one["hands"]) {
        EXPECT_EQ(hand.size(), 17u);
        for (const Json& id : hand) every.insert(id.get<int>());
    }
    for (const Json& id : one["bottom"]) every.insert(id.get<int>());
    // Three hands of 17 and a bottom of 3 make 54. A set drops repeats, so a card dealt twice
    // would leave the count short.
    EXPECT_EQ(every.size(), 54u);
    // The table starts at 1000 milliseconds, and the first bidder has 15 seconds to answer.
    EXPECT_EQ(one["deadline_at"], 1000 + 15000);
}

TEST_F(DdzReferee, CallsAndGrabsChooseTheLandlordWhoTakesTheBottom)
{
    struct Case {
        std::vector<bool> answers; // in turn order from the first bidder
        int landlordAfterFirst;    // seats after the first bidder
        int bid;
        std::vector<std::string> actions;
    };
    // The first yes is a call and sets the bid to 1, and each later yes is a grab that doubles it:
    // one grab gives 2, two give 4. In the second row the caller is asked again after the grab and
    // takes the landlord back; in the third the caller declines and the grabber keeps it. In the
    // last row the third seat calls after two refusals, and bidding ends at once because nobody is
    // left to ask.
    for (const Case& c : std::vector<Case>{
             {{true, false, false}, 0, 1, {"call", "no_rob", "no_rob"}},
             {{true, true, false, true}, 0, 4, {"call", "rob", "no_rob", "rob"}},
             {{true, true, false, false}, 1, 2, {"call", "rob", "no_rob", "no_rob"}},
             {{false, true, true, false}, 2, 2, {"no_call", "call", "rob", "no_rob"}},
             {{false, false, true}, 2, 1, {"no_call", "no_call", "call"}},
         }) {
        Json position = started(3);
        const int first = position["first"].get<int>();
        const Ids bottom = position["bottom"].get<Ids>();
        // The loop runs while answers remain or bidding is still open, so the two checks below
        // catch both mistakes: bidding that wants more answers than the row has, and bidding that
        // closes before the row is used up.
        for (std::size_t index = 0; index < c.answers.size() || position["phase"] == "bidding"; ++index) {
            ASSERT_LT(index, c.answers.size());
            ASSERT_EQ(position["phase"], "bidding");
            const int turn = position["turn"].get<int>();
            position = step(position, turn, bid(c.answers[index]));
            ASSERT_FALSE(position.is_null());
        }
        // The dealt first bidder depends on the seed, so the rows count seats from that bidder and
        // wrap round the table of three.
        const int landlord = (first + c.landlordAfterFirst) % 3;
        const doudizhu::DdzView view = seen(position, landlord);
        EXPECT_EQ(view.phase, "doubling");
        EXPECT_EQ(view.landlord, landlord);
        // The 17 dealt cards and the 3 of the bottom.
        EXPECT_EQ(view.hand.size(), 20u);
        for (int id : bottom) EXPECT_NE(std::find(view.hand.begin(), view.hand.end(), id), view.hand.end());
        EXPECT_EQ(view.bottom.size(), 3u);
        ASSERT_TRUE(view.multiplier.has_value());
        EXPECT_EQ(view.multiplier->bid, c.bid);
        std::vector<std::string> actions;
        for (const doudizhu::DdzBidEvent& event : view.bidHistory) actions.push_back(event.action);
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(DdzReferee, NobodyCallingRedealsAndTheThirdDealForcesTheFirstBidder)
{
    Json position = started(4);
    QString refusal;
    EXPECT_TRUE(step(position, (position["first"].get<int>() + 1) % 3, bid(true), 2000, &refusal).is_null());
    EXPECT_EQ(refusal, QStringLiteral("It is not your turn"));
    // Three refusals close each deal. The first two lead to a new deal with the next seat bidding
    // first; after the third the first bidder of that deal becomes landlord without having called.
    for (int deal = 0; deal < 3; ++deal) {
        const int first = position["first"].get<int>();
        const Json hands = position["hands"];
        for (int answer = 0; answer < 3; ++answer) position = step(position, position["turn"].get<int>(), bid(false));
        if (deal < 2) {
            EXPECT_EQ(position["redeals"], deal + 1);
            EXPECT_EQ(position["phase"], "bidding");
            EXPECT_EQ(position["first"], (first + 1) % 3);
            // The new cards come from the generator shared by the steps, which has moved on since
            // the last deal.
            EXPECT_NE(position["hands"], hands);
            EXPECT_TRUE(position["bid_history"].empty());
        } else {
            const doudizhu::DdzView view = seen(position, first);
            EXPECT_EQ(view.landlord, first);
            EXPECT_EQ(view.bidHistory.back().action, "forced");
            EXPECT_EQ(view.hand.size(), 20u);
            EXPECT_EQ(view.redeals, 2);
        }
    }
}

TEST_F(DdzReferee, PlaysAndPassesAreCheckedAndAPlayGoingRoundClearsTheTrick)
{
    // The ids follow from rank and suit: the threes are 8 and 9, the fours 12 and 13, the first 5
    // is 16, the nines are 32 and 33 and the tens 36 and 37.
    Json position = playing({cards("3 3 5 9 9"), cards("4 4 6 10 10"), cards("7 8 J Q K")}, 0);
    struct Case {
        int seat;
        Json action;
        const char* refusal;
    };
    // Each row is tried on the same opening position, since refusals change nothing. Seat 0 leads,
    // which is why even a pass is refused.
    for (const Case& c : std::vector<Case>{{1, play({12}), "It is not your turn"},
                                           {0, Json{{"type", "pass"}}, "You lead: play a card"},
                                           {0, play({}), "Choose the cards to play"},
                                           {0, play({8, 8}), "A card is named twice"},
                                           {0, play({12, 13}), "Those cards are not in your hand"},
                                           {0, play({8, 16}), "Those cards are not a combination"},
                                           {0, Json{{"type", "play"}, {"cards", "3"}}, "The cards must be a list of card numbers"},
                                           {0, Json{{"type", "shout"}}, "Unknown doudizhu action"}}) {
        QString refusal;
        EXPECT_TRUE(step(position, c.seat, c.action, 2000, &refusal).is_null()) << c.action.dump();
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.action.dump();
    }
    position = step(position, 0, play({32, 33})); // a pair of nines
    ASSERT_FALSE(position.is_null());
    QString refusal;
    EXPECT_TRUE(step(position, 1, play({12, 13}), 2000, &refusal).is_null()); // fours do not beat nines
    EXPECT_EQ(refusal, QStringLiteral("That play does not beat the last one"));
    position = step(position, 1, play({36, 37})); // tens
    // Seat 2 holds five different ranks and so has no pair to put on the tens. The hints are an
    // empty list, which leaves only the pass.
    EXPECT_EQ(seen(position, 2).hintsFor(2), std::vector<Ids>());
    position = step(position, 2, Json{{"type", "pass"}});
    // Passes are kept in the trick as well: nines, tens, pass.
    EXPECT_EQ(position["trick"].size(), 3u);
    // This is the second pass in a row after the tens, so the turn returns to seat 1, who made
    // that play. The trick empties and seat 1 may lead anything.
    position = step(position, 0, Json{{"type", "pass"}});
    const doudizhu::DdzView view = seen(position, 1);
    EXPECT_EQ(view.turn, 1);
    EXPECT_FALSE(view.last.has_value());
    EXPECT_TRUE(view.trick.empty());
    // Seats 0 and 1 each played a pair from five cards, and seat 2 only passed.
    EXPECT_EQ(view.handCounts, (std::array<int, 3>{3, 3, 5}));
    EXPECT_EQ(view.played[0], (Ids{32, 33}));
    EXPECT_FALSE(view.hintsFor(1).empty());
}

TEST_F(DdzReferee, SpringAndAntiSpringDoubleTheScore)
{
    // The landlord plays a two and the rocket while both farmers pass: a spring.
    Json spring = playing({Ids{4, 52, 53}, cards("3 3 4"), cards("5 5 6")}, 0);
    spring = step(spring, 0, play({4}));
    spring = step(spring, 1, Json{{"type", "pass"}});
    spring = step(spring, 2, Json{{"type", "pass"}});
    // This empties the landlord's hand and ends the game before either farmer has played a card.
    spring = step(spring, 0, play({52, 53}));
    doudizhu::DdzView view = seen(spring, 1);
    EXPECT_TRUE(view.finished());
    EXPECT_EQ(view.spring, "spring");
    EXPECT_EQ(view.winnerSide, "landlord");
    EXPECT_EQ(view.winners, (std::vector<int>{0}));
    ASSERT_TRUE(view.multiplier.has_value());
    EXPECT_EQ(view.multiplier->rocket, 1);
    EXPECT_EQ(view.multiplier->spring, 1);
    // The bid of 1 is doubled by the rocket and again by the spring.
    EXPECT_EQ(view.multiplier->common, 4);
    // Each farmer pays 4 and the landlord collects both payments.
    EXPECT_EQ(view.scores, (std::vector<int>{8, -4, -4}));
    EXPECT_EQ(view.totals, (std::array<int, 3>{8, -4, -4}));
    ASSERT_TRUE(view.revealed.has_value());
    // Once the hand is over, the cards left in the other hands are open to all seats, sorted for
    // display.
    EXPECT_EQ((*view.revealed)[1], doudizhu::ddzSortForDisplay(cards("3 3 4")));

    // The landlord's only play is beaten by a farmer's last card: an anti-spring.
    Json anti = playing({cards("3 4 5"), Ids{5}, cards("6 7")}, 0);
    anti = step(anti, 0, play({8}));
    anti = step(anti, 1, play({5}));
    view = seen(anti, 0);
    EXPECT_EQ(view.spring, "anti_spring");
    EXPECT_EQ(view.winnerSide, "farmers");
    // Farmers win as a side, so seat 2 shares the win while still holding two cards.
    EXPECT_EQ(view.winners, (std::vector<int>{1, 2}));
    // The bid of 1 is doubled once for the anti-spring, so the landlord pays 2 to each farmer.
    EXPECT_EQ(view.scores, (std::vector<int>{-4, 2, 2}));
}

TEST_F(DdzReferee, TheMultiplierCountsGrabsBombsTheRocketAndDoublesUpToItsCap)
{
    struct Case {
        int robs;
        int common;
        std::array<int, 3> seats;
        int total;
        bool capped;
    };
    // The landlord (seat 0) and seat 1 doubled; the landlord ends with a bomb after one bomb and the rocket.
    for (const Case& c : std::vector<Case>{{1, 16, {96, 64, 32}, 64, false}, {3, 64, {256, 128, 128}, 128, true}}) {
        Json position = playing({cards("3 3 3 3"), cards("5 6"), cards("7 8")}, 0);
        position["robs"] = c.robs;
        position["bombs"] = 1;
        position["rocket"] = 1;
        // Both farmers need a play on record, or the landlord's win here would count as a spring
        // and double everything again.
        position["plays"] = Json::array({0, 1, 1});
        position["doubles"] = Json::array({true, true, false});
        // The four threes are the landlord's whole hand, so this one play raises the bombs from 1
        // to 2 and ends the game.
        position = step(position, 0, play({8, 9, 10, 11}));
        const doudizhu::DdzView view = seen(position, -1);
        ASSERT_TRUE(view.multiplier.has_value());
        EXPECT_EQ(view.multiplier->bombs, 2);
        EXPECT_EQ(view.multiplier->common, c.common);
        EXPECT_EQ(view.multiplier->doubles, (std::array<int, 3>{2, 2, 1}));
        EXPECT_EQ(view.multiplier->seats, c.seats);
        EXPECT_EQ(view.multiplier->total, c.total);
        EXPECT_EQ(view.multiplier->capped, c.capped);
        EXPECT_EQ(view.multiplier->cap, 128);
        EXPECT_FALSE(view.spring.has_value());
        EXPECT_EQ(view.scores, (std::vector<int>{c.seats[0], -c.seats[1], -c.seats[2]}));
    }
}

TEST_F(DdzReferee, AMissedDeadlineTrustsTheSeatAndComputersFinishTheHandOnTheClock)
{
    const QString id = create("doudizhu", Json{{"doubling", true}, {"bots", 2}});
    int steps = 0;
    // The checks run on every change of the room, so they hold at each step of the hand and not
    // just at its end. Ana sits at seat 0 and dan only watches: he gets neither cards nor hints,
    // and the bottom stays hidden from him until there is a landlord.
    model.onChange([&](const gameserver::GameRoomsChange& change) {
        if (change.roomId != id) return;
        ++steps;
        const doudizhu::DdzView own = doudizhu::DdzView::parse(room(id, QStringLiteral("ana"))["position"]);
        const doudizhu::DdzView watched = doudizhu::DdzView::parse(room(id, QStringLiteral("dan"))["position"]);
        EXPECT_EQ(int(own.hand.size()), own.handCounts[0]);
        EXPECT_TRUE(watched.hand.empty());
        EXPECT_FALSE(watched.hints.has_value());
        // Hints are sent only to the seat on turn, and only in the playing phase.
        EXPECT_EQ(own.hints.has_value(), own.playing() && own.turn == 0);
        EXPECT_EQ(watched.bottom.empty(), !watched.landlord.has_value());
    });
    start(id);
    const doudizhu::DdzView first = doudizhu::DdzView::parse(room(id, QStringLiteral("ana"))["position"]);
    EXPECT_EQ(first.bots, (std::array<bool, 3>{false, true, true}));
    EXPECT_FALSE(first.trusted[0]);
    // Nobody answers for ana: at her second deadline in a row she goes on auto-play and the clock plays the hand out.
    for (int minute = 0; minute < 30 && room(id)["phase"] == "playing"; ++minute) clock.advance(1min);
    // The callback holds references to locals of this test while the model belongs to the fixture,
    // so it is taken off before those locals go.
    model.onChange({});
    EXPECT_EQ(room(id)["phase"], "finished");
    const doudizhu::DdzView end = doudizhu::DdzView::parse(room(id, QStringLiteral("ana"))["position"]);
    EXPECT_TRUE(end.finished());
    EXPECT_TRUE(end.trusted[0]);
    EXPECT_EQ(end.reason, "out");
    ASSERT_TRUE(end.scores.has_value());
    EXPECT_EQ((*end.scores)[0] + (*end.scores)[1] + (*end.scores)[2], 0);
    // The computers have asked for another hand already, which leaves only ana to wait for.
    EXPECT_EQ(end.rematch, (std::array<bool, 3>{false, true, true}));
    // Guards against a callback that hardly ran, in which case its checks would prove little.
    EXPECT_GT(steps, 8);

    // Ana's rematch starts hand 2 at once: the computers asked already; the totals carry over.
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    const doudizhu::DdzView second = doudizhu::DdzView::parse(room(id, QStringLiteral("ana"))["position"]);
    EXPECT_EQ(second.round, 2);
    EXPECT_TRUE(second.bidding());
    // Auto-play ends with the hand: ana has to answer for herself again.
    EXPECT_FALSE(second.trusted[0]);
    EXPECT_EQ(second.totals, end.totals);
    EXPECT_EQ(second.hand.size(), 17u);
}

TEST_F(DdzReferee, SeededHandsOfComputersAllEndWithScoresThatAddUpToZero)
{
    std::vector<QString> ids;
    for (int table = 0; table < 12; ++table) {
        ids.push_back(create("doudizhu", Json{{"doubling", table % 2 == 0}, {"bots", 2}}));
        start(ids.back());
        // With ana on auto-play too, no seat waits for a person and the clock alone can finish the
        // hand.
        ASSERT_EQ(act(ids.back(), QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    }
    for (int minute = 0; minute < 30; ++minute) clock.advance(1min);
    std::set<Json> deals;
    for (const QString& id : ids) {
        const doudizhu::DdzView view = doudizhu::DdzView::parse(room(id, QStringLiteral("ana"))["position"]);
        ASSERT_TRUE(view.finished()) << id.toStdString();
        ASSERT_TRUE(view.scores.has_value());
        EXPECT_EQ((*view.scores)[0] + (*view.scores)[1] + (*view.scores)[2], 0);
        // Exactly one seat has run out of cards, so play stopped as soon as the first hand was
        // empty.
        EXPECT_EQ(std::count(view.handCounts.begin(), view.handCounts.end(), 0), 1);
        deals.insert(room(id, QStringLiteral("ana"))["position"]["played"]);
    }
    // The played cards serve as a fingerprint of each game. Twelve different ones show that the
    // tables do not share a deal.
    EXPECT_EQ(deals.size(), ids.size());
}

TEST_F(DdzReferee, PeopleAnswerOnTheirTurnAndTrustHandsTheSeatToTheEngine)
{
    const QString id = create("doudizhu", Json{{"doubling", true}});
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    // The order matches the seats, so a seat number from the position picks the user who has to
    // act.
    const std::array<QString, 3> users{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai")};
    const int turn = room(id)["position"]["turn"].get<int>();
    const gameserver::GameRoomsReply early = act(id, users[std::size_t((turn + 1) % 3)], bid(true));
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(jsonString(early.body["detail"]).value_or(QString()), QStringLiteral("It is not your turn"));
    // Dan has no seat in this room, so he gets 403, while a seated player acting out of turn gets
    // 400.
    EXPECT_EQ(act(id, QStringLiteral("dan"), bid(true)).status, 403);
    ASSERT_EQ(act(id, users[std::size_t(turn)], bid(true)).status, 200);
    // A trusted seat answers a second later.
    const int next = room(id)["position"]["turn"].get<int>();
    ASSERT_EQ(act(id, users[std::size_t(next)], Json{{"type", "trust"}}).status, 200);
    EXPECT_EQ(act(id, users[std::size_t(next)], Json{{"type", "trust"}}).status, 400);
    // Trusting the seat on turn shortens its deadline to one second from now.
    EXPECT_EQ(room(id)["position"]["deadline_at"].get<std::int64_t>() - clock.now().millis(), 1000);
    clock.advance(1s);
    // The second entry is the answer given for the trusted seat when that second ran out.
    EXPECT_EQ(room(id)["position"]["bid_history"].size(), 2u);
    ASSERT_EQ(act(id, users[std::size_t(next)], Json{{"type", "untrust"}}).status, 200);
    EXPECT_FALSE(room(id)["position"]["trusted"][next].get<bool>());
}

TEST_F(DdzReferee, APlayerLeavingForfeitsTheHandForTheirSide)
{
    const QString id = create("doudizhu", Json{{"doubling", false}});
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    const std::array<QString, 3> users{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai")};
    // Bidding to a landlord: the first bidder calls, the others let it be.
    for (int answer = 0; answer < 3 && room(id)["position"]["phase"] == "bidding"; ++answer) {
        const int turn = room(id)["position"]["turn"].get<int>();
        ASSERT_EQ(act(id, users[std::size_t(turn)], bid(answer == 0)).status, 200);
    }
    const int landlord = room(id)["position"]["landlord"].get<int>();
    EXPECT_EQ(room(id)["position"]["phase"], "playing");
    // The seat after the landlord is a farmer, so the forfeit costs both farmers the hand.
    const int leaver = (landlord + 1) % 3;
    ASSERT_EQ(act(id, users[std::size_t(leaver)], Json{{"type", "leave"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "finished");
    const doudizhu::DdzView view = doudizhu::DdzView::parse(room(id, users[std::size_t(landlord)])["position"]);
    EXPECT_TRUE(view.finished());
    EXPECT_EQ(view.reason, "forfeit");
    EXPECT_EQ(view.forfeit, leaver);
    EXPECT_EQ(view.winnerSide, "landlord");
    EXPECT_EQ(view.winners, (std::vector<int>{landlord}));
    // At a bid of 1 each farmer loses 1 and the landlord gains 2. The farmers had played nothing,
    // yet the forfeit is not doubled as a spring.
    std::vector<int> expected(3, -1);
    expected[std::size_t(landlord)] = 2;
    EXPECT_EQ(view.scores, expected);
    // A table that has lost a player cannot start another hand.
    EXPECT_EQ(act(id, users[std::size_t(landlord)], Json{{"type", "rematch"}}).status, 400);
}

} // namespace
} // namespace kavo::test
