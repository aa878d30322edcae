// The entry gate's route, with the pairing port over the linked-computer controller.
#include "entry/entry_routes.h"

#include "entry/brand_mark.h"
#include "entry/desktop_pairing_port.h"
#include "entry/entry_gate.h"
#include "entry/local_password_page.h"
#include "session/screen_context.h"
#include "settings/verad_settings_destinations.h"
#include "verad/verad_navigator.h"

namespace kavo::entry {

QString gateRoute()
{
    return QStringLiteral("/");
}

void registerRoutes(VeradNavigator& navigator, const ScreenContext& context, std::shared_ptr<AppLockPort> lock)
{
    navigator.define(gateRoute(), [context, lock](const QVariant&) -> QWidget* {
        return new AppEntryGate(context, linkedDesktopPairing(context.state), lock);
    });
    // The settings pages show the brand mark of the entry screens.
    VeradSettingsPages& pages = VeradSettingsPages::of(context.state);
    pages.brandMark = [](double size, bool shadow) -> QWidget* { return new BrandMark(size, shadow); };
    pages.localPasswordPage = [lock](const ScreenContext& inside) -> QWidget* {
        return new LocalPasswordPage(inside, lock);
    };
}

} // namespace kavo::entry
