// The haptic operations of the shared actions.
#include "verad/kavo_feedback.h"

namespace kavo {

void KavoFeedback::light() { platformHaptic(HapticKind::lightImpact); }
void KavoFeedback::tap() { platformHaptic(HapticKind::selectionClick); }
void KavoFeedback::invite() { platformHaptic(HapticKind::mediumImpact); }
void KavoFeedback::success() { platformHaptic(HapticKind::success); }
void KavoFeedback::warning() { platformHaptic(HapticKind::warning); }
void KavoFeedback::error() { platformHaptic(HapticKind::error); }

} // namespace kavo
