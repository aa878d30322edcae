// The profile pictures' routes on the root navigator: the crop page and the avatar preview.
#pragma once

namespace kavo {

struct ScreenContext;
class VeradNavigator;

namespace profile {

void registerRoutes(VeradNavigator& navigator, const ScreenContext& context);

} // namespace profile
} // namespace kavo
