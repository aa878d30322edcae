// The settings pane's status mark.
#include "home/settings_status_beside.h"

namespace kavo {

SettingsStatusBeside::SettingsStatusBeside(QWidget* host) : VeradScope(host)
{
    setObjectName(QStringLiteral("settings-status-beside"));
}

bool SettingsStatusBeside::of(const QObject* context)
{
    return veradNearestScope<SettingsStatusBeside>(context) != nullptr;
}

} // namespace kavo
