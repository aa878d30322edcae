// The settings tab in the home's registry.
#include "settings/settings_routes.h"

#include "home/home_views.h"
#include "net/linked_device_claims.h"
#include "session/screen_context.h"
#include "settings/verad_settings_tab.h"
#include "settings/verad_settings_texts.h"

namespace kavo::settings {

void registerRoutes(VeradNavigator&, const ScreenContext&)
{
    registerSettingsTexts();
    // A linked computer keeps the home's own settings form until its tab is built.
    const auto linkedForm = HomeViews{}.completed().settingsTab;
    HomeViews::shared().settingsTab = [linkedForm](const ScreenContext& context) -> QWidget* {
        if (LinkedDeviceClaims::of(context.state.session().token)) return linkedForm(context);
        return new VeradSettingsTab(context);
    };
}

} // namespace kavo::settings
