// The account page's row that opens the signed-in computers page of a primary session.
#pragma once

#include "session/screen_context.h"

class QWidget;

namespace kavo {

// The row "settings-linked-computers", or nullptr on a linked computer (which has no computers to manage).
[[nodiscard]] QWidget* linkedComputersRow(const ScreenContext& context, QWidget* from);

} // namespace kavo
