// The swipe back's scope and its application-wide filter.
#include "verad/verad_back_gesture.h"

#include "base/async.h"
#include "verad/verad_app_filter.h"
#include "verad/verad_navigator.h"
#include "verad/verad_window_part.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

namespace kavo {

VeradBackGestureScope::VeradBackGestureScope(QWidget* holder, bool enabled) : QObject(holder), enabled_(enabled) {}

VeradBackGestureScope* VeradBackGestureScope::of(const QWidget* widget)
{
    return widget ? widget->findChild<VeradBackGestureScope*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool VeradBackGestureScope::enabledFor(const QWidget* widget)
{
    for (const QWidget* level = widget; level != nullptr; level = level->parentWidget())
        if (const VeradBackGestureScope* scope = of(level)) return scope->enabled();
    return true;
}

namespace {

// The swipe over one window: its travel so far, and whether it already took its back.
class Swipe final : public QObject {
public:
    explicit Swipe(QWidget* window) : QObject(window) {}
    double travel = 0;
    bool spent = false;
    void reset()
    {
        travel = 0;
        spent = false;
    }
};

constexpr char kSwipeProperty[] = "kavoBackSwipe";

// The page of the navigator that holds the widget (the navigator's direct child on the way up).
const QWidget* pageOf(const VeradNavigator* navigator, const QWidget* widget)
{
    const QWidget* level = widget;
    while (level != nullptr && level->parentWidget() != navigator) level = level->parentWidget();
    return level;
}

// The navigator whose top page holds the widget and that has somewhere to go back to; nullptr when the
// widget lies on a page that is not its navigator's top route, or nothing above it can go back.
VeradNavigator* backTarget(const QWidget* widget)
{
    for (VeradNavigator* level = VeradNavigator::of(widget == nullptr ? nullptr : widget->parentWidget());
         level != nullptr; level = VeradNavigator::of(level->parentWidget())) {
        if (pageOf(level, widget) != level->currentPage()) return nullptr;
        if (level->impliesDismissal()) return level;
    }
    return nullptr;
}

class SwipeFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseMove) {
            if (Swipe* swipe = veradHeldWindowPart<Swipe>(widget->window(), kSwipeProperty)) swipe->reset();
            return false;
        }
        if (event->type() != QEvent::Wheel) return false;
        // A wheel event goes up the parents of the widget under the pointer; it is taken at the first.
        if (const QWidget* under = QApplication::widgetAt(QCursor::pos()); under != nullptr && under != widget &&
                                                                            widget->isAncestorOf(under))
            return false;
        return VeradBackSwipe::take(widget, static_cast<QWheelEvent*>(event));
    }
};

} // namespace

void VeradBackSwipe::install() { veradInstallAppFilter<SwipeFilter>(); }

bool VeradBackSwipe::take(QWidget* over, const QWheelEvent* event)
{
    if (over == nullptr) return false;
    Swipe& current = *veradWindowPart<Swipe>(over->window(), kSwipeProperty);
    if (event->phase() == Qt::ScrollBegin) current.reset();
    const QPoint pixels = event->pixelDelta();
    // Natural scrolling reports the fingers' way reversed.
    const double sign = event->inverted() ? -1 : 1;
    const double dx = sign * (pixels.isNull() ? event->angleDelta().x() / 8.0 : pixels.x());
    const double dy = pixels.isNull() ? event->angleDelta().y() / 8.0 : pixels.y();
    if (event->phase() == Qt::ScrollEnd || event->phase() == Qt::ScrollMomentum) {
        const bool spent = current.spent;
        if (event->phase() == Qt::ScrollEnd) current.reset();
        return spent;
    }
    // A scroll up or down, or back to the left, is no swipe back.
    if (std::abs(dy) >= std::abs(dx) || dx < 0) {
        current.reset();
        return false;
    }
    if (current.spent) return true;
    current.travel += dx;
    if (current.travel < kDistance) return false;
    VeradNavigator* navigator = backTarget(over);
    if (navigator == nullptr || !VeradBackGestureScope::enabledFor(over)) {
        current.reset();
        return false;
    }
    current.spent = true;
    fireAndForget(navigator->maybePop(), "swipe back");
    return true;
}

} // namespace kavo
