// Reading a riichi room position for one seat, and the view's queries.
#include "games/riichi/riichi_model.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/riichi/riichi_json.h"
#include "games/riichi/riichi_tiles.h"

namespace kavo::riichi {
namespace {

using namespace detail;

// A closing '+', '=' or '-' marks a discard that was taken into a meld, so "m5-" is claimed and
// "m5" is not. sightFor relies on this to avoid counting a tile twice.
bool isClaimed(const std::string& riverText)
{
    return !riverText.empty() && (riverText.back() == '+' || riverText.back() == '=' || riverText.back() == '-');
}

RiichiPerSeat<std::string> perSeatTexts(const Json& value)
{
    RiichiPerSeat<std::string> out;
    for (std::size_t s = 0; s < out.size(); ++s)
        out[s] = texts(element(value, s));
    return out;
}

// Decides seat by seat: a detail list wins even when it is empty, and only a seat without one is
// rebuilt from its texts. The texts must therefore be read before this is called.
template <class Record>
RiichiPerSeat<Record> perSeatDetail(const Json& detail, const RiichiPerSeat<std::string>& textsBySeat,
                                    Record (*fromJson)(const Json&), auto fromTexts)
{
    RiichiPerSeat<Record> out;
    for (std::size_t s = 0; s < out.size(); ++s) {
        const Json& seat = element(detail, s);
        if (seat.is_array()) {
            for (const Json* map : maps(seat))
                out[s].push_back(fromJson(*map));
        } else {
            out[s] = fromTexts(textsBySeat[s], static_cast<int>(s));
        }
    }
    return out;
}

// The wind number of the last planned round: allLast compares for equality with it, overtime for
// anything above.
std::int64_t lastScheduledWind(const std::string& rules) { return rules == "riichi_half" ? 1 : 0; }

} // namespace

// Reads the fields in an order that later steps depend on: the version and status before the
// stage, the dealer before the winds, rivers and melds before their details, and hand, dora,
// riichi flags and choices before the computed hints. Most bad values take a default, but a null
// source, or a text field of another kind, throws.
RiichiView RiichiView::parse(std::shared_ptr<const Json> source, std::int64_t viewerSeat)
{
    if (!source)
        throw ArgumentError("No riichi position");
    const Json& p = *source;
    RiichiView view;
    // Sharing the source keeps the document alive for as long as the view exists.
    view.position = source;
    // This seat indexes the per-seat arrays without further checks, so it is forced into range: 7
    // becomes 3 and -1 becomes 0.
    view.me = std::clamp<std::int64_t>(viewerSeat, 0, 3);
    view.unavailable = member(p, "error") == "unavailable";
    view.v2 = member(p, "v") == 2;

    const Json& rules = member(p, "rules");
    view.rules = rules.is_null() ? "riichi_single_hand" : textOf(rules);
    const Json& status = member(p, "status");
    view.status = status.is_null() ? "playing" : textOf(status);
    const Json& phase = member(p, "phase");
    view.phase = phase.is_null() ? std::string() : textOf(phase);
    // Without version 2 there is no stage to read, so it follows from the status.
    if (view.v2) {
        const Json& stage = member(p, "stage");
        view.stage = stage.is_null() ? "play" : textOf(stage);
    } else {
        view.stage = view.status == "playing" ? "play" : "finished";
    }

    // A seat outside the table would index the rivers and melds: it reads as no turn.
    view.turn = intOrNull(member(p, "turn"));
    if (view.turn && (*view.turn < 0 || *view.turn > 3))
        view.turn.reset();
    view.dealer = intOr(member(p, "dealer"));
    view.scores = ints4(member(p, "scores"));
    if (member(p, "winds").is_array()) {
        view.winds = ints4(member(p, "winds"));
    } else {
        // Counts seats from the dealer. C++ remainders can be negative, hence the added 4: with
        // dealer 2, seat 0 gives -2, then 2, while seat 2 gives 0.
        for (std::size_t s = 0; s < view.winds.size(); ++s)
            view.winds[s] = ((static_cast<std::int64_t>(s) - view.dealer) % 4 + 4) % 4;
    }

    view.handCounts = ints4(member(p, "hand_counts"));
    view.hand = texts(member(p, "hand"));
    view.drawn = textOrNull(member(p, "drawn"), "The drawn tile");
    view.dora = texts(member(p, "dora"));
    view.rivers = perSeatTexts(member(p, "rivers"));
    view.melds = perSeatTexts(member(p, "melds"));
    view.riichi = bools4(member(p, "riichi"));
    view.trusted = bools4(member(p, "trusted"));
    view.bots = bools4(member(p, "bots"));
    view.left = bools4(member(p, "left"));
    view.rematch = bools4(member(p, "rematch"));
    view.remaining = intOr(member(p, "remaining"));
    view.match = intOr(member(p, "match"), 1);

    // Entries that are not objects are skipped, so the size of choices, which forcedTsumogiri
    // tests, counts real choices only.
    for (const Json* choice : maps(member(p, "choices")))
        view.choices.emplace_back(source, *choice);

    view.pending = flag(member(p, "pending"));
    view.deadlineAt = intOrNull(member(p, "deadline_at"));
    view.serverNow = intOrNull(member(p, "server_now"));
    view.reason = textOrNull(member(p, "reason"), "The end reason");

    if (member(p, "round").is_object()) {
        view.round = RiichiRound::fromJson(member(p, "round"));
    } else if (view.stage == "play") {
        // With no round given, the sticks are taken from the seats now in riichi; two set flags
        // make two sticks. After play they keep their default.
        view.round.riichiSticks = std::count(view.riichi.begin(), view.riichi.end(), true);
    }

    view.riverDetail = perSeatDetail(member(p, "river_detail"), view.rivers, &RiichiRiverTile::fromJson,
                                     [](const std::vector<std::string>& river, int) { return riichiRiverOf(river); });
    view.meldDetail = perSeatDetail(member(p, "meld_detail"), view.melds, &RiichiMeld::fromJson,
                                    [](const std::vector<std::string>& seatMelds, int seat) {
                                        std::vector<RiichiMeld> out;
                                        for (const auto& text : seatMelds)
                                            out.push_back(riichiMeldOf(text, seat));
                                        return out;
                                    });

    for (const Json* entry : maps(member(p, "history")))
        view.history.push_back(RiichiHistoryEntry::fromJson(*entry));
    if (member(p, "final").is_object())
        view.finalStandings = RiichiFinal::fromJson(member(p, "final"));
    // A ready result is preferred. An older position that has ended gets one built from its engine
    // results, which needs the winds and dora read above.
    if (member(p, "result").is_object())
        view.result = RiichiRoundResult::fromJson(member(p, "result"));
    else if (!view.v2 && view.status != "playing")
        view.result = resultFromEngine(maps(member(p, "results")), view.winds, view.dora);

    if (view.v2) {
        // An empty list is kept as present but empty, and an absent one leaves the optional unset;
        // hintFor and callers can tell the two apart only through tenpaiHints itself.
        if (member(p, "tenpai_hints").is_array()) {
            std::vector<RiichiHint> hints;
            for (const Json* map : maps(member(p, "tenpai_hints"))) {
                RiichiHint hint{textOf(member(*map, "discard")), flag(member(*map, "riichi")),
                                flag(member(*map, "furiten")), {}};
                for (const Json* wait : maps(member(*map, "waits")))
                    hint.waits.push_back({textOf(member(*wait, "tile")), intOr(member(*wait, "left"))});
                hints.push_back(std::move(hint));
            }
            view.tenpaiHints = std::move(hints);
        }
        if (member(p, "waits").is_array()) {
            std::vector<RiichiWait> waits;
            for (const Json* wait : maps(member(p, "waits")))
                waits.push_back({textOf(member(*wait, "tile")), intOr(member(*wait, "left"))});
            view.waits = std::move(waits);
        }
        view.furiten = flag(member(p, "furiten"));
    } else {
        // Must stay after the fields above, as both computations read the view being filled. Waits
        // are worked out only when there is no discard to choose, since hints already carry the
        // waits that follow each discard.
        view.tenpaiHints = view.computeHints();
        if (!view.tenpaiHints && view.stage == "play")
            view.waits = view.computeWaits();
        if (view.waits) {
            const auto& river = view.rivers[static_cast<std::size_t>(view.me)];
            // One wait found in the viewer's own river is enough. Claimed discards count too, so
            // the river is not filtered by isClaimed as in sightFor.
            view.furiten = std::any_of(view.waits->begin(), view.waits->end(), [&](const RiichiWait& wait) {
                return std::any_of(river.begin(), river.end(),
                                   [&](const std::string& text) { return riichiKey5(text) == wait.tile; });
            });
        }
    }
    return view;
}

bool RiichiView::forcedTsumogiri() const
{
    // The seat must be in riichi with a single discard left to it. Any second choice, such as a
    // win, leaves a decision to the player.
    if (!riichi[static_cast<std::size_t>(me)] || choices.size() != 1 || choices.front().type() != "discard")
        return false;
    const std::string tile = choices.front().tile();
    // The closing '_' marks the drawn tile, the same mark that discardFor adds.
    return !tile.empty() && tile.back() == '_';
}

std::optional<std::string> RiichiView::calledTile() const
{
    // A pass is what shows that a tile is on offer; the seat whose turn it is has put it there.
    if (!has("pass") || !turn)
        return std::nullopt;
    const auto seat = static_cast<std::size_t>(*turn);
    if (phase == "gang") {
        if (melds[seat].empty() || melds[seat].back().empty())
            return std::nullopt;
        const std::string& meld = melds[seat].back();
        // The suit letter and the last digit: a meld text "m555+5" gives "m5".
        return std::string{meld.front(), meld.back()};
    }
    if (rivers[seat].empty())
        return std::nullopt;
    return riichiBase(rivers[seat].back());
}

std::vector<std::string> RiichiView::handWithoutDrawn() const
{
    // The drawn tile is the last of the hand, so dropping the end is enough. The empty check
    // matters, because stepping back from the end of an empty list is undefined.
    if (!drawn || hand.empty())
        return hand;
    return {hand.begin(), hand.end() - 1};
}

// For "riichi_half" this is hand 4 of wind 1, for other rules hand 4 of wind 0. Positions before
// version 2 never report it.
bool RiichiView::allLast() const
{
    return v2 && round.number == 4 && round.wind == lastScheduledWind(rules);
}

bool RiichiView::overtime() const { return v2 && round.wind > lastScheduledWind(rules); }

std::vector<RiichiChoice> RiichiView::of(std::string_view type) const
{
    std::vector<RiichiChoice> out;
    std::copy_if(choices.begin(), choices.end(), std::back_inserter(out),
                 [&](const RiichiChoice& c) { return c.type() == type; });
    return out;
}

bool RiichiView::has(std::string_view type) const
{
    return std::any_of(choices.begin(), choices.end(), [&](const RiichiChoice& c) { return c.type() == type; });
}

std::optional<RiichiChoice> RiichiView::discardFor(std::int64_t index, bool withRiichi) const
{
    if (index < 0 || index >= static_cast<std::int64_t>(hand.size()))
        return std::nullopt;
    std::string tile = hand[static_cast<std::size_t>(index)];
    // The mark tells the drawn tile from an equal one held before: with two "m5" in hand, the last
    // index looks for "m5_" and the other for "m5". The index therefore has to be that of the
    // unsorted hand.
    if (drawn && index == static_cast<std::int64_t>(hand.size()) - 1)
        tile += '_';
    const std::string_view type = withRiichi ? "riichi" : "discard";
    for (const auto& choice : choices) {
        if (choice.type() == type && choice.tile() == tile)
            return choice;
    }
    return std::nullopt;
}

// Compares the whole text, marks included. None can mean that there are no hints at all or that
// this discard has none.
std::optional<RiichiHint> RiichiView::hintFor(std::string_view discard) const
{
    if (!tenpaiHints)
        return std::nullopt;
    const auto found = std::find_if(tenpaiHints->begin(), tenpaiHints->end(),
                                    [&](const RiichiHint& hint) { return hint.discard == discard; });
    if (found == tenpaiHints->end())
        return std::nullopt;
    return *found;
}

// Gathers the tiles this seat can see. Only the viewer's own hand is known, so for another seat
// the hand is passed as empty.
RiichiSight RiichiView::sightFor(std::int64_t seat) const
{
    std::vector<std::string> meldTiles;
    std::vector<std::string> riverTiles;
    for (std::size_t s = 0; s < melds.size(); ++s) {
        for (const auto& meld : melds[s]) {
            if (meld.empty())
                continue;
            // The first character is the suit, and each digit is one tile: "m555+5" adds "m5" four
            // times, skipping the mark.
            for (char c : meld.substr(1))
                if (c >= '0' && c <= '9')
                    meldTiles.push_back(std::string{meld.front(), c});
        }
        for (const auto& text : rivers[s])
            if (!isClaimed(text))
                riverTiles.push_back(riichiBase(text));
    }
    // A named list gives both arms of the conditional the same type, so the hand is not copied
    // there.
    static const std::vector<std::string> none;
    return RiichiSight(dora, meldTiles, seat == me ? hand : none, riverTiles);
}

// Collects the tiles of the discard choices as candidates and those of the riichi choices as a set
// that goes along with them. Without a plain discard the result is none, even if a riichi choice
// exists, and parse then turns to computeWaits.
std::optional<std::vector<RiichiHint>> RiichiView::computeHints() const
{
    std::vector<std::string> candidates;
    std::set<std::string> riichiDiscards;
    for (const auto& choice : choices) {
        const std::string type = choice.type();
        if (type != "discard" && type != "riichi")
            continue;
        // Read from the raw choice so that a missing or wrong tile raises an error instead of
        // yielding a hint for nothing.
        const Json& tile = member(choice.raw(), "tile");
        if (!tile.is_string())
            throw FormatError("A " + type + " choice has no tile text");
        if (type == "discard")
            candidates.push_back(tile.get<std::string>());
        else
            riichiDiscards.insert(tile.get<std::string>());
    }
    if (candidates.empty())
        return std::nullopt;
    const auto seat = static_cast<std::size_t>(me);
    return riichiTenpaiHints(hand, candidates, false, riichi[seat], static_cast<int>(melds[seat].size()),
                             rivers[seat], riichiDiscards, sightFor(me));
}

// Works on the hand as it stands, along with the number of the seat's melds, so it suits moments
// when no discard is due.
std::optional<std::vector<RiichiWait>> RiichiView::computeWaits() const
{
    const auto seat = static_cast<std::size_t>(me);
    return riichiWaitsNow(hand, static_cast<int>(melds[seat].size()), sightFor(me));
}

} // namespace kavo::riichi
