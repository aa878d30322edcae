// The account page's entry to the signed-in computers.
#include "settings/linked_computers_entry.h"

#include "base/async.h"
#include "linked/linked_device_strings.h"
#include "net/linked_device_claims.h"
#include "settings/linked_computers_page.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "verad/verad_navigator.h"

#include <QPointer>

namespace kavo {

// Builds the row whose tap pushes the computers page on the settings navigator, which is looked up
// from the origin widget at tap time. A session whose token carries linked device claims gets
// nullptr instead, so the caller must check before adding it to a layout.
QWidget* linkedComputersRow(const ScreenContext& context, QWidget* from)
{
    if (LinkedDeviceClaims::of(context.state.session().token)) return nullptr;
    VeradSettingsRowOptions options;
    options.leading = new VeradSettingsIcon(VeradGlyph::device, VeradSettingsTone::accent, 36);
    options.title = linkedDeviceText(context.state, QStringLiteral("computersTitle"));
    options.key = QStringLiteral("settings-linked-computers");
    // The tap comes after this call has returned, so the closure keeps its own context and a
    // guarded pointer; once the origin widget is gone, a tap does nothing.
    const QPointer<QWidget> origin(from);
    const ScreenContext captured = context;
    options.onTap = [origin, captured] {
        if (!origin) return;
        VeradNavigator& navigator = settingsNavigatorOf(origin, captured);
        auto* page = new LinkedComputersPage(settingsContextOn(navigator, captured));
        fireAndForget(navigator.pushPage(page, QStringLiteral("kavos-settings:linkedComputers")), "the computers page");
    };
    return new VeradSettingsRow(std::move(options));
}

} // namespace kavo
