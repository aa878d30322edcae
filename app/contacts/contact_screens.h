// Puts the contact screens where the home, the settings' conversation details and the conversation find
// them: the add-contact sheet and the requests page of the deep opens, the embedded note form, and the
// contact card's reader, label and bubble among the conversation's neighbours.
#pragma once

namespace kavo {

class AppState;
struct HomeViews;

void registerContactScreens(AppState& state, HomeViews& views);

} // namespace kavo
