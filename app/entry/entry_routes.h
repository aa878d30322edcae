// The entry folder's routes on the root's navigator: the entry gate is its home.
#pragma once

#include <QString>

#include <memory>

namespace kavo {

class AppLockPort;
struct ScreenContext;
class VeradNavigator;

namespace entry {

// The gate's route, the one the root pushes first.
[[nodiscard]] QString gateRoute();

// The lock is the one the password introduction sets the first app password with; none: no introduction form.
void registerRoutes(VeradNavigator& navigator, const ScreenContext& context, std::shared_ptr<AppLockPort> lock = {});

} // namespace entry
} // namespace kavo
