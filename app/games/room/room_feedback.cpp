// The room-update cues and the short feedback, and the cue step both play through.
#include "games/room/room_feedback.h"

#include "games/room/game_call_port.h"
#include "games/room/room_numbers.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/haptics.h"
#include "session/app_state.h"

#include "base/clock.h"

namespace kavo {
namespace {

// The installation's feedback; none without the games module.
GameFeedback* feedback(const AppState& state)
{
    GameServices* games = gameServicesOf(state);
    return games != nullptr ? &games->feedback : nullptr;
}

GameSoundPlayer* soundOnly(const AppState& state)
{
    GameServices* games = gameServicesOf(state);
    return games != nullptr ? &games->soundOnly : nullptr;
}

// Both public functions ask this first, and the code behind them relies on it: gameCue
// dereferences the feedback pointer without a check of its own. Without a games module or its
// calls, noGameCalls stands in, so the call test never meets a null pointer.
bool mayPlay(const AppState& state)
{
    const GameServices* games = gameServicesOf(state);
    const std::shared_ptr<const GameCallState> calls = games != nullptr && games->calls ? games->calls : noGameCalls();
    return feedback(state) != nullptr && state.session().signedIn() && !state.locked() && state.lock().foreground && !calls->callActive()
           && !calls->incomingCallPending();
}

// With haptics asked and no energy saving, the feedback object plays the whole cue. Otherwise one
// sound variant goes to the sound-only player, provided the feedback's sound setting is on.
void gameCue(AppState& state, GameCue cue, bool haptics)
{
    if (haptics && !state.resources().conserveEnergy) {
        feedback(state)->play(cue);
        return;
    }
    GameSoundPlayer* player = soundOnly(state);
    if (!feedback(state)->sound() || player == nullptr) return;
    const QStringList& variants = gameCueVariants(cue);
    if (variants.isEmpty()) return;
    // The clock's microseconds within the second choose the variant: 250,003 with three variants
    // gives index 1. A remainder in C++ keeps the sign of a negative time, so it is lifted by a
    // million before it becomes an index.
    const std::int64_t micros = state.clock().now().micros() % 1'000'000;
    const qsizetype index = qsizetype((micros < 0 ? micros + 1'000'000 : micros) % variants.size());
    try {
        player->play(variants.at(index), 1.0);
    } catch (...) {
        // A sound is a nicety; the room goes on without it.
    }
}

QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

// Counts the string entries other than "blocked"; entries of another type are not pieces, and a
// missing board counts as 0.
int piecesOn(const Json& position)
{
    const Json* board = jsonMember(position, "board");
    if (!board || !board->is_array()) return 0;
    int pieces = 0;
    for (const Json& entry : *board)
        if (entry.is_string() && entry.get<std::string>() != "blocked") ++pieces;
    return pieces;
}

// The tests run from strongest to weakest, and the first match is the single cue: game end, then
// check, then capture, then a plain move. A capture that gives check therefore sounds as check.
std::optional<GameCue> updateCue(const Json* before, const Json& after)
{
    const int seat = roomSeat(after);
    if (seat < 0 || !before) return std::nullopt;
    const Json* was = jsonMember(*before, "position");
    const Json* now = jsonMember(after, "position");
    if (!was || !now || !was->is_object() || !now->is_object()) return std::nullopt;
    if (textOf(*now, "family") == u"chess") return std::nullopt;
    // A snapshot delivered again with the same revision stays silent instead of repeating its cue.
    if (sameRoomRevision(before, after)) return std::nullopt;
    const bool wasPlaying = textOf(*was, "status") == u"playing";
    const bool playing = textOf(*now, "status") == u"playing";
    // Only the step out of "playing" counts, so later updates of a finished game do not sound the
    // result again.
    if (wasPlaying && !playing) {
        const Json* winner = jsonMember(*now, "winner");
        if (textOf(*now, "status") == u"draw" || !winner || winner->is_null()) return GameCue::draw;
        const std::optional<std::int64_t> winningSeat = jsonInt64(*winner);
        // The winner is either a seat number or the text "team", which counts as a win for
        // whichever seat the viewer holds.
        if ((winningSeat && *winningSeat == seat) || jsonString(*winner) == u"team") return GameCue::win;
        return GameCue::lose;
    }
    if (!playing) return std::nullopt;
    // The turn is read from the earlier position, which tells who made the change. If it was the
    // viewer's own turn, nothing plays here.
    const Json* turn = jsonMember(*was, "turn");
    const std::optional<std::int64_t> turnSeat = turn ? jsonInt64(*turn) : std::nullopt;
    if (turnSeat && *turnSeat == seat) return std::nullopt;
    const Json* check = jsonMember(*now, "check");
    if (check && check->is_boolean() && check->get<bool>()) return GameCue::check;
    // Compares totals only: 12 pieces before and 11 after is a capture, while an equal or higher
    // count is a move.
    if (piecesOn(*now) < piecesOn(*was)) return GameCue::capture;
    return GameCue::move;
}

} // namespace

void kavoGameUpdateFeedback(AppState& state, const Json* before, const Json& after)
{
    if (!mayPlay(state)) return;
    if (const std::optional<GameCue> cue = updateCue(before, after)) gameCue(state, *cue, true);
}

void kavoGameFeedback(AppState& state, GameFeedbackFlags flags)
{
    if (!mayPlay(state)) return;
    if (flags.sound) {
        gameCue(state, flags.success ? GameCue::promote : GameCue::move, flags.haptics);
        return;
    }
    // Reached only when sound was not asked for. No cue is involved here, so energy saving and the
    // haptics setting are checked on the spot.
    if (flags.haptics && !state.resources().conserveEnergy && feedback(state)->haptics()) state.devices().haptics->fire(HapticKind::selectionClick);
}

} // namespace kavo
