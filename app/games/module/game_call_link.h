// The game rooms' view of the one-to-one call: the room page's call port (the peer, the floating window,
// placing a call from a room's video button) and the room feedback's call state, over the app's calls.
#pragma once

namespace kavo {

class AppState;

// Sets both for the state's run (the port is the games module's); unlinkGameCalls puts back the ports
// that answer "no call".
void linkGameCalls(AppState& state);
void unlinkGameCalls(AppState& state);

} // namespace kavo
