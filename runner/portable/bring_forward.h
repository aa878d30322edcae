// Bringing a top-level window to the user: shown, not minimised, raised and active.
#pragma once

class QWidget;

namespace kavo::runner {

void bringWindowForward(QWidget& window);

} // namespace kavo::runner
