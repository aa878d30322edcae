// The settings actions attached to their state.
#include "settings/settings_actions.h"

#include "session/app_state.h"

namespace kavo {

SettingsActions::SettingsActions(AppState& state) : QObject(&state)
{
    setObjectName(QStringLiteral("settings-actions"));
    state.tables().settingsActions = this;
}

SettingsActions* SettingsActions::of(const AppState& state)
{
    return state.tables().settingsActions.data();
}

} // namespace kavo
