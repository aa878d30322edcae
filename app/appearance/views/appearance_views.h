// Puts personalisation's pickers, pages and sheets into the home's view registry, under the names the
// settings pages, the chat details and the composers' personal panel ask for, and registers the chat
// fonts.
#pragma once

#include "appearance/views/conversation_background_sheet.h"

namespace kavo {
struct HomeViews;
}

namespace kavo::appearance {

void registerViews(HomeViews& views, BackgroundPickers pickers);

} // namespace kavo::appearance
