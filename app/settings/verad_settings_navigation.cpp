// The settings navigation scope.
#include "settings/verad_settings_navigation.h"

namespace kavo {

VeradSettingsNavigation::VeradSettingsNavigation(QWidget* host, std::function<void(VeradSettingsDestination)> open)
    : VeradScope(host), open_(std::move(open))
{
}

void VeradSettingsNavigation::setCurrent(std::optional<VeradSettingsDestination> current)
{
    // Setting the same destination again emits nothing. The new value is stored before the signal,
    // so a listener that reads current() already sees it.
    if (current == current_) return;
    current_ = current;
    emit changed();
}

void VeradSettingsNavigation::open(VeradSettingsDestination destination) const
{
    // A copy is called, so the action survives even if it replaces or destroys this scope. With an
    // empty action the request does nothing.
    if (const auto open = open_) open(destination);
}

VeradSettingsNavigation* VeradSettingsNavigation::maybeOf(const QObject* context)
{
    return veradNearestScope<VeradSettingsNavigation>(context);
}

} // namespace kavo
