// Systems whose audio service converts what it is given: no mix layout to match.
#include "platform/audio/output_mix_layout.h"

namespace kavo {

std::optional<PcmLayout> defaultOutputMixLayout() { return std::nullopt; }

} // namespace kavo
