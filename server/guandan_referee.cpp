// The guandan referee over the client's engine: deals, plays checked by their readings, tricks, the hand's
// end with the upgrade, passing A, tribute and return, and the computer moves on the clock.
#include "server/guandan_referee.h"

#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_combo.h"
#include "games/guandan/guandan_hints.h"
#include "games/guandan/guandan_plays.h"
#include "games/guandan/guandan_readings.h"
#include "games/guandan/guandan_tribute.h"
#include "server/missed_deadlines.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

namespace kavo::gameserver {
// Named so that the helpers never meet those of the other referees built in the same unit.
namespace gdref {
namespace {

using namespace kavo::guandan;

constexpr int kSeats = 4;
// The highest level a team can hold. Levels run from 2 up to this value, and endHand caps each
// upgrade here.
constexpr int kAce = 14;
constexpr std::int64_t kPlayMillis = 30000;
// The limit for a tribute, a return and the pause on the result, where a turn of play gets
// kPlayMillis.
constexpr std::int64_t kShortMillis = 15000;
// Counted from moved_at, not from the deadline, so a run of computer moves is spaced one second
// apart.
constexpr std::int64_t kComputerMillis = 1000;

// A refused action with the reason the player reads.
struct GdRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Seats 0 and 2 form team 0, seats 1 and 3 form team 1, so partners sit opposite and the turn
// alternates between teams.
int teamOf(int seat) { return seat & 1; }
int partnerOf(int seat) { return (seat + 2) % kSeats; }

// Reads a list of cards or seats leniently: a value that is not an array gives an empty list, and
// entries that are not integers are dropped. Callers therefore have to treat an empty result as a
// case of its own, as play does.
std::vector<int> idsOf(const Json& list)
{
    std::vector<int> ids;
    if (!list.is_array()) return ids;
    for (const Json& id : list)
        if (id.is_number_integer()) ids.push_back(id.get<int>());
    return ids;
}

// A missing key, a list that is too short or an entry that is not a boolean counts as false. A
// negative seat turns into a huge index in the size comparison and is false as well.
bool flagAt(const Json& position, const char* key, int seat)
{
    const Json* flags = jsonMember(position, key);
    return flags && flags->is_array() && std::size_t(seat) < flags->size() && (*flags)[std::size_t(seat)].is_boolean()
           && (*flags)[std::size_t(seat)].get<bool>();
}

bool contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// The seat's moves are made for it: a computer, or a person who handed over.
bool automatic(const Json& position, int seat) { return flagAt(position, "bots", seat) || flagAt(position, "trusted", seat); }

// Wraps one position as JSON and holds the rules that change it. It owns its own copy, so a method
// that throws GdRefusal halfway leaves the caller's position as it was. The JSON stays the single
// store: hands, turn and phase are read from it on each call and not cached, so writes made
// through json() are seen at once.
class GdTablePosition {
public:
    explicit GdTablePosition(Json position) : p_(std::move(position)) {}

    [[nodiscard]] Json& json() { return p_; }
    [[nodiscard]] std::string phase() const { return p_.value("phase", std::string()); }
    [[nodiscard]] int level() const { return p_.value("level", 2); }
    [[nodiscard]] std::vector<int> hand(int seat) const { return idsOf(p_.at("hands").at(std::size_t(seat))); }
    // A seat is in play while it still holds cards. This is read from the hand itself, so setHand
    // has to run before turn order is worked out.
    [[nodiscard]] bool live(int seat) const { return !p_.at("hands").at(std::size_t(seat)).empty(); }
    [[nodiscard]] std::optional<int> turn() const { return refereeInt(p_, "turn"); }
    [[nodiscard]] std::vector<int> finishOrder() const { return idsOf(p_.at("finish_order")); }
    [[nodiscard]] const Json& tribute() const { return p_.at("tribute"); }

    // The one way a hand is written after the deal has laid out the arrays, because the sorted
    // cards, the public count and the flag for ten cards or fewer must change together. The order
    // depends on the level, so the level has to be set first.
    void setHand(int seat, std::vector<int> ids)
    {
        ids = gdSortHand(ids, level());
        p_["hands"][std::size_t(seat)] = ids;
        p_["card_counts"][std::size_t(seat)] = int(ids.size());
        p_["reported"][std::size_t(seat)] = ids.size() <= 10;
    }
    // Turn and deadline go together: a seat gets thirty seconds from now, while no seat clears
    // both, which leaves no clock running.
    void setTurn(std::optional<int> seat, std::int64_t now)
    {
        p_["turn"] = seat ? Json(*seat) : Json();
        p_["deadline_at"] = seat ? Json(now + kPlayMillis) : Json();
    }
    void moved(std::int64_t now) { p_["moved_at"] = now; }

    // Deals the next hand: a first hand led by a drawn seat, later ones after their tribute.
    void deal(GameRandom& random, std::int64_t now)
    {
        std::vector<int> deck(kGdCardCount);
        std::iota(deck.begin(), deck.end(), 0);
        std::shuffle(deck.begin(), deck.end(), random);
        p_["hands"] = Json::array();
        for (int seat = 0; seat < kSeats; ++seat) p_["hands"].push_back(Json::array());
        p_["card_counts"] = Json::array();
        p_["reported"] = Json::array();
        for (int seat = 0; seat < kSeats; ++seat) {
            p_["card_counts"].push_back(0);
            p_["reported"].push_back(false);
            // Each seat takes a slice of 27 cards from the shuffled deck: seat 1 gets positions 27
            // to 53, seat 3 gets 81 to 107.
            setHand(seat, std::vector<int>(deck.begin() + seat * 27, deck.begin() + (seat + 1) * 27));
        }
        p_["last"] = Json();
        p_["trick"] = Json::array();
        p_["played"] = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});
        p_["finish_order"] = Json::array();
        p_["ready"] = Json::array({false, false, false, false});
        p_["revealed"] = Json();
        p_["tribute"] = Json();
        // The finish order was just cleared for the new hand, so the tribute is worked out from
        // the copy that endHand stored in last_hand. A new match has null there, which is what
        // marks its first hand.
        const Json previous = p_.value("last_hand", Json());
        if (!previous.is_object()) {
            setTurn(int(random.below(kSeats)), now);
        } else {
            openTribute(idsOf(previous.at("finish_order")), now);
        }
        moved(now);
    }

    // Checks the cards, settles which combination they stand for, compares it with the table and
    // only then changes the position. The turn then moves to the next seat with cards, or the hand
    // ends.
    void play(int seat, const Json& action, std::int64_t now)
    {
        requirePlaying(seat);
        const std::vector<int> cards = idsOf(action.value("cards", Json()));
        std::vector<int> hand = this->hand(seat);
        std::vector<int> sorted = cards;
        // Sorting a copy brings a repeated card next to its twin for the duplicate check, while
        // the cards keep the player's order for the record of the trick. Without the check, one
        // card in hand could be named twice, since the test for ownership looks at each id alone.
        std::sort(sorted.begin(), sorted.end());
        if (cards.empty() || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            throw GdRefusal("Choose the cards to play");
        for (int id : cards)
            if (!contains(hand, id)) throw GdRefusal("The cards are not in your hand");
        // The same cards can have several readings. They are computed here from the cards, and a
        // combination named in the action merely selects among them by type and rank, so it cannot
        // introduce one the cards do not make.
        const std::vector<GdCombo> readings = gdReadings(cards, level());
        const std::optional<GdCombo> toBeat = tableCombo();
        std::optional<GdCombo> reading;
        if (const Json* named = jsonMember(action, "combo"); named && named->is_object()) {
            const std::string type = named->value("type", std::string());
            const std::optional<int> rank = refereeInt(*named, "rank");
            for (const GdCombo& candidate : readings)
                if (candidate.type == type && rank && candidate.rank == *rank) {
                    reading = candidate;
                    break;
                }
        } else {
            // With no combination named, gdDefault chooses with the table in view. A named one
            // that matches no reading does not fall back to this and is refused instead.
            reading = gdDefault(readings, toBeat, level());
        }
        if (!reading) throw GdRefusal("The cards do not make that combination");
        if (toBeat && !gdBeats(*toBeat, *reading, level())) throw GdRefusal("The play does not beat the table");
        std::erase_if(hand, [&cards](int id) { return contains(cards, id); });
        setHand(seat, hand);
        for (int id : cards) p_["played"][std::size_t(seat)].push_back(id);
        const Json entry{{"seat", seat}, {"cards", cards}, {"combo", reading->toJson()}};
        p_["trick"].push_back(entry);
        p_["last"] = entry;
        // The seat must join the finish order before handDone looks at it, and its hand must
        // already be stored so that nextLive passes over it.
        if (hand.empty()) p_["finish_order"].push_back(seat);
        moved(now);
        // endHand sets its own phase and deadline, so the turn must not be handed on after it.
        if (handDone()) return endHand(now);
        setTurn(nextLive(seat), now);
    }

    // Walks on from the passing seat until it meets either a seat with cards, which gets the turn,
    // or the owner of the last play, which closes the trick. The owner is tested first because it
    // may already be out and would otherwise be skipped.
    void pass(int seat, std::int64_t now)
    {
        requirePlaying(seat);
        if (!tableCombo()) throw GdRefusal("You lead this trick");
        p_["trick"].push_back(Json{{"seat", seat}});
        moved(now);
        const int winner = p_["last"].at("seat").get<int>();
        for (int step = 1; step < kSeats; ++step) {
            const int next = (seat + step) % kSeats;
            if (next == winner) {
                // The trick goes to its last player; one already out hands the lead to the partner.
                p_["trick"] = Json::array();
                p_["last"] = Json();
                // Example: seat 0 plays its last card and seats 1, 2 and 3 pass. The walk from 3
                // meets seat 0, which has no cards, so its partner, seat 2, leads. If the partner
                // were out too, the lead would go to the next seat with cards.
                const int leader = live(winner) ? winner : live(partnerOf(winner)) ? partnerOf(winner) : nextLive(winner);
                return setTurn(leader, now);
            }
            if (live(next)) return setTurn(next, now);
        }
        setTurn(nextLive(seat), now);
    }

    // Handles both directions of the exchange. A tribute card leaves the hand and waits in held
    // until the last payer has given, since who receives it depends on comparing the cards. A
    // return goes straight to the payer, because the pairs are known by then.
    void give(int seat, int card, std::int64_t now)
    {
        const std::string phase = this->phase();
        if (phase != "tribute" && phase != "return") throw GdRefusal("Nothing is given now");
        Json& tribute = p_["tribute"];
        std::vector<int> pending = idsOf(tribute.at("pending"));
        if (!contains(pending, seat)) throw GdRefusal("You have nothing to give");
        if (!contains(optionsOf(seat), card))
            throw GdRefusal(phase == "tribute" ? "tribute_must_top" : "return_must_small");
        std::vector<int> hand = this->hand(seat);
        std::erase(hand, card);
        setHand(seat, hand);
        std::erase(pending, seat);
        tribute["pending"] = pending;
        moved(now);
        if (phase == "tribute") {
            tribute["held"].push_back(Json{{"from", seat}, {"card", card}});
            // With a second payer still to give, the fifteen seconds start again from this gift.
            if (pending.empty()) settleGifts(now);
            else p_["deadline_at"] = now + kShortMillis;
            return;
        }
        int payer = seat;
        // The gifts recorded by settleGifts tell whose card this seat received, and the return
        // goes back to that payer.
        for (const Json& gift : tribute.at("gifts"))
            if (gift.at("to").get<int>() == seat) payer = gift.at("from").get<int>();
        tribute["returns"].push_back(Json{{"from", seat}, {"to", payer}, {"card", card}});
        std::vector<int> back = this->hand(payer);
        back.push_back(card);
        setHand(payer, back);
        // When two returns are due, the first leaves phase and deadline alone. Play opens after
        // the second, led by the seat stored in first.
        if (!pending.empty()) return;
        p_["phase"] = "playing";
        setTurn(tribute.at("first").get<int>(), now);
    }

    // Marks one seat ready and nothing more. applyTo asks allReady afterwards and deals the next
    // hand, because that needs the random source.
    void next(int seat, std::int64_t now)
    {
        if (phase() != "result") throw GdRefusal("The hand is still running");
        p_["ready"][std::size_t(seat)] = true;
        moved(now);
    }
    [[nodiscard]] bool allReady() const
    {
        for (int seat = 0; seat < kSeats; ++seat)
            if (!flagAt(p_, "ready", seat)) return false;
        return true;
    }

    // The cards the seat may give in the tribute (its highest, no wild card) or the return (ten or lower).
    [[nodiscard]] std::vector<int> optionsOf(int seat) const
    {
        const std::vector<int> hand = this->hand(seat);
        std::vector<int> options;
        if (phase() == "tribute") {
            int top = 0;
            for (int id : hand)
                if (!gdIsWild(id, level())) top = std::max(top, gdCardPower(id, level()));
            // Several cards can share the top power, and the seat may choose among them. Wild
            // cards are left out of both passes, so holding one neither raises the bar nor offers
            // it.
            for (int id : hand)
                if (!gdIsWild(id, level()) && gdCardPower(id, level()) == top) options.push_back(id);
        } else {
            // The limit goes by gdRank and not by gdCardPower, so a card of ten or lower stays
            // eligible whatever the level is. The receiver's hand already contains the gift at
            // this point.
            for (int id : hand)
                if (gdRank(id) <= 10) options.push_back(id);
            // A hand with nothing at ten or below may return whatever it holds; otherwise the
            // exchange could not be completed.
            if (options.empty()) options = hand;
        }
        return options;
    }

    // The combination to beat, or nothing when the seat on turn leads. Both play and pass depend
    // on last being null at the start of a trick.
    [[nodiscard]] std::optional<GdCombo> tableCombo() const
    {
        const Json& last = p_.at("last");
        return last.is_object() ? GdCombo::fromJson(last.at("combo")) : std::nullopt;
    }

    // Gathers what the seat may know: its own hand, the card counts, the cards played and the
    // table. The other hands are not copied in, so hints and computer moves do not draw on them.
    [[nodiscard]] GdHintTable hintTable(int seat) const
    {
        GdHintTable table;
        table.hand = hand(seat);
        table.seat = seat;
        table.level = level();
        for (int other = 0; other < kSeats; ++other) {
            table.cardCounts[std::size_t(other)] = p_.at("card_counts").at(std::size_t(other)).get<int>();
            table.played.push_back(idsOf(p_.at("played").at(std::size_t(other))));
        }
        table.toBeat = tableCombo();
        if (table.toBeat) table.lastSeat = p_.at("last").at("seat").get<int>();
        return table;
    }

    // The move made for a computer or trusted seat on turn: the pick when leading; following, the
    // smallest beating play, never over the partner, a bomb only against an opponent close to out.
    [[nodiscard]] Json computerPlay(int seat) const
    {
        const GdHintTable table = hintTable(seat);
        const std::vector<GdPlay> hints = gdHints(table);
        if (!table.toBeat) return playJson(hints.at(0));
        // hintTable fills lastSeat whenever there is something to beat, so it can be read here
        // after the leading case has returned.
        const int owner = *table.lastSeat;
        if (hints.empty() || teamOf(owner) == teamOf(seat)) return Json{{"type", "pass"}};
        // The first hint being a bomb is what triggers the restraint. It is held back while
        // table.seen gives more than 10 for the owner of the last play, and allowed from 10
        // downwards.
        if (hints.front().combo.isBomb() && table.seen(owner) > 10) return Json{{"type", "pass"}};
        return playJson(hints.front());
    }

    // Builds the same action a player would send, so computer moves pass through the checks in
    // play as well.
    [[nodiscard]] static Json playJson(const GdPlay& play)
    {
        return Json{{"type", "play"}, {"cards", play.cards}, {"combo", play.combo.named()}};
    }

private:
    void requirePlaying(int seat) const
    {
        if (phase() != "playing") throw GdRefusal("Nobody plays now");
        if (turn() != seat) throw GdRefusal("It is not your turn");
    }

    // Counts up to a full round, so the seat itself is found when it alone still has cards.
    [[nodiscard]] int nextLive(int seat) const
    {
        for (int step = 1; step <= kSeats; ++step)
            if (live((seat + step) % kSeats)) return (seat + step) % kSeats;
        return seat;
    }

    // The hand is over with three seats out, or with two when they are partners, since the other
    // team can then take only the last two places. Seats 1 and 3 out ends it; seats 1 and 2 out
    // does not.
    [[nodiscard]] bool handDone() const
    {
        const std::vector<int> out = finishOrder();
        if (out.size() >= 3) return true;
        return out.size() == 2 && teamOf(out[0]) == teamOf(out[1]);
    }

    // Needs the full order of four seats that endHand completes. When partners took the first two
    // places, both losers pay: order 1, 3, 0, 2 makes 0 and 2 pay 1 and 3. Otherwise the last seat
    // alone pays the first.
    void openTribute(const std::vector<int>& order, std::int64_t now)
    {
        const bool both = teamOf(order.at(0)) == teamOf(order.at(1));
        const std::vector<int> payers = both ? std::vector<int>{order[2], order[3]} : std::vector<int>{order[3]};
        const std::vector<int> receivers = both ? std::vector<int>{order[0], order[1]} : std::vector<int>{order[0]};
        // The big jokers are counted over the payers together. Two of them cancel the tribute,
        // whether one payer holds both or each holds one, and the winner of the last hand leads.
        int bigJokers = 0;
        for (int payer : payers)
            for (int id : hand(payer)) bigJokers += gdRank(id) == kGdBigJoker ? 1 : 0;
        Json tribute{{"kind", bigJokers >= 2 ? "resisted" : both ? "double" : "single"},
                     {"payers", payers},
                     {"receivers", receivers},
                     {"pending", bigJokers >= 2 ? std::vector<int>{} : payers},
                     {"gifts", Json::array()},
                     {"returns", Json::array()},
                     {"held", Json::array()},
                     {"first", order[0]}};
        p_["tribute"] = tribute;
        if (bigJokers >= 2) {
            p_["phase"] = "playing";
            return setTurn(order[0], now);
        }
        p_["phase"] = "tribute";
        // No seat has the turn during the exchange. The pending list says who must act, and two
        // payers may give in either order.
        p_["turn"] = Json();
        p_["deadline_at"] = now + kShortMillis;
    }

    // Every payer has given: the higher card goes to the winner of the last hand and its payer leads.
    void settleGifts(std::int64_t now)
    {
        Json& tribute = p_["tribute"];
        std::vector<std::pair<int, int>> held;
        for (const Json& gift : tribute.at("held")) held.emplace_back(gift.at("from").get<int>(), gift.at("card").get<int>());
        const std::vector<int> payers = idsOf(tribute.at("payers"));
        // The order in which the cards were given does not matter. The stronger card comes first,
        // and equal cards follow the payers list, which puts third place before fourth.
        std::stable_sort(held.begin(), held.end(), [this, &payers](const auto& a, const auto& b) {
            const int pa = gdCardPower(a.second, level()), pb = gdCardPower(b.second, level());
            if (pa != pb) return pa > pb;
            return std::find(payers.begin(), payers.end(), a.first) < std::find(payers.begin(), payers.end(), b.first);
        });
        const std::vector<int> receivers = idsOf(tribute.at("receivers"));
        // Example: payers 0 and 2, receivers 1 and 3. If seat 2 gave the stronger card, it goes to
        // seat 1 and the card of seat 0 goes to seat 3; seat 2 will lead.
        for (std::size_t index = 0; index < held.size() && index < receivers.size(); ++index) {
            const auto [from, card] = held[index];
            tribute["gifts"].push_back(Json{{"from", from}, {"to", receivers[index]}, {"card", card}});
            std::vector<int> hand = this->hand(receivers[index]);
            hand.push_back(card);
            setHand(receivers[index], hand);
        }
        tribute["first"] = held.front().first;
        tribute["held"] = Json::array();
        // Each receiver of a gift now owes a return, so the list becomes one receiver in a single
        // tribute and two in a double.
        tribute["pending"] = std::vector<int>(receivers.begin(), receivers.begin() + std::ptrdiff_t(held.size()));
        p_["phase"] = "return";
        p_["deadline_at"] = now + kShortMillis;
    }

    // Completes the finish order, works out levels and failures at A, records the result for the
    // next deal and moves to the result phase, or to finished when A was passed.
    void endHand(std::int64_t now)
    {
        std::vector<int> order = finishOrder();
        std::vector<int> rest;
        for (int step = 1; step <= kSeats; ++step) {
            const int seat = (order.back() + step) % kSeats;
            if (!contains(order, seat)) rest.push_back(seat);
        }
        // Seats still holding cards are placed by how few they have, and ties keep the seating
        // order after the last finisher. Order 1, 3 with nine cards at seat 0 and four at seat 2
        // becomes 1, 3, 2, 0.
        std::stable_sort(rest.begin(), rest.end(), [this](int a, int b) { return hand(a).size() < hand(b).size(); });
        order.insert(order.end(), rest.begin(), rest.end());
        const int winner = teamOf(order[0]);
        const int partnerPlace = int(std::find(order.begin(), order.end(), partnerOf(order[0])) - order.begin());
        // The upgrade depends on where the winner's partner finished: second gives three levels,
        // third gives two, last gives one. In order 1, 0, 3, 2 the partner, seat 3, is third, so
        // team 1 rises by two.
        int upgrade = partnerPlace == 1 ? 3 : partnerPlace == 2 ? 2 : 1;
        std::array<int, 2> levels{p_.at("levels")[0].get<int>(), p_.at("levels")[1].get<int>()};
        std::array<int, 2> fails{p_.at("a_fails")[0].get<int>(), p_.at("a_fails")[1].get<int>()};
        const std::array<int, 2> before = levels;
        const std::optional<int> levelTeam = refereeInt(p_, "level_team");
        // An attempt at A counts for the team whose level is being played. In the first hand of a
        // match level_team is null, so no attempt is recorded.
        const bool atA = levelTeam && levels[std::size_t(*levelTeam)] == kAce && level() == kAce;
        // Passing takes more than winning the hand: the partner must not finish last.
        const bool passedA = atA && *levelTeam == winner && partnerPlace != 3;
        Json result{{"hand_no", p_.value("hand_no", 1)}, {"winner_team", winner}, {"finish_order", order},
                    {"levels_before", before}, {"passed_a", passedA}};
        if (atA && !passedA) {
            const int team = *levelTeam;
            result["a_failed"] = team;
            // The third failed attempt sends the team back to level 2 with its count cleared.
            // Earlier failures leave it at A.
            if (++fails[std::size_t(team)] >= 3) {
                fails[std::size_t(team)] = 0;
                levels[std::size_t(team)] = 2;
                result["reset"] = team;
            }
            // A team that wins its hand at A with the partner last stays where it is. This has to
            // come before the levels are raised, or a team just reset to 2 would rise to 3 at
            // once.
            if (team == winner) upgrade = 0;
        }
        // A team at 13 that earns three levels stops at 14, not 16. When the other team wins
        // against a failed attempt, it still gets its usual upgrade.
        if (!passedA) levels[std::size_t(winner)] = std::min(kAce, levels[std::size_t(winner)] + upgrade);
        result["upgrade"] = upgrade;
        result["levels_after"] = levels;
        p_["levels"] = levels;
        p_["a_fails"] = fails;
        p_["last_hand"] = result;
        p_["finish_order"] = order;
        // The cards left over are copied here because view removes hands. The next deal sets the
        // field back to null.
        p_["revealed"] = p_.at("hands");
        p_["turn"] = Json();
        p_["last"] = Json();
        if (passedA) {
            p_["phase"] = "finished";
            p_["status"] = "finished";
            p_["winner_team"] = winner;
            p_["reason"] = "pass_a";
            p_["deadline_at"] = Json();
            // Computers count as agreeing to a rematch from the start, so the wishes of people
            // decide it.
            p_["rematch"] = p_.at("bots");
            return;
        }
        p_["phase"] = "result";
        // Computers are ready at once. A person who handed over is not, and that seat waits for
        // its own "next" or the deadline.
        p_["ready"] = p_.at("bots");
        p_["deadline_at"] = now + kShortMillis;
    }

    Json p_;
};

// Brings the list to exactly four entries: missing seats are taken as people, extra ones are cut.
std::vector<bool> fourFlags(std::vector<bool> flags)
{
    flags.resize(kSeats, false);
    return flags;
}

// The null last_hand makes deal draw a leader in place of opening a tribute, and the null
// level_team keeps the first hand from counting as an attempt at A.
Json newMatch(const std::vector<bool>& computers, int round, GameRandom& random, std::int64_t now)
{
    Json position{{"family", "guandan"},
                  {"v", 2},
                  {"status", "playing"},
                  {"phase", "playing"},
                  {"levels", {2, 2}},
                  {"level", 2},
                  {"level_team", Json()},
                  {"a_fails", {0, 0}},
                  {"hand_no", 1},
                  {"round", round},
                  {"last_hand", Json()},
                  {"bots", fourFlags(computers)},
                  {"trusted", std::vector<bool>(kSeats, false)},
                  {"rematch", std::vector<bool>(kSeats, false)},
                  {"winner_team", Json()},
                  {"reason", Json()},
                  {"forfeit", Json()}};
    GdTablePosition table(std::move(position));
    table.deal(random, now);
    return std::move(table.json());
}

// The next hand at the same time: the level of the team that won the last one.
void nextHand(GdTablePosition& table, GameRandom& random, std::int64_t now)
{
    Json& position = table.json();
    const int team = position.at("last_hand").at("winner_team").get<int>();
    position["level_team"] = team;
    // Both teams play at the winners' level, taken after the upgrade. It must be written before
    // the deal, which sorts the hands and judges the tribute by it.
    position["level"] = position.at("levels").at(std::size_t(team));
    position["hand_no"] = position.value("hand_no", 1) + 1;
    position["phase"] = "playing";
    table.deal(random, now);
}

// The one path for actions, whether sent by a player or made by advance. It works on a copy and
// returns the changed position; a refusal leaves as an exception for the caller to turn into an
// answer.
Json applyTo(const Json& position, int seat, const Json& action, const GameMoment& moment)
{
    if (seat < 0 || seat >= kSeats) throw GdRefusal("Only a player can play");
    const std::string type = action.value("type", std::string());
    GdTablePosition table(position);
    const std::int64_t now = moment.nowMillis;
    // Handled before the check on the status, because a rematch is asked for when the match is no
    // longer playing, which would refuse the other actions.
    if (type == "rematch") {
        if (position.value("status", std::string()) == "playing") throw GdRefusal("The match is still running");
        Json& wishes = table.json()["rematch"];
        if (!wishes.is_array() || wishes.size() != kSeats) wishes = std::vector<bool>(kSeats, false);
        wishes[std::size_t(seat)] = true;
        // The wish is kept and returned until each seat has either agreed or is a computer. Then a
        // new match starts with the same computers, the round raised by one and nobody handed
        // over.
        for (int other = 0; other < kSeats; ++other)
            if (!flagAt(table.json(), "rematch", other) && !flagAt(table.json(), "bots", other)) return table.json();
        std::vector<bool> computers;
        for (int other = 0; other < kSeats; ++other) computers.push_back(flagAt(position, "bots", other));
        return newMatch(computers, position.value("round", 1) + 1, moment.random, now);
    }
    if (position.value("status", std::string()) != "playing") throw GdRefusal("The match is over");
    if (type == "play") {
        table.play(seat, action, now);
    } else if (type == "pass") {
        table.pass(seat, now);
    } else if (type == "tribute" || type == "return") {
        // The action types and the phase names are the same words, so a card meant as a tribute
        // cannot be taken as a return after the phase has changed.
        if (table.phase() != type) throw GdRefusal("Nothing is given now");
        const std::optional<int> card = refereeInt(action, "card");
        if (!card) throw GdRefusal("Choose a card to give");
        table.give(seat, *card, now);
    } else if (type == "next") {
        table.next(seat, now);
        if (table.allReady()) nextHand(table, moment.random, now);
    } else if (type == "trust" || type == "untrust") {
        table.json()["trusted"][std::size_t(seat)] = type == "trust";
        // Moving the time along restarts the one-second delay, so a seat that hands over on its
        // turn is played a second later and not at once.
        table.moved(now);
    } else {
        throw GdRefusal("Unknown action");
    }
    return std::move(table.json());
}

// The seats whose move is awaited now.
std::vector<int> awaited(const Json& position)
{
    const std::string phase = position.value("phase", std::string());
    if (phase == "playing") {
        const std::optional<int> turn = refereeInt(position, "turn");
        return turn ? std::vector<int>{*turn} : std::vector<int>{};
    }
    if (phase == "tribute" || phase == "return") return idsOf(position.at("tribute").at("pending"));
    std::vector<int> seats;
    if (phase == "result")
        for (int seat = 0; seat < kSeats; ++seat)
            if (!flagAt(position, "ready", seat)) seats.push_back(seat);
    return seats;
}

} // namespace
} // namespace gdref

Json GuandanReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // Every seat is a person here, the time is 0 and the round is 1. A negative count is treated
    // as zero, and newMatch fills the flags up to four.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json GuandanReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    using namespace gdref;
    static_cast<void>(options);
    return newMatch(table.computers, table.round, random, table.nowMillis);
}

GameReferee::Outcome GuandanReferee::apply(const Json& position, int seat, const Json& action) const
{
    // Without a random source from outside, the seed comes from the position: hand 3 of round 2
    // gives 3 * 7919 + 2 = 23759. The time is that of the last move, so the clock does not advance
    // through this call.
    GameRandom random(std::uint64_t(position.value("hand_no", 1)) * 7919u + std::uint64_t(position.value("round", 1)));
    return applyAt(position, seat, action, GameMoment{position.value("moved_at", std::int64_t(0)), random});
}

GameReferee::Outcome GuandanReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    using namespace gdref;
    try {
        Json next = applyTo(position, seat, action, moment);
        // Runs after the action has been accepted, so a refused one does not reach it. Moves made
        // by advance call applyTo directly and skip it too.
        clearMissedDeadlines(next, seat);
        return {std::move(next), {}};
    } catch (const GdRefusal& refusal) {
        return {std::nullopt, QString::fromUtf8(refusal.what())};
    } catch (const Json::exception&) {
        return {std::nullopt, QStringLiteral("The position is not a guandan game")};
    }
}

// Builds what one seat may see from a copy of the position. The four hands are replaced by the
// seat's own, or by an empty list for a viewer without a seat, and hints and choices are added
// when that seat is to act.
Json GuandanReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    using namespace gdref;
    try {
        Json shown = position;
        const bool mine = seat >= 0 && seat < kSeats;
        shown["hand"] = mine ? position.at("hands").at(std::size_t(seat)) : Json::array();
        shown.erase("hands");
        shown.erase("moved_at");
        shown.erase("timeouts");
        shown["server_now"] = nowMillis;
        const GdTablePosition table(position);
        const std::string phase = table.phase();
        const bool onTurn = mine && phase == "playing" && table.turn() == seat && shown.value("status", "") == "playing";
        Json hints = Json::array();
        if (onTurn) {
            const std::vector<GdPlay> plays = gdHints(table.hintTable(seat));
            // At most forty hints are sent, in the order gdHints gives them.
            for (std::size_t index = 0; index < plays.size() && index < 40; ++index)
                hints.push_back(Json{{"cards", plays[index].cards}, {"combo", plays[index].combo.toJson()}});
        }
        shown["hints"] = hints;
        shown["can_pass"] = onTurn && table.tableCombo().has_value();
        if (shown["tribute"].is_object()) {
            // Cards already given but not yet assigned would show one payer's choice while the
            // other is still deciding. They appear as gifts once settled.
            shown["tribute"].erase("held");
            const std::vector<int> pending = idsOf(position.at("tribute").at("pending"));
            if (mine && (phase == "tribute" || phase == "return") && contains(pending, seat))
                shown["tribute"]["options"] = table.optionsOf(seat);
        }
        // A player who left ends the match: the other team wins by forfeit.
        if (shown.value("status", "") != "playing" && phase != "finished") {
            // The first seat missing from winners is taken as the one who left. With winners 0, 1
            // and 3, seat 2 forfeits and team 1 wins. These fields are set in the view, not in the
            // stored position.
            std::vector<int> winners = idsOf(shown.value("winners", Json()));
            for (int other = 0; other < kSeats; ++other)
                if (!contains(winners, other)) {
                    shown["forfeit"] = other;
                    shown["winner_team"] = 1 - teamOf(other);
                    break;
                }
            shown["phase"] = "finished";
            shown["reason"] = "forfeit";
            shown["turn"] = Json();
            shown["deadline_at"] = Json();
        }
        return shown;
    } catch (const Json::exception&) {
        return position;
    } catch (const std::exception&) {
        return position;
    }
}

std::optional<Json> GuandanReferee::sharedPhase(const Json& position) const
{
    // After a hand every seat says "next" at once.
    if (!position.is_object() || position.value("status", std::string()) != "playing" || position.value("phase", std::string()) != "result")
        return std::nullopt;
    // Round and hand number keep the result of one hand apart from that of the next.
    return Json::array({"result", position.value("round", Json()), position.value("hand_no", Json())});
}

// Gives the earlier of the running deadline and the next computer move, or nothing once the match
// is over. advance relies on the same value to decide whether a step is due.
std::optional<std::int64_t> GuandanReferee::wakeAt(const Json& position) const
{
    using namespace gdref;
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    std::optional<std::int64_t> wake = refereeInt(position, "deadline_at").has_value()
                                           ? std::optional<std::int64_t>(position.at("deadline_at").get<std::int64_t>())
                                           : std::nullopt;
    const std::string phase = position.value("phase", std::string());
    // The result phase is left out because it ends by deadline or when the seats say "next", so a
    // seat that handed over does not cut the pause short.
    if (phase != "result")
        for (int seat : awaited(position))
            if (automatic(position, seat)) {
                // Example: with the last move at 50000 and the deadline at 80000, a computer on
                // turn wakes the table at 51000.
                const std::int64_t soon = position.value("moved_at", std::int64_t(0)) + kComputerMillis;
                wake = wake ? std::min(*wake, soon) : soon;
            }
    return wake;
}

// Makes a single step per call, and the new position then has its own wake time. With two seats
// pending in the tribute, the first is served now and the other by a later call.
std::optional<Json> GuandanReferee::advance(const Json& position, const GameMoment& moment) const
{
    using namespace gdref;
    const std::optional<std::int64_t> due = wakeAt(position);
    if (!due || *due > moment.nowMillis) return std::nullopt;
    try {
        // The step happens at the time it was due, whenever the server comes to it.
        const GameMoment at{*due, moment.random};
        // Tells the two causes of a wake apart. When the deadline itself came due, people are
        // moved for as well; when it was the computer delay, people keep the rest of their time.
        const bool late = position.contains("deadline_at") && position.at("deadline_at").is_number_integer()
                          && position.at("deadline_at").get<std::int64_t>() <= *due;
        const std::string phase = position.value("phase", std::string());
        GdTablePosition table(position);
        if (phase == "result") {
            for (int seat = 0; seat < kSeats; ++seat) table.json()["ready"][std::size_t(seat)] = true;
            nextHand(table, moment.random, *due);
            return std::move(table.json());
        }
        std::vector<int> seats = awaited(position);
        std::erase_if(seats, [&](int seat) { return !late && !automatic(position, seat); });
        if (seats.empty()) return std::nullopt;
        const int seat = seats.front();
        Json moving = position;
        if (phase == "playing") {
            // Counted before the move is made, so that the position handed to applyTo already
            // carries the missed turn. Computers and seats that handed over are not counted.
            if (!automatic(position, seat)) countMissedDeadline(moving, seat);
            const Json action = GdTablePosition(moving).computerPlay(seat);
            return applyTo(moving, seat, action, at);
        }
        const std::optional<int> card = gdBotGive(table.hand(seat), table.optionsOf(seat), table.level(), phase == "tribute");
        if (!card) return std::nullopt;
        // The phase doubles as the action type, and the chosen card goes through the same check
        // against optionsOf as a player's choice.
        return applyTo(moving, seat, Json{{"type", phase}, {"card", *card}}, at);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
