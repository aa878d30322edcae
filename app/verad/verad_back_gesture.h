// The swipe back: a horizontal two-finger swipe to the right on a touchpad (or a tilted wheel) takes one
// back on the page under the pointer, as Esc does, once per swipe. A part of the interface switches it
// off for the pages below it with a back-gesture scope; a page that is not its navigator's top route
// never takes it.
#pragma once

#include <QObject>

class QWheelEvent;
class QWidget;

namespace kavo {

// Attached to a widget (its child): whether the pages below it take the swipe back.
class VeradBackGestureScope final : public QObject {
    Q_OBJECT
public:
    VeradBackGestureScope(QWidget* holder, bool enabled);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    // The flag of the nearest scope at or above the widget; true when there is none.
    [[nodiscard]] static bool enabledFor(const QWidget* widget);
    // The scope attached to the widget itself, or nullptr.
    [[nodiscard]] static VeradBackGestureScope* of(const QWidget* widget);

private:
    bool enabled_;
};

struct VeradBackSwipe final {
    VeradBackSwipe() = delete;

    // How far a swipe travels to the right before it counts as a back, in pixels (wheel angles count an
    // eighth of a degree as a pixel, as Qt's own wheel scrolling does).
    static constexpr int kDistance = 96;

    // Installs the one application-wide filter (again does nothing).
    static void install();
    // Takes the wheel event as part of a swipe over the widget; true when it took a back.
    static bool take(QWidget* over, const QWheelEvent* event);
};

} // namespace kavo
