// Reading the doudizhu room position.
#include "games/doudizhu/doudizhu_model.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"

#include "games/cards/card_kit.h"
#include "games/doudizhu/doudizhu_hints.h"
#include "games/cards/card_reader.h"

namespace kavo::doudizhu {
namespace {

using namespace cards::reader;

// Turns the server's JSON position into a DdzView and answers questions about it. DdzView::parse
// reads the fields through the small converters above it and fills gaps from other fields, so
// order matters: the phase comes before the winner side and reason, the bids before the bid
// history, and the last play before the trick. The query methods then only read the finished view,
// and hintsFor passes it on to the hint planner when the server sent no hints.
DdzIds cardsOf(const Json& value)
{
    return idsOf(value, kDdzBigJoker);
}

std::optional<DdzLast> lastOf(const Json& value)
{
    // Without a seat the play cannot be attributed, so the whole entry is dropped.
    const auto seat = intOf(member(value, "seat"));
    if (!seat)
        return std::nullopt;
    DdzLast last{*seat, cardsOf(member(value, "cards")), textOf(member(value, "type")),
                 DdzKind::fromJson(member(value, "kind"))};
    // The type comes from the explicit field, then from the sent kind, then from reading the
    // cards. It stays empty if none of them yields one.
    if (!last.type && last.kind)
        last.type = last.kind->type;
    if (!last.type)
        if (const auto kind = ddzKind(last.cards))
            last.type = kind->type;
    return last;
}

std::vector<DdzTrickEntry> roundOf(const Json& value, const std::optional<DdzLast>& last)
{
    // The last play is offered to trickListOf as an entry of its own. Its cards are always set
    // here, so it can never look like a pass.
    std::optional<DdzTrickEntry> fromLast;
    if (last)
        fromLast = DdzTrickEntry{last->seat, last->cards, last->type};
    return trickListOf(value, kDdzBigJoker, fromLast, [](const Json& item) { return textOf(member(item, "type")); });
}

std::optional<DdzMultiplier> multiplierOf(const Json& value)
{
    // None means no multiplier was sent, which differs from an object whose missing keys take the
    // defaults below.
    if (!value.is_object())
        return std::nullopt;
    DdzMultiplier m;
    m.total = intOf(member(value, "total")).value_or(1);
    m.common = intOf(member(value, "common")).value_or(1);
    m.bid = intOf(member(value, "bid")).value_or(1);
    m.bombs = intOf(member(value, "bombs")).value_or(0);
    m.rocket = intOf(member(value, "rocket")).value_or(0);
    m.spring = intOf(member(value, "spring")).value_or(0);
    m.doubles = ints3Of(member(value, "doubles")).value_or(std::array<int, 3>{1, 1, 1});
    m.seats = ints3Of(member(value, "seats")).value_or(std::array<int, 3>{1, 1, 1});
    m.capped = isTrue(member(value, "capped"));
    // Kept optional, so a missing cap is not mistaken for a number.
    m.cap = intOf(member(value, "cap"));
    return m;
}

std::vector<DdzBidEvent> bidHistoryOf(const Json& value, const std::array<std::optional<int>, 3>& bids)
{
    std::vector<DdzBidEvent> history;
    // Any array counts as the history, even an empty one. Events without a seat are left out.
    if (value.is_array()) {
        for (const auto& item : value)
            if (const auto seat = intOf(member(item, "seat")); item.is_object() && seat)
                history.push_back({*seat, textOrDump(member(item, "action"))});
        return history;
    }
    // Otherwise the history is rebuilt from the bids, in seat order rather than the order of
    // bidding. Bids of 0, 2 and none give "no_call" for seat 0, "call" for seat 1 and nothing for
    // seat 2.
    for (int s = 0; s < 3; ++s)
        if (const auto bid = bids[static_cast<std::size_t>(s)])
            history.push_back({s, *bid < 1 ? "no_call" : "call"});
    return history;
}

} // namespace

std::string DdzTrickEntry::key() const
{
    return cards::ddzTrickKey(seat, cards);
}

DdzView DdzView::parse(const Json& p)
{
    DdzView v;
    v.version = intOf(member(p, "v")).value_or(1);
    const bool won = member(p, "status") == "won";
    const Json& phase = member(p, "phase");
    if (phase.is_null())
        v.phase = won ? "finished" : "bidding";
    else
        v.phase = textOrDump(phase);
    // The won status overrides whatever phase was sent: "won" with phase "playing" still reads as
    // "finished". The derived fields further down rely on this.
    if (won)
        v.phase = "finished";
    v.turn = intOf(member(p, "turn"));
    v.deadlineAt = int64Of(member(p, "deadline_at"));
    v.serverNow = int64Of(member(p, "server_now"));
    v.hand = ddzSortForDisplay(cardsOf(member(p, "hand")));
    // Checked right away because hintsFor later plans with this hand, and the planner throws an
    // ArgumentError for one that cannot be dealt.
    if (!cards::isDealtHand(v.hand, kDdzMostCards))
        throw FormatError("doudizhu room state holds a hand the game cannot deal");
    v.handCounts = ints3Of(member(p, "hand_counts")).value_or(std::array<int, 3>{17, 17, 17});
    v.landlord = intOf(member(p, "landlord"));
    v.bottom = cardsOf(member(p, "bottom"));
    for (std::size_t s = 0; s < 3; ++s)
        v.bids[s] = intOf(element(member(p, "bids"), s));
    v.bidStage = textOf(member(p, "bid_stage"));
    v.bidHistory = bidHistoryOf(member(p, "bid_history"), v.bids);
    v.redeals = intOf(member(p, "redeals")).value_or(0);
    // Anything but a boolean leaves the entry empty, which keeps no answer apart from a refusal.
    for (std::size_t s = 0; s < 3; ++s)
        if (const Json& d = element(member(p, "doubles"), s); d.is_boolean())
            v.doubles[s] = d.get<bool>();
    v.last = lastOf(member(p, "last"));
    v.trick = roundOf(member(p, "trick"), v.last);
    v.played = seatIdsOf<3>(member(p, "played"), cardsOf);
    v.hints = hintIdsOf(member(p, "hints"), kDdzBigJoker);
    v.multiplier = multiplierOf(member(p, "multiplier"));
    v.base = intOf(member(p, "base")).value_or(1);
    v.trusted = bools3Of(member(p, "trusted"));
    v.bots = bools3Of(member(p, "bots"));
    v.winners = intsOf(member(p, "winners"));
    v.forfeit = intOf(member(p, "forfeit"));
    v.winnerSide = textOf(member(p, "winner_side"));
    // A side that was not sent is worked out from the winners: the landlord's seat among them
    // means "landlord", otherwise "farmers". Without a landlord or winners it stays empty.
    if (!v.winnerSide && v.finished() && v.landlord && !v.winners.empty()) {
        const bool landlordWon = std::find(v.winners.begin(), v.winners.end(), *v.landlord) != v.winners.end();
        v.winnerSide = landlordWon ? "landlord" : "farmers";
    }
    v.spring = textOf(member(p, "spring"));
    v.reason = textOf(member(p, "reason"));
    if (!v.reason && v.finished())
        v.reason = v.forfeit ? "forfeit" : "out";
    // Scores are read only from a list of exactly three, one for each seat.
    if (const Json& scores = member(p, "scores"); scores.is_array() && scores.size() == 3)
        v.scores = intsOf(scores);
    v.totals = ints3Of(member(p, "totals"));
    v.round = intOf(member(p, "round")).value_or(1);
    v.rematch = bools3Of(member(p, "rematch"));
    v.revealed = exactSeatIdsOf<3>(member(p, "revealed"), [](const Json& seat) { return ddzSortForDisplay(cardsOf(seat)); });
    return v;
}

// Seats that have not bid are skipped, and the result is 0 when nobody has.
int DdzView::v1MaxBid() const
{
    int most = 0;
    for (const auto& bid : bids)
        if (bid)
            most = std::max(most, *bid);
    return most;
}

std::vector<DdzIds> DdzView::hintsFor(int seat) const
{
    // A missing turn equals no seat, so it gives no hints either.
    if (!playing() || turn != seat)
        return {};
    // A list from the server wins even when it is empty.
    if (hints)
        return *hints;
    // A seat or landlord outside the table has no hand to plan with.
    if (!landlord || *landlord < 0 || *landlord > 2 || seat < 0 || seat > 2)
        return {};
    DdzHintTable table{hand, seat, *landlord, handCounts, std::monostate{}, std::nullopt};
    // If the last play is the seat's own, or there is none, toBeat stays empty and the seat leads.
    // Otherwise the sent kind is preferred, and bare cards are left for the planner to read.
    if (last && last->seat != seat) {
        table.toBeat = last->kind ? DdzToBeat(*last->kind) : DdzToBeat(last->cards);
        table.toBeatSeat = last->seat;
    }
    return ddzHints(table);
}

// Starts from a full deck, four of each rank up to 15 and one of each joker, then takes off the
// own hand and all played cards. With two 8s in hand and one played, one is unseen. This relies on
// no card being both in hand and played.
std::map<int, int> DdzView::unseenByRank() const
{
    std::map<int, int> unseen;
    for (int r = 3; r <= 17; ++r)
        unseen[r] = r <= 15 ? 4 : 1;
    const auto subtract = [&](const DdzIds& ids) {
        for (const int id : ids)
            --unseen[ddzRank(id)];
    };
    subtract(hand);
    for (const auto& cards : played)
        subtract(cards);
    return unseen;
}

// Searches from the end, so a seat that acted more than once yields its latest entry. The pointer
// refers into trick and holds only while that list is unchanged; a seat that has not acted gives
// null.
const DdzTrickEntry* DdzView::trickOf(int seat) const
{
    for (auto it = trick.rbegin(); it != trick.rend(); ++it)
        if (it->seat == seat)
            return &*it;
    return nullptr;
}

// Also the latest entry, pointing into bidHistory, with null for a seat without one.
const DdzBidEvent* DdzView::lastBidOf(int seat) const
{
    for (auto it = bidHistory.rbegin(); it != bidHistory.rend(); ++it)
        if (it->seat == seat)
            return &*it;
    return nullptr;
}

} // namespace kavo::doudizhu
