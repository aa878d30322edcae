// Haptic feedback of the shared actions, through the platform's haptics layer (a recorder on the desktop).
#pragma once

#include "platform/haptics.h"

#include <functional>
#include <utility>

namespace kavo {

using KavoHaptic = HapticKind;

struct KavoFeedback final {
    KavoFeedback() = delete;

    using Recorder = HapticRecorder;

    static void light();   // sending, long-pressing a message, arming a swipe, opening media
    static void tap();     // starting a call or a game, choosing a destination
    static void invite();  // incoming game invitations
    static void success(); // a completed action
    static void warning(); // refused input
    static void error();   // a failed action
    // light() as a value for places that take a callback.
    [[nodiscard]] static std::function<void()> lightCallback() { return &KavoFeedback::light; }

    // Installs the platform's haptic recorder (none: haptics do nothing) and returns the one it replaces.
    static Recorder setRecorder(Recorder recorder) { return setHapticRecorder(std::move(recorder)); }
};

} // namespace kavo
