// Every game the server referees, set on a rooms model: the development server and tests that play them.
#pragma once

namespace kavo::gameserver {

class GameRoomsModel;

void setEveryReferee(GameRoomsModel& model);

} // namespace kavo::gameserver
