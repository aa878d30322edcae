// Every game the server referees, set on a rooms model: the development server and tests that play them.
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace kavo::gameserver {

class GameReferee;
class GameRoomsModel;

// Every refereed game's id with its referee (the fuzz harnesses play each one alone).
[[nodiscard]] std::vector<std::pair<QString, std::shared_ptr<const GameReferee>>> everyReferee();

void setEveryReferee(GameRoomsModel& model);

} // namespace kavo::gameserver
