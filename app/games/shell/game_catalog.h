// What the client adds to the game server's catalogue entries: the family of each entry (hall category,
// cover art and colour tone), the hall's four categories, the display name in the app language and the
// summary line under a game's name. Pure tables and functions of an entry and a language.
#pragma once

#include "base/json.h"
#include "texts/app_language.h"
#include "verad/verad_game_art.h"
#include "verad/verad_tokens.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kavo {

class AppState;

struct VeradGameFamily {
    QString categoryKey; // "board_games", "card_games" or "casual"
    VeradGameArtKind artKind = VeradGameArtKind::generic;
    VeradGameTone tone = VeradGameTone::board;
    friend bool operator==(const VeradGameFamily&, const VeradGameFamily&) = default;
};

// The family of an entry by its "family" value; none when it has none or one the table lacks. Families
// with equal rows give the very same record.
[[nodiscard]] const VeradGameFamily* veradGameFamilyOf(const Json& game);

struct VeradGameCategory {
    QString key;
    std::function<bool(const Json&)> contains;
};

// "all", "board_games", "card_games" and "casual", in this order, built once.
[[nodiscard]] const std::vector<VeradGameCategory>& veradGameCategories();

// The entry's name: the "title" entry of the language (Chinese the second, Japanese the third, every
// other language the first); a list too short for the language gives its English entry, and an entry
// without a usable title gives its id.
[[nodiscard]] QString communityGameNameFor(AppLanguage language, const Json& game);
[[nodiscard]] QString communityGameName(const AppState& state, const Json& game);

// The entry as the hall shows it: four games get fixed names (a new entry); any other comes back as the
// very same entry.
[[nodiscard]] std::shared_ptr<const Json> hallCardGame(std::shared_ptr<const Json> game);

// "{n} players", or "{min}–{max} players" when "min_seats" is below "seats".
[[nodiscard]] QString veradGamePlayersFor(AppLanguage language, const Json& game);
[[nodiscard]] QString veradGamePlayers(const AppState& state, const Json& game);
// The players text, then " · " and the mode's word when the hall has one for it.
[[nodiscard]] QString veradGameMetaFor(AppLanguage language, const Json& game);
[[nodiscard]] QString veradGameMeta(const AppState& state, const Json& game);

} // namespace kavo
