// The media bubbles' named screens: pictures, a video and file cards in their states, and the document
// tiles in both sizes.
#pragma once

#include "message_row_screens.h"

#include <map>

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> mediaScreens();

} // namespace kavo::tools
