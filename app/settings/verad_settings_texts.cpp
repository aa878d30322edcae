// The settings text tables, each read once from its embedded data file.
#include "settings/verad_settings_texts.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"

#include <algorithm>
#include <array>

namespace kavo {
namespace {

OrderedNineLanguageTable load(const char* file)
{
    return readOrderedNineLanguageTable(QLatin1String(file));
}

const OrderedNineLanguageTable& tableOf(SettingsTextTable which)
{
    static const std::array<OrderedNineLanguageTable, 7> tables{
        load("verad_settings_text.json"), load("v67_text.json"),      load("v69_text.json"),
        load("v71_text.json"),            load("v72_text.json"),      load("personal_text.json"),
        load("app_theme_text.json"),
    };
    return tables[std::size_t(which)];
}

} // namespace

QString settingsTableText(SettingsTextTable table, AppLanguage language, const QString& key)
{
    const OrderedNineLanguageTable& t = tableOf(table);
    const auto found = t.texts.constFind(key);
    if (found == t.texts.constEnd() || found->isEmpty()) return key;
    return found->at(std::min(languageIndex(language), int(found->size()) - 1));
}

QStringList settingsTableKeys(SettingsTextTable table) { return tableOf(table).keys; }

QStringList settingsTableEntry(SettingsTextTable table, const QString& key)
{
    return tableOf(table).texts.value(key);
}

QString veradSettingsText(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::settings, state.config().language(), key);
}

QString v67Text(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::v67, state.config().language(), key);
}

QString v69Text(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::v69, state.config().language(), key);
}

QString v71Text(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::v71, state.config().language(), key);
}

QString v72Text(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::v72, state.config().language(), key);
}

QString personalText(const AppState& state, const QString& key)
{
    return settingsTableText(SettingsTextTable::personal, state.config().language(), key);
}

} // namespace kavo
