// Lookups of the split text tables.
#include "games/shell/game_split_table.h"

namespace kavo {

std::optional<QString> gameTextMore(const GameTextTable& table, const QString& key, AppLanguage language)
{
    // The column numbers follow the "ko_es_fr_de_pt_ru" order of the rows, so a change to that
    // order has to be made in both places.
    switch (language) {
    case AppLanguage::ko: return table.text(key, 0);
    case AppLanguage::es: return table.text(key, 1);
    case AppLanguage::fr: return table.text(key, 2);
    case AppLanguage::de: return table.text(key, 3);
    case AppLanguage::pt: return table.text(key, 4);
    case AppLanguage::ru: return table.text(key, 5);
    case AppLanguage::en:
    case AppLanguage::ja:
    case AppLanguage::zh: break;
    }
    return std::nullopt;
}

std::optional<QString> gameTextThree(const GameTextTable& table, const QString& key, AppLanguage language)
{
    // The columns run en, zh, ja. Korean, for example, takes column 0, which makes English its
    // fallback.
    const int column = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
    return table.text(key, column);
}

GameSplitTable GameSplitTable::fromAsset(const QString& file)
{
    return GameSplitTable{GameTextTable::fromAsset(file, "en_zh_ja"), GameTextTable::fromAsset(file, "ko_es_fr_de_pt_ru")};
}

QString GameSplitTable::text(const QString& key, AppLanguage language) const
{
    // An entry that is present but empty counts as found and is returned as it is. Only a missing
    // key or a row too short falls through.
    if (std::optional<QString> more = gameTextMore(six, key, language))
        return *more;
    return gameTextThree(three, key, language).value_or(key);
}

} // namespace kavo
