// The document reader's and the video player's named screens.
#pragma once

#include "message_row_screens.h"

#include <map>

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> readerScreens();

} // namespace kavo::tools
