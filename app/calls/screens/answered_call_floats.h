// Whether an answered incoming call starts in the minimised window instead of the full call screen.
#pragma once

namespace kavo {

class CallIntegration;

// True when the call floats already; false when the call screen is open; true (and the call floats from
// now on) when an open game room shows a video call with the call's peer; false otherwise.
[[nodiscard]] bool answeredCallFloats(CallIntegration& calls, bool callScreenOpen);

} // namespace kavo
