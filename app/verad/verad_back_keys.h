// The back action of the keyboard and the mouse: Esc, Alt+Left and the mouse back button close the top
// overlay of the window, else pop the innermost navigator that can pop.
#pragma once

class QEvent;
class QWidget;

namespace kavo {

struct VeradBackKeys final {
    VeradBackKeys() = delete;

    // Installs the one application-wide filter (again does nothing).
    static void install();
    // Whether the event is a back press.
    [[nodiscard]] static bool isBack(const QEvent* event);
    // Takes one back for the window of the widget, starting from it; false when nothing could go back.
    static bool back(QWidget* from);
};

} // namespace kavo
