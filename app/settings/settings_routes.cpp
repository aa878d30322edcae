// The settings tab in the home's registry.
#include "settings/settings_routes.h"

#include "home/home_views.h"
#include "net/linked_device_claims.h"
#include "session/screen_context.h"
#include "settings/blocked_contacts_page.h"
#include "settings/frontend_settings_screen.h"
#include "settings/linked_device_pages.h"
#include "settings/verad_settings_tab.h"
#include "settings/verad_settings_texts.h"

namespace kavo::settings {

// Registers the settings and blocked-contacts pages with the state, then installs the factory for
// the home's settings tab. The factory reads the session's token on each call, so a token with
// linked-device claims gets the linked-device tab and any other the full one.
void registerRoutes(VeradNavigator&, const ScreenContext& context)
{
    registerSettingsPages(context.state);
    registerBlockedContactsPages(context.state);
    HomeViews::of(context.state).settingsTab = [](const ScreenContext& context) -> QWidget* {
        if (LinkedDeviceClaims::of(context.state.session().token)) return new LinkedDeviceSettingsTab(context);
        return new VeradSettingsTab(context);
    };
}

} // namespace kavo::settings
