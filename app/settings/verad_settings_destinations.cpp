// The destinations' names, titles and pages.
#include "settings/verad_settings_destinations.h"

#include "home/v2_state_page.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"

namespace kavo {

// Maps each settings destination to its stable name, its translated title, its route names and its
// page. The name is the base for both route names and for the object name of a fallback page.
// Pages come from a table held by the app state; an empty entry leads to a plain titled page.
QString veradSettingsDestinationName(VeradSettingsDestination destination)
{
    // Indexed by the enum's value, so the order here must match the enum's: blocked is 6 and gives
    // "blocked".
    static const char* const names[] = {"profile", "showcase", "appearance", "notifications", "language", "privacy",
                                        "blocked", "safety",   "account",    "help",          "about"};
    return QString::fromLatin1(names[int(destination)]);
}

namespace {

// The interface text key of a destination's title, for the rows titled from the interface texts.
std::optional<QString> localTitleKey(VeradSettingsDestination destination)
{
    switch (destination) {
    case VeradSettingsDestination::profile: return QStringLiteral("profile");
    case VeradSettingsDestination::appearance: return QStringLiteral("chatAppearance");
    case VeradSettingsDestination::notifications: return QStringLiteral("pushNotifications");
    case VeradSettingsDestination::language: return QStringLiteral("language");
    case VeradSettingsDestination::privacy: return QStringLiteral("privacySecurity");
    case VeradSettingsDestination::account: return QStringLiteral("accountManagement");
    case VeradSettingsDestination::about: return QStringLiteral("aboutApp");
    // Showcase, blocked, safety and help take their titles from other text tables, in
    // veradSettingsDestinationTitle().
    default: return std::nullopt;
    }
}

} // namespace

QString veradSettingsDestinationTitle(const AppState& state, VeradSettingsDestination destination)
{
    if (const std::optional<QString> key = localTitleKey(destination)) return state.t().call(*key);
    switch (destination) {
    case VeradSettingsDestination::showcase: return v71Text(state, QStringLiteral("myShowcase"));
    case VeradSettingsDestination::blocked: return personalText(state, QStringLiteral("blacklist"));
    case VeradSettingsDestination::safety: return personalText(state, QStringLiteral("safety"));
    case VeradSettingsDestination::help: return veradSettingsText(state, QStringLiteral("helpSupport"));
    // A destination with a case in neither switch ends up with an empty title.
    default: return {};
    }
}

QString veradSettingsRouteName(VeradSettingsDestination destination)
{
    return QStringLiteral("kavos-settings:") + veradSettingsDestinationName(destination);
}

QString veradSettingsRootRouteName(VeradSettingsDestination destination)
{
    return QStringLiteral("kavos-settings-root:") + veradSettingsDestinationName(destination);
}

VeradSettingsPages& VeradSettingsPages::of(AppState& state)
{
    // A reference into the state's tables, so the table made on first use is stored there and
    // later calls return the same one.
    std::shared_ptr<VeradSettingsPages>& held = state.tables().settingsPages;
    if (!held) held = std::make_shared<VeradSettingsPages>();
    return *held;
}

QWidget* veradSettingsDestinationPage(const ScreenContext& context, VeradSettingsDestination destination, bool embedded)
{
    // An unfilled entry is an empty function and tests false. A builder's page is returned as it
    // is, without the object name set below.
    if (const VeradSettingsPageBuilder builder = VeradSettingsPages::of(context.state).builders[std::size_t(destination)])
        return builder(context, embedded);
    // Until the page's feature fills the table: the state page titled by the row, with an empty body. The
    // state page takes its title from the interface texts; rows titled from other tables get the kit's frame.
    QWidget* page = nullptr;
    // The same key lookup as for the title, so the page and its row read alike.
    if (const std::optional<QString> key = localTitleKey(destination))
        page = new V2StatePage(context.state, *key, {}, true);
    else
        page = new VeradSettingsScaffold(veradSettingsDestinationTitle(context.state, destination), new QWidget);
    page->setObjectName(QStringLiteral("settings-page-") + veradSettingsDestinationName(destination));
    return page;
}

} // namespace kavo
