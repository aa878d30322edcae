// The application-wide filter that turns back presses into a close or a pop.
#include "verad/verad_back_keys.h"

#include "base/async.h"
#include "verad/verad_app_filter.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kavo {
namespace {

// Watches the events of the whole application and turns a back press into one step back. The
// window's overlays are asked first, then a navigator is looked up and told to pop. A press that
// nothing takes is passed on to the widget as usual.
class BackFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type check comes first because an application filter also sees events for objects
        // that are not widgets, and the cast below relies on it.
        if (!watched->isWidgetType() || !VeradBackKeys::isBack(event))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A key goes up the parents of the focus widget; it is taken once, at the first of them.
        if (event->type() == QEvent::KeyPress && widget != QApplication::focusWidget() &&
            QApplication::focusWidget() != nullptr)
            return false;
        return VeradBackKeys::back(widget);
    }
};

// Counts the widget itself: 0 for null, 1 for a widget without a parent, 2 for its child.
int depthOf(const QWidget* widget)
{
    int depth = 0;
    for (; widget != nullptr; widget = widget->parentWidget())
        ++depth;
    return depth;
}

// Prefers the nearest enclosing navigator that can pop and searches the window only if there is
// none.
VeradNavigator* innermostNavigator(QWidget* from)
{
    for (VeradNavigator* level = VeradNavigator::of(from); level != nullptr;
         level = VeradNavigator::of(level->parentWidget())) {
        if (level->canPop())
            return level;
    }
    // Nothing above the widget can pop: the deepest visible navigator of the window that can.
    VeradNavigator* best = nullptr;
    const auto all = from->window()->findChildren<VeradNavigator*>();
    for (VeradNavigator* navigator : all) {
        // With candidates at depths 3 and 5 the one at 5 wins; on a tie the first found stays.
        if (navigator->canPop() && navigator->isVisible() && (best == nullptr || depthOf(navigator) > depthOf(best)))
            best = navigator;
    }
    return best;
}

} // namespace

void VeradBackKeys::install() { veradInstallAppFilter<BackFilter>(); }

bool VeradBackKeys::isBack(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, so it is ignored. Shift+Esc is still no back
        // press, while Key_Back counts with any modifiers.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
               (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || key->key() == Qt::Key_Back;
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool VeradBackKeys::back(QWidget* from)
{
    if (from == nullptr)
        return false;
    if (VeradOverlayHost* host = VeradOverlayHost::find(from); host != nullptr && host->back())
        return true;
    VeradNavigator* navigator = innermostNavigator(from);
    if (navigator == nullptr)
        return false;
    // The result of the pop is not awaited, so true means that a navigator was asked.
    fireAndForget(navigator->maybePop(), "navigator back");
    return true;
}

} // namespace kavo
