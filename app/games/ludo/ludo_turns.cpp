// Ludo turn flow: the engine's state machine over a private copy of the state.
#include "games/ludo/ludo_turns.h"

#include "games/ludo/ludo_ai.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace kavo::ludo {
namespace {

// Carries a ludo match from one state to the next, working on copies so that the caller's state
// stays as it was. A person's action enters through ludoMove and an expired deadline through
// ludoAdvance; both lead to _roll or _apply, which log what happened with _push and then hand over
// to _again for another roll, _pass for the next seat or _end. The phase goes between "roll" and
// "select" until _end sets "finished", and only such a state is accepted by ludoRematch. A refused
// call throws LudoRuleError.
constexpr int kAdvanceBound = 300;

std::size_t at(int seat)
{
    return static_cast<std::size_t>(seat);
}

int& progressOf(LudoState& state, int seat, int piece)
{
    return state.pieces[at(seat)][at(piece)];
}

// Numbers come from state.seq, not from the list, so they keep growing after old events are
// dropped from the front; only the newest kLudoEventWindow events remain.
void _push(LudoState& state, LudoEvent event, std::int64_t time)
{
    state.seq += 1;
    event.seq = state.seq;
    event.at = time;
    state.events.push_back(std::move(event));
    if (state.events.size() > kLudoEventWindow)
        state.events.erase(state.events.begin(), state.events.end() - static_cast<std::ptrdiff_t>(kLudoEventWindow));
}

bool isPerson(const LudoState& state, int seat)
{
    return !state.bots[at(seat)];
}

// Ends the match when at most one seat is still active, or when a match that began with people has
// just bots left. With humans at 0 the second test is off, so a table of bots plays on.
bool normalEnd(const LudoState& state)
{
    const std::vector<int> active = ludoActive(state);
    if (active.size() <= 1) return true;
    return state.humans > 0 && std::none_of(active.begin(), active.end(), [&](int seat) { return isPerson(state, seat); });
}

bool _over(const LudoState& state)
{
    return normalEnd(state) || state.rolls >= kLudoRollLimit;
}

// Ranks come from the order in which rows are added: finished seats as they finished, then active
// seats by pieces home, progress and lowest seat, then retired seats backwards, so the first to
// resign comes last. With finished [2], active 0 and 3 with 1 and 2 pieces home, and retired [1],
// the order is 2, 3, 0, 1.
void _end(LudoState& state)
{
    const bool normal = normalEnd(state);
    std::vector<LudoRank> rows;
    for (int seat : state.finished) rows.push_back({seat, 0, "finished", ludoHome(state, seat), ludoProgress(state, seat)});
    std::vector<int> active = ludoActive(state);
    std::stable_sort(active.begin(), active.end(), [&](int a, int b) {
        const int homeA = ludoHome(state, a), homeB = ludoHome(state, b);
        if (homeA != homeB) return homeA > homeB;
        const int progressA = ludoProgress(state, a), progressB = ludoProgress(state, b);
        if (progressA != progressB) return progressA > progressB;
        return a < b;
    });
    for (int seat : active) rows.push_back({seat, 0, "active", ludoHome(state, seat), ludoProgress(state, seat)});
    for (auto it = state.retired.rbegin(); it != state.retired.rend(); ++it)
        rows.push_back({*it, 0, "retired", ludoHome(state, *it), ludoProgress(state, *it)});
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i) + 1;

    // A normal end takes precedence over the roll limit when both hold after the same roll.
    if (normal) state.reason = state.finished.empty() ? "forfeit" : "finish";
    else state.reason = "roll_limit";
    state.winner = rows.empty() ? std::nullopt : std::optional<int>(rows.front().seat);
    state.ranking = std::move(rows);
    state.status = "finished";
    state.phase = "finished";
    state.turn.reset();
    state.die.reset();
    state.moved.reset();
    state.deadline.reset();
    state.sixes = 0;
    // Bots count as having asked for the rematch already, so ludoRematch waits for the people
    // alone.
    state.rematch = state.bots;
}

// Looks at the seats after this one in a circle and at the seat itself last: from seat 3 of 4 it
// tries 0, 1, 2, 3. A sole active seat therefore gets the turn again.
int _next(const LudoState& state, int seat)
{
    for (int i = 1; i <= state.players; ++i) {
        const int candidate = (seat + i) % state.players;
        if (ludoIsActive(state, candidate)) return candidate;
    }
    return seat;
}

// Needs a seat on turn. The deadline is computed last, from a state that already holds the new
// turn and phase.
void _pass(LudoState& state, std::int64_t time, std::int64_t now)
{
    state.turn = _next(state, *state.turn);
    state.phase = "roll";
    state.die.reset();
    state.sixes = 0;
    state.moved.reset();
    state.deadline = _deadline(state, time, now);
}

// Keeps turn, sixes and moved, unlike _pass: the three-sixes rule in _roll needs both values from
// the earlier rolls of the same turn.
void _again(LudoState& state, std::int64_t time, std::int64_t now)
{
    state.phase = "roll";
    state.die.reset();
    state.deadline = _deadline(state, time, now);
}

// Relies on state.die still holding the roll that led to the plan; it goes into the event and
// decides the bonus, and is cleared only by _end, _pass or _again afterwards.
void _apply(LudoState& state, int seat, const LudoPlan& plan, std::int64_t time, std::int64_t now, bool automatic)
{
    int& piece = progressOf(state, seat, plan.piece);
    const int from = piece;
    piece = plan.to;
    for (const LudoCapture& capture : plan.captured) progressOf(state, capture.seat, capture.piece) = -1;
    // A crash leaves no moved piece, so a following third six has nothing to send back.
    state.moved = plan.crash ? std::nullopt : std::optional<int>(plan.piece);

    LudoEvent move;
    move.kind = LudoEventKind::move;
    move.seat = seat;
    move.piece = plan.piece;
    move.die = state.die.value_or(0);
    move.from = from;
    move.to = plan.to;
    move.path = plan.path;
    move.captured = plan.captured;
    move.crash = plan.crash;
    move.automatic = automatic;
    _push(state, std::move(move), time);

    const auto& own = state.pieces[at(seat)];
    const bool inFinished = std::find(state.finished.begin(), state.finished.end(), seat) != state.finished.end();
    // The list check keeps a seat from being entered twice; the rank is the list's new length, so
    // the first seat to finish gets 1.
    if (!inFinished && std::all_of(own.begin(), own.end(), [](int p) { return p == kLudoGoal; })) {
        state.finished.push_back(seat);
        LudoEvent finish;
        finish.kind = LudoEventKind::finish;
        finish.seat = seat;
        finish.rank = static_cast<int>(state.finished.size());
        _push(state, std::move(finish), time);
    }
    // Nothing follows the end: passing on would reopen the finished match.
    if (_over(state)) {
        _end(state);
        return;
    }
    const bool six = state.die == 6;
    // A six earns another roll under each rule, while a capture or reaching the goal does so only
    // outside the flight rule. A seat that has just brought its last piece home passes on even
    // with a six.
    const bool bonus = six || (!state.flight() && (!plan.captured.empty() || plan.to == kLudoGoal));
    if (!ludoIsActive(state, seat) || !bonus) {
        _pass(state, time, now);
        return;
    }
    // A bonus won without a six breaks the run: 6, then a capturing 4, then 6 counts as one six,
    // not two.
    if (!six) state.sixes = 0;
    _again(state, time, now);
}

void _roll(LudoState& state, int seat, int d, std::int64_t time, std::int64_t now, bool automatic, LudoPicker picker)
{
    state.rolls += 1;
    state.die = d;
    LudoEvent roll;
    roll.kind = LudoEventKind::roll;
    roll.seat = seat;
    roll.die = d;
    roll.automatic = automatic;

    // The count covers the sixes before this roll, so 2 means this is the third in a row. The roll
    // is logged, but no piece moves with it and the turn is lost.
    if (d == 6 && state.sixes == 2) {
        roll.outcome = "three_sixes";
        _push(state, std::move(roll), time);
        if (state.flight() && state.moved) {
            int& piece = progressOf(state, seat, *state.moved);
            // Only a piece with progress 0 to 51 goes back to -1; one at 52 or beyond keeps its
            // place.
            if (piece >= 0 && piece <= 51) {
                LudoEvent penalty;
                penalty.kind = LudoEventKind::penalty;
                penalty.seat = seat;
                penalty.piece = *state.moved;
                penalty.from = piece;
                penalty.to = -1;
                piece = -1;
                _push(state, std::move(penalty), time);
            }
        }
        if (_over(state)) _end(state);
        else _pass(state, time, now);
        return;
    }

    state.sixes = d == 6 ? state.sixes + 1 : 0;
    const std::vector<LudoPlan> legal = ludoLegal(state, seat, d);
    // Collects the distinct progress values of the movable pieces. Two pieces both at -1 make one
    // place, so there is no real choice and the first plan is played without asking.
    std::set<int> places;
    for (const LudoPlan& plan : legal) places.insert(progressOf(state, seat, plan.piece));
    if (legal.empty()) roll.outcome = "none";
    else if (places.size() == 1 || picker) roll.outcome = "move";
    else roll.outcome = "select";
    // Copied before the event is moved away, since the branches below still need it.
    const std::string outcome = roll.outcome;
    _push(state, std::move(roll), time);

    if (outcome == "move") {
        const LudoPlan plan = places.size() == 1 ? legal.front() : picker(state, seat, d, &legal);
        _apply(state, seat, plan, time, now, automatic);
    } else if (outcome == "select") {
        // The die stays set for the later choice. The roll limit is not tested here; _apply does
        // so once the piece has moved.
        state.phase = "select";
        state.deadline = _deadline(state, time, now);
    } else if (_over(state)) {
        _end(state);
    } else if (d == 6) {
        _again(state, time, now);
    } else {
        _pass(state, time, now);
    }
}

// Plays one overdue step for the seat on turn. The time is the moment the step was due and stamps
// the events; now is the caller's clock, which only the next deadline uses.
LudoState _step(const LudoState& input, std::int64_t time, std::int64_t now, const LudoDie& die)
{
    LudoState state = input.copy();
    const int seat = *state.turn;
    if (!state.bots[at(seat)] && !state.trusted[at(seat)]) {
        // Counts steps missed by a person who is not yet trusted; the second one switches trust
        // on. A roll or move of their own sets the count back to 0.
        state.timeouts[at(seat)] += 1;
        if (state.timeouts[at(seat)] >= 2) state.trusted[at(seat)] = true;
    }
    if (state.phase == "select") {
        const int d = *state.die;
        _apply(state, seat, ludoBotPick(state, seat, d), time, now, true);
    } else {
        // With a picker given, the roll never stops in "select": the piece is chosen and moved
        // within the same step.
        _roll(state, seat, die(), time, now, true, &ludoBotPick);
    }
    return state;
}

// If another seat is on turn, its phase, die and deadline stay untouched.
LudoState _retire(const LudoState& input, int seat, std::int64_t now)
{
    LudoState state = input.copy();
    state.retired.push_back(seat);
    LudoEvent retire;
    retire.kind = LudoEventKind::retire;
    retire.seat = seat;
    retire.reason = "resign";
    _push(state, std::move(retire), now);
    if (_over(state)) _end(state);
    else if (state.turn == seat) _pass(state, now, now);
    return state;
}

bool playing(const LudoState& state)
{
    return state.players >= 1 && state.status == "playing" && state.turn.has_value();
}

} // namespace

LudoAction ludoActionOf(const Json& map)
{
    LudoAction action;
    if (!map.is_object()) return action;
    for (const auto& [key, value] : map.items()) {
        if (key == "type") {
            if (value.is_string()) action.type = value.get<std::string>();
        } else if (key == "piece") {
            // Set for whatever value came along, so that ludoMove can refuse a roll that carries a
            // piece, even an unusable one.
            action.hasPiece = true;
            // Unsigned numbers are tested first, because is_number_integer is true for them too
            // and a huge one could turn negative when read as signed. 3 names a piece; 4, -1 and
            // 2.0 do not.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 3) action.piece = static_cast<int>(value.get<std::uint64_t>());
            else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 3)
                action.piece = static_cast<int>(value.get<std::int64_t>());
        } else {
            action.otherKeys = true;
        }
    }
    return action;
}

LudoState ludoMove(const LudoState& input, const LudoAction& action, const LudoDie& die, std::int64_t now)
{
    return ludoMove(input, 0, action, die, now);
}

LudoState ludoMove(const LudoState& input, int seat, const LudoAction& action, const LudoDie& die, std::int64_t now)
{
    if (!playing(input) || seat < 0 || seat >= input.players) throw LudoRuleError();
    const std::size_t own = at(seat);
    const std::string& type = action.type;
    if (type == "ludo_roll" || type == "ludo_move") {
        if (action.otherKeys || input.turn != seat) throw LudoRuleError();
        LudoState state = input.copy();
        if (type == "ludo_roll") {
            if (action.hasPiece || state.phase != "roll") throw LudoRuleError();
            // Acting in person ends trust, and does so before _roll so that the deadline set there
            // is computed from the updated flags.
            state.trusted[own] = false;
            state.timeouts[own] = 0;
            // Drawn after the checks on the action, so a refused roll does not use up a die value.
            const int d = die();
            if (d < 1 || d > 6) throw LudoRuleError();
            _roll(state, seat, d, now, now, false, nullptr);
            return state;
        }
        if (state.phase != "select" || !state.die || !action.piece || *action.piece < 0 || *action.piece > 3)
            throw LudoRuleError();
        const auto plan = ludoPlan(state, seat, *action.piece, *state.die);
        if (!plan) throw LudoRuleError();
        state.trusted[own] = false;
        state.timeouts[own] = 0;
        _apply(state, seat, *plan, now, now, false);
        return state;
    }
    // Resigning and trust need an active seat but not the turn, so a player may do either while
    // others play.
    if (!ludoIsActive(input, seat)) throw LudoRuleError();
    if (type == "resign" || type == "ludo_resign") return _retire(input, seat, now);
    if (type == "trust" || type == "untrust") {
        const bool trust = type == "trust";
        if (input.bots[own] || input.trusted[own] == trust) throw LudoRuleError();
        LudoState state = input.copy();
        state.trusted[own] = trust;
        state.timeouts[own] = 0;
        // The running deadline was computed under the old trust flag, so it is renewed if this
        // seat is on turn.
        if (state.turn == seat) state.deadline = _deadline(state, now, now);
        return state;
    }
    throw LudoRuleError();
}

LudoAdvance ludoAdvance(const LudoState& input, std::int64_t now, const LudoDie& die)
{
    LudoAdvance result{input, false};
    LudoState& state = result.state;
    // Each step runs at its own deadline, and the loop goes on while the new deadline has passed
    // as well. Steps beyond the bound stay due for the next call.
    for (int steps = 0; steps < kAdvanceBound && state.status == "playing" && state.deadline && now >= *state.deadline; ++steps) {
        state = _step(state, *state.deadline, now, die);
        result.stepped = true;
    }
    return result;
}

LudoState ludoRematch(const LudoState& state, std::int64_t now)
{
    return ludoRematch(state, 0, now);
}

LudoState ludoRematch(const LudoState& state, int seat, std::int64_t now)
{
    if (state.status != "finished" || !state.retired.empty() || seat < 0 || seat >= state.players) throw LudoRuleError();
    // Asking twice is no error and changes nothing.
    if (state.rematch[at(seat)]) return state.copy();
    std::vector<bool> flags = state.rematch;
    flags[at(seat)] = true;
    if (!std::all_of(flags.begin(), flags.end(), [](bool flag) { return flag; })) {
        LudoState next = state.copy();
        next.rematch = std::move(flags);
        return next;
    }
    // The starting seat moves on by one, from 3 back to 0 at a table of four, and the event number
    // is handed on to the new round.
    return ludoNew(state.rule, state.players, state.bots, (state.first + 1) % state.players, now, state.round + 1, state.seq);
}

} // namespace kavo::ludo
