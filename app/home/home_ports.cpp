// The one set of neighbour ports.
#include "home/home_ports.h"

namespace kavo {

HomePorts& HomePorts::shared()
{
    static HomePorts ports;
    return ports;
}

} // namespace kavo
