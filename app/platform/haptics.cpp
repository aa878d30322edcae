// The haptics layer of the desktop: nothing to drive, only the recorder.
#include "platform/haptics.h"

namespace kavo {

void Haptics::fire(HapticKind kind) const
{
    if (!recorder_)
        return;
    try {
        recorder_(kind);
    } catch (...) {
        // Feedback is a nicety; an action never fails for it.
    }
}

} // namespace kavo
