// The texts of the classic room games and of the room page around them: the match stage's words, the
// outcome titles with the rules, resign and leave words, and the rules of the two classic match games.
#pragma once

#include "games/shell/game_split_table.h"
#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

[[nodiscard]] const GameTextTable& matchGameTable();     // en, zh, ja
[[nodiscard]] const GameSplitTable& classicGameTable();
[[nodiscard]] const GameTextTable& classicGameRulesTable(); // en, zh, ja

// Chinese for zh, Japanese for ja, English otherwise; the key itself when the table lacks it.
[[nodiscard]] QString matchGameTextFor(AppLanguage language, const QString& key);
[[nodiscard]] QString matchGameText(const AppState& state, const QString& key);
// The six-language text for ko, es, fr, de, pt and ru, else the three-language one, else the key.
[[nodiscard]] QString classicGameTextFor(AppLanguage language, const QString& key);
[[nodiscard]] QString classicGameText(const AppState& state, const QString& key);
// The rules of a classic match game id; empty for any other id.
[[nodiscard]] QString classicGameRulesFor(AppLanguage language, const QString& gameId);
[[nodiscard]] QString classicGameRules(const AppState& state, const QString& gameId);

} // namespace kavo
