// Reading the guandan room position of both protocol versions.
#include "games/guandan/guandan_model.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/cards/card_reader.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_hints.h"
#include "games/guandan/guandan_readings.h"

namespace kavo::guandan {
namespace {

using namespace cards::reader;

constexpr int kSeats = 4;
// Version 1 play is read at level 14, the ace: the hand is sorted, hints are read and both teams'
// levels are filled in with this one value.
constexpr int kV1Level = 14;

std::optional<int> seat(const Json& value)
{
    return seatOf(value, kSeats);
}

// The seats of a list, others skipped.
std::vector<int> seatsOf(const Json& value)
{
    std::vector<int> seats;
    for (const int s : intsOf(value))
        if (s >= 0 && s < kSeats)
            seats.push_back(s);
    return seats;
}

// Takes exactly two numbers or nothing. A list that yields one or three gives none, so the
// caller's default replaces the whole pair and never half of it.
std::optional<std::array<int, 2>> pairOf(const Json& value)
{
    const auto ints = intsOf(value);
    if (ints.size() != 2)
        return std::nullopt;
    return std::array<int, 2>{ints[0], ints[1]};
}

// A missing phase, or a word outside the five known ones, falls back on "status": "won" reads as
// finished and anything else as playing. The helpers of GdView compare phase with these words, so
// an unknown one must not get through.
std::string phaseOf(const Json& p)
{
    const std::string fallback = member(p, "status") == "won" ? "finished" : "playing";
    const Json& phase = member(p, "phase");
    if (phase.is_null())
        return fallback;
    const std::string text = textOrDump(phase);
    for (const char* known : {"tribute", "return", "playing", "result", "finished"})
        if (text == known)
            return text;
    return fallback;
}

// A gift is kept only when both seats and the card can be read; one missing part drops the whole
// gift, since a flight or a payer lookup needs all three.
std::vector<GdGift> giftsOf(const Json& value)
{
    std::vector<GdGift> gifts;
    if (!value.is_array())
        return gifts;
    for (const auto& item : value) {
        const auto from = seat(member(item, "from"));
        const auto to = seat(member(item, "to"));
        const auto card = intOf(member(item, "card"));
        if (from && to && card)
            gifts.push_back({*from, *to, *card});
    }
    return gifts;
}

std::optional<GdTribute> tributeOf(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    GdTribute t;
    t.kind = textOf(member(value, "kind")).value_or("single");
    t.payers = seatsOf(member(value, "payers"));
    t.receivers = seatsOf(member(value, "receivers"));
    t.pending = seatsOf(member(value, "pending"));
    // Without a list, options stays none, which is not the same as an empty list. Either way
    // tapCard and give find no card they may accept.
    if (const Json& options = member(value, "options"); options.is_array())
        t.options = intsOf(options);
    t.gifts = giftsOf(member(value, "gifts"));
    t.returns = giftsOf(member(value, "returns"));
    t.first = seat(member(value, "first"));
    return t;
}

// Relies on parse having filled the keys shared by both versions. Inside, levels must be read
// before last_hand, because a result without its own levels takes them from the view.
void readV2(GdView& v, const Json& p)
{
    v.levels = pairOf(member(p, "levels")).value_or(std::array<int, 2>{2, 2});
    // Keeps the level within 2 to 14: a missing one becomes 2, 0 becomes 2 and 20 becomes 14.
    v.level = std::clamp(intOf(member(p, "level")).value_or(2), 2, 14);
    v.levelTeam = seatOf(member(p, "level_team"), 2);
    v.aFails = pairOf(member(p, "a_fails")).value_or(std::array<int, 2>{});
    v.handNo = intOf(member(p, "hand_no")).value_or(1);
    v.round = intOf(member(p, "round")).value_or(1);
    v.hand = idsOf(member(p, "hand"), kGdCardCount - 1);
    for (std::size_t i = 0; i < kSeats; ++i)
        v.cardCounts[i] = intOf(element(member(p, "card_counts"), i));
    v.reported = boolsOf<4>(member(p, "reported"));
    if (const Json& last = member(p, "last"); last.is_object())
        if (const auto s = seat(member(last, "seat")))
            v.last = GdLast{*s, GdCombo::fromJson(member(last, "combo"))};
    if (const Json& trick = member(p, "trick"); trick.is_array())
        for (const auto& item : trick) {
            const auto s = seat(member(item, "seat"));
            if (!item.is_object() || !s)
                continue;
            const Json& cards = member(item, "cards");
            v.trick.push_back({*s, cards.is_array() ? std::optional<GdIds>(intsOf(cards)) : std::nullopt,
                               GdCombo::fromJson(member(item, "combo"))});
        }
    v.played = seatIdsOf<kSeats>(member(p, "played"), intsOf);
    if (const Json& hints = member(p, "hints"); hints.is_array()) {
        // Set even when the list turns out empty: hintsFor tells "the server sent no list" from
        // "the server sent a list with nothing in it".
        v.hints.emplace();
        for (const auto& item : hints)
            if (auto combo = GdCombo::fromJson(member(item, "combo")))
                v.hints->push_back({intsOf(member(item, "cards")), std::move(*combo)});
    }
    v.tribute = tributeOf(member(p, "tribute"));
    if (const Json& last = member(p, "last_hand"); last.is_object()) {
        GdHandResult r;
        r.levelsBefore = pairOf(member(last, "levels_before")).value_or(v.levels);
        r.levelsAfter = pairOf(member(last, "levels_after")).value_or(v.levels);
        r.handNo = intOf(member(last, "hand_no")).value_or(1);
        r.finishOrder = seatsOf(member(last, "finish_order"));
        r.winnerTeam = intOf(member(last, "winner_team")).value_or(0);
        r.upgrade = intOf(member(last, "upgrade")).value_or(0);
        r.passedA = isTrue(member(last, "passed_a"));
        r.aFailed = intOf(member(last, "a_failed"));
        r.reset = intOf(member(last, "reset"));
        v.handResult = std::move(r);
    }
    v.ready = boolsOf<4>(member(p, "ready"));
    v.trusted = boolsOf<4>(member(p, "trusted"));
    v.bots = boolsOf<4>(member(p, "bots"));
    v.reason = textOf(member(p, "reason"));
    v.rematch = boolsOf<4>(member(p, "rematch"));
    v.revealed = exactSeatIdsOf<kSeats>(member(p, "revealed"), intsOf);
}

// The deck number a version 1 card name starts with ("2-S-A"), 1 when there is none.
int deckOf(const std::optional<std::string>& name)
{
    if (!name)
        return 1;
    // Without a dash, find gives npos and the whole name becomes the head. "2-S-A" has the head
    // "2" and gives deck 2; "S-A" has the head "S", which is no number, and gives 1.
    const std::string head = name->substr(0, name->find('-'));
    int deck = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), deck);
    // The number must fill the head to its end, so a head such as "2x" counts as no deck number
    // instead of as 2.
    return error == std::errc{} && end == head.data() + head.size() && !head.empty() ? deck : 1;
}

// Builds a version 2 shaped view from the smaller version 1 position. The order matters: the hand
// fills idOf, which the hints need to turn names into ids, and the settlement needs the phase and
// winner team that parse has already read.
void readV1(GdView& v, const Json& p)
{
    v.levels = {kV1Level, kV1Level};
    v.level = kV1Level;
    std::set<int> given;
    GdIds hand;
    if (const Json& cards = member(p, "hand"); cards.is_array())
        for (const auto& item : cards) {
            const auto face = intOf(member(item, "face"));
            if (!item.is_object() || !face)
                continue;
            // A face names a card within one deck, 0 to 53, and the second deck follows 54 higher:
            // face 5 is id 5 in the first deck and 59 in the second.
            const int f = std::clamp(*face, 0, 53);
            const auto name = textOf(member(item, "id"));
            // The server names each deck's copy; a repeated id falls back to the other deck's copy.
            int id = deckOf(name) < 2 ? f : f + 54;
            if (given.count(id))
                id = id < 54 ? id + 54 : id - 54;
            given.insert(id);
            hand.push_back(id);
            if (name)
                v.idOf[id] = *name;
        }
    v.hand = gdSortHand(hand, kV1Level);
    const auto counts = intsOf(member(p, "hand_counts"));
    for (std::size_t i = 0; i < kSeats; ++i) {
        if (i < counts.size())
            v.cardCounts[i] = counts[i];
        // The report flag is worked out here from the count: ten cards or fewer set it. A seat
        // without a count is taken to hold 27, a full hand, and so is not flagged.
        v.reported[i] = v.cardCounts[i].value_or(27) <= 10;
    }
    if (const Json& last = member(p, "last"); last.is_object())
        if (const auto s = seat(member(last, "seat"))) {
            const GdIds cards = idsOf(member(last, "cards"), 53);
            const std::string type = gdV1Type(textOf(member(last, "kind")));
            // The last play is given by kind and cards here, so its rank is recovered by reading
            // the cards again. The first reading of the named type wins; if no reading has that
            // type the first one is used, and with no readings the combo stays none.
            const auto readings = gdReadings(cards, kV1Level);
            std::optional<GdCombo> combo;
            for (const auto& reading : readings)
                if (!combo && reading.type == type)
                    combo = reading;
            if (!combo && !readings.empty())
                combo = readings.front();
            v.last = GdLast{*s, combo};
            // The last play is the one entry a version 1 trick gets, so trickOf finds at most that
            // seat here.
            v.trick.push_back({*s, cards, combo});
        }
    if (const Json& hints = member(p, "hints"); hints.is_array()) {
        // Turns idOf around to look cards up by name. Ids come in rising order and emplace keeps
        // the first, so a name held twice leads to its lower id. Names not in the hand are
        // skipped.
        std::map<std::string, int> idByName;
        for (const auto& [id, name] : v.idOf)
            idByName.emplace(name, id);
        for (const auto& item : hints) {
            const Json& names = member(item, "card_ids");
            if (!names.is_array())
                continue;
            GdV1Hint hint;
            for (const auto& name : names)
                if (const auto text = textOf(name))
                    if (const auto found = idByName.find(*text); found != idByName.end())
                        hint.cardIds.push_back(found->second);
            hint.optionKey = textOf(member(item, "option_key"));
            hint.kind = textOf(member(item, "kind"));
            v.v1Hints.push_back(std::move(hint));
        }
    }
    const Json& settlement = member(p, "settlement");
    if (settlement.is_object() && v.finished()) {
        GdHandResult r;
        // Placements completed to four seats in seat order after the last one listed; repeats are dropped.
        for (const int s : seatsOf(member(settlement, "placements")))
            if (std::find(r.finishOrder.begin(), r.finishOrder.end(), s) == r.finishOrder.end())
                r.finishOrder.push_back(s);
        // Ends once four seats are listed. Placements of just seat 2 become 2, 3, 0, 1; an empty
        // list starts at seat 1 and becomes 1, 2, 3, 0.
        for (int next = r.finishOrder.empty() ? 1 : (r.finishOrder.back() + 1) % kSeats; r.finishOrder.size() < kSeats;
             next = (next + 1) % kSeats)
            if (std::find(r.finishOrder.begin(), r.finishOrder.end(), next) == r.finishOrder.end())
                r.finishOrder.push_back(next);
        r.winnerTeam = intOf(member(settlement, "winner_team")).value_or(v.winnerTeam.value_or(0));
        r.upgrade = intOf(member(settlement, "level_delta")).value_or(0);
        r.levelsBefore = {kV1Level, kV1Level};
        r.levelsAfter = {kV1Level, kV1Level};
        v.handResult = std::move(r);
    }
    // A forfeited game is also finished, so the forfeit has to be tested first or its reason would
    // read "out".
    if (v.forfeit)
        v.reason = "forfeit";
    else if (v.finished())
        v.reason = "out";
}

// Makes two plays comparable whatever order their cards come in: ids 59 and 5 give "5,59|"
// followed by the combo key. The same cards read as another combo give another text.
std::string hintText(const GdPlay& play)
{
    GdIds ids = play.cards;
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + std::to_string(ids[i]);
    return text + "|" + play.combo.key();
}

// The local list when it agrees with every server hint and either the server cut its list at 40 or both
// lists are as long; otherwise the server's.
const std::vector<GdPlay>& agreed(const std::vector<GdPlay>& local, const std::vector<GdPlay>& server)
{
    // The server's hints must be the start of the local list, in the same order. With 40 from the
    // server and 55 local the local list is used if the first 40 match; with 10 from the server
    // and 12 local it is not. The result refers to one of the two arguments, so it must be copied
    // while both live.
    if (local.size() < server.size())
        return server;
    for (std::size_t i = 0; i < server.size(); ++i)
        if (hintText(local[i]) != hintText(server[i]))
            return server;
    return server.size() >= 40 || local.size() == server.size() ? local : server;
}

} // namespace

// Names outside the table come back unchanged, so "bomb" stays "bomb" and an unknown kind simply
// matches no reading later.
std::string gdV1Type(const std::optional<std::string>& kind)
{
    if (!kind)
        return "";
    static const std::map<std::string, std::string> names{{"full-house", "full_house"},
                                                          {"pair-run", "tube"},
                                                          {"triple-run", "plate"},
                                                          {"straight-flush", "straight_flush"},
                                                          {"joker-bomb", "joker_bomb"}};
    const auto found = names.find(*kind);
    return found == names.end() ? *kind : found->second;
}

// Looks through the gifts alone, so it gives none until the gift to this seat has been made. The
// return step uses it to find whom the card goes back to.
std::optional<int> GdTribute::payerOf(int seat) const
{
    for (const auto& gift : gifts)
        if (gift.to == seat)
            return gift.from;
    return std::nullopt;
}

std::optional<int> GdTribute::receiverOf(int seat) const
{
    for (const auto& gift : gifts)
        if (gift.from == seat)
            return gift.to;
    // The fallback does not look at the seat, so it has meaning only for the seat that pays. With
    // two payers nothing tells yet who receives from whom, and the answer stays none.
    if (payers.size() == 1 && !receivers.empty())
        return receivers.front();
    return std::nullopt;
}

// Reads the keys common to both versions first and then hands over to one reader. That order is
// needed: readV1 looks at the phase, the winner team and the forfeit seat. A position without "v"
// is version 1.
GdView GdView::parse(const Json& p)
{
    GdView v;
    v.version = intOf(member(p, "v")).value_or(1);
    v.unavailable = member(p, "error") == "unavailable";
    v.phase = phaseOf(p);
    v.turn = seat(member(p, "turn"));
    v.deadlineAt = int64Of(member(p, "deadline_at"));
    v.serverNow = int64Of(member(p, "server_now"));
    v.finishOrder = seatsOf(member(p, "finish_order"));
    v.canPass = isTrue(member(p, "can_pass"));
    v.winnerTeam = intOf(member(p, "winner_team"));
    v.forfeit = seat(member(p, "forfeit"));
    if (v.version < 2)
        readV1(v, p);
    else
        readV2(v, p);
    return v;
}

// The current finish order is asked first: with 2, 0 in it, seat 2 is first and seat 0 second. The
// result's order is consulted only for a seat missing there and only once the hand is over.
std::optional<int> GdView::placeOf(int seat) const
{
    const auto placeIn = [seat](const std::vector<int>& order) -> std::optional<int> {
        const auto found = std::find(order.begin(), order.end(), seat);
        if (found == order.end())
            return std::nullopt;
        return static_cast<int>(found - order.begin()) + 1;
    };
    if (const auto place = placeIn(finishOrder))
        return place;
    if (handOver() && handResult)
        return placeIn(handResult->finishOrder);
    return std::nullopt;
}

std::optional<int> GdView::countOf(int seat) const
{
    if (seat < 0 || seat >= kSeats)
        return std::nullopt;
    return cardCounts[static_cast<std::size_t>(seat)];
}

// Searches from the back, so a seat that acted more than once in the trick gives its latest entry.
// The pointer goes into trick and lasts only as long as that list is unchanged.
const GdTrickEntry* GdView::trickOf(int seat) const
{
    for (auto it = trick.rbegin(); it != trick.rend(); ++it)
        if (it->seat == seat)
            return &*it;
    return nullptr;
}

std::map<int, int> GdView::unseenByPower() const
{
    std::map<int, int> unseen;
    const auto outside = tableFor(0).outside();
    // Powers with nothing left get no key, so a missing key means zero.
    for (int power = 0; power < 18; ++power)
        if (const int n = outside[static_cast<std::size_t>(power)]; n > 0)
            unseen[power] = n;
    return unseen;
}

// The cache does not record the seat. One cache is enough because only the seat whose turn it is
// gets past the first test, and turn belongs to the view.
std::vector<GdPlay> GdView::hintsFor(int seat) const
{
    if (!playing() || turn != seat)
        return {};
    if (!v2()) {
        std::vector<GdPlay> plays;
        for (const auto& hint : v1Hints) {
            const std::string type = gdV1Type(hint.kind);
            std::optional<GdCombo> combo;
            for (const auto& reading : gdReadings(hint.cardIds, kV1Level))
                if (!combo && reading.type == type)
                    combo = reading;
            // A hint whose cards give no reading of its kind is still offered, with rank 0 and the
            // number of cards as its length, so the server's choice is not lost.
            plays.push_back({hint.cardIds, combo.value_or(GdCombo{type, 0, static_cast<int>(hint.cardIds.size()), {}})});
        }
        return plays;
    }
    if (!hints)
        return {};
    if (hintCache)
        return *hintCache;
    // A KavoError from the local calculation must not take the hints away, so the server's list is
    // cached in its place.
    try {
        const std::vector<GdPlay> local = gdHints(tableFor(seat));
        hintCache = agreed(local, *hints);
    } catch (const KavoError&) {
        hintCache = *hints;
    }
    return *hintCache;
}

GdHintTable GdView::tableFor(int seat) const
{
    GdHintTable table;
    table.hand = hand;
    table.seat = seat;
    table.level = level;
    table.cardCounts = cardCounts;
    table.played.assign(played.begin(), played.end());
    // Without a last play toBeat stays empty, which gdHints takes as leading.
    if (last) {
        table.toBeat = last->combo;
        table.lastSeat = last->seat;
    }
    return table;
}

} // namespace kavo::guandan
