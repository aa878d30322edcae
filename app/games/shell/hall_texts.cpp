// The hall's tables, read once from their data files.
#include "games/shell/hall_texts.h"

#include "games/shell/game_text_plural.h"
#include "session/app_state.h"

namespace kavo {
namespace {

const GameTextTable& hallTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("hall_text.json"));
    return table;
}

AppLanguage languageOf(const AppState& state) { return state.config().language(); }

} // namespace

QString veradGameTextFor(AppLanguage language, const QString& key, const VeradGameCounts& counts)
{
    const std::optional<QString> text = hallTable().text(key, languageIndex(language));
    if (!text)
        return key;
    GameTextArgs args;
    if (counts.n)
        args.emplace_back(QStringLiteral("n"), *counts.n);
    if (counts.min)
        args.emplace_back(QStringLiteral("min"), *counts.min);
    if (counts.max)
        args.emplace_back(QStringLiteral("max"), *counts.max);
    return fillGameText(appLanguageName(language), *text, args);
}

QString veradGameText(const AppState& state, const QString& key, const VeradGameCounts& counts)
{
    return veradGameTextFor(languageOf(state), key, counts);
}

bool veradGameTextHas(const QString& key) { return hallTable().contains(key); }

const GameSplitTable& communityActivityTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameSplitTable table = GameSplitTable::fromAsset(QStringLiteral("community_activity_text.json"));
    return table;
}

const GameSplitTable& gameQualityTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameSplitTable table = GameSplitTable::fromAsset(QStringLiteral("game_quality_text.json"));
    return table;
}

QString communityActivityText(const AppState& state, const QString& key)
{
    return communityActivityTable().text(key, languageOf(state));
}

QString gameQualityText(const AppState& state, const QString& key)
{
    return gameQualityTable().text(key, languageOf(state));
}

QString gameHallUnavailableText(const AppState& state)
{
    return communityActivityText(state, QStringLiteral("games_unavailable"));
}

} // namespace kavo
