// The one set of neighbour ports.
#include "home/home_ports.h"

#include "session/app_state.h"

namespace kavo {

HomePorts& HomePorts::of(AppState& state)
{
    std::shared_ptr<HomePorts>& held = state.tables().homePorts;
    if (!held) held = std::make_shared<HomePorts>();
    return *held;
}

const HomePorts* HomePorts::find(const AppState& state)
{
    return state.tables().homePorts.get();
}

} // namespace kavo
