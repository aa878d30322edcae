// The attachment screens: the panel on a linked and on a primary computer, the preview sheet's grid and
// large views, the gallery picker while it prepares, and the camera permission's refusal.
#pragma once

#include "message_row_screens.h"

#include <functional>
#include <map>

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> attachmentScreens();

// Overlays open once the screen's sheet is up, in the host above it.
void overSheet(QWidget& sheet, std::function<void()> open);

} // namespace kavo::tools
