// Start of the application program inside the engine's view.
#pragma once

namespace kavo::engine {
class AppHost;
}

namespace kavo {

// Readies the program and builds the application root into the engine's view.
void startApp(engine::AppHost& host);

} // namespace kavo
