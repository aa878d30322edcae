// The gallery's named screens: one picture; a picture between neighbours with the hover arrows; a zoomed
// picture; a page whose picture could not be had, with its retry.
#pragma once

#include "message_row_screens.h"

#include <map>

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> galleryScreens();

// Runs the event loop a while so decodes off the interface thread land, then the step (when given).
void afterDecodes(QWidget* context, std::function<void()> step);

} // namespace kavo::tools
