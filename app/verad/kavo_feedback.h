// Haptic feedback of the shared actions. A desktop has no haptics, so every operation goes to a
// recorder that does nothing unless one is installed; tests install one to see what would have fired.
#pragma once

#include <functional>

namespace kavo {

enum class KavoHaptic { lightImpact, selectionClick, mediumImpact, success, warning, error };

struct KavoFeedback final {
    KavoFeedback() = delete;

    using Recorder = std::function<void(KavoHaptic)>;

    static void light();   // sending, long-pressing a message, arming a swipe, opening media
    static void tap();     // starting a call or a game, choosing a destination
    static void invite();  // incoming game invitations
    static void success(); // a completed action
    static void warning(); // refused input
    static void error();   // a failed action
    // light() as a value for places that take a callback.
    [[nodiscard]] static std::function<void()> lightCallback() { return &KavoFeedback::light; }

    // Installs the recorder (none: haptics do nothing) and returns the one it replaces.
    static Recorder setRecorder(Recorder recorder);

private:
    // Starts the haptic without waiting; a failing recorder or platform call is ignored.
    static void play(KavoHaptic haptic);
};

} // namespace kavo
