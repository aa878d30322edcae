// Puts the contact screens where the home, the settings' conversation details and the conversation find
// them: the add-contact sheet and the requests page of the deep opens, the embedded note form, and the
// contact card's reader, label and bubble among the conversation's neighbours.
#pragma once

namespace kavo {

struct HomeViews;

void registerContactScreens(HomeViews& views);

} // namespace kavo
