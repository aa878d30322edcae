// The platform's haptics: impacts of three strengths, the selection click and the three notification
// kinds. A desktop has none, so each call goes to a recorder that does nothing unless one is installed;
// tests install one to see what would have fired.
#pragma once

#include <functional>

namespace kavo {

enum class HapticKind { lightImpact, mediumImpact, heavyImpact, selectionClick, success, warning, error };

using HapticRecorder = std::function<void(HapticKind)>;

// Fires the haptic without waiting; a failing recorder is ignored, since feedback never fails an action.
void platformHaptic(HapticKind kind);

// Installs the recorder (none: haptics do nothing) and returns the one it replaces.
HapticRecorder setHapticRecorder(HapticRecorder recorder);

} // namespace kavo
