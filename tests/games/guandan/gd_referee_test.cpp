// The guandan referee: scripted hands on the referee itself for the rules (plays, the hand's end and the
// upgrade, passing A, tribute and return), and rooms of the rooms model on the virtual clock for seeded
// deals, the deadlines, computer seats, whole matches, the rematch and a forfeit.
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_model.h"
#include "server/guandan_referee.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using gameserver::GameMoment;
using gameserver::GameRandom;
using gameserver::GuandanReferee;

// The spade of the rank (3..14) from the first deck.
int spade(int rank)
{
    // Ids are scanned upwards and the first match is returned, so the same rank gives the same id
    // on every call. A hand and an action that both use spade(13) therefore mean one and the same
    // card. A rank without a spade gives -1.
    for (int id = 0; id < guandan::kGdCardCount; ++id)
        if (guandan::gdRank(id) == rank && guandan::gdSuit(id) == 0) return id;
    return -1;
}

// The action carries both the card id and the reading claimed for it in combo. The referee checks
// the two against each other, so a script that changes one must change the other.
Json single(int rank) { return Json{{"type", "play"}, {"cards", {spade(rank)}}, {"combo", {{"type", "single"}, {"rank", rank}}}}; }
const Json passing{{"type", "pass"}};

// A started match whose hands are replaced by the given spades, the seat on turn leading.
Json scripted(const std::array<std::vector<int>, 4>& ranks, int turn)
{
    // The seed is fixed, and the hands dealt from it are overwritten below. Whatever else
    // startTable sets, such as the levels, stays as the starting state.
    GameRandom random(5);
    Json position = GuandanReferee().startTable(gameserver::GameTable{{false, false, false, false}, 0, 1}, Json::object(), random);
    for (std::size_t seat = 0; seat < 4; ++seat) {
        Json hand = Json::array();
        for (int rank : ranks[seat]) hand.push_back(spade(rank));
        position["hands"][seat] = hand;
        // The position stores the count and the reported flag apart from the hand, so both are
        // rewritten with it. Leaving the dealt counts would make a one-card hand disagree with its
        // own count.
        position["card_counts"][seat] = int(hand.size());
        position["reported"][seat] = true;
    }
    position["turn"] = turn;
    return position;
}

// The seat is the one before rotation; played adds the rotation when it applies the step.
struct Step {
    int seat;
    Json action;
};

// The position after the steps, each of which must be accepted.
Json played(Json position, const std::vector<Step>& steps, int rotation = 0)
{
    GameRandom random(9);
    for (const Step& step : steps) {
        // The rotation wraps round the table: with rotation 1 a step of seat 3 is played by seat
        // 0. Each step happens at moment 1000, so a deadline set during a script does not depend
        // on how many steps it has.
        const auto outcome = GuandanReferee().applyAt(position, (step.seat + rotation) % 4, step.action, GameMoment{1000, random});
        EXPECT_TRUE(outcome.position.has_value()) << step.seat << " " << step.action.dump() << " " << outcome.refusal.toStdString();
        // EXPECT_TRUE records the failure but does not stop. Returning here keeps the empty
        // optional from being read, and hands the caller the last accepted position.
        if (!outcome.position) return position;
        position = *outcome.position;
    }
    return position;
}

// Hands of four seats whose finish order is 0, 2 (partners first and second), then 0, 1, 2 (partner
// third) and 0, 1, 3 (partner last), each with its script.
struct Script {
    // Indexed by the seat before rotation, like the seats in steps and order.
    std::array<std::vector<int>, 4> ranks;
    std::vector<Step> steps;
    // Names all four seats, including those still holding cards when the hand ends.
    std::vector<int> order;
};
// Seat 0 goes out on the ace and everyone else passes, so the lead falls to its partner, seat 2,
// who goes out on the 4. The hand ends there, with 3 still in seat 1 and 5, 6 in seat 3.
const Script kPartnersFirst{{{{14}, {3}, {4}, {5, 6}}},
                            {{0, single(14)}, {1, passing}, {2, passing}, {3, passing}, {2, single(4)}},
                            {0, 2, 1, 3}};
// Seat 2 inherits the lead and plays 4, then seat 1 goes out with 8. Its partner, seat 3, inherits
// the next lead and plays 5, and seat 2 goes out on the 6. Seat 3 is last with the 7. Seats that
// are out get no step, so the passes skip them.
const Script kPartnerThird{{{{14}, {8}, {4, 6}, {5, 7}}},
                           {{0, single(14)}, {1, passing}, {2, passing}, {3, passing}, {2, single(4)}, {3, passing}, {1, single(8)},
                            {2, passing}, {3, passing}, {3, single(5)}, {2, single(6)}},
                           {0, 1, 2, 3}};
// The same opening, but seat 2 also holds a 9 and passes on the 5 instead of beating it. The lead
// returns to seat 3, who goes out on the 7 and leaves seat 2 last with 6 and 9.
const Script kPartnerLast{{{{14}, {8}, {4, 6, 9}, {5, 7}}},
                          {{0, single(14)}, {1, passing}, {2, passing}, {3, passing}, {2, single(4)}, {3, passing}, {1, single(8)},
                           {2, passing}, {3, passing}, {3, single(5)}, {2, passing}, {3, single(7)}},
                          {0, 1, 3, 2}};

// The script with every seat moved on by the rotation: rotation 1 lets team 1 win.
Json playedScript(const Script& script, int rotation, const Json& changes = Json::object())
{
    std::array<std::vector<int>, 4> ranks;
    // The hand moves to the rotated seat just as played moves the steps, so both must use the same
    // formula. An odd rotation swaps the teams, because a seat's team is its number modulo 2.
    for (int seat = 0; seat < 4; ++seat) ranks[std::size_t((seat + rotation) % 4)] = script.ranks[std::size_t(seat)];
    // The scripts open with seat 0, which sits at seat number rotation once moved, so that seat
    // gets the turn.
    Json position = scripted(ranks, rotation);
    // update replaces whole top-level keys, so a changed array must be given in full. It runs
    // before the steps because the last step settles the hand from these levels and failure
    // counts.
    position.update(changes);
    return played(position, script.steps, rotation);
}

// The driver supplies the rooms, the model and the virtual clock. GoogleTest builds a new fixture
// for each test, so neither rooms nor elapsed time carry over from one test to the next.
class GdReferee : public ::testing::Test, protected RoomsModelDriver {
protected:
    // The seed of the rooms' deals. ASeededDealRepeatsAndEachSeatSeesOnlyItsHand builds a second
    // driver with the same 7 and compares the hands, so the two must change together.
    GdReferee() : RoomsModelDriver(7) {}
    // The position as this user is shown it, with only that seat's hand, unlike the full position
    // the referee works on.
    [[nodiscard]] Json position(const QString& id, const char* user) { return room(id, QString::fromLatin1(user))["position"]; }
};

TEST_F(GdReferee, APlayMustBeatTheTableAndMatchItsReading)
{
    // Seat 0 leads a 9 and keeps the ace, which leaves seat 1 on turn with a king and a 3 against
    // a 9.
    Json position = played(scripted({{{9, 14}, {13, 3}, {4}, {5}}}, 0), {{0, single(9)}});
    ASSERT_EQ(position["turn"], 1);
    GameRandom random(1);
    struct Case {
        int seat;
        Json action;
        const char* refusal;
    };
    // Every case starts from the same position, since applyAt returns its result instead of
    // changing its argument. The 3 is held but too low, the ace is in seat 0's hand, and the
    // doubled king names one card id twice, which is refused even before any reading is given.
    for (const Case& c : std::vector<Case>{{1, single(3), "The play does not beat the table"},
                                           {1, Json{{"type", "play"}, {"cards", {spade(13)}}, {"combo", {{"type", "pair"}, {"rank", 13}}}},
                                            "The cards do not make that combination"},
                                           {1, single(14), "The cards are not in your hand"},
                                           {1, Json{{"type", "play"}, {"cards", {spade(13), spade(13)}}}, "Choose the cards to play"},
                                           {2, single(4), "It is not your turn"},
                                           {1, Json{{"type", "tribute"}, {"card", spade(13)}}, "Nothing is given now"},
                                           {1, Json{{"type", "fly"}}, "Unknown action"}}) {
        const auto outcome = GuandanReferee().applyAt(position, c.seat, c.action, GameMoment{0, random});
        EXPECT_FALSE(outcome.position.has_value()) << c.action.dump();
        EXPECT_EQ(outcome.refusal.toStdString(), c.refusal) << c.action.dump();
    }
    const Json beaten = played(position, {{1, single(13)}});
    EXPECT_EQ(beaten["last"]["seat"], 1);
    EXPECT_EQ(beaten["trick"].size(), 2u);
    EXPECT_EQ(beaten["turn"], 2);
    // Seats 0 and 1 began with two cards and have played one each; seats 2 and 3 began with one.
    EXPECT_EQ(beaten["card_counts"], Json::array({1, 1, 1, 1}));
    EXPECT_EQ(beaten["reported"], Json::array({true, true, true, true}));
    // A leader cannot pass; a trick everybody passed goes back to its last player.
    const auto lead = GuandanReferee().applyAt(scripted({{{9}, {3}, {4}, {5}}}, 0), 0, passing, GameMoment{0, random});
    EXPECT_EQ(lead.refusal.toStdString(), "You lead this trick");
    // Three passes in a row bring the turn back to seat 1, whose king nobody beat. The table is
    // cleared, so seat 1 may now lead anything.
    const Json around = played(beaten, {{2, passing}, {3, passing}, {0, passing}});
    EXPECT_EQ(around["turn"], 1);
    EXPECT_TRUE(around["last"].is_null());
    EXPECT_TRUE(around["trick"].empty());
}

TEST_F(GdReferee, TheHandEndsByTheFinishOrderAndTheWinnersClimb)
{
    struct Case {
        const Script* script;
        int rotation;
        int upgrade;
        Json levels;
    };
    // Both teams start at level 2 and only the winners move: 2 + 3 = 5 with the partner second, 2
    // + 2 = 4 with the partner third, 2 + 1 = 3 with the partner last. The rotated row shows the
    // same climb for team 1.
    for (const Case& c : std::vector<Case>{{&kPartnersFirst, 0, 3, {5, 2}},
                                           {&kPartnerThird, 0, 2, {4, 2}},
                                           {&kPartnerLast, 0, 1, {3, 2}},
                                           {&kPartnersFirst, 1, 3, {2, 5}}}) {
        const Json position = playedScript(*c.script, c.rotation);
        std::vector<int> order;
        // The script's order is in unrotated seats, so it is turned like the hands: 0, 2, 1, 3
        // becomes 1, 3, 2, 0 with rotation 1.
        for (int seat : c.script->order) order.push_back((seat + c.rotation) % 4);
        EXPECT_EQ(position["phase"], "result");
        EXPECT_EQ(position["status"], "playing");
        EXPECT_EQ(position["last_hand"]["finish_order"], Json(order));
        EXPECT_EQ(position["last_hand"]["winner_team"], c.rotation % 2);
        EXPECT_EQ(position["last_hand"]["upgrade"], c.upgrade);
        EXPECT_EQ(position["last_hand"]["levels_before"], Json::array({2, 2}));
        EXPECT_EQ(position["last_hand"]["levels_after"], c.levels);
        EXPECT_EQ(position["levels"], c.levels);
        EXPECT_TRUE(position["deadline_at"].is_number_integer());
    }
}

TEST_F(GdReferee, PassingAWinsTheMatchAndThreeMissesGoBackToTwo)
{
    struct Case {
        const Script* script;
        int rotation;
        Json aFails;
        const char* phase;
        Json levelsAfter;
        Json aFailsAfter;
        // The number of the team that failed, not a count: 0 means team 0, and null means nobody
        // failed. The same holds for reset.
        Json aFailed;
        Json reset;
    };
    // Team 0 plays at A in every row. It passes with the partner second or third, and earlier
    // failures stay in the count. Winning with the partner last counts as a miss, as does losing
    // the hand, where team 1 also climbs from 9 to 12. In the last row the third miss sends team 0
    // from 14 back to 2 and clears its count.
    for (const Case& c : std::vector<Case>{{&kPartnersFirst, 0, {0, 0}, "finished", {14, 9}, {0, 0}, Json(), Json()},
                                           {&kPartnerThird, 0, {1, 0}, "finished", {14, 9}, {1, 0}, Json(), Json()},
                                           {&kPartnerLast, 0, {0, 0}, "result", {14, 9}, {1, 0}, 0, Json()},
                                           {&kPartnersFirst, 1, {1, 0}, "result", {14, 12}, {2, 0}, 0, Json()},
                                           {&kPartnersFirst, 1, {2, 0}, "result", {2, 12}, {0, 0}, 0, 0}}) {
        const Json position =
            playedScript(*c.script, c.rotation, Json{{"levels", {14, 9}}, {"level", 14}, {"level_team", 0}, {"a_fails", c.aFails}});
        SCOPED_TRACE(position["last_hand"].dump());
        EXPECT_EQ(position["phase"], c.phase);
        EXPECT_EQ(position["last_hand"]["levels_after"], c.levelsAfter);
        EXPECT_EQ(position["a_fails"], c.aFailsAfter);
        // Read with a null default, so a key that is absent and a key that holds null compare
        // alike.
        EXPECT_EQ(position["last_hand"].value("a_failed", Json()), c.aFailed);
        EXPECT_EQ(position["last_hand"].value("reset", Json()), c.reset);
        // The string is built because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(c.phase) == "finished") {
            EXPECT_EQ(position["status"], "finished");
            EXPECT_EQ(position["winner_team"], 0);
            // The end reason the table reads for a match won by passing A.
            EXPECT_EQ(position["reason"], "pass_a");
            EXPECT_TRUE(position["last_hand"]["passed_a"].get<bool>());
        }
    }
}

// The next hand after a hand of the finish order, dealt from the seed.
Json afterHand(const std::vector<int>& order, std::uint64_t seed)
{
    // These hands are only filler: the position is put straight into the result phase, and the
    // next deal replaces them.
    Json position = scripted({{{14}, {3}, {4}, {5}}}, 0);
    position["phase"] = "result";
    position["last_hand"] = Json{{"finish_order", order}, {"winner_team", order[0] % 2}};
    // With team 0 as winner the next hand is played at level 4, which the tribute test relies on.
    position["levels"] = {4, 2};
    GameRandom random(seed);
    // The result phase ends early only when all four seats have asked, so the last request brings
    // the new deal. It happens at moment 5000, from which the deadlines of the tribute phase
    // count.
    for (int seat = 0; seat < 4; ++seat) {
        const auto outcome = GuandanReferee().applyAt(position, seat, Json{{"type", "next"}}, GameMoment{5000, random});
        EXPECT_TRUE(outcome.position.has_value()) << outcome.refusal.toStdString();
        position = *outcome.position;
    }
    return position;
}

std::vector<int> optionsOf(const Json& position, int seat)
{
    // A missing options key gives an empty list, but the view must hold a tribute object, since
    // value throws on a null.
    return GuandanReferee().view(position, seat, 0)["tribute"].value("options", std::vector<int>());
}

TEST_F(GdReferee, SingleAndDoubleTributesAreGivenAndReturned)
{
    struct Case {
        std::vector<int> order;
        const char* kind;
        std::vector<int> payers;
        std::vector<int> receivers;
        std::uint64_t seed;
    };
    // In the single case the last seat, 3, pays the first, 0. In the double case team 1 finished
    // third and last, so 3 and 1 both pay, and 2 and 0 receive in finish order. The seeds must
    // give deals where the payers do not resist, or the phase would not be tribute.
    for (const Case& c : std::vector<Case>{{{0, 1, 2, 3}, "single", {3}, {0}, 4}, {{2, 0, 3, 1}, "double", {3, 1}, {2, 0}, 5}}) {
        Json position = afterHand(c.order, c.seed);
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(position["tribute"].dump());
        ASSERT_EQ(position["phase"], "tribute");
        EXPECT_EQ(position["hand_no"], 2);
        EXPECT_EQ(position["level"], 4);
        EXPECT_EQ(position["level_team"], 0);
        EXPECT_EQ(position["tribute"]["kind"], c.kind);
        EXPECT_EQ(position["tribute"]["payers"], Json(c.payers));
        EXPECT_EQ(position["tribute"]["pending"], Json(c.payers));
        EXPECT_TRUE(GuandanReferee().view(position, c.receivers[0], 0)["tribute"].value("options", Json()).is_null());
        GameRandom random(1);
        // Kept by payer because gifts are ordered by size, which need not be the order of payment.
        std::map<int, int> given;
        for (int payer : c.payers) {
            const std::vector<int> options = optionsOf(position, payer);
            ASSERT_FALSE(options.empty());
            const int level = position["level"].get<int>();
            for (int id : position["hands"][std::size_t(payer)].get<std::vector<int>>()) {
                // Wild cards are left out of the comparison, so a wild stronger than the offered
                // options does not count against them. What is wild depends on the level.
                if (!guandan::gdIsWild(id, level)) {
                    EXPECT_LE(guandan::gdCardPower(id, level), guandan::gdCardPower(options[0], level));
                }
                if (std::find(options.begin(), options.end(), id) != options.end()) continue;
                // The refused request leaves position as it was. One refusal per payer is enough,
                // so the loop ends at the first card outside the options.
                EXPECT_EQ(GuandanReferee().applyAt(position, payer, Json{{"type", "tribute"}, {"card", id}}, GameMoment{0, random}).refusal,
                          QStringLiteral("tribute_must_top"));
                break;
            }
            given[payer] = options[0];
            position = played(position, {{payer, Json{{"type", "tribute"}, {"card", options[0]}}}});
        }
        ASSERT_EQ(position["phase"], "return");
        ASSERT_EQ(position["tribute"]["gifts"].size(), c.payers.size());
        EXPECT_EQ(position["tribute"]["pending"], Json(c.receivers));
        for (const Json& gift : position["tribute"]["gifts"]) {
            EXPECT_EQ(gift["card"], given[gift["from"].get<int>()]);
            // The gift is already in the receiver's hand, 27 + 1 = 28, until a card is returned.
            EXPECT_EQ(position["card_counts"][gift["to"].get<std::size_t>()], 28);
        }
        for (int receiver : c.receivers) {
            const std::vector<int> options = optionsOf(position, receiver);
            ASSERT_FALSE(options.empty());
            for (int id : options) EXPECT_LE(guandan::gdRank(id), 10);
            const std::vector<int> hand = position["hands"][std::size_t(receiver)].get<std::vector<int>>();
            // The return must have rank 10 or less, so any higher card in the hand serves to
            // provoke the refusal.
            const auto big = std::find_if(hand.begin(), hand.end(), [](int id) { return guandan::gdRank(id) > 10; });
            ASSERT_NE(big, hand.end());
            EXPECT_EQ(GuandanReferee().applyAt(position, receiver, Json{{"type", "return"}, {"card", *big}}, GameMoment{0, random}).refusal,
                      QStringLiteral("return_must_small"));
            position = played(position, {{receiver, Json{{"type", "return"}, {"card", options[0]}}}});
        }
        EXPECT_EQ(position["phase"], "playing");
        EXPECT_EQ(position["card_counts"], Json::array({27, 27, 27, 27}));
        EXPECT_EQ(position["tribute"]["returns"].size(), c.payers.size());
        EXPECT_EQ(position["turn"], position["tribute"]["first"]);
        // The larger gift goes to the winner of the last hand, whose payer leads.
        const Json& first = position["tribute"]["gifts"][0];
        EXPECT_EQ(first["to"], c.receivers[0]);
        EXPECT_EQ(position["tribute"]["first"], first["from"]);
        // Only a double tribute has two gifts to compare. Equal power is allowed, since both
        // payers may give cards of the same rank.
        if (c.payers.size() == 2) {
            const int level = position["level"].get<int>();
            EXPECT_GE(guandan::gdCardPower(first["card"].get<int>(), level),
                      guandan::gdCardPower(position["tribute"]["gifts"][1]["card"].get<int>(), level));
        }
    }
}

TEST_F(GdReferee, TributeReturnAndResultMoveOnByThemselvesAtTheirDeadlines)
{
    const GuandanReferee referee;
    GameRandom random(2);
    Json position = afterHand({0, 1, 2, 3}, 4);
    ASSERT_EQ(position["phase"], "tribute");
    // The phase began at 5000 and a person has 15000 milliseconds, so it is due at 20000: nothing
    // happens at 19999, and the gift is made at 20000.
    ASSERT_EQ(referee.wakeAt(position), std::optional<std::int64_t>(5000 + 15000));
    EXPECT_FALSE(referee.advance(position, GameMoment{19999, random}).has_value());
    // A person's missed gift is made for them; a computer gives a second after the phase began.
    position = referee.advance(position, GameMoment{20000, random}).value();
    EXPECT_EQ(position["phase"], "return");
    // Seat 3 was the payer; one missed gift does not switch it to auto-play.
    EXPECT_FALSE(position["trusted"][3].get<bool>());
    // Turning the receiver into a computer moves the wake time from the person's deadline to 20000
    // + 1000 = 21000.
    position["bots"][0] = true;
    EXPECT_EQ(referee.wakeAt(position), std::optional<std::int64_t>(21000));
    // Called long after the due time on purpose. The play deadline checked below is 21000 + 30000
    // = 51000, so the next phase counts from when the return was due, not from 40000.
    position = referee.advance(position, GameMoment{40000, random}).value();
    EXPECT_EQ(position["phase"], "playing");
    EXPECT_EQ(position["tribute"]["returns"].size(), 1u);
    EXPECT_LE(guandan::gdRank(position["tribute"]["returns"][0]["card"].get<int>()), 10);
    EXPECT_EQ(referee.wakeAt(position), std::optional<std::int64_t>(21000 + 30000));

    // Spectators see no hand, hints nor options; the seat on turn sees its hints.
    const Json watched = referee.view(position, -1, 0);
    // Seat -1 stands for a spectator.
    EXPECT_TRUE(watched["hand"].empty());
    EXPECT_TRUE(watched["hints"].empty());
    EXPECT_FALSE(watched["can_pass"].get<bool>());
    EXPECT_FALSE(watched.contains("hands"));
    const int turn = position["turn"].get<int>();
    EXPECT_FALSE(referee.view(position, turn, 0)["hints"].empty());
    EXPECT_TRUE(referee.view(position, (turn + 1) % 4, 0)["hints"].empty());

    Json result = playedScript(kPartnersFirst, 0);
    ASSERT_EQ(result["phase"], "result");
    const std::int64_t due = result["deadline_at"].get<std::int64_t>();
    EXPECT_EQ(referee.wakeAt(result), std::optional<std::int64_t>(due));
    // Nobody has asked for the next hand here; the deadline alone deals it. Team 0 won with its
    // partner second, so the level is 2 + 3 = 5.
    const Json next = referee.advance(result, GameMoment{due, random}).value();
    EXPECT_EQ(next["hand_no"], 2);
    EXPECT_EQ(next["level"], 5);
    EXPECT_EQ(next["level_team"], 0);
}

TEST_F(GdReferee, PayersHoldingBothBigJokersResist)
{
    std::optional<Json> resisted;
    // Seat 3 must be dealt both big jokers, a chance of 27/108 times 26/107, or about 6 in 100, so
    // 399 seeds are ample. The search stops at the first such deal and finds the same one on each
    // run.
    for (std::uint64_t seed = 1; seed < 400 && !resisted; ++seed) {
        const Json position = afterHand({0, 1, 2, 3}, seed);
        if (position["tribute"]["kind"] == "resisted") resisted = position;
    }
    ASSERT_TRUE(resisted.has_value());
    int bigJokers = 0;
    for (int id : (*resisted)["hands"][3].get<std::vector<int>>()) bigJokers += guandan::gdRank(id) == guandan::kGdBigJoker;
    EXPECT_EQ(bigJokers, 2);
    EXPECT_EQ((*resisted)["phase"], "playing");
    // With no gift made there is no payer to lead, so the winner of the last hand does.
    EXPECT_EQ((*resisted)["turn"], 0);
    EXPECT_TRUE((*resisted)["tribute"]["pending"].empty());
    EXPECT_TRUE((*resisted)["tribute"]["gifts"].empty());
    const guandan::GdView view = guandan::GdView::parse(GuandanReferee().view(*resisted, 3, 0));
    ASSERT_TRUE(view.tribute.has_value());
    EXPECT_TRUE(view.tribute->resisted());
}


TEST_F(GdReferee, ASeededDealRepeatsAndEachSeatSeesOnlyItsHand)
{
    const QString id = create("guandan");
    start(id, {QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")});
    // Four hands of 27 fill the set to 108 only if no card id is dealt twice.
    std::set<int> dealt;
    int s = 0;
    for (const char* user : {"ana", "ben", "cai", "dan"}) {
        const Json shown = position(id, user);
        EXPECT_FALSE(shown.contains("hands"));
        const guandan::GdView view = guandan::GdView::parse(shown);
        EXPECT_EQ(view.version, 2);
        ASSERT_EQ(view.hand.size(), 27u);
        dealt.insert(view.hand.begin(), view.hand.end());
        // Hints must be there for the seat on turn and missing or empty for the others; s is the
        // seat of the user, in joining order.
        EXPECT_EQ(view.hints.has_value() && !view.hints->empty(), view.turn == s);
        ++s;
    }
    EXPECT_EQ(dealt.size(), 108u);
    EXPECT_TRUE(guandan::GdView::parse(room(id)["position"]).hand.empty());

    RoomsModelDriver again(7);
    const QString same = again.create("guandan");
    again.start(same, {QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")});
    EXPECT_EQ(again.room(same, QStringLiteral("cai"))["position"]["hand"], position(id, "cai")["hand"]);
    EXPECT_EQ(again.room(same, QStringLiteral("cai"))["position"]["turn"], position(id, "cai")["turn"]);
}

TEST_F(GdReferee, AMissedPlayIsMadeOnTheClockAndTheSeatStaysItsPlayers)
{
    const QString id = create("guandan", Json{{"bots", 3}});
    start(id);
    // Steps of one second stop as soon as the turn reaches ana. That is why the full 30000
    // milliseconds are still left below; a larger step could use up part of them.
    for (int second = 0; second < 10 && position(id, "ana")["turn"] != 0; ++second) clock.advance(1s);
    ASSERT_EQ(position(id, "ana")["turn"], 0);
    const Json before = position(id, "ana");
    EXPECT_EQ(before["deadline_at"].get<std::int64_t>() - before["server_now"].get<std::int64_t>(), 30000);
    clock.advance(29s);
    EXPECT_EQ(position(id, "ana")["turn"], 0);
    clock.advance(1s);
    const Json after = position(id, "ana");
    // One miss is played for; auto-play waits for a second one in a row.
    EXPECT_FALSE(after["trusted"][0].get<bool>());
    // The clock played cards for ana rather than passing, so the count drops below 27.
    EXPECT_LT(after["card_counts"][0].get<int>(), 27);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "untrust"}}).status, 200);
    EXPECT_FALSE(position(id, "ana")["trusted"][0].get<bool>());
}

TEST_F(GdReferee, ComputersAndATrustedSeatPlayAMatchToTheEndAndARematch)
{
    const QString id = create("guandan", Json{{"bots", 3}});
    start(id);
    std::set<std::string> phases;
    int tributes = 0;
    // The callback captures locals by reference and runs on each change of the room, so it sees
    // every phase the match goes through, even inside one long clock step.
    model.onChange([&](const gameserver::GameRoomsChange& change) {
        if (change.roomId != id) return;
        const Json shown = position(id, "ana");
        const guandan::GdView view = guandan::GdView::parse(shown);
        phases.insert(view.phase);
        if (view.phase == "tribute") ++tributes;
        // A missing count becomes -1, which no hand size equals, so it fails the check.
        EXPECT_EQ(int(view.hand.size()), view.cardCounts[0].value_or(-1));
        EXPECT_FALSE(shown.contains("hands"));
    });
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    // With ana on auto-play the clock alone drives the match. The twelve virtual hours are a
    // bound, so a match that never ends fails the test instead of hanging it.
    for (int hour = 0; hour < 12 && room(id)["phase"] == "playing"; ++hour) clock.advance(1h);
    // Removed before the rematch, whose changes would otherwise add to the phases and tributes,
    // and before the captured locals go out of scope while the model lives on.
    model.onChange({});
    ASSERT_EQ(room(id)["phase"], "finished");
    const guandan::GdView view = guandan::GdView::parse(position(id, "ana"));
    EXPECT_TRUE(view.finished());
    ASSERT_TRUE(view.winnerTeam.has_value());
    ASSERT_TRUE(view.handResult.has_value());
    EXPECT_TRUE(view.handResult->passedA);
    EXPECT_EQ(view.levels[std::size_t(*view.winnerTeam)], 14);
    EXPECT_GT(view.handNo, 2);
    EXPECT_LT(view.handNo, 60);
    EXPECT_TRUE(phases.contains("result"));
    // Counts changes seen during tribute phases, not tributes, so only being above zero means
    // anything.
    EXPECT_GT(tributes, 0);

    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    const guandan::GdView again = guandan::GdView::parse(position(id, "ana"));
    EXPECT_EQ(again.round, 2);
    EXPECT_EQ(again.handNo, 1);
    EXPECT_EQ(again.hand.size(), 27u);
}

TEST_F(GdReferee, TheResultWaitsForEveryoneToAskForTheNextHand)
{
    const QString id = create("guandan", Json{{"bots", 2}});
    start(id, {QStringLiteral("ben")});
    // Both people go on auto-play just to reach the end of the hand without scripted moves.
    for (const char* user : {"ana", "ben"}) ASSERT_EQ(act(id, QString::fromLatin1(user), Json{{"type", "trust"}}).status, 200);
    // A step of one second is short enough not to jump over the result phase, which ends by itself
    // at its deadline.
    for (int second = 0; second < 3600 && position(id, "ana")["phase"] != "result"; ++second) clock.advance(1s);
    ASSERT_EQ(position(id, "ana")["phase"], "result");
    EXPECT_TRUE(position(id, "ana")["revealed"].is_array());
    EXPECT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "play"}}).status, 400);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "next"}}).status, 200);
    EXPECT_EQ(position(id, "ben")["phase"], "result");
    // The computers in seats 2 and 3 are ready without asking. Ben is not, although he is on
    // auto-play: that plays his cards but does not ask for the next hand.
    EXPECT_EQ(position(id, "ben")["ready"], Json::array({true, false, true, true}));
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "next"}}).status, 200);
    const Json next = position(id, "ben");
    EXPECT_EQ(next["hand_no"], 2);
    // The new hand may open with a tribute or, if the payers resist, with play, so only leaving
    // the result phase is checked.
    EXPECT_NE(next["phase"], "result");
    EXPECT_TRUE(next["revealed"].is_null());
}

TEST_F(GdReferee, APlayerLeavingForfeitsTheMatchForTheTeam)
{
    const QString id = create("guandan", Json{{"bots", 2}});
    start(id, {QStringLiteral("ben")});
    // Ben sits in seat 1, so his leaving loses the match for team 1 at once, even though the
    // computers could play on.
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "finished");
    const guandan::GdView view = guandan::GdView::parse(position(id, "ana"));
    EXPECT_TRUE(view.finished());
    EXPECT_EQ(view.reason, "forfeit");
    EXPECT_EQ(view.forfeit, 1);
    EXPECT_EQ(view.winnerTeam, 0);
}

} // namespace
} // namespace kavo::test
