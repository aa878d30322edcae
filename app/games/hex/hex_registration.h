// How hex makes itself known to the hall and the room page: its rules sheet in the games' registries
// under "hex".
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::hex {

void registerHexGame(GameServices& games);

} // namespace kavo::hex
