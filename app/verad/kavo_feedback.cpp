// The haptic operations of the shared actions.
#include "verad/kavo_feedback.h"

#include <memory>

namespace kavo {

namespace {

// The feedback functions, except lightCallback, go through one helper that fires a fixed kind on
// the haptics of the devices passed in, and do nothing when devices holds no haptics.
void fireFeedback(const PlatformDevices& devices, HapticKind kind)
{
    if (devices.haptics) devices.haptics->fire(kind);
}

} // namespace

void KavoFeedback::light(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::lightImpact); }
void KavoFeedback::tap(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::selectionClick); }
void KavoFeedback::invite(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::mediumImpact); }
void KavoFeedback::success(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::success); }
void KavoFeedback::warning(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::warning); }
void KavoFeedback::error(const PlatformDevices& devices) { fireFeedback(devices, HapticKind::error); }

std::function<void()> KavoFeedback::lightCallback(const PlatformDevices& devices)
{
    // Captures the haptics member alone, with no reference to devices, so the callback stays
    // usable after that object is gone or changed; the null test runs at each call.
    return [haptics = devices.haptics] {
        if (haptics) haptics->fire(HapticKind::lightImpact);
    };
}

} // namespace kavo
