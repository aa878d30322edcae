// The haptics layer of the desktop: nothing to drive, only the recorder.
#include "platform/haptics.h"

#include <utility>

namespace kavo {
namespace {

HapticRecorder& recorder()
{
    // Process-wide: the device has one haptic engine; tests record it.
    static HapticRecorder current;
    return current;
}

} // namespace

void platformHaptic(HapticKind kind)
{
    if (!recorder())
        return;
    try {
        recorder()(kind);
    } catch (...) {
        // Feedback is a nicety; an action never fails for it.
    }
}

HapticRecorder setHapticRecorder(HapticRecorder next) { return std::exchange(recorder(), std::move(next)); }

} // namespace kavo
