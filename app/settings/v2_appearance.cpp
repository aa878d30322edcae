// The appearance section's preview and cards, whose values follow the state.
#include "settings/v2_appearance.h"

#include "base/async.h"
#include "home/home_views.h"
#include "settings/app_theme_text.h"
#include "settings/preference_entry_card.h"
#include "settings/settings_page_push.h"
#include "settings/sound_preferences_page.h"
#include "settings/sound_text.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"
#include "verad/verad_visual_theme.h"

#include <QVBoxLayout>

namespace kavo {

namespace {

// The result is a key for v69Text, not a text to show. The system case leaves the switch, so a
// value outside the three names would end there too.
QString modeName(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light: return QStringLiteral("light");
    case AppearanceMode::dark: return QStringLiteral("dark");
    case AppearanceMode::system: break;
    }
    return QStringLiteral("system");
}

} // namespace

V2Appearance::V2Appearance(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("appearance-settings"));
    // Titles and values are left out here: refresh fills them, and being run again on a config
    // change it puts them in the new language.
    const auto card = [this](const char* icon, const char* key, PreferenceDetail detail) {
        PreferenceEntryCard entry;
        entry.icon = QString::fromLatin1(icon);
        entry.key = QString::fromLatin1(key);
        entry.onTap = [this, detail] { fireAndForget(open(detail), "the preference page"); };
        return entry.build();
    };
    theme_ = card("palette_outlined", "preference-theme", PreferenceDetail::theme);
    mode_ = card("brightness_auto_outlined", "preference-mode", PreferenceDetail::mode);
    interfaceFont_ = card("text_fields", "preference-interface-fonts", PreferenceDetail::interfaceFonts);
    PreferenceEntryCard sounds;
    sounds.icon = QStringLiteral("music_note_outlined");
    sounds.key = QStringLiteral("preference-sounds");
    sounds.onTap = [this] { fireAndForget(openSounds(), "the sounds page"); };
    sounds_ = sounds.build();

    std::vector<QWidget*> items;
    // The preview comes from HomeViews and may be unset; the list then starts with the cards.
    if (const auto& preview = HomeViews::of(context_.state).personal.appearancePreview) items.push_back(preview(context_));
    items.push_back(new VeradSettingsGroup({theme_, mode_, interfaceFont_, sounds_}, std::nullopt, nullptr, 66));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsList(context_.clock, std::move(items), nullptr, 16, 20));
    context_.state.whenChanged(StateSlice::appearance | StateSlice::config, this, [this] { refresh(); });
    // Must come after the four cards are made, as refresh writes to each of them without a check.
    refresh();
}

void V2Appearance::refresh()
{
    const AppState& state = context_.state;
    const AppLanguage language = state.config().language();
    const AppearanceSlice& appearance = state.appearance();
    theme_->setTitle(appThemeText(language, QStringLiteral("theme")));
    // The stored theme name goes through the enum and back, so the key looked up is one the enum
    // can yield, not the raw stored name.
    theme_->setDetail(appThemeText(language, appVisualThemeName(appVisualThemeFromName(appearance.visualThemeName))));
    mode_->setTitle(v69Text(state, QStringLiteral("appearanceMode")));
    mode_->setDetail(v69Text(state, modeName(appearance.appearanceMode)));
    interfaceFont_->setTitle(interfaceFontTitle(language));
    // The key is built from the family: a family stored as serif would read the text font_serif.
    interfaceFont_->setDetail(state.t().call(QStringLiteral("font_") + appearance.interfaceFontFamily));
    // This card gets a title only; the chosen sounds live behind the sounds channel and are read
    // by the page it opens.
    sounds_->setTitle(soundText(language, QStringLiteral("sounds")));
}

QCoro::Task<void> V2Appearance::open(PreferenceDetail detail)
{
    return openPreferenceDetail(this, context_, detail, std::nullopt, std::nullopt, true);
}

QCoro::Task<void> V2Appearance::openSounds()
{
    VeradNavigator& navigator = settingsNavigatorOf(this, context_);
    // Made without a category, so the overview opens. Nothing of the section is used after the
    // wait, so it may be gone when the page is popped.
    auto pushed = navigator.pushPage(new SoundPreferencesPage(settingsContextOn(navigator, context_)), QStringLiteral("kavos-sounds"));
    (void)co_await std::move(pushed);
}

} // namespace kavo
