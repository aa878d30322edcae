// The base services of the feature modules.
#include "session/app_kernel.h"

#include "session/app_state.h"

namespace kavo {

Preferences* AppKernel::preferences() const
{
    return state.preferences();
}

} // namespace kavo
