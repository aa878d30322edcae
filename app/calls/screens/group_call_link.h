// The group conversation page's header control for group video, over the calls library's action.
#pragma once

namespace kavo {

class AppState;

// Registers the control with the group page; the action itself stays hidden where group video is not
// offered (it has no integration, or the room client cannot encrypt frames).
void linkGroupCallAction(AppState& state);

} // namespace kavo
