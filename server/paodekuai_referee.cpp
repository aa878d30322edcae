// The paodekuai referee over the engine: the stored deal read back, the plays checked against the legal
// plays of the seat's table, the must-beat rule, rounds, the settlement and the timed steps.
#include "server/paodekuai_referee.h"

#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_pick.h"
#include "games/paodekuai/paodekuai_settle.h"
#include "server/missed_deadlines.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

namespace kavo::gameserver {
namespace {

using namespace kavo::paodekuai;

using Hand = std::vector<int>;

// Carries the reason code of a refused action out of the nested helpers; applyAt turns it into the
// outcome's error text.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stored table: every hand, the round so far and the hand's facts.
struct PdkDeal {
    std::array<Hand, 3> hands;
    // Empty once the hand is finished, as is the deadline.
    std::optional<int> turn;
    std::optional<std::int64_t> deadline;
    // The seat that was dealt the spade 3 and opens the hand, not a card.
    int spade3 = 0;
    bool firstPlay = true;
    Json last;  // {"seat", "cards", "combo"} or null
    Json trick = Json::array();
    // All cards each seat has laid down in this hand, across rounds.
    std::array<Hand, 3> played;
    // Bombs that won their round, not bombs played: one beaten by a higher bomb does not count.
    std::array<int, 3> bombs{};
    std::array<bool, 3> trusted{};
    std::array<int, 3> timeouts{}; // a person's deadlines missed in a row
    // Computer seats, fixed for the deal; "trusted" is the auto-play that a person can turn on and
    // off.
    std::array<bool, 3> bots{};
    bool finished = false;
    std::optional<int> winner;
    std::optional<std::array<int, 3>> scores;
    // The running score over all rounds; finishHand adds the current hand's scores to it.
    std::array<int, 3> totals{};
    int round = 1;
    std::array<bool, 3> rematch{};
};

template <typename T, std::size_t N>
std::array<T, N> arrayAt(const Json& json, const char* key)
{
    // Throws when the key is missing or the list is shorter than N, which the callers' catch
    // blocks treat as an unreadable deal.
    return json.at(key).get<std::array<T, N>>();
}

// Reads back what positionOf writes. Values that can be derived, such as the hand counts, "spring"
// and "revealed", are not read but computed anew on the next write.
PdkDeal dealOf(const Json& json)
{
    PdkDeal deal;
    deal.hands = arrayAt<Hand, 3>(json, "hands");
    if (const Json& turn = json.at("turn"); !turn.is_null()) deal.turn = turn.get<int>();
    if (const Json& deadline = json.at("deadline_at"); !deadline.is_null()) deal.deadline = deadline.get<std::int64_t>();
    deal.spade3 = json.at("spade3").get<int>();
    deal.firstPlay = json.at("first_play").get<bool>();
    deal.last = json.at("last");
    deal.trick = json.at("trick");
    deal.played = arrayAt<Hand, 3>(json, "played");
    deal.bombs = arrayAt<int, 3>(json, "bombs");
    deal.trusted = arrayAt<bool, 3>(json, "trusted");
    // A deal stored before the misses were counted has none.
    if (json.contains("timeouts")) deal.timeouts = arrayAt<int, 3>(json, "timeouts");
    deal.bots = arrayAt<bool, 3>(json, "bots");
    deal.finished = json.at("phase").get<std::string>() == "finished";
    if (const Json& winner = json.at("winner"); !winner.is_null()) deal.winner = winner.get<int>();
    if (const Json& scores = json.at("scores"); !scores.is_null()) deal.scores = scores.get<std::array<int, 3>>();
    deal.totals = arrayAt<int, 3>(json, "totals");
    deal.round = json.at("round").get<int>();
    deal.rematch = arrayAt<bool, 3>(json, "rematch");
    return deal;
}

std::array<int, 3> countsOf(const PdkDeal& deal)
{
    return {int(deal.hands[0].size()), int(deal.hands[1].size()), int(deal.hands[2].size())};
}

Json positionOf(const PdkDeal& deal)
{
    std::array<bool, 3> spring{};
    Json revealed;
    if (deal.finished) {
        // A seat is in "spring" when it lost without laying down a single card.
        for (std::size_t seat = 0; seat < 3; ++seat) spring[seat] = int(seat) != deal.winner && deal.played[seat].empty();
        revealed = Json::array();
        for (const Hand& hand : deal.hands) revealed.push_back(pdkSortForDisplay(hand));
    }
    // Absent values are written as null rather than left out, because dealOf reads these keys with
    // at(), which throws on a missing one. All three hands are in here; view removes them before a
    // player sees the position.
    return Json{{"family", paodekuaiGameId},
                {"v", 1},
                {"status", deal.finished ? "won" : "playing"},
                {"phase", deal.finished ? "finished" : "playing"},
                {"hands", deal.hands},
                {"hand_counts", countsOf(deal)},
                {"turn", deal.turn ? Json(*deal.turn) : Json()},
                {"deadline_at", deal.deadline ? Json(*deal.deadline) : Json()},
                {"spade3", deal.spade3},
                {"first_play", deal.firstPlay},
                {"last", deal.last},
                {"trick", deal.trick},
                {"played", deal.played},
                {"bombs", deal.bombs},
                {"trusted", deal.trusted},
                {"timeouts", deal.timeouts},
                {"bots", deal.bots},
                {"winner", deal.winner ? Json(*deal.winner) : Json()},
                {"reason", deal.finished ? Json("out") : Json()},
                {"forfeit", Json()},
                {"spring", spring},
                {"scores", deal.scores ? Json(*deal.scores) : Json()},
                {"totals", deal.totals},
                {"round", deal.round},
                {"rematch", deal.rematch},
                {"revealed", revealed}};
}

bool automatic(const PdkDeal& deal, int seat) { return deal.bots[std::size_t(seat)] || deal.trusted[std::size_t(seat)]; }

// The turn passes to the seat, with its deadline counted from the time.
void giveTurn(PdkDeal& deal, int seat, std::int64_t nowMillis)
{
    deal.turn = seat;
    // A computer or trusted seat waits kPdkComputerMillis, a person kPdkTurnMillis, so a change of
    // trust during a turn needs a new call to take effect.
    deal.deadline = nowMillis + (automatic(deal, seat) ? kPdkComputerMillis : kPdkTurnMillis);
}

PdkDeal dealt(const std::vector<bool>& computers, int round, const std::array<int, 3>& totals, std::int64_t nowMillis,
              GameRandom& random)
{
    PdkDeal deal;
    Hand deck = pdkDeck();
    std::shuffle(deck.begin(), deck.end(), random);
    for (std::size_t seat = 0; seat < 3; ++seat) {
        // The shuffled deck is cut into consecutive slices of kPdkMostCards: seat 0 takes the
        // first, seat 1 the second, seat 2 the third.
        deal.hands[seat] = pdkSortForDisplay(Hand(deck.begin() + std::ptrdiff_t(seat * kPdkMostCards),
                                                  deck.begin() + std::ptrdiff_t((seat + 1) * kPdkMostCards)));
        // Seats beyond the end of the list count as people.
        deal.bots[seat] = seat < computers.size() && computers[seat];
        if (std::ranges::find(deal.hands[seat], kPdkSpade3) != deal.hands[seat].end()) deal.spade3 = int(seat);
    }
    deal.round = round;
    deal.totals = totals;
    // The bots and the spade 3 seat must be known by now, since both decide who gets the turn and
    // for how long. Trust and missed deadlines start cleared in every new deal.
    giveTurn(deal, deal.spade3, nowMillis);
    return deal;
}

std::optional<PdkCombo> toBeatOf(const PdkDeal& deal, int seat)
{
    // No play yet, or the seat's own play come round again, means a free lead with nothing to
    // beat.
    if (deal.last.is_null() || deal.last.at("seat").get<int>() == seat) return std::nullopt;
    return PdkCombo::fromJson(deal.last.at("combo"));
}

PdkTable tableOf(const PdkDeal& deal, int seat)
{
    return PdkTable(deal.firstPlay, deal.hands[std::size_t(seat)], countsOf(deal), toBeatOf(deal, seat), deal.played, seat);
}

// The hand is over: the settlement of the engine gives this hand's scores.
void finishHand(PdkDeal& deal, int winner)
{
    deal.finished = true;
    deal.winner = winner;
    deal.turn.reset();
    deal.deadline.reset();
    deal.scores.reset();
    // The settlement reads the hand through its stored form, so the finished flag and the winner
    // have to be set first: they make positionOf fill in "spring" and "revealed".
    const PdkSettlement settled = pdkSettle(PdkView::parse(positionOf(deal)));
    std::array<int, 3> scores{};
    for (std::size_t seat = 0; seat < 3; ++seat) {
        scores[seat] = settled.seats[seat].total;
        deal.totals[seat] += scores[seat];
    }
    deal.scores = scores;
    // Computers agree to the next hand at once. With bots in seats 1 and 2, the rematch of seat 0
    // alone starts the new deal.
    deal.rematch = deal.bots;
}

void play(PdkDeal& deal, int seat, const Hand& cards, std::int64_t nowMillis)
{
    Hand& hand = deal.hands[std::size_t(seat)];
    const std::set<int> distinct(cards.begin(), cards.end());
    // The set drops repeats, so the cards 5, 5 give one distinct card against two sent and are
    // refused, as is an empty play.
    if (cards.empty() || distinct.size() != cards.size()) throw Refused("invalid_cards");
    for (int card : cards)
        if (std::ranges::find(hand, card) == hand.end()) throw Refused("invalid_cards");
    if (deal.firstPlay && !distinct.contains(kPdkSpade3)) throw Refused("first_play");
    const PdkTable table = tableOf(deal, seat);
    // Taken before the cards leave the hand; the possible readings of the cards are asked for with
    // the knowledge whether this play is the last.
    const bool emptiesHand = cards.size() == hand.size();
    std::set<std::string> legal;
    // Legality is compared by the key of the combination, not by card ids, so a play passes when
    // any listed option has the same key.
    for (const PdkPlay& option : pdkLegal(table)) legal.insert(option.combo.key());
    std::optional<PdkCombo> reading;
    bool forbiddenSingle = false;
    // The same cards may be read as more than one combination. The first reading that beats the
    // table and is legal is taken, so the order pdkCombos gives them in matters.
    for (const PdkCombo& combo : pdkCombos(cards, emptiesHand)) {
        if (table.toBeat && !pdkBeats(*table.toBeat, combo)) continue;
        if (legal.contains(combo.key())) {
            reading = combo;
            break;
        }
        // Remembers a single that would beat the table yet is not among the legal plays, to choose
        // the reason below.
        forbiddenSingle = forbiddenSingle || combo.type == "single";
    }
    // When the next seat is down to one card, such a single is refused as "must_top"; every other
    // unmatched play is "cannot_beat".
    if (!reading) throw Refused(forbiddenSingle && table.counts[std::size_t(table.nextSeat())] == 1 ? "must_top" : "cannot_beat");

    // All checks are behind this point, so a refused play leaves the deal as it was.
    std::erase_if(hand, [&](int card) { return distinct.contains(card); });
    Hand& mine = deal.played[std::size_t(seat)];
    mine.insert(mine.end(), cards.begin(), cards.end());
    deal.firstPlay = false;
    deal.last = Json{{"seat", seat}, {"cards", cards}, {"combo", reading->toJson()}};
    deal.trick.push_back(deal.last);
    // This bomb is counted here because a round is otherwise credited in pass, and no pass follows
    // the last play. The early return keeps the finished hand from getting a turn again.
    if (hand.empty()) {
        // Playing out with a bomb wins its round too.
        if (reading->isBomb()) ++deal.bombs[std::size_t(seat)];
        finishHand(deal, seat);
        return;
    }
    giveTurn(deal, (seat + 1) % 3, nowMillis);
}

void pass(PdkDeal& deal, int seat, std::int64_t nowMillis)
{
    if (!toBeatOf(deal, seat)) throw Refused("cannot_pass");
    // Beating is compulsory: a pass is accepted only when the seat has no legal play.
    if (!pdkLegal(tableOf(deal, seat)).empty()) throw Refused("must_beat");
    // An entry with a seat but no cards records a pass.
    deal.trick.push_back(Json{{"seat", seat}});
    const int next = (seat + 1) % 3;
    // If seat 0 plays and seat 1 passes, the next seat is 2 and the round goes on. When seat 2
    // passes too, the next is 0, the last player, and the round closes.
    if (next == deal.last.at("seat").get<int>()) {
        // Both others passed: the round goes to its last player, who leads the next.
        if (PdkCombo::fromJson(deal.last.at("combo")).value_or(PdkCombo{}).isBomb()) ++deal.bombs[std::size_t(next)];
        // Cleared only after the bomb has been read from it; the null then gives the next seat a
        // free lead.
        deal.last = Json();
        deal.trick = Json::array();
    }
    giveTurn(deal, next, nowMillis);
}

// The seat's own move when the clock plays for it: the computer pick, a pass when nothing beats.
void autoMove(PdkDeal& deal, int seat, std::int64_t nowMillis)
{
    const PdkTable table = tableOf(deal, seat);
    const std::vector<PdkPlay> legal = pdkLegal(table);
    const PdkPlay* picked = pdkBotPick(table, legal);
    // If the pick names nothing although a legal play exists, the first one is used, since a pass
    // would be refused with "must_beat".
    if (!picked && !legal.empty()) picked = &legal.front();
    if (picked) play(deal, seat, picked->cards, nowMillis);
    else pass(deal, seat, nowMillis);
}

Hand cardsOf(const Json& action)
{
    const Json* cards = jsonMember(action, "cards");
    if (!cards || !cards->is_array()) throw Refused("invalid_cards");
    Hand ids;
    for (const Json& card : *cards) {
        // The integer test comes first because get throws on values that are not numbers. Only the
        // range 0 to 51 is checked here; repeats, an empty list and cards not in the hand are left
        // to play.
        if (!card.is_number_integer() || card.get<int>() < 0 || card.get<int>() > 51) throw Refused("invalid_cards");
        ids.push_back(card.get<int>());
    }
    return ids;
}

// A player who left a running hand: the rooms model ends it as a resignation with the others as winners;
// the table settles it as a forfeit of the leaver.
std::optional<int> leaverOf(const Json& position)
{
    const Json* winners = jsonMember(position, "winners");
    if (position.value("reason", Json()) != "resign" || !winners || !winners->is_array()) return std::nullopt;
    // The leaver is the first seat absent from the winners: [0, 2] gives seat 1.
    for (int seat = 0; seat < 3; ++seat)
        if (std::ranges::find(*winners, Json(seat)) == winners->end()) return seat;
    return std::nullopt;
}

Json forfeited(Json shown, int leaver)
{
    // The result fields are set and the running ones cleared before the settlement below, which
    // parses this very object.
    shown["status"] = "finished";
    shown["phase"] = "finished";
    shown["reason"] = "forfeit";
    shown["forfeit"] = leaver;
    shown["winner"] = Json();
    shown["turn"] = Json();
    shown["deadline_at"] = Json();
    shown["scores"] = Json();
    Json revealed = Json::array();
    for (const Json& hand : shown.at("hands")) revealed.push_back(pdkSortForDisplay(hand.get<Hand>()));
    shown["revealed"] = revealed;
    shown["spring"] = std::array<bool, 3>{};
    const PdkSettlement settled = pdkSettle(PdkView::parse(shown));
    std::array<int, 3> scores{};
    // The stored totals do not include this hand yet. The sums go into the view's copy, not the
    // stored position, so viewing repeatedly does not add them twice.
    std::array<int, 3> totals = shown.at("totals").get<std::array<int, 3>>();
    for (std::size_t seat = 0; seat < 3; ++seat) {
        scores[seat] = settled.seats[seat].total;
        totals[seat] += scores[seat];
    }
    shown["scores"] = scores;
    shown["totals"] = totals;
    return shown;
}

} // namespace

Json PaodekuaiReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // A negative seat count becomes an empty list, and every seat is then a person's. The time is
    // 0, so the first deadline counts from 0.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json PaodekuaiReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    static_cast<void>(options);
    // The options have no effect on the deal. A round below 1 is raised to 1, and the totals start
    // at zero.
    return positionOf(dealt(table.computers, std::max(table.round, 1), {}, table.nowMillis, random));
}

GameReferee::Outcome PaodekuaiReferee::apply(const Json& position, int seat, const Json& action) const
{
    // Without a moment from the caller, the round number seeds the generator and the time is 0, so
    // the same position and action give the same outcome.
    GameRandom random(std::uint64_t(position.value("round", 1)));
    return applyAt(position, seat, action, GameMoment{0, random});
}

GameReferee::Outcome PaodekuaiReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    try {
        if (seat < 0 || seat > 2) throw Refused("not_seated");
        // A working copy: the stored position is not touched, and a refusal simply drops the copy.
        PdkDeal deal = dealOf(position);
        const std::string type = action.value("type", std::string());
        const auto seatAt = std::size_t(seat);
        if (type == "rematch") {
            if (!deal.finished) throw Refused("still_playing");
            deal.rematch[seatAt] = true;
            // The last seat to agree triggers the next deal, with the round raised by one and the
            // totals and computer seats carried over. Until then the finished hand is returned
            // with its marks.
            if (std::ranges::all_of(deal.rematch, [](bool ready) { return ready; }))
                deal = dealt(std::vector<bool>(deal.bots.begin(), deal.bots.end()), deal.round + 1, deal.totals,
                             moment.nowMillis, moment.random);
            return {positionOf(deal), {}};
        }
        if (deal.finished) throw Refused("hand_over");
        if (type == "trust" || type == "untrust") {
            const bool on = type == "trust";
            if (deal.trusted[seatAt] == on) throw Refused(on ? "already_trusted" : "not_trusted");
            deal.trusted[seatAt] = on;
            // Either switch starts the count of missed deadlines anew, so a person who takes over
            // again has the full allowance.
            deal.timeouts[seatAt] = 0;
            // If it is this seat's turn, the deadline is set again with the waiting time that fits
            // the new mode; other seats get theirs when the turn reaches them.
            if (deal.turn == seat) giveTurn(deal, seat, moment.nowMillis);
            return {positionOf(deal), {}};
        }
        if (type != "play" && type != "pass") throw Refused("unknown_action");
        // An empty turn compares unequal to every seat, so this refuses then too.
        if (deal.turn != seat) throw Refused("not_your_turn");
        if (type == "play") play(deal, seat, cardsOf(action), moment.nowMillis);
        else pass(deal, seat, moment.nowMillis);
        // Reached only by a player's own action. The moves advance makes go straight to play or
        // pass, so they leave the count of misses standing.
        deal.timeouts[seatAt] = 0;
        return {positionOf(deal), {}};
    } catch (const Refused& refused) {
        // Must stay ahead of the std::exception handler, which would otherwise catch Refused as
        // well and hide its reason code.
        return {std::nullopt, QString::fromUtf8(refused.what())};
    } catch (const std::exception&) {
        // A stored deal the engine cannot read (a key missing, a hand it cannot hold).
        return {std::nullopt, QStringLiteral("The position is not a paodekuai hand")};
    }
}

Json PaodekuaiReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    try {
        Json shown = position;
        if (const std::optional<int> leaver = leaverOf(position)) shown = forfeited(std::move(shown), *leaver);
        const bool playing = shown.at("phase") == "playing";
        const bool seated = seat >= 0 && seat <= 2;
        // Only the viewer's own cards are put here; an onlooker gets an empty list.
        shown["hand"] = seated ? shown.at("hands").at(std::size_t(seat)) : Json::array();
        shown["server_now"] = nowMillis;
        bool canPass = false;
        bool mustTop = false;
        if (playing && !shown.at("turn").is_null()) {
            const PdkDeal deal = dealOf(shown);
            const int turn = *deal.turn;
            // Shown to every viewer: true when the seat after the one at turn holds a single card.
            mustTop = countsOf(deal)[std::size_t((turn + 1) % 3)] == 1;
            // True only for the viewer at turn with something to beat and no legal play, the same
            // conditions under which pass accepts.
            canPass = seated && turn == seat && toBeatOf(deal, seat) && pdkLegal(tableOf(deal, seat)).empty();
        }
        shown["can_pass"] = canPass;
        shown["must_top"] = mustTop;
        // Removed last, because the steps above still need all hands. Other players' cards then
        // appear only in "revealed", which is filled when the hand is over.
        shown.erase("hands");
        shown.erase("timeouts");
        return shown;
    } catch (const std::exception&) {
        return position;
    }
}

std::optional<std::int64_t> PaodekuaiReferee::wakeAt(const Json& position) const
{
    // A finished or abandoned hand needs no timer; for a running one the time is the deadline that
    // advance checks.
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    const Json* deadline = jsonMember(position, "deadline_at");
    return deadline ? jsonInt64(*deadline) : std::nullopt;
}

std::optional<Json> PaodekuaiReferee::advance(const Json& position, const GameMoment& moment) const
{
    try {
        PdkDeal deal = dealOf(position);
        // A deadline equal to the current time is already due: with 1000 stored, 999 does nothing
        // and 1000 moves.
        if (deal.finished || !deal.turn || !deal.deadline || *deal.deadline > moment.nowMillis) return std::nullopt;
        const int seat = *deal.turn;
        // A person who let the time run out is played for this once; twice in a row, from now on.
        if (!automatic(deal, seat)) deal.trusted[std::size_t(seat)] = countMissedDeadline(deal.timeouts[std::size_t(seat)]);
        // The move is dated at the deadline, not at the current time, so a late call does not
        // stretch the table's schedule. With a deadline of 1000 and a call at 5000, the next one
        // counts from 1000. Each call makes one move, so catching up may take several.
        autoMove(deal, seat, *deal.deadline);
        return positionOf(deal);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
