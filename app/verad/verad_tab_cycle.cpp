// Tab round a list of stops.
#include "verad/verad_tab_cycle.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace kavo {

// Accepts null, so a list may hold empty entries. isVisible() is also false under a hidden parent,
// and a ClickFocus widget fails the TabFocus bit.
bool veradTabUsable(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

bool veradTabAround(const std::vector<QWidget*>& stops, bool next)
{
    std::vector<QWidget*> usable;
    std::copy_if(stops.begin(), stops.end(), std::back_inserter(usable), veradTabUsable);
    if (usable.empty()) return false;
    QWidget* focus = QApplication::focusWidget();
    auto at = std::find(usable.begin(), usable.end(), focus);
    // The keys inside a stop (a row of the transcript) count as that stop's.
    if (at == usable.end() && focus)
        at = std::find_if(usable.begin(), usable.end(), [focus](QWidget* stop) { return stop->isAncestorOf(focus); });
    const std::size_t count = usable.size();
    // Used as it stands when the focus is in no usable stop, or nowhere.
    std::size_t index = next ? 0 : count - 1;
    if (at != usable.end()) {
        const std::size_t i = std::size_t(at - usable.begin());
        // Adding count before taking 1 keeps the unsigned index from wrapping below zero: back
        // from stop 0 of 3 gives (0 + 3 - 1) % 3 = 2.
        index = next ? (i + 1) % count : (i + count - 1) % count;
    }
    usable[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kavo
