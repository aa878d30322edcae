// The translated message text's named screens: a conversation whose received Spanish messages show their
// translation, the original after "Show original", the "none" note, the retry button and the loading line.
#pragma once

#include "message_row_screens.h"

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> translationScreens();

} // namespace kavo::tools
