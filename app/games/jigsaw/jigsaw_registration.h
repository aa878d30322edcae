// How the jigsaw makes itself known to the hall: its entry under "jigsaw", whose own sheet asks the mode
// and, for a room, the setup, and answers the new room's options.
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::jigsaw {

void registerJigsawGame(GameServices& games);

} // namespace kavo::jigsaw
