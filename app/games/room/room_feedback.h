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
