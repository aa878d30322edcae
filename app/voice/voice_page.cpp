/*
 * Walks up a widget's parents to the navigators above it, nested ones included. A single navigator
 * showing another page is enough to make the answer no.
 */
#include "voice/voice_page.h"

#include "verad/verad_navigator.h"

#include <QWidget>

namespace kavo {

bool voicePageIsTop(const QWidget* widget)
{
    if (!widget) return false;
    const QWidget* child = widget;
    // child trails level by one step, so at a navigator it is the branch that holds the widget.
    for (const QWidget* level = widget->parentWidget(); level; child = level, level = level->parentWidget()) {
        if (const auto* navigator = qobject_cast<const VeradNavigator*>(level)) {
            // A page of the navigator is a direct child of it or of its transition layer.
            if (navigator->currentPage() != child && child != navigator->transitionLayer()) return false;
        }
    }
    return true;
}

QList<QPointer<VeradNavigator>> voicePageNavigators(const QWidget* widget)
{
    QList<QPointer<VeradNavigator>> found;
    // Nearest navigator first; a null widget gives an empty list.
    for (const QWidget* level = widget ? widget->parentWidget() : nullptr; level; level = level->parentWidget())
        if (auto* navigator = qobject_cast<VeradNavigator*>(const_cast<QWidget*>(level))) found.append(navigator);
    return found;
}

} // namespace kavo
