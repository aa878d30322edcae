// Reading the paodekuai room position.
#include "games/paodekuai/paodekuai_model.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"

#include "games/cards/card_kit.h"
#include "games/cards/card_reader.h"
#include "games/paodekuai/paodekuai_hints.h"

namespace kavo::paodekuai {
namespace {

using namespace cards::reader;

// Reads a JSON room position into a PdkView and answers questions about one seat from it. parse
// fills the view field by field, and a few fields build on earlier ones: the trick list is handed
// the last play, and the default reason needs the phase. The queries then only read the view.
// canPass asks hintsFor, and hintsFor uses the hints in the position or else has them computed
// from the table that tableFor builds.
PdkIds cardsOf(const Json& value)
{
    return idsOf(value, 51);
}

std::optional<PdkLast> lastOf(const Json& value)
{
    const auto seat = intOf(member(value, "seat"));
    if (!value.is_object() || !seat)
        return std::nullopt;
    PdkIds cards = cardsOf(member(value, "cards"));
    // The stated combo wins. Without a readable one the cards are read as a play that does not
    // empty the hand, so 7 7 7 9 alone gives no combo and the last play is dropped.
    auto combo = PdkCombo::fromJson(member(value, "combo"));
    if (!combo)
        combo = pdkKind(cards, false);
    if (!combo)
        return std::nullopt;
    return PdkLast{*seat, std::move(cards), std::move(*combo)};
}

std::vector<PdkTrickEntry> roundOf(const Json& value, const std::optional<PdkLast>& last)
{
    std::optional<PdkTrickEntry> fromLast;
    if (last)
        fromLast = PdkTrickEntry{last->seat, last->cards, last->combo};
    return trickListOf(value, 51, fromLast, [](const Json& item) { return PdkCombo::fromJson(member(item, "combo")); });
}

} // namespace

std::string PdkTrickEntry::key() const
{
    return cards::ddzTrickKey(seat, cards);
}

PdkView PdkView::parse(const Json& p)
{
    PdkView v;
    // Once this is set, playing() and finished() are both false whatever the phase says.
    v.unavailable = member(p, "error") == "unavailable";
    v.version = intOf(member(p, "v")).value_or(1);
    // Either sign of an ended game is enough; any other value, or none, counts as playing.
    v.phase = member(p, "phase") == "finished" || member(p, "status") == "won" ? "finished" : "playing";
    v.turn = intOf(member(p, "turn"));
    v.deadlineAt = int64Of(member(p, "deadline_at"));
    v.serverNow = int64Of(member(p, "server_now"));
    // Sorting calls pdkRank, which throws on ids outside 0..51, so cardsOf has to filter them
    // first.
    v.hand = pdkSortForDisplay(cardsOf(member(p, "hand")));
    if (!cards::isDealtHand(v.hand, kPdkMostCards))
        throw FormatError("paodekuai room state holds a hand the game cannot deal");
    v.handCounts = ints3Of(member(p, "hand_counts")).value_or(std::array<int, 3>{16, 16, 16});
    v.spade3Seat = intOf(member(p, "spade3"));
    v.firstPlay = isTrue(member(p, "first_play"));
    v.mustTopFlag = isTrue(member(p, "must_top"));
    v.last = lastOf(member(p, "last"));
    v.trick = roundOf(member(p, "trick"), v.last);
    v.played = seatIdsOf<3>(member(p, "played"), cardsOf);
    v.hints = hintIdsOf(member(p, "hints"), 51);
    v.canPassFlag = isTrue(member(p, "can_pass"));
    v.bombs = ints3Of(member(p, "bombs")).value_or(std::array<int, 3>{});
    v.trusted = bools3Of(member(p, "trusted"));
    v.bots = bools3Of(member(p, "bots"));
    v.winner = seatOf(member(p, "winner"));
    v.reason = textOf(member(p, "reason"));
    // finished() reads phase and unavailable, so this default must come after both are set.
    if (!v.reason && v.finished())
        v.reason = "out";
    v.forfeitSeat = seatOf(member(p, "forfeit"));
    v.spring = bools3Of(member(p, "spring"));
    v.scores = ints3Of(member(p, "scores"));
    v.totals = ints3Of(member(p, "totals")).value_or(std::array<int, 3>{});
    v.round = intOf(member(p, "round")).value_or(1);
    v.rematch = bools3Of(member(p, "rematch"));
    v.revealed = exactSeatIdsOf<3>(member(p, "revealed"), [](const Json& seat) { return pdkSortForDisplay(cardsOf(seat)); });
    return v;
}

bool PdkView::canPass(int seat) const
{
    // hintsFor stands last because it may have to generate plays; the cheap tests rule out most
    // calls first.
    return playing() && turn == seat && last && last->seat != seat && hintsFor(seat).empty();
}

std::vector<PdkIds> PdkView::hintsFor(int seat) const
{
    // The range test also keeps tableFor from throwing for a bad seat.
    if (!playing() || turn != seat || seat < 0 || seat > 2)
        return {};
    // A present but empty list is returned as it is, and canPass takes it to mean that nothing
    // beats the last play.
    if (hints)
        return *hints;
    return pdkHints(tableFor(seat));
}

PdkTable PdkView::tableFor(int seat) const
{
    std::optional<PdkCombo> toBeat;
    // A seat whose own play came last leads freely, so there is nothing to beat.
    if (last && last->seat != seat)
        toBeat = last->combo;
    return PdkTable(firstPlay, hand, handCounts, toBeat, played, seat);
}

bool PdkView::mustTop(int seat) const
{
    // Adding 4 keeps the index in 0..2 for negative seats too: -1 gives 3 % 3 = 0, and 2 gives 6 %
    // 3 = 0.
    const int next = ((seat % 3) + 4) % 3;
    return playing() && handCounts[static_cast<std::size_t>(next)] == 1;
}

const PdkTrickEntry* PdkView::trickOf(int seat) const
{
    // Searches from the newest entry back. The pointer refers into trick and lasts only while that
    // vector is unchanged.
    for (auto it = trick.rbegin(); it != trick.rend(); ++it)
        if (it->seat == seat)
            return &*it;
    return nullptr;
}

std::map<int, int> PdkView::unseenByRank() const
{
    std::map<int, int> unseen;
    // Matches pdkDeck: four of each rank 3 to 13, three aces (14) and a single two (15).
    for (int r = 3; r <= 15; ++r)
        unseen[r] = r <= 13 ? 4 : r == 14 ? 3 : 1;
    const auto subtract = [&](const PdkIds& ids) {
        // Repeats are not checked, so the counts hold only while the hand and the played cards
        // share no card.
        for (const int id : ids)
            --unseen[pdkRank(id)];
    };
    subtract(hand);
    for (const auto& ids : played)
        subtract(ids);
    return unseen;
}

} // namespace kavo::paodekuai
