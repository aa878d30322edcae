// The circle's screens in the home: the feed as the circle destination, the post page and the activity
// list among the pages activity notifications open.
#pragma once

namespace kavo {

struct HomeViews;

void registerCircleScreens(HomeViews& views);

} // namespace kavo
