// How the jigsaw makes itself known to the hall: its entry under "jigsaw", whose own sheet asks the mode
// and, for a room, the setup, and answers the new room's options, or opens the solo page.
#pragma once

#include <functional>

namespace kavo {
class GameServices;
class Preferences;
} // namespace kavo

namespace kavo::jigsaw {

// The solo page keeps its record in the installation's preferences.
void registerJigsawGame(GameServices& games, std::function<Preferences&()> store);

} // namespace kavo::jigsaw
