// The home's game destinations over the session's social client: the hall tab, and the room a game
// invitation's notification opens.
#pragma once

namespace kavo {

struct HomeViews;

// Puts the hall into the home's views; the page follows the tab's showing as its selection.
void registerGameHallTab(HomeViews& views);
// Puts the room page into the home's deep opens: an invitation to a room opens that room.
void registerGameRoomDeepOpen(HomeViews& views);

} // namespace kavo
