// The words of games in conversations: one nine-language text table (picker, notices, card bubbles,
// captions, previews, outcome lines) and the display name of every game of the hall, both in the row order
// en, zh, ja, ko, es, fr, de, pt, ru. Texts sent inside cards are in the sender's language.
#pragma once

#include "base/json_fwd.h"
#include "games/shell/game_text_table.h"
#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The row index of a language in these tables (Chinese before Japanese).
[[nodiscard]] int gameChatLanguage(AppLanguage language);

// The text of the key in the language with its placeholders filled; the key itself when the table lacks it.
[[nodiscard]] QString gameChatTextFor(AppLanguage language, const QString& key, const GameTextArgs& params = {});
[[nodiscard]] QString gameChatText(const AppState& state, const QString& key, const GameTextArgs& params = {});
[[nodiscard]] bool gameChatTextHas(const QString& key);

// The display name of a game: the name table's, else the catalogue entry's "title" list (English, Chinese,
// Japanese), else "Game". game may be null.
[[nodiscard]] QString gameChatGameNameFor(AppLanguage language, const QString& gameId, const Json* game = nullptr);

} // namespace kavo
