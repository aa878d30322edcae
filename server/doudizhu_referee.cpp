// The doudizhu referee: the hand kept whole in the position (every seat's cards, the bottom, whose answer is
// due), each seat's view cut from it, and the timed steps of computers, trusted seats and missed deadlines.
#include "server/doudizhu_referee.h"

#include "games/doudizhu/doudizhu_hints.h"
#include "games/doudizhu/doudizhu_rules.h"
#include "server/missed_deadlines.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <utility>

namespace kavo::gameserver {
namespace {
// Named inside the file's anonymous namespace: the server library is built as one unit.
namespace ddzref {

using namespace kavo::doudizhu;
using Ids = std::vector<int>;

constexpr std::int64_t kChoiceMillis = 15000;
constexpr std::int64_t kPlayMillis = 20000;
constexpr std::int64_t kAutomaticMillis = 1000;
// The limit on a farmer's multiplier and on the total shown. The landlord's own multiplier is the
// sum of both farmers', so it can reach 256.
constexpr int kCap = 128;
// Nobody calls on a third deal in a row: its first bidder becomes the landlord.
constexpr int kMostRedeals = 2;

// Thrown by the moves when an action is not allowed. The moves work on a copy of the hand, so a
// refusal at whatever step leaves the stored position as it was. The text must be a literal, since
// just the pointer is kept.
struct Refusal {
    const char* detail;
};

struct Entry {
    int seat = 0;
    std::optional<Ids> cards; // none: a pass
    std::string type;
};

// The play to beat. The kind is the reading with which the play was accepted, and the next play is
// compared with that reading instead of classifying the cards again.
struct Last {
    int seat = 0;
    Ids cards;
    DdzKind kind;
};

// The whole hand, as the position stores it.
struct Hand {
    // Status and phase can disagree: when a player leaves, the status is ended from outside while
    // the phase still names the interrupted step. view() recognises a forfeit by exactly this.
    std::string status = "playing";
    std::string phase = "bidding";
    int round = 1;
    // Counts the deals of this round that nobody called, from 0 to kMostRedeals; a rematch starts
    // again at 0.
    int redeals = 0;
    int first = 0;
    int base = 1;
    bool doublingRound = true;
    // Empty in the doubling phase, where the seats choose together, and after the end. The
    // deadline can be set without a turn.
    std::optional<int> turn;
    std::optional<std::int64_t> deadline;
    // The moment of the last step. apply() takes its time and its random seed from here.
    std::int64_t at = 0;
    std::array<Ids, 3> hands;
    // Stays filled after the landlord has taken these cards, so that the view can show them. From
    // then on the three ids are in the landlord's hand as well.
    Ids bottom;
    std::optional<int> landlord;
    std::optional<int> caller;
    std::string bidStage = "call";
    std::vector<std::pair<int, std::string>> bids;
    // Seats that still have to answer in the "rob" stage, in order. The front one is the seat
    // whose turn it is.
    Ids robQueue;
    int robs = 0;
    // Empty means not chosen yet, which differs from a refusal: the doubling phase ends when all
    // three hold a value.
    std::array<std::optional<bool>, 3> doubles;
    std::optional<Last> last;
    std::vector<Entry> trick;
    std::array<Ids, 3> played;
    // Plays made by each seat, passes not counted; finishOut() reads them to detect a spring.
    std::array<int, 3> plays{};
    int bombs = 0;
    int rocket = 0;
    std::array<bool, 3> trusted{};
    std::array<int, 3> timeouts{}; // a person's deadlines missed in a row
    std::array<bool, 3> bots{};
    std::array<bool, 3> rematch{};
    std::array<int, 3> totals{};
    std::vector<int> winners;
    std::optional<std::string> winnerSide;
    std::optional<std::string> spring;
    std::optional<std::string> reason;
    std::optional<std::array<int, 3>> scores;
    std::optional<int> forfeit;
};

struct Multiplier {
    int bid = 1;
    int common = 1;
    std::array<int, 3> doubles{1, 1, 1};
    std::array<int, 3> seats{1, 1, 1};
    int total = 1;
    bool capped = false;
};

int nextSeat(int seat) { return (seat + 1) % 3; }

template <typename T>
Json optionalJson(const std::optional<T>& value)
{
    return value ? Json(*value) : Json();
}

// A missing key and a null both give no value. A value of the wrong type still throws, so a
// damaged position is not mistaken for an empty field.
template <typename T>
std::optional<T> optionalAt(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    return found->get<T>();
}

Json entryJson(const Entry& entry)
{
    return Json{{"seat", entry.seat}, {"cards", optionalJson(entry.cards)}, {"type", entry.cards ? Json(entry.type) : Json()}};
}

Json lastJson(const std::optional<Last>& last)
{
    if (!last) return Json();
    return Json{{"seat", last->seat}, {"cards", last->cards}, {"type", last->kind.type}, {"kind", last->kind.toJson()}};
}

Json bidsJson(const Hand& hand)
{
    Json history = Json::array();
    for (const auto& [seat, action] : hand.bids) history.push_back(Json{{"seat", seat}, {"action", action}});
    return history;
}

Json doublesJson(const Hand& hand)
{
    Json doubles = Json::array();
    for (const std::optional<bool>& choice : hand.doubles) doubles.push_back(optionalJson(choice));
    return doubles;
}

// Writes the complete secret state, all three hands included, so it is for storage and viewOf()
// makes what a seat may see. A field added here must also be read in handOf(), or it is lost at
// the next action.
Json positionOf(const Hand& hand)
{
    Json trick = Json::array();
    for (const Entry& entry : hand.trick) trick.push_back(entryJson(entry));
    return Json{{"family", "cards"},
                {"v", 2},
                {"status", hand.status},
                {"phase", hand.phase},
                {"round", hand.round},
                {"redeals", hand.redeals},
                {"first", hand.first},
                {"base", hand.base},
                {"doubling_round", hand.doublingRound},
                {"turn", optionalJson(hand.turn)},
                {"deadline_at", optionalJson(hand.deadline)},
                {"at", hand.at},
                {"hands", hand.hands},
                {"bottom", hand.bottom},
                {"landlord", optionalJson(hand.landlord)},
                {"caller", optionalJson(hand.caller)},
                {"bid_stage", hand.bidStage},
                {"bid_history", bidsJson(hand)},
                {"rob_queue", hand.robQueue},
                {"robs", hand.robs},
                {"doubles", doublesJson(hand)},
                {"last", lastJson(hand.last)},
                {"trick", trick},
                {"played", hand.played},
                {"plays", hand.plays},
                {"bombs", hand.bombs},
                {"rocket", hand.rocket},
                {"trusted", hand.trusted},
                {"timeouts", hand.timeouts},
                {"bots", hand.bots},
                {"rematch", hand.rematch},
                {"totals", hand.totals},
                {"winners", hand.winners},
                {"winner_side", optionalJson(hand.winnerSide)},
                {"spring", optionalJson(hand.spring)},
                {"reason", optionalJson(hand.reason)},
                {"scores", optionalJson(hand.scores)},
                {"forfeit", optionalJson(hand.forfeit)}};
}

// The hand as positionOf wrote it (a Json::exception for anything else).
Hand handOf(const Json& json)
{
    // Required keys are read with at(), which throws when one is missing. The callers turn that
    // exception into a refusal or into no step.
    Hand hand;
    hand.status = json.at("status").get<std::string>();
    hand.phase = json.at("phase").get<std::string>();
    hand.round = json.at("round").get<int>();
    hand.redeals = json.at("redeals").get<int>();
    hand.first = json.at("first").get<int>();
    hand.base = json.at("base").get<int>();
    hand.doublingRound = json.at("doubling_round").get<bool>();
    hand.turn = optionalAt<int>(json, "turn");
    hand.deadline = optionalAt<std::int64_t>(json, "deadline_at");
    hand.at = json.at("at").get<std::int64_t>();
    hand.hands = json.at("hands").get<std::array<Ids, 3>>();
    hand.bottom = json.at("bottom").get<Ids>();
    hand.landlord = optionalAt<int>(json, "landlord");
    hand.caller = optionalAt<int>(json, "caller");
    hand.bidStage = json.at("bid_stage").get<std::string>();
    for (const Json& bid : json.at("bid_history")) hand.bids.emplace_back(bid.at("seat").get<int>(), bid.at("action").get<std::string>());
    hand.robQueue = json.at("rob_queue").get<Ids>();
    hand.robs = json.at("robs").get<int>();
    for (std::size_t seat = 0; seat < 3; ++seat)
        if (const Json& choice = json.at("doubles").at(seat); !choice.is_null()) hand.doubles[seat] = choice.get<bool>();
    if (const Json& last = json.at("last"); !last.is_null()) {
        const std::optional<DdzKind> kind = DdzKind::fromJson(last.at("kind"));
        // Thrown as a Json exception so that the handlers for a malformed position catch this case
        // too.
        if (!kind) throw Json::other_error::create(501, "a last play without its reading", nullptr);
        hand.last = Last{last.at("seat").get<int>(), last.at("cards").get<Ids>(), *kind};
    }
    for (const Json& entry : json.at("trick"))
        hand.trick.push_back(Entry{entry.at("seat").get<int>(), optionalAt<Ids>(entry, "cards"), entry.value("type", Json()).is_string() ? entry["type"].get<std::string>() : std::string()});
    hand.played = json.at("played").get<std::array<Ids, 3>>();
    hand.plays = json.at("plays").get<std::array<int, 3>>();
    hand.bombs = json.at("bombs").get<int>();
    hand.rocket = json.at("rocket").get<int>();
    hand.trusted = json.at("trusted").get<std::array<bool, 3>>();
    // A hand stored before the misses were counted has none.
    hand.timeouts = optionalAt<std::array<int, 3>>(json, "timeouts").value_or(std::array<int, 3>{});
    hand.bots = json.at("bots").get<std::array<bool, 3>>();
    hand.rematch = json.at("rematch").get<std::array<bool, 3>>();
    hand.totals = json.at("totals").get<std::array<int, 3>>();
    hand.winners = json.at("winners").get<std::vector<int>>();
    hand.winnerSide = optionalAt<std::string>(json, "winner_side");
    hand.spring = optionalAt<std::string>(json, "spring");
    hand.reason = optionalAt<std::string>(json, "reason");
    hand.scores = optionalAt<std::array<int, 3>>(json, "scores");
    hand.forfeit = optionalAt<int>(json, "forfeit");
    return hand;
}

// True for seats that act without a person: computers, and players whose seat was handed over by
// choice or after missed deadlines.
bool automatic(const Hand& hand, int seat) { return hand.bots[std::size_t(seat)] || hand.trusted[std::size_t(seat)]; }

// Call this after the turn, the phase and the trust flags are final, since all three decide the
// time. At now = 1000 a bidding person gets 16000, a playing person 21000, and an automatic seat
// 2000 in either phase.
void setTurnDeadline(Hand& hand, std::int64_t now)
{
    if (!hand.turn) {
        hand.deadline.reset();
        return;
    }
    hand.deadline = now + (automatic(hand, *hand.turn) ? kAutomaticMillis : hand.phase == "bidding" ? kChoiceMillis : kPlayMillis);
}

// 54 cards shuffled by the room's source, the same on every platform: 17 to each seat, three to the bottom.
void deal(Hand& hand, GameRandom& random)
{
    Ids cards(54);
    std::iota(cards.begin(), cards.end(), 0);
    // Goes from the last card down and swaps each with one at or below its own place. The + 1 lets
    // a card stay where it is, which an even shuffle needs.
    for (std::size_t index = cards.size() - 1; index > 0; --index)
        std::swap(cards[index], cards[std::size_t(random.below(std::int64_t(index) + 1))]);
    // Seat 0 takes positions 0 to 16, seat 1 takes 17 to 33, seat 2 takes 34 to 50, and the bottom
    // takes 51 to 53.
    for (std::size_t seat = 0; seat < 3; ++seat)
        hand.hands[seat] = ddzSortForDisplay(Ids(cards.begin() + std::ptrdiff_t(seat * 17), cards.begin() + std::ptrdiff_t(seat * 17 + 17)));
    hand.bottom = ddzSortForDisplay(Ids(cards.end() - 3, cards.end()));
}

// A new deal of the same round or the next one: the scores so far, the seats and the options stay.
Hand freshDeal(const Hand& before, int round, int redeals, int first, std::int64_t now, GameRandom& random)
{
    // Starts from the defaults, so bids, doubles, plays, bombs and results of the old deal vanish.
    // A field that has to outlast a deal must be copied below.
    Hand hand;
    hand.round = round;
    hand.redeals = redeals;
    hand.first = first;
    hand.base = before.base;
    hand.doublingRound = before.doublingRound;
    hand.bots = before.bots;
    hand.trusted = before.trusted;
    hand.timeouts = before.timeouts;
    hand.totals = before.totals;
    hand.at = now;
    deal(hand, random);
    hand.turn = first;
    setTurnDeadline(hand, now);
    return hand;
}

// The referee's own rule for computers: jokers, twos, aces and bombs make a hand worth bidding for.
int strengthOf(const Ids& cards)
{
    // Both jokers, one two and one ace give 3 + 2 + 2 + 1, and 2 more for holding the joker pair:
    // 10. Four twos give 8 for the cards and 3 for the bomb: 11.
    DdzCounts counts{};
    for (int id : cards) ++counts[std::size_t(ddzRank(id))];
    int strength = 3 * counts[17] + 2 * counts[16] + 2 * counts[15] + counts[14];
    for (int rank = 3; rank <= 15; ++rank)
        if (counts[std::size_t(rank)] == 4) strength += 3;
    if (counts[16] && counts[17]) strength += 2;
    return strength;
}

// Each grab, bomb, rocket and spring doubles the common part. One grab, one bomb and a spring give
// a bid of 2 and a common of 8. The limits on the shifts keep the products far inside an int,
// whatever counts the position holds.
Multiplier multiplierOf(const Hand& hand)
{
    Multiplier m;
    m.bid = 1 << std::min(hand.robs, 6);
    int common = m.bid << std::min(hand.bombs + hand.rocket + (hand.spring ? 1 : 0), 12);
    m.common = common;
    for (std::size_t seat = 0; seat < 3; ++seat) m.doubles[seat] = hand.doubles[seat].value_or(false) ? 2 : 1;
    // Without a landlord there are no sides, so all seats carry the common multiplier.
    if (!hand.landlord) {
        m.seats = {std::min(common, kCap), std::min(common, kCap), std::min(common, kCap)};
        m.capped = common > kCap;
        m.total = std::min(common, kCap);
        return m;
    }
    const int landlord = *hand.landlord;
    int stake = 0;
    for (int seat = 0; seat < 3; ++seat) {
        if (seat == landlord) continue;
        // A farmer's stake depends on its own choice and the landlord's, not on the other
        // farmer's. With a common of 8, a doubled landlord, one doubled farmer and one plain, the
        // farmers carry 32 and 16 and the landlord 48.
        const int raw = common * m.doubles[std::size_t(landlord)] * m.doubles[std::size_t(seat)];
        m.capped = m.capped || raw > kCap;
        m.seats[std::size_t(seat)] = std::min(raw, kCap);
        stake += m.seats[std::size_t(seat)];
    }
    // The landlord plays against both farmers: its stake is the sum of theirs.
    m.seats[std::size_t(landlord)] = stake;
    // A single figure for display, with all three choices multiplied in. The scores do not use it;
    // settle() takes the values per seat.
    const int every = common * m.doubles[0] * m.doubles[1] * m.doubles[2];
    m.total = std::min(every, kCap);
    m.capped = m.capped || every > kCap;
    return m;
}

Json multiplierJson(const Hand& hand)
{
    const Multiplier m = multiplierOf(hand);
    return Json{{"total", m.total},    {"common", m.common},   {"bid", m.bid},
                {"bombs", hand.bombs}, {"rocket", hand.rocket}, {"spring", hand.spring ? 1 : 0},
                {"doubles", m.doubles}, {"seats", m.seats},     {"capped", m.capped},
                {"cap", kCap}};
}

// The end of the hand with the winning side: its scores on the multiplier, the totals, the rematch wishes
// of computers already given.
void settle(Hand& hand, bool landlordWins)
{
    // The spring has to be set before this runs, because multiplierOf() counts it.
    const int landlord = hand.landlord.value_or(0);
    hand.winnerSide = landlordWins ? "landlord" : "farmers";
    hand.winners.clear();
    for (int seat = 0; seat < 3; ++seat)
        if ((seat == landlord) == landlordWins) hand.winners.push_back(seat);
    // The scores add up to zero. With base 2 and farmers at 4 and 8, a landlord who wins gets 24
    // while the farmers lose 8 and 16.
    const Multiplier m = multiplierOf(hand);
    std::array<int, 3> scores{};
    for (int seat = 0; seat < 3; ++seat) {
        const int stake = hand.base * m.seats[std::size_t(seat)];
        scores[std::size_t(seat)] = (seat == landlord) == landlordWins ? stake : -stake;
    }
    hand.scores = scores;
    for (std::size_t seat = 0; seat < 3; ++seat) hand.totals[seat] += scores[seat];
    hand.status = "finished";
    hand.phase = "finished";
    hand.turn.reset();
    hand.deadline.reset();
    hand.rematch = hand.bots;
}

// Called when a seat has played its last card. A spring is a landlord who wins before either
// farmer made a play; an anti-spring is a farmers' win after the landlord made no play beyond its
// first. With landlord 2 the two farmers checked are seats 0 and 1.
void finishOut(Hand& hand, int seat)
{
    const int landlord = hand.landlord.value_or(0);
    const bool landlordWins = seat == landlord;
    if (landlordWins && hand.plays[std::size_t(nextSeat(landlord))] == 0 && hand.plays[std::size_t(nextSeat(landlord + 1))] == 0)
        hand.spring = "spring";
    if (!landlordWins && hand.plays[std::size_t(landlord)] == 1) hand.spring = "anti_spring";
    hand.reason = "out";
    settle(hand, landlordWins);
}

void startPlay(Hand& hand, std::int64_t now)
{
    hand.phase = "playing";
    hand.turn = hand.landlord;
    setTurnDeadline(hand, now);
}

// Computer and trusted seats choose at once in the doubling round; everyone chose: the play starts.
void settleDoubling(Hand& hand, std::int64_t now)
{
    // Safe to repeat: seats that have chosen keep their choice, and a person who has not chosen
    // keeps the phase open. The landlord is judged on 20 cards, since the bottom is already in its
    // hand.
    for (int seat = 0; seat < 3; ++seat)
        if (!hand.doubles[std::size_t(seat)] && automatic(hand, seat))
            hand.doubles[std::size_t(seat)] = strengthOf(hand.hands[std::size_t(seat)]) >= 9;
    if (std::all_of(hand.doubles.begin(), hand.doubles.end(), [](const std::optional<bool>& choice) { return choice.has_value(); }))
        startPlay(hand, now);
}

// Ends the bidding. The landlord now holds 20 cards, and either the doubling round opens or the
// play starts at once when the table has none.
void takeBottom(Hand& hand, int landlord, std::int64_t now)
{
    hand.landlord = landlord;
    Ids& cards = hand.hands[std::size_t(landlord)];
    cards.insert(cards.end(), hand.bottom.begin(), hand.bottom.end());
    cards = ddzSortForDisplay(cards);
    hand.robQueue.clear();
    if (!hand.doublingRound) {
        startPlay(hand, now);
        return;
    }
    hand.phase = "doubling";
    hand.turn.reset();
    // One deadline for all seats, set directly because setTurnDeadline() clears the deadline when
    // there is no turn.
    hand.deadline = now + kChoiceMillis;
    // Automatic seats choose immediately. If all three are automatic, the phase moves on to the
    // play within this call.
    settleDoubling(hand, now);
}

// The turn is optional, and an empty one equals no seat, so a hand without a turn refuses
// everybody here.
void requireTurn(const Hand& hand, int seat, const char* phase)
{
    if (hand.status != "playing" || hand.phase != phase) throw Refusal{"That is not what the hand is waiting for"};
    if (hand.turn != seat) throw Refusal{"It is not your turn"};
}

// Two stages: seats are asked to call until one does, then the others may grab. Say seat 0
// declines, seat 1 calls and seat 2 grabs: seat 1 answers once more. If it grabs back it is
// landlord with a bid multiplier of 4; if it declines, seat 2 is landlord with 2.
Hand bid(Hand hand, int seat, bool yes, std::int64_t now, GameRandom& random)
{
    requireTurn(hand, seat, "bidding");
    if (hand.bidStage == "call") {
        hand.bids.emplace_back(seat, yes ? "call" : "no_call");
        if (yes) {
            hand.caller = seat;
            hand.bidStage = "rob";
            // Seats that declined to call have no grab.
            for (int other = nextSeat(seat); other != seat; other = nextSeat(other))
                if (std::none_of(hand.bids.begin(), hand.bids.end(), [other](const auto& b) { return b.first == other; }))
                    hand.robQueue.push_back(other);
            // Both other seats had already declined, so the caller takes the bottom without a
            // grabbing stage.
            if (hand.robQueue.empty()) {
                takeBottom(hand, seat, now);
                return hand;
            }
            hand.turn = hand.robQueue.front();
            setTurnDeadline(hand, now);
            return hand;
        }
        // The turn would come back to the first bidder, so all three have declined; below that
        // point the deal is either forced or replaced.
        if (nextSeat(seat) != hand.first) {
            hand.turn = nextSeat(seat);
            setTurnDeadline(hand, now);
            return hand;
        }
        // Deals with redeals 0 and 1 are dealt again, and the one with 2 is forced on its first
        // bidder. The "forced" entry records this in the history without counting as a grab.
        if (hand.redeals >= kMostRedeals) {
            hand.bids.emplace_back(hand.first, "forced");
            takeBottom(hand, hand.first, now);
            return hand;
        }
        return freshDeal(hand, hand.round, hand.redeals + 1, nextSeat(hand.first), now, random);
    }
    hand.bids.emplace_back(seat, yes ? "rob" : "no_rob");
    if (yes) ++hand.robs;
    // The seat that just answered is the front of the queue, because the turn was set from there.
    hand.robQueue.erase(hand.robQueue.begin());
    // After a grab the caller answers once more.
    if (hand.robQueue.empty() && seat != hand.caller && hand.robs > 0) hand.robQueue.push_back(hand.caller.value_or(seat));
    if (hand.robQueue.empty()) {
        // The history is in order, so the last seat that called or grabbed wins. If nobody
        // grabbed, that is the caller.
        int landlord = hand.caller.value_or(seat);
        for (const auto& [bidder, action] : hand.bids)
            if (action == "call" || action == "rob") landlord = bidder;
        takeBottom(hand, landlord, now);
        return hand;
    }
    hand.turn = hand.robQueue.front();
    setTurnDeadline(hand, now);
    return hand;
}

// There is no turn to check: seats answer in whatever order, once each. The shared deadline is not
// extended by a choice.
Hand doubleChoice(Hand hand, int seat, bool yes, std::int64_t now)
{
    if (hand.status != "playing" || hand.phase != "doubling") throw Refusal{"That is not what the hand is waiting for"};
    if (hand.doubles[std::size_t(seat)]) throw Refusal{"You already chose"};
    hand.doubles[std::size_t(seat)] = yes;
    settleDoubling(hand, now);
    return hand;
}

// An empty state means that the seat leads and may play whatever combination it likes. That holds
// with no last play, or when the last play is the seat's own.
DdzToBeat toBeatOf(const Hand& hand, int seat)
{
    if (!hand.last || hand.last->seat == seat) return std::monostate{};
    return hand.last->kind;
}

Hand play(Hand hand, int seat, Ids cards, std::int64_t now)
{
    requireTurn(hand, seat, "playing");
    Ids& own = hand.hands[std::size_t(seat)];
    // Sorted for the duplicate test here and the binary search below; the order sent by the player
    // is kept in cards.
    Ids sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) throw Refusal{"Choose the cards to play"};
    // The ownership test alone would accept one held card named twice, since it looks up each id
    // separately.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) throw Refusal{"A card is named twice"};
    for (int id : sorted)
        if (std::find(own.begin(), own.end(), id) == own.end()) throw Refusal{"Those cards are not in your hand"};
    if (ddzClassify(cards).empty()) throw Refusal{"Those cards are not a combination"};
    // Classifying first separates two refusals: cards that form nothing, and a combination that
    // does not beat the last play. The kind returned here is what the next seat must beat.
    const std::optional<DdzKind> kind = ddzBeatingKind(toBeatOf(hand, seat), cards);
    if (!kind) throw Refusal{"That play does not beat the last one"};
    const Ids shown = ddzSortPlayed(cards);
    std::erase_if(own, [&sorted](int id) { return std::binary_search(sorted.begin(), sorted.end(), id); });
    Ids& played = hand.played[std::size_t(seat)];
    played.insert(played.end(), shown.begin(), shown.end());
    ++hand.plays[std::size_t(seat)];
    // A rocket is counted apart from the bombs, so it doubles the stake once and not twice.
    if (kind->isRocket()) ++hand.rocket;
    else if (kind->isBomb()) ++hand.bombs;
    hand.last = Last{seat, shown, *kind};
    hand.trick.push_back(Entry{seat, shown, kind->type});
    // Checked before the turn moves on, so a finished hand has no next turn. The counts above must
    // already include this play, because settling uses them.
    if (own.empty()) {
        finishOut(hand, seat);
        return hand;
    }
    hand.turn = nextSeat(seat);
    setTurnDeadline(hand, now);
    return hand;
}

Hand pass(Hand hand, int seat, std::int64_t now)
{
    requireTurn(hand, seat, "playing");
    // The leader of a trick may not pass, otherwise a round could go by with nothing to beat.
    if (!hand.last || hand.last->seat == seat) throw Refusal{"You lead: play a card"};
    hand.trick.push_back(Entry{seat, std::nullopt, {}});
    hand.turn = nextSeat(seat);
    // Both others passed: the play went round and its seat leads a new trick.
    if (*hand.turn == hand.last->seat) {
        hand.last.reset();
        hand.trick.clear();
    }
    setTurnDeadline(hand, now);
    return hand;
}

// Gathers what the hint code and the computer player work from: the seat's own cards, and for the
// others their card counts without the cards.
DdzHintTable hintTableOf(const Hand& hand, int seat)
{
    DdzHintTable table;
    table.hand = hand.hands[std::size_t(seat)];
    table.seat = seat;
    table.landlord = hand.landlord.value_or(0);
    for (std::size_t other = 0; other < 3; ++other) table.handCounts[other] = int(hand.hands[other].size());
    table.toBeat = toBeatOf(hand, seat);
    if (hand.last && hand.last->seat != seat) table.toBeatSeat = hand.last->seat;
    return table;
}

// What the engine does for a seat whose answer is due: computers, trusted seats and missed deadlines.
Hand automaticStep(Hand hand, std::int64_t now, GameRandom& random)
{
    if (hand.phase == "doubling") {
        for (std::size_t seat = 0; seat < 3; ++seat)
            if (!hand.doubles[seat] && !automatic(hand, int(seat))) hand.trusted[seat] = countMissedDeadline(hand.timeouts[seat]);
        settleDoubling(hand, now);
        return hand;
    }
    const int seat = hand.turn.value_or(0);
    // A miss is counted for persons alone, and the result decides whether the seat is trusted from
    // now on. Seats that are already automatic are not counted.
    if (!automatic(hand, seat)) hand.trusted[std::size_t(seat)] = countMissedDeadline(hand.timeouts[std::size_t(seat)]);
    if (hand.phase == "bidding") {
        const int strength = strengthOf(hand.hands[std::size_t(seat)]);
        return bid(std::move(hand), seat, strength >= (hand.bidStage == "call" ? 7 : 10), now, random);
    }
    std::optional<Ids> cards = ddzBotPlay(hintTableOf(hand, seat));
    // No cards means a pass, but pass() refuses a leading seat. The last card of the sorted hand
    // is played instead, since a single card is a valid lead and the hand can go on.
    if (!cards && std::holds_alternative<std::monostate>(toBeatOf(hand, seat)))
        cards = Ids{hand.hands[std::size_t(seat)].back()};
    return cards ? play(std::move(hand), seat, *cards, now) : pass(std::move(hand), seat, now);
}

// Allowed in each phase while the hand runs, also when it is another seat's turn. Computers are
// refused either way, so their seat cannot be switched to a person.
Hand trust(Hand hand, int seat, bool on, std::int64_t now)
{
    if (hand.status != "playing") throw Refusal{"The hand is over"};
    if (hand.bots[std::size_t(seat)] || hand.trusted[std::size_t(seat)] == on)
        throw Refusal{on ? "The seat already plays by itself" : "The seat does not play by itself"};
    hand.trusted[std::size_t(seat)] = on;
    hand.timeouts[std::size_t(seat)] = 0;
    // A change takes effect at once. In the doubling round a newly trusted seat chooses now; on
    // its own turn the time restarts, one second when trusted and the full time when taken back.
    // Another seat's deadline is left alone.
    if (hand.phase == "doubling") settleDoubling(hand, now);
    else if (hand.turn == seat) setTurnDeadline(hand, now);
    return hand;
}

// A new deal starts when all three seats have asked; computers asked already when the hand was
// settled. A hand ended by a forfeit never reached the finished phase in the stored position, so
// it is refused.
Hand rematch(Hand hand, int seat, std::int64_t now, GameRandom& random)
{
    if (hand.phase != "finished") throw Refusal{"The hand ended by a forfeit"};
    if (hand.rematch[std::size_t(seat)]) throw Refusal{"You already asked for another hand"};
    hand.rematch[std::size_t(seat)] = true;
    if (!std::all_of(hand.rematch.begin(), hand.rematch.end(), [](bool wish) { return wish; })) return hand;
    // Cleared before the deal because freshDeal() copies both. Trust lasts through redeals of a
    // round but not into the next round.
    hand.trusted = {};
    hand.timeouts = {};
    return freshDeal(hand, hand.round + 1, 0, nextSeat(hand.first), now, random);
}

std::optional<bool> boolAt(const Json& action, const char* key)
{
    const Json* value = jsonMember(action, key);
    return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

// One bad entry rejects the whole list. An empty list passes here and is refused by play() with
// its own message.
std::optional<Ids> cardsAt(const Json& action)
{
    const Json* value = jsonMember(action, "cards");
    if (!value || !value->is_array()) return std::nullopt;
    Ids cards;
    for (const Json& card : *value) {
        if (!card.is_number_integer()) return std::nullopt;
        const int id = card.get<int>();
        if (id < 0 || id > kDdzBigJoker) return std::nullopt;
        cards.push_back(id);
    }
    return cards;
}

// The seat is checked first, since the moves use it as an index. The hand is passed by value from
// here on, so the caller's hand does not change.
Hand acted(const Hand& hand, int seat, const Json& action, std::int64_t now, GameRandom& random)
{
    if (seat < 0 || seat > 2) throw Refusal{"Only a player can play"};
    const Json* typeValue = jsonMember(action, "type");
    const std::string type = typeValue && typeValue->is_string() ? typeValue->get<std::string>() : std::string();
    if (type == "bid" || type == "double") {
        // The answer sits under the same name as the type, as in {"type": "bid", "bid": true}.
        const std::optional<bool> yes = boolAt(action, type.c_str());
        if (!yes) throw Refusal{"The answer must be true or false"};
        return type == "bid" ? bid(hand, seat, *yes, now, random) : doubleChoice(hand, seat, *yes, now);
    }
    if (type == "play") {
        const std::optional<Ids> cards = cardsAt(action);
        if (!cards) throw Refusal{"The cards must be a list of card numbers"};
        return play(hand, seat, *cards, now);
    }
    if (type == "pass") return pass(hand, seat, now);
    if (type == "trust" || type == "untrust") return trust(hand, seat, type == "trust", now);
    if (type == "rematch") return rematch(hand, seat, now, random);
    throw Refusal{"Unknown doudizhu action"};
}

// A player who left a running hand: the rooms model ended it with the others as winners. The leaving seat's
// side loses the hand on its multiplier; before a landlord the leaver pays both others.
Hand forfeited(Hand hand)
{
    // The leaver is the seat missing from the winners: with winners 0 and 2 it is seat 1.
    int leaver = 0;
    for (int seat = 0; seat < 3; ++seat)
        if (std::find(hand.winners.begin(), hand.winners.end(), seat) == hand.winners.end()) leaver = seat;
    hand.forfeit = leaver;
    hand.reason = "forfeit";
    if (hand.landlord) {
        // A leaving farmer makes the landlord win, so the other farmer loses too, although the
        // list of winners named it before. settle() writes the winners anew.
        settle(hand, leaver != *hand.landlord);
    } else {
        // With base 1 and one grab the stake is 2: the two who stayed get 2 each and the leaver
        // pays 4.
        const int stake = hand.base * multiplierOf(hand).common;
        std::array<int, 3> scores{stake, stake, stake};
        scores[std::size_t(leaver)] = -2 * stake;
        hand.scores = scores;
        for (std::size_t seat = 0; seat < 3; ++seat) hand.totals[seat] += scores[seat];
        hand.winners.clear();
        for (int seat = 0; seat < 3; ++seat)
            if (seat != leaver) hand.winners.push_back(seat);
        hand.status = "finished";
        hand.phase = "finished";
        hand.turn.reset();
        hand.deadline.reset();
    }
    // Clears the wishes that settle() gave to the computers; a forfeited hand has no rematch.
    hand.rematch = {};
    return hand;
}

// Other seats' cards appear as counts until the end, when "revealed" opens all hands. A seat
// outside 0 to 2 is a watcher and gets an empty hand. A new secret field of the hand must not be
// added here.
Json viewOf(const Hand& hand, int seat, std::int64_t now)
{
    const bool player = seat >= 0 && seat < 3;
    const bool over = hand.phase == "finished";
    Json counts = Json::array();
    for (const Ids& cards : hand.hands) counts.push_back(cards.size());
    Json trick = Json::array();
    for (const Entry& entry : hand.trick) trick.push_back(entryJson(entry));
    Json shown{{"family", "cards"},
               {"v", 2},
               {"status", hand.status},
               {"phase", hand.phase},
               {"turn", optionalJson(hand.turn)},
               {"deadline_at", optionalJson(hand.deadline)},
               {"server_now", now},
               {"hand", player ? Json(hand.hands[std::size_t(seat)]) : Json::array()},
               {"hand_counts", counts},
               {"bottom", hand.landlord ? Json(hand.bottom) : Json::array()},
               {"landlord", optionalJson(hand.landlord)},
               {"bid_stage", hand.phase == "bidding" ? Json(hand.bidStage) : Json()},
               {"bid_history", bidsJson(hand)},
               {"redeals", hand.redeals},
               {"doubles", doublesJson(hand)},
               {"last", lastJson(hand.last)},
               {"trick", trick},
               {"played", hand.played},
               {"hints", Json()},
               {"multiplier", multiplierJson(hand)},
               {"base", hand.base},
               {"trusted", hand.trusted},
               {"bots", hand.bots},
               {"winners", hand.winners},
               {"forfeit", optionalJson(hand.forfeit)},
               {"winner_side", optionalJson(hand.winnerSide)},
               {"spring", optionalJson(hand.spring)},
               {"reason", optionalJson(hand.reason)},
               {"scores", optionalJson(hand.scores)},
               {"totals", hand.totals},
               {"round", hand.round},
               {"rematch", hand.rematch},
               {"revealed", over ? Json(hand.hands) : Json()}};
    // Hints are worked out for the seat that must play now. For the others they stay null, which
    // differs from a list without entries.
    if (player && hand.status == "playing" && hand.phase == "playing" && hand.turn == seat) {
        Json hints = Json::array();
        for (const Ids& hint : ddzHints(hintTableOf(hand, seat))) hints.push_back(hint);
        shown["hints"] = hints;
    }
    return shown;
}

// Zero, negative and non-integer values fall back, so the base multiplied into the scores is
// positive.
int startOf(const Json& options, const char* key, int fallback)
{
    const Json* value = jsonMember(options, key);
    return value && value->is_number_integer() && value->get<int>() > 0 ? value->get<int>() : fallback;
}

GameReferee::Outcome refused(const char* detail) { return {std::nullopt, QString::fromUtf8(detail)}; }

} // namespace ddzref
} // namespace

Json DoudizhuReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // The limit at 0 matters because a negative count converted to a size would ask for a huge
    // list.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json DoudizhuReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    // Not a playable hand, just a carrier for the seats and options that freshDeal() copies.
    // Missing entries in the list of computers leave persons, and entries past the third are
    // ignored.
    ddzref::Hand seats;
    for (std::size_t seat = 0; seat < 3 && seat < table.computers.size(); ++seat) seats.bots[seat] = table.computers[seat];
    const Json* doubling = jsonMember(options, "doubling");
    // The doubling round is on unless the option is exactly false; a missing or non-boolean value
    // keeps it.
    seats.doublingRound = !(doubling && doubling->is_boolean() && !doubling->get<bool>());
    seats.base = ddzref::startOf(options, "base", 1);
    // Drawn before the shuffle, so moving this line would give a different deal from the same
    // random source.
    const int first = int(random.below(3));
    return ddzref::positionOf(ddzref::freshDeal(seats, std::max(table.round, 1), 0, first, table.nowMillis, random));
}

// Takes the time and the seed from the position, so the same action on the same position gives the
// same result. Round and redeals are mixed in so that deals made at the same moment differ.
GameReferee::Outcome DoudizhuReferee::apply(const Json& position, int seat, const Json& action) const
{
    const std::int64_t at = position.value("at", std::int64_t(0));
    GameRandom random(std::uint64_t(at) ^ (std::uint64_t(position.value("round", 1)) << 32) ^ std::uint64_t(position.value("redeals", 0)));
    return applyAt(position, seat, action, GameMoment{at, random});
}

GameReferee::Outcome DoudizhuReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    try {
        ddzref::Hand hand = ddzref::acted(ddzref::handOf(position), seat, action, moment.nowMillis, moment.random);
        hand.at = moment.nowMillis;
        // An accepted action shows that the person is present, so the count of misses in a row
        // starts again. A refused one throws earlier and leaves the count alone.
        if (seat >= 0 && seat < 3) hand.timeouts[std::size_t(seat)] = 0;
        return {ddzref::positionOf(hand), {}};
    } catch (const ddzref::Refusal& refusal) {
        return ddzref::refused(refusal.detail);
    } catch (const Json::exception&) {
        return ddzref::refused("The position is not a doudizhu hand");
    }
}

Json DoudizhuReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    try {
        ddzref::Hand hand = ddzref::handOf(position);
        // An ended status with an unfinished phase is a hand somebody left. The forfeit is worked
        // out anew for each view and not stored.
        if (hand.status != "playing" && hand.phase != "finished") hand = ddzref::forfeited(std::move(hand));
        return ddzref::viewOf(hand, seat, nowMillis);
    } catch (const Json::exception&) {
        return position;
    }
}

std::optional<Json> DoudizhuReferee::sharedPhase(const Json& position) const
{
    // Every seat chooses its doubling at once.
    if (!position.is_object() || position.value("status", std::string()) != "playing" || position.value("phase", std::string()) != "doubling")
        return std::nullopt;
    // Names the doubling round of one particular deal, as in ["doubling", 2, 1] for round 2 after
    // one redeal, so a later deal gives a different value.
    return Json::array({"doubling", position.value("round", Json()), position.value("redeals", Json())});
}

std::optional<std::int64_t> DoudizhuReferee::wakeAt(const Json& position) const
{
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    return ddzref::optionalAt<std::int64_t>(position, "deadline_at");
}

std::optional<Json> DoudizhuReferee::advance(const Json& position, const GameMoment& moment) const
{
    try {
        const ddzref::Hand hand = ddzref::handOf(position);
        // Nothing is due before the deadline; at exactly the deadline the step is taken.
        if (hand.status != "playing" || !hand.deadline || *hand.deadline > moment.nowMillis) return std::nullopt;
        // The step happens at its deadline, so a late wake-up plays the same hand.
        ddzref::Hand next = ddzref::automaticStep(hand, *hand.deadline, moment.random);
        // Keeps the chain of deadlines independent of the wake-up. If a step due at 5000 gives the
        // turn to an automatic seat, that seat is due at 6000, even when the call came at 9000.
        next.at = *hand.deadline;
        return ddzref::positionOf(next);
    } catch (const ddzref::Refusal&) {
        // The automatic move was not allowed, so the position stays and no step is reported.
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
