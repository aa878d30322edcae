// Start of the application program inside the engine's view.
#pragma once

namespace kavo::engine {
class AppHost;
}

namespace kavo {

// Builds the application into the engine's view. Until the application root exists this is a
// plain window with the product name.
void startApp(engine::AppHost& host);

} // namespace kavo
