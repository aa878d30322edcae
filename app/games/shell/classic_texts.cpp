// The classic rooms' tables, read once from their data files.
#include "games/shell/classic_texts.h"

#include "session/app_state.h"

namespace kavo {

const GameTextTable& matchGameTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("match_game_text.json"));
    return table;
}

const GameSplitTable& classicGameTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameSplitTable table = GameSplitTable::fromAsset(QStringLiteral("classic_game_text.json"));
    return table;
}

const GameTextTable& classicGameRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("classic_game_rules.json"));
    return table;
}

QString matchGameTextFor(AppLanguage language, const QString& key)
{
    return gameTextThree(matchGameTable(), key, language).value_or(key);
}

QString matchGameText(const AppState& state, const QString& key)
{
    return matchGameTextFor(state.config().language(), key);
}

QString classicGameTextFor(AppLanguage language, const QString& key) { return classicGameTable().text(key, language); }

QString classicGameText(const AppState& state, const QString& key)
{
    return classicGameTextFor(state.config().language(), key);
}

QString classicGameRulesFor(AppLanguage language, const QString& gameId)
{
    return gameTextThree(classicGameRulesTable(), gameId, language).value_or(QString());
}

QString classicGameRules(const AppState& state, const QString& gameId)
{
    return classicGameRulesFor(state.config().language(), gameId);
}

} // namespace kavo
