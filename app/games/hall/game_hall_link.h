// The home's hall destination filled with the game hall over the session's social client.
#pragma once

namespace kavo {

struct HomeViews;

// Puts the hall into the home's views; the page follows the tab's showing as its selection.
void registerGameHallTab(HomeViews& views);

} // namespace kavo
