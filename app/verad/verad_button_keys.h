// Enter and Return press the focused push button, as Space does, on every screen: Qt's own push buttons
// take Enter only as a dialog's default, and screens here are no dialogs.
#pragma once

class QEvent;

namespace kavo {

struct VeradButtonKeys final {
    VeradButtonKeys() = delete;

    // Installs the one application-wide filter (again does nothing).
    static void install();
    // Whether the key event is an Enter or Return press without modifiers (the keypad's counts).
    [[nodiscard]] static bool isPress(const QEvent* event);
};

} // namespace kavo
