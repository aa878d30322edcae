// The plug-ins linked into Kavos, each offered to the application program through the engine's registrar.
// The build writes the definition from the list of linked plug-ins; a build without any offers nothing.
#pragma once

namespace kavo::engine {
class PluginRegistrar;
}

namespace kavo::runner {

void registerPlugins(engine::PluginRegistrar& registrar);

} // namespace kavo::runner
