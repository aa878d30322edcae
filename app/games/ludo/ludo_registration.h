// How ludo makes itself known to the hall: the game against the computer as the computer page of its
// hall entry under "ludo".
#pragma once

#include "games/ludo/ludo_ai_page.h"

namespace kavo {
class GameServices;
}

namespace kavo::ludo {

// The page runs on the games' clock; the services' store keeps the set-up choice.
void registerLudoGame(GameServices& games, LudoAiServices services);

} // namespace kavo::ludo
