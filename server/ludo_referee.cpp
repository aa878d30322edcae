// The ludo referee over the engine: the stored state read back, per-seat views and timed steps.
#include "server/ludo_referee.h"

#include "games/ludo/ludo_plan.h"
#include "games/ludo/ludo_turns.h"
#include "games/ludo/ludo_view.h"

#include <algorithm>

namespace kavo::gameserver {
namespace {

using namespace kavo::ludo;

// An absent key and a stored null both read as no value. A value that does not convert to T throws
// a Json exception, which is for the caller to catch.
template <typename T>
std::optional<T> optionalAt(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    return found->get<T>();
}

// The key must be there: a position without it throws instead of reading as a table where nobody
// is flagged.
std::vector<bool> flagsAt(const Json& json, const char* key)
{
    std::vector<bool> flags;
    for (const Json& flag : json.at(key)) flags.push_back(flag.get<bool>());
    return flags;
}

// A capture is stored as an array of four, told apart by place alone: three whole numbers, then a
// text. The order here has to stay that of the members of LudoCapture.
LudoCapture captureOf(const Json& json)
{
    return LudoCapture{json.at(0).get<int>(), json.at(1).get<int>(), json.at(2).get<int>(), json.at(3).get<std::string>()};
}

// Only seq, at, kind and seat are required. The other fields fall back to 0, false or empty, so an
// event may be stored with just the fields its kind needs.
LudoEvent eventOf(const Json& json)
{
    LudoEvent event;
    event.seq = json.at("seq").get<std::int64_t>();
    event.at = json.at("at").get<std::int64_t>();
    const std::string kind = json.at("kind").get<std::string>();
    // A name that matches none of the five kinds raises no error: the event keeps the kind it was
    // constructed with.
    for (LudoEventKind candidate : {LudoEventKind::roll, LudoEventKind::move, LudoEventKind::penalty, LudoEventKind::finish, LudoEventKind::retire})
        if (ludoEventKindName(candidate) == kind) event.kind = candidate;
    event.seat = json.at("seat").get<int>();
    event.die = json.value("die", 0);
    event.automatic = json.value("auto", false);
    event.outcome = json.value("outcome", std::string());
    event.piece = json.value("piece", 0);
    event.from = json.value("from", 0);
    event.to = json.value("to", 0);
    if (const auto path = json.find("path"); path != json.end())
        for (const Json& step : *path) event.path.push_back(LudoStep{step.at(0).get<int>(), step.at(1).get<std::string>()});
    if (const auto captured = json.find("captured"); captured != json.end())
        for (const Json& capture : *captured) event.captured.push_back(captureOf(capture));
    event.crash = json.value("crash", false);
    event.rank = json.value("rank", 0);
    event.reason = json.value("reason", std::string());
    return event;
}

// The engine's state as toJson wrote it into the position.
LudoState stateOf(const Json& json)
{
    // The reads through at throw on a missing key, so a position that is not a ludo game fails
    // here before the engine sees it. The callers catch that and answer with a refusal, the
    // position as it stands, or no step.
    LudoState state;
    state.rule = json.at("rule").get<std::string>();
    state.players = json.at("players").get<int>();
    state.colors = json.at("colors").get<std::vector<int>>();
    for (const Json& own : json.at("pieces")) state.pieces.push_back(own.get<std::array<int, kLudoPieces>>());
    // No value has to stay distinct from 0 here, because seat 0 is a real seat: null means that no
    // seat is on turn.
    state.turn = optionalAt<int>(json, "turn");
    state.phase = json.at("phase").get<std::string>();
    state.die = optionalAt<int>(json, "die");
    state.sixes = json.at("sixes").get<int>();
    state.moved = optionalAt<int>(json, "moved");
    state.bots = flagsAt(json, "bots");
    state.trusted = flagsAt(json, "trusted");
    state.timeouts = json.at("timeouts").get<std::vector<int>>();
    state.humans = json.at("humans").get<int>();
    state.finished = json.at("finished").get<std::vector<int>>();
    state.retired = json.at("retired").get<std::vector<int>>();
    state.status = json.at("status").get<std::string>();
    state.reason = optionalAt<std::string>(json, "reason");
    state.winner = optionalAt<int>(json, "winner");
    // An absent or null ranking leaves the field untouched, while an empty array sets a ranking
    // with no rows.
    if (const auto ranking = json.find("ranking"); ranking != json.end() && ranking->is_array()) {
        std::vector<LudoRank> rows;
        for (const Json& row : *ranking)
            rows.push_back(LudoRank{row.at("seat").get<int>(), row.at("rank").get<int>(), row.at("state").get<std::string>(),
                                    row.at("home").get<int>(), row.at("progress").get<int>()});
        state.ranking = std::move(rows);
    }
    state.rolls = json.at("rolls").get<int>();
    state.seq = json.at("seq").get<std::int64_t>();
    // The stored order is kept. apply relies on it when it takes the time of the last event as the
    // time of the position.
    for (const Json& event : json.at("events")) state.events.push_back(eventOf(event));
    state.deadline = optionalAt<std::int64_t>(json, "deadline");
    state.first = json.at("first").get<int>();
    state.round = json.at("round").get<int>();
    state.rematch = flagsAt(json, "rematch");
    return state;
}

// stateOf does not read the family key, so it is lost whenever a position becomes a state. Every
// position handed out therefore has to pass through here to get it back.
Json positionOf(const LudoState& state)
{
    Json position = toJson(state);
    position["family"] = "ludo";
    return position;
}

// A draw of 0 becomes a 1 and a draw of 5 becomes a 6. The die holds a reference to the random
// source, so it must not outlive it; the callers here pass it straight into one engine call.
LudoDie dieOf(GameRandom& random)
{
    return [&random] { return int(random.below(6)) + 1; };
}

// Only the exact text "ludo" selects that rule. A missing option, a number or "Ludo" all give
// "flight" without an error.
std::string ruleOf(const Json& options)
{
    const Json* rule = jsonMember(options, "rule");
    return rule && rule->is_string() && rule->get<std::string>() == "ludo" ? "ludo" : "flight";
}

// The choices of the seat on turn in the view's form: a choice carries what the move it makes would.
Json choicesOf(const LudoState& state, int seat)
{
    // The state must hold a die, as it is read unchecked; view tests for it before calling. Each
    // legal plan is dressed up as a move event and nothing is played, so the state stays as it is.
    Json choices = Json::array();
    for (const LudoPlan& plan : ludoLegal(state, seat, *state.die)) {
        LudoEvent move;
        move.kind = LudoEventKind::move;
        move.seat = seat;
        move.piece = plan.piece;
        move.from = state.pieces[std::size_t(seat)][std::size_t(plan.piece)];
        move.to = plan.to;
        move.path = plan.path;
        move.captured = plan.captured;
        move.crash = plan.crash;
        // Going through the engine's own event form gives from, to, path and captured the same
        // shape as in a played move, so a client can read both alike.
        const Json wired = _wireEvent(state, move);
        choices.push_back(Json{{"piece", plan.piece},
                               {"from", wired.at("from")},
                               {"to", wired.at("to")},
                               {"path", wired.at("path")},
                               {"captured", wired.at("captured")},
                               {"crash", plan.crash}});
    }
    return choices;
}

} // namespace

Json LudoReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // A negative count is raised to zero before the cast, which would otherwise wrap it to a huge
    // size. startTable then brings the table up to at least two seats.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json LudoReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    // A table of one seat is played as two, and a table of six as its first four. The resize below
    // follows suit: added seats are not computers, and flags past the last player are cut off.
    const int players = std::clamp(table.seats(), 2, 4);
    std::vector<bool> bots = table.computers;
    bots.resize(std::size_t(players), false);
    const int first = int(random.below(players));
    return positionOf(ludoNew(ruleOf(options), players, bots, first, table.nowMillis, table.round));
}

// Everything the move depends on comes from the position, so the same position and action give the
// same outcome, dice included.
GameReferee::Outcome LudoReferee::apply(const Json& position, int seat, const Json& action) const
{
    GameRandom random(std::uint64_t(position.value("seq", std::int64_t(0))));
    // The test for empty also guards the index after it: on a const position, the lookup and
    // back() need an events array that exists and has an entry. Without one the time is 0.
    const std::int64_t at = position.value("events", Json::array()).empty() ? 0 : position["events"].back().value("at", std::int64_t(0));
    return applyAt(position, seat, action, GameMoment{at, random});
}

// The given position is never changed. The outcome carries either a new position or a refusal
// text, and rule errors and unreadable positions both end as refusals instead of leaving as
// exceptions.
GameReferee::Outcome LudoReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    try {
        const LudoState state = stateOf(position);
        const LudoAction parsed = ludoActionOf(action);
        if (parsed.type == "rematch") {
            // A rematch takes no piece and no further keys. The throw lands in the handler below,
            // so the player gets a refusal just as for a rule the engine rejects.
            if (parsed.hasPiece || parsed.otherKeys) throw LudoRuleError();
            return {positionOf(ludoRematch(state, seat, moment.nowMillis)), {}};
        }
        return {positionOf(ludoMove(state, seat, parsed, dieOf(moment.random), moment.nowMillis)), {}};
    } catch (const LudoRuleError& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    } catch (const Json::exception&) {
        return {std::nullopt, QStringLiteral("The position is not a ludo game")};
    }
}

Json LudoReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    // A position that cannot be read as ludo is shown unchanged, since a view has no way to
    // refuse.
    try {
        const LudoState state = stateOf(position);
        Json shown = ludoView(state, nowMillis);
        // The engine writes the view of seat 0; the choices and the roll belong to the seat on turn only.
        const bool mine = state.status == "playing" && state.turn && *state.turn == seat;
        shown["can_roll"] = mine && state.phase == "roll";
        // The die is tested before choicesOf reads it. A seat with nothing to choose gets an empty
        // array, not null, so the key always holds a list.
        shown["choices"] = mine && state.phase == "select" && state.die ? choicesOf(state, seat) : Json::array();
        return shown;
    } catch (const Json::exception&) {
        return position;
    }
}

// This reads just two keys and does not rebuild the state. A game in play whose deadline is null
// asks for no wake-up.
std::optional<std::int64_t> LudoReferee::wakeAt(const Json& position) const
{
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    return optionalAt<std::int64_t>(position, "deadline");
}

std::optional<Json> LudoReferee::advance(const Json& position, const GameMoment& moment) const
{
    try {
        const LudoState state = stateOf(position);
        // One call takes at most one step. With a deadline of 10,000 seen at 12,500, the step is
        // made as of 10,000. If the new deadline has passed as well, it waits for the next call,
        // because wakeAt reads it from the position returned here.
        if (state.status != "playing" || !state.deadline || *state.deadline > moment.nowMillis) return std::nullopt;
        // At the deadline itself the engine takes exactly the one step that was due.
        LudoAdvance next = ludoAdvance(state, *state.deadline, dieOf(moment.random));
        if (!next.stepped) return std::nullopt;
        return positionOf(next.state);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
