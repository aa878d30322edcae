// The nine-language text tables of the settings and of the screens that share them: the settings'
// own, the group, appearance and password, showcase and sharing tables, and the personal collection's.
// Every lookup gives the key itself for a key its table does not hold; none fails.
#pragma once

#include "texts/app_language.h"

#include <QString>
#include <QStringList>

namespace kavo {

class AppState;

enum class SettingsTextTable { settings, v67, v69, v71, v72, personal, theme };

// The key's text in the language: the entry's text at the language's position, clamped to the entry's
// last text; the key itself when the table lacks it.
[[nodiscard]] QString settingsTableText(SettingsTextTable table, AppLanguage language, const QString& key);
// The table's keys in their file order, and an entry's texts (empty when the table lacks the key).
[[nodiscard]] QStringList settingsTableKeys(SettingsTextTable table);
[[nodiscard]] QStringList settingsTableEntry(SettingsTextTable table, const QString& key);

// In the configured interface language of the state.
[[nodiscard]] QString veradSettingsText(const AppState& state, const QString& key);
[[nodiscard]] QString v67Text(const AppState& state, const QString& key);
[[nodiscard]] QString v69Text(const AppState& state, const QString& key);
[[nodiscard]] QString v71Text(const AppState& state, const QString& key);
[[nodiscard]] QString v72Text(const AppState& state, const QString& key);
[[nodiscard]] QString personalText(const AppState& state, const QString& key);

} // namespace kavo
