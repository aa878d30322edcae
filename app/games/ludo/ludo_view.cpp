// Writes the ludo engine state and the per-seat view (version 2) as ordered JSON.
#include "games/ludo/ludo_view.h"

#include "games/ludo/ludo_plan.h"

#include <nlohmann/json.hpp>

namespace kavo::ludo {
namespace {

// Turns engine values into JSON in two forms. The toJson family writes the state as it is stored,
// with pieces as bare progress numbers and captures and path steps as short arrays. ludoView
// writes what seat 0 sees: place() converts progress into board places by way of the seat's
// colour, and _wireEvent does the same for logged events. The view also derives what the user may
// do now, namely the choices and the can_roll flag. Optional values that are not set become null
// in both forms.
template <class T>
Json optionalJson(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// A vector of bool hands out bit proxies, so each flag is read into a plain bool before it becomes
// JSON.
Json boolList(const std::vector<bool>& flags)
{
    Json list = Json::array();
    for (bool flag : flags) list.push_back(flag);
    return list;
}

int colourOf(const LudoState& state, int seat)
{
    return state.colors[static_cast<std::size_t>(seat)];
}

// The same progress can mean another square for another seat, because the place is worked out from
// the seat's colour as well. Callers must pass the seat that owns the piece.
Json place(const LudoState& state, int seat, int piece, int progress)
{
    return toJson(ludoPos(colourOf(state, seat), piece, progress));
}

Json pathPlaces(const LudoState& state, int seat, int piece, const std::vector<LudoStep>& path)
{
    Json list = Json::array();
    for (const LudoStep& step : path) {
        Json spot = place(state, seat, piece, step.progress);
        // Added to the place object itself, so a step reads as a place with one more key.
        spot["via"] = step.via;
        list.push_back(std::move(spot));
    }
    return list;
}

// Each place uses the captured seat's colour, not the mover's. The progress comes from the capture
// record, since the piece itself is already back at -1 once the move has been applied.
Json capturedPlaces(const LudoState& state, const std::vector<LudoCapture>& captured)
{
    Json list = Json::array();
    for (const LudoCapture& capture : captured)
        list.push_back(Json{{"seat", capture.seat},
                            {"piece", capture.piece},
                            {"from", place(state, capture.seat, capture.piece, capture.from)},
                            {"how", capture.how}});
    return list;
}

Json eventHead(const LudoEvent& event)
{
    return Json{{"seq", event.seq}, {"at", event.at}, {"kind", ludoEventKindName(event.kind)}, {"seat", event.seat}};
}

} // namespace

Json toJson(const LudoPos& pos)
{
    return Json{{"p", pos.p}, {"t", optionalJson(pos.t)}, {"row", pos.row}, {"col", pos.col}, {"zone", pos.zone}};
}

// Positional: seat, piece, progress before the capture, and how. A reader depends on this order,
// unlike the keyed objects that capturedPlaces writes.
Json toJson(const LudoCapture& capture)
{
    return Json::array({capture.seat, capture.piece, capture.from, capture.how});
}

Json toJson(const LudoRank& rank)
{
    return Json{{"seat", rank.seat}, {"rank", rank.rank}, {"state", rank.state}, {"home", rank.home}, {"progress", rank.progress}};
}

Json toJson(const LudoEvent& event)
{
    Json json = eventHead(event);
    // Each kind adds just the fields that mean something for it; a finish event carries no die,
    // for example. There is no default branch, so a new kind would be written with the common head
    // alone until it gets a case.
    switch (event.kind) {
    case LudoEventKind::roll:
        json["die"] = event.die;
        json["auto"] = event.automatic;
        json["outcome"] = event.outcome;
        break;
    case LudoEventKind::move: {
        json["piece"] = event.piece;
        json["die"] = event.die;
        json["from"] = event.from;
        json["to"] = event.to;
        Json path = Json::array();
        for (const LudoStep& step : event.path) path.push_back(Json::array({step.progress, step.via}));
        json["path"] = std::move(path);
        Json captured = Json::array();
        for (const LudoCapture& capture : event.captured) captured.push_back(toJson(capture));
        json["captured"] = std::move(captured);
        json["crash"] = event.crash;
        json["auto"] = event.automatic;
        break;
    }
    case LudoEventKind::penalty:
        json["piece"] = event.piece;
        json["from"] = event.from;
        json["to"] = event.to;
        break;
    case LudoEventKind::finish: json["rank"] = event.rank; break;
    case LudoEventKind::retire: json["reason"] = event.reason; break;
    }
    return json;
}

// Holds fields the view leaves out, such as timeouts, humans, first and moved, which the turn flow
// needs to go on. Some keys differ from the view in meaning: "colors" holds the seats' colour
// numbers here and colour names there, and "pieces" is one list per seat here and a flat list
// there.
Json toJson(const LudoState& state)
{
    Json pieces = Json::array();
    // The parentheses matter: with braces nlohmann may take the value as the single element of a
    // new array and nest the list one level deeper.
    for (const auto& own : state.pieces) pieces.push_back(Json(own));
    // Stays null until the match has ended, which a reader can tell apart from an empty list.
    Json ranking = nullptr;
    if (state.ranking) {
        ranking = Json::array();
        for (const LudoRank& row : *state.ranking) ranking.push_back(toJson(row));
    }
    Json events = Json::array();
    for (const LudoEvent& event : state.events) events.push_back(toJson(event));
    return Json{{"v", 2},
                {"rule", state.rule},
                {"players", state.players},
                {"colors", state.colors},
                {"pieces", std::move(pieces)},
                {"turn", optionalJson(state.turn)},
                {"phase", state.phase},
                {"die", optionalJson(state.die)},
                {"sixes", state.sixes},
                {"moved", optionalJson(state.moved)},
                {"bots", boolList(state.bots)},
                {"trusted", boolList(state.trusted)},
                {"timeouts", state.timeouts},
                {"humans", state.humans},
                {"finished", state.finished},
                {"retired", state.retired},
                {"status", state.status},
                {"reason", optionalJson(state.reason)},
                {"winner", optionalJson(state.winner)},
                {"ranking", std::move(ranking)},
                {"rolls", state.rolls},
                {"seq", state.seq},
                {"events", std::move(events)},
                {"deadline", optionalJson(state.deadline)},
                {"first", state.first},
                {"round", state.round},
                {"rematch", boolList(state.rematch)}};
}

// Only moves and penalties hold progress values, so the other kinds go out in their stored form.
// The keys match those of toJson while the values differ: "from" is a place object here and a
// number there. The state supplies the seat colours, so it must be the one the event belongs to.
Json _wireEvent(const LudoState& state, const LudoEvent& event)
{
    if (event.kind == LudoEventKind::move) {
        Json json = eventHead(event);
        json["piece"] = event.piece;
        json["die"] = event.die;
        json["from"] = place(state, event.seat, event.piece, event.from);
        json["to"] = place(state, event.seat, event.piece, event.to);
        json["path"] = pathPlaces(state, event.seat, event.piece, event.path);
        json["captured"] = capturedPlaces(state, event.captured);
        json["crash"] = event.crash;
        json["auto"] = event.automatic;
        return json;
    }
    if (event.kind == LudoEventKind::penalty) {
        Json json = eventHead(event);
        json["piece"] = event.piece;
        json["from"] = place(state, event.seat, event.piece, event.from);
        json["to"] = place(state, event.seat, event.piece, event.to);
        return json;
    }
    return toJson(event);
}

Json ludoView(const LudoState& state, std::int64_t now)
{
    // An empty turn never equals 0, so this is false once the match is over.
    const bool mine = state.players >= 1 && state.status == "playing" && state.turn == 0;

    Json colours = Json::array();
    for (std::string_view name : ludoColourNames(state.rule)) colours.push_back(name);

    Json pieces = Json::array();
    Json homeCounts = Json::array();
    for (int seat = 0; seat < state.players; ++seat) {
        for (int piece = 0; piece < kLudoPieces; ++piece) {
            Json entry{{"seat", seat}, {"piece", piece}};
            // Merges the place's keys into the entry, giving one flat object with seat, piece,
            // row, col and the rest. Pieces come seat by seat, so piece 2 of seat 1 follows the
            // pieces of seat 0 and two of its own.
            entry.update(place(state, seat, piece, state.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(piece)]));
            pieces.push_back(std::move(entry));
        }
        homeCounts.push_back(ludoHome(state, seat));
    }

    // Filled only while seat 0 has to pick a piece for the die on the table, and an empty list
    // otherwise. Choices and can_roll depend on different phases, so they never offer something at
    // the same time.
    Json choices = Json::array();
    if (mine && state.phase == "select" && state.die) {
        // The plans come from the same ludoLegal that _roll uses. They are only previews: the
        // state is not changed, so "from" is the piece's present place.
        for (const LudoPlan& plan : ludoLegal(state, 0, *state.die)) {
            const int from = state.pieces[0][static_cast<std::size_t>(plan.piece)];
            choices.push_back(Json{{"piece", plan.piece},
                                   {"from", place(state, 0, plan.piece, from)},
                                   {"to", place(state, 0, plan.piece, plan.to)},
                                   {"path", pathPlaces(state, 0, plan.piece, plan.path)},
                                   {"captured", capturedPlaces(state, plan.captured)},
                                   {"crash", plan.crash}});
        }
    }

    Json ranking = nullptr;
    if (state.ranking) {
        ranking = Json::array();
        for (const LudoRank& row : *state.ranking) ranking.push_back(toJson(row));
    }
    Json events = Json::array();
    for (const LudoEvent& event : state.events) events.push_back(_wireEvent(state, event));
    // Must be taken before the list is moved into the result below. The empty check is needed
    // because back() on an empty array is undefined.
    Json last = events.empty() ? Json(nullptr) : events.back();

    // The caller's clock is sent next to the deadline so that a reader can work out the time left
    // without relying on its own clock: a deadline of 5000 with a server_now of 2000 leaves 3000.
    return Json{{"family", "ludo"},
                {"v", 2},
                {"rule", state.rule},
                {"players", state.players},
                {"ruleset", state.rule + "-v2"},
                {"status", state.status},
                {"phase", state.phase},
                {"turn", optionalJson(state.turn)},
                {"die", optionalJson(state.die)},
                {"sixes", state.sixes},
                {"colors", std::move(colours)},
                {"seat_colors", state.colors},
                {"pieces", std::move(pieces)},
                {"home_counts", std::move(homeCounts)},
                {"choices", std::move(choices)},
                {"can_roll", mine && state.phase == "roll"},
                {"deadline_at", optionalJson(state.deadline)},
                {"server_now", now},
                {"bots", boolList(state.bots)},
                {"trusted", boolList(state.trusted)},
                {"finished", state.finished},
                {"retired", state.retired},
                {"ranking", std::move(ranking)},
                {"winner", optionalJson(state.winner)},
                {"reason", optionalJson(state.reason)},
                {"rolls", state.rolls},
                {"roll_limit", kLudoRollLimit},
                {"seq", state.seq},
                {"events", std::move(events)},
                {"last", std::move(last)},
                {"round", state.round},
                {"rematch", boolList(state.rematch)}};
}

} // namespace kavo::ludo
