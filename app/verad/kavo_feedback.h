// Haptic feedback of the shared actions, through the program's haptics (a recorder on the desktop).
#pragma once

#include "platform/haptics.h"
#include "platform/platform_devices.h"

#include <functional>

namespace kavo {

using KavoHaptic = HapticKind;

struct KavoFeedback final {
    KavoFeedback() = delete;

    static void light(const PlatformDevices& devices);   // sending, long-pressing a message, arming a swipe, opening media
    static void tap(const PlatformDevices& devices);     // starting a call or a game, choosing a destination
    static void invite(const PlatformDevices& devices);  // incoming game invitations
    static void success(const PlatformDevices& devices); // a completed action
    static void warning(const PlatformDevices& devices); // refused input
    static void error(const PlatformDevices& devices);   // a failed action
    // light() as a value for places that take a callback; it keeps the haptics it was made with.
    [[nodiscard]] static std::function<void()> lightCallback(const PlatformDevices& devices);
};

} // namespace kavo
