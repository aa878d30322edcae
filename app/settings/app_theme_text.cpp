// The theme texts live in their own table beside the settings tables.
#include "settings/app_theme_text.h"

#include "settings/verad_settings_texts.h"

namespace kavo {

QString appThemeText(AppLanguage language, const QString& key)
{
    return settingsTableText(SettingsTextTable::theme, language, key);
}

} // namespace kavo
