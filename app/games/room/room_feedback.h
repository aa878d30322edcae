// What the player hears and feels when a room changes (the opponent moved, captured or gave check, the
// game ended) and the short feedback after the player's own move. Silent unless someone is signed in, the
// app is unlocked and in front, and no call is active or ringing.
#pragma once

#include "base/json.h"

#include <memory>

namespace kavo {

class AppState;
class GameCallState;
class GameFeedback;
class GameSoundPlayer;

// What the feedback plays through; an empty member takes the installation's own (the games module's).
struct GameFeedbackPorts {
    std::shared_ptr<const GameCallState> calls; // none: no call ever
    GameFeedback* feedback = nullptr;           // none: the installation's shared feedback
    GameSoundPlayer* soundOnly = nullptr;       // none: the installation's second, sound-only player
};

// Replaces the ports of the process and gives back the ones it replaced.
GameFeedbackPorts setGameFeedbackPorts(GameFeedbackPorts ports);

// At most one cue for the change from before (none: the first snapshot) to after.
void kavoGameUpdateFeedback(AppState& state, const Json* before, const Json& after);

struct GameFeedbackFlags {
    bool haptics = true;
    bool sound = true;
    bool success = false;
};
// "promote" on success, else "move"; without sound, a selection click when haptics are asked and allowed.
void kavoGameFeedback(AppState& state, GameFeedbackFlags flags = {});

} // namespace kavo
