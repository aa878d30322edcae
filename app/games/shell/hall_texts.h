// The words of the game hall and the room page: the hall's own table (category chips, quick cards,
// player counts, empty and loading states) and the split tables of room states and actions and of the
// room page's status words.
#pragma once

#include "games/shell/game_split_table.h"
#include "texts/app_language.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class AppState;

// The counts a hall text may take.
struct VeradGameCounts {
    std::optional<std::int64_t> n;
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;
};

// The hall's table, in the AppLanguage column order; a key it lacks is the text itself. {n}, {min} and
// {max} are filled when given; a placeholder without a value stays as it is.
[[nodiscard]] QString veradGameTextFor(AppLanguage language, const QString& key, const VeradGameCounts& counts = {});
[[nodiscard]] QString veradGameText(const AppState& state, const QString& key, const VeradGameCounts& counts = {});
// True when the hall's table has the key (the mode words are shown only when it has them).
[[nodiscard]] bool veradGameTextHas(const QString& key);

// The split tables of the hall tab, room states and room actions, and of the room page's status words.
[[nodiscard]] const GameSplitTable& communityActivityTable();
[[nodiscard]] const GameSplitTable& gameQualityTable();
[[nodiscard]] QString communityActivityText(const AppState& state, const QString& key);
[[nodiscard]] QString gameQualityText(const AppState& state, const QString& key);

// What the hall shows when the game service cannot be reached.
[[nodiscard]] QString gameHallUnavailableText(const AppState& state);

} // namespace kavo
