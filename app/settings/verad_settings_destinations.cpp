// The destinations' names, titles and pages.
#include "settings/verad_settings_destinations.h"

#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"

namespace kavo {

QString veradSettingsDestinationName(VeradSettingsDestination destination)
{
    static const char* const names[] = {"profile", "showcase", "appearance", "notifications", "language", "privacy",
                                        "blocked", "safety",   "account",    "help",          "about"};
    return QString::fromLatin1(names[int(destination)]);
}

QString veradSettingsDestinationTitle(const AppState& state, VeradSettingsDestination destination)
{
    const LocalText t = state.t();
    switch (destination) {
    case VeradSettingsDestination::profile: return t.call(QStringLiteral("profile"));
    case VeradSettingsDestination::showcase: return v71Text(state, QStringLiteral("myShowcase"));
    case VeradSettingsDestination::appearance: return t.call(QStringLiteral("chatAppearance"));
    case VeradSettingsDestination::notifications: return t.call(QStringLiteral("pushNotifications"));
    case VeradSettingsDestination::language: return t.call(QStringLiteral("language"));
    case VeradSettingsDestination::privacy: return t.call(QStringLiteral("privacySecurity"));
    case VeradSettingsDestination::blocked: return personalText(state, QStringLiteral("blacklist"));
    case VeradSettingsDestination::safety: return personalText(state, QStringLiteral("safety"));
    case VeradSettingsDestination::account: return t.call(QStringLiteral("accountManagement"));
    case VeradSettingsDestination::help: return veradSettingsText(state, QStringLiteral("helpSupport"));
    case VeradSettingsDestination::about: return t.call(QStringLiteral("aboutApp"));
    }
    return {};
}

QString veradSettingsRouteName(VeradSettingsDestination destination)
{
    return QStringLiteral("kavos-settings:") + veradSettingsDestinationName(destination);
}

QString veradSettingsRootRouteName(VeradSettingsDestination destination)
{
    return QStringLiteral("kavos-settings-root:") + veradSettingsDestinationName(destination);
}

VeradSettingsPages& VeradSettingsPages::shared()
{
    static VeradSettingsPages pages;
    return pages;
}

QWidget* veradSettingsDestinationPage(const ScreenContext& context, VeradSettingsDestination destination, bool embedded)
{
    if (const VeradSettingsPageBuilder& builder = VeradSettingsPages::shared().builders[std::size_t(destination)])
        return builder(context, embedded);
    auto* body = new QWidget;
    auto* page = new VeradSettingsScaffold(veradSettingsDestinationTitle(context.state, destination), body);
    page->setObjectName(QStringLiteral("settings-page-") + veradSettingsDestinationName(destination));
    return page;
}

} // namespace kavo
