// The settings' part of the root: the settings tab as the home's settings destination on a primary
// session, and the settings tables lent to lower code.
#pragma once

namespace kavo {

class VeradNavigator;
struct ScreenContext;

namespace settings {

void registerRoutes(VeradNavigator& navigator, const ScreenContext& context);

} // namespace settings
} // namespace kavo
