// How Chinese checkers makes itself known to the hall and the room page: its rules sheet in the games'
// registries under "chinese_checkers".
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::chinese_checkers {

void registerChineseCheckersGame(GameServices& games);

} // namespace kavo::chinese_checkers
