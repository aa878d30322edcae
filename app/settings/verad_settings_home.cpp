// The settings home's rows, values and opening.
#include "settings/verad_settings_home.h"

#include "home/v2_status.h"
#include "session/app_state.h"
#include "session/desktop_shell_bridge.h"
#include "settings/app_theme_text.h"
#include "settings/verad_profile_card.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_navigation.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_title.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"
#include "verad/verad_visual_theme.h"

#include <QApplication>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Builds the settings home from a fixed table of rows and keeps titles, values and highlight in
// step with the app state, the navigation scope and the width. State changes, scope changes,
// resizes and shows all lead to refresh(), which builds the widgets the first time it finds a
// signed-in user and from then on updates them in place. Taps on the rows and the profile card go
// to open(), which hands the destination to the navigation scope above or, without one, pushes a
// page on the navigator.
struct RowEntry {
    int group;
    const char* key;
    VeradGlyph glyph;
    VeradSettingsDestination destination;
};

// Within a group the rows appear in table order. The group must be 1 to 3, the numbers build()
// loops over, or the row is never made. Each destination may stand here once, since rows_ is keyed
// by it: of two rows with the same one, only the later would be refreshed. The profile has no
// entry because its card leads there.
constexpr RowEntry kRows[] = {
    {1, "my-showcase", VeradGlyph::image, VeradSettingsDestination::showcase},
    {1, "settings-appearance", VeradGlyph::sliders, VeradSettingsDestination::appearance},
    {1, "settings-notifications", VeradGlyph::bell, VeradSettingsDestination::notifications},
    {1, "settings-language", VeradGlyph::globe, VeradSettingsDestination::language},
    {2, "settings-privacy", VeradGlyph::shield, VeradSettingsDestination::privacy},
    {2, "settings-blocked", VeradGlyph::block, VeradSettingsDestination::blocked},
    {2, "settings-safety", VeradGlyph::flag, VeradSettingsDestination::safety},
    {3, "settings-account", VeradGlyph::key, VeradSettingsDestination::account},
    {3, "settings-help", VeradGlyph::help, VeradSettingsDestination::help},
    {3, "settings-about", VeradGlyph::info, VeradSettingsDestination::about},
};

// The order of the keys must match languageIndex(), which has to give 0 to 8; index 1, for
// instance, gives "languageJapanese". The result is a text key still to be looked up, not the text
// itself.
QString languageKey(AppLanguage language)
{
    static const char* const keys[] = {"languageEnglish", "languageJapanese", "languageChinese",
                                       "languageKorean",  "languageSpanish",  "languageFrench",
                                       "languageGerman",  "languagePortuguese", "languageRussian"};
    return QString::fromLatin1(keys[languageIndex(language)]);
}

} // namespace

VeradSettingsHome::VeradSettingsHome(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("settings-home"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The slices cover what refresh() and valueOf() read: onboarding feeds the notifications row,
    // for example, and installedVersion the about row. A newly shown value from another slice
    // needs that slice added here, or the row goes stale.
    context_.state.whenChanged(StateSlice::session | StateSlice::config | StateSlice::status | StateSlice::appearance
                                   | StateSlice::onboarding | StateSlice::installedVersion | StateSlice::notifications,
                               this, [this] { refresh(); });
    refresh();
}

// Runs once, from refresh(), while list_ is still null; setting list_ here is what keeps it from
// running again. Titles set here are set anew by the refresh() that called it, which also fills in
// values and selection.
void VeradSettingsHome::build()
{
    const AppState& state = context_.state;
    card_ = new VeradProfileCard(context_, [this] { open(VeradSettingsDestination::profile); }, false);
    std::vector<QWidget*> children;
    children.push_back(new VeradSettingsGroup({card_}, std::nullopt, nullptr, 66));
    for (int group = 1; group <= 3; ++group) {
        std::vector<QWidget*> rows;
        for (const RowEntry& entry : kRows) {
            if (entry.group != group) continue;
            VeradSettingsRowOptions options;
            options.leading = new VeradSettingsIcon(entry.glyph, VeradSettingsTone::accent, 36);
            options.title = veradSettingsDestinationTitle(state, entry.destination);
            // The destination is captured by value, so each row keeps its own. The tap goes
            // through open(), which looks for the navigation scope at that moment rather than now.
            options.onTap = [this, d = entry.destination] { open(d); };
            options.selected = false;
            options.key = QString::fromLatin1(entry.key);
            auto* row = new VeradSettingsRow(std::move(options));
            // Kept by destination so that refresh() and row() can reach the row later.
            rows_[entry.destination] = row;
            rows.push_back(row);
        }
        children.push_back(new VeradSettingsGroup(rows, std::nullopt, nullptr, 66));
    }
    title_ = new VeradSettingsTitle(state.t().call(QStringLiteral("settings")));
    list_ = new VeradSettingsList(context_.clock, children, title_);
    list_->setObjectName(QStringLiteral("v2-me"));
    layout()->addWidget(list_);
}

// The text at the end of a row, in the current language; rows without a value give nullopt.
std::optional<QString> VeradSettingsHome::valueOf(VeradSettingsDestination destination) const
{
    const AppState& state = context_.state;
    const LocalText t = state.t();
    switch (destination) {
    case VeradSettingsDestination::appearance:
        return appThemeText(state.config().language(),
                            appVisualThemeName(appVisualThemeFromName(state.appearance().visualThemeName)));
    case VeradSettingsDestination::notifications: {
        // Both flags are needed: with notifications enabled but the permission not granted, the
        // row still reads as off.
        const bool on = state.onboarding().pushNotificationsEnabled && state.onboarding().notificationPermissionGranted;
        return t.call(on ? QStringLiteral("onState") : QStringLiteral("offState"));
    }
    case VeradSettingsDestination::language: return t.call(languageKey(state.config().language()));
    case VeradSettingsDestination::about: return installedVersionLabel(state);
    default: return std::nullopt;
    }
}

// Needs a scope with a destination open as well as the narrow width: then 359 px is compact and
// 360 px is not. A home standing alone is never compact, however narrow.
bool VeradSettingsHome::compactPane() const
{
    const VeradSettingsNavigation* navigation = VeradSettingsNavigation::maybeOf(this);
    return navigation != nullptr && navigation->current().has_value() && width() < 360;
}

void VeradSettingsHome::refresh()
{
    const AppState& state = context_.state;
    // Without a signed-in user the home shows nothing.
    if (!state.session().user) {
        // Hidden, not deleted: the next sign-in shows the same widgets again. If nobody has been
        // signed in yet there is no list to hide.
        if (list_) list_->hide();
        return;
    }
    if (list_ == nullptr) build();
    list_->show();
    title_->setTitle(state.t().call(QStringLiteral("settings")));
    VeradSettingsNavigation* navigation = VeradSettingsNavigation::maybeOf(this);
    // The scope may come after the home was made; the home follows the one above it.
    if (navigation != watched_) {
        // Without this, an earlier scope that still exists would go on refreshing the home.
        // watched_ is a QPointer, so a scope already destroyed reads as null and is skipped.
        if (watched_) disconnect(watched_, nullptr, this, nullptr);
        watched_ = navigation;
        if (navigation) connect(navigation, &VeradScope::changed, this, [this] { refresh(); });
    }
    const std::optional<VeradSettingsDestination> current = navigation ? navigation->current() : std::nullopt;
    const bool compact = compactPane();
    for (const auto& [destination, row] : rows_) {
        row->setTitle(veradSettingsDestinationTitle(state, destination));
        const std::optional<QString> value = valueOf(destination);
        // The value stands in one place and the other is cleared, so crossing 360 px moves it
        // instead of showing it twice. At 340 px beside an open page it becomes the detail and the
        // value is emptied.
        row->setDetail(compact ? value : std::nullopt);
        row->setValue(compact ? std::nullopt : value);
        // An empty current equals no destination, so without a scope or an open page no row is
        // highlighted.
        row->setSelected(current == destination);
    }
    card_->setSelected(current == VeradSettingsDestination::profile);
    card_->refresh();
    // The status banner stands first while there is a status.
    if (!state.status().isEmpty() && status_ == nullptr) {
        // Position 0 counts from the first child after the title, so the banner lands between the
        // title and the profile card. status_ tells whether it is already there, which keeps
        // repeated refreshes from adding a second one.
        status_ = new V2Status(context_.state, false);
        list_->insertChild(status_, 0);
    } else if (state.status().isEmpty() && status_ != nullptr) {
        list_->removeChild(status_);
        // The list deletes the banner together with its wrap, so the pointer must be dropped here.
        status_ = nullptr;
    }
}

// Gives nullptr before the first build and for destinations without a row, such as the profile.
VeradSettingsRow* VeradSettingsHome::row(VeradSettingsDestination destination) const
{
    const auto it = rows_.find(destination);
    return it == rows_.end() ? nullptr : it->second;
}

void VeradSettingsHome::open(VeradSettingsDestination destination)
{
    // Within a scope the scope alone decides how the page opens; nothing is pushed here.
    if (auto* navigation = VeradSettingsNavigation::maybeOf(this)) {
        navigation->open(destination);
        return;
    }
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    if (VeradNavigator* navigator = VeradNavigator::of(this))
        fireAndForget(navigator->pushPage(veradSettingsDestinationPage(context_, destination, false),
                                          veradSettingsRouteName(destination)),
                      "a settings page");
}

// The width decides between compact and wide, so every resize places the values again.
void VeradSettingsHome::resizeEvent(QResizeEvent*) { refresh(); }

void VeradSettingsHome::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The navigation scope above may have come after the home was made.
    refresh();
}

} // namespace kavo
