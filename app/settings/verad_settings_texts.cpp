// The settings text tables, each read once from its embedded data file.
#include "settings/verad_settings_texts.h"

#include "session/app_state.h"
#include "texts/neighbour_texts.h"
#include "texts/nine_language_table.h"

#include <algorithm>

namespace kavo {
namespace {

OrderedNineLanguageTable load(const char* file)
{
    return readOrderedNineLanguageTable(QLatin1String(file));
}

// The three tables that belong to this module alone, loaded together when the struct is
// constructed.
struct OwnTables {
    OrderedNineLanguageTable settings = load("verad_settings_text.json");
    OrderedNineLanguageTable v71 = load("v71_text.json");
    OrderedNineLanguageTable theme = load("app_theme_text.json");
};

const OrderedNineLanguageTable& tableOf(SettingsTextTable which)
{
    // Constructed at the first lookup of any table, even a borrowed one, and kept until the
    // program ends, so references returned from here stay valid. The language guarantees a single
    // construction even when threads race.
    static const OwnTables own;
    switch (which) {
    case SettingsTextTable::settings: return own.settings;
    // Lower code borrows these four; the texts module's one read serves both.
    case SettingsTextTable::v67: return borrowedGroupsTable();
    case SettingsTextTable::v69: return borrowedSettingsTable();
    case SettingsTextTable::v71: return own.v71;
    case SettingsTextTable::v72: return borrowedSettingsV72Table();
    case SettingsTextTable::personal: return borrowedPersonalTable();
    case SettingsTextTable::theme: return own.theme;
    }
    // Reached only by a value outside the enum. The switch has no default, which lets the compiler
    // warn when a new table lacks its case.
    return own.settings;
}

} // namespace

QString settingsTableText(SettingsTextTable table, AppLanguage language, const QString& key)
{
    const OrderedNineLanguageTable& t = tableOf(table);
    const auto found = t.texts.constFind(key);
    // The empty check also protects the next line, where size() - 1 would be -1. An entry with 2
    // texts and a language at position 5 gives min(5, 1) = 1, its last text.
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
    // The language is read from the state at each call and nothing is remembered, so a view must
    // ask again after the language changes. The five lookups below work the same way.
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
