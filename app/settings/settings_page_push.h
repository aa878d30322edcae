// Where a settings page pushes the pages it opens: the navigator it stands in (a settings detail's own
// one), else the context's.
#pragma once

#include "session/screen_context.h"

class QWidget;

namespace kavo {

class VeradNavigator;

[[nodiscard]] VeradNavigator& settingsNavigatorOf(QWidget* from, const ScreenContext& context);
// The context for a page pushed on that navigator.
[[nodiscard]] ScreenContext settingsContextOn(VeradNavigator& navigator, const ScreenContext& context);

} // namespace kavo
