// The entry folder's routes on the root's navigator: the entry gate is its home.
#pragma once

#include <QString>

namespace kavo {

struct ScreenContext;
class VeradNavigator;

namespace entry {

// The gate's route, the one the root pushes first.
[[nodiscard]] QString gateRoute();

void registerRoutes(VeradNavigator& navigator, const ScreenContext& context);

} // namespace entry
} // namespace kavo
