// Split text tables: English, Chinese and Japanese in one table, Korean, Spanish, French, German,
// Portuguese and Russian in a second with the same keys.
#pragma once

#include "games/shell/game_text_table.h"
#include "texts/app_language.h"

#include <optional>

namespace kavo {

// The six-language half: the text of the key for ko, es, fr, de, pt or ru (columns 0 to 5); none for en,
// zh and ja, or when the table lacks the key.
[[nodiscard]] std::optional<QString> gameTextMore(const GameTextTable& table, const QString& key, AppLanguage language);

// The three-language half (English, Chinese, Japanese): Chinese for zh, Japanese for ja, English for
// every other language; none when the table lacks the key.
[[nodiscard]] std::optional<QString> gameTextThree(const GameTextTable& table, const QString& key, AppLanguage language);

struct GameSplitTable {
    GameTextTable three; // en, zh, ja
    GameTextTable six;   // ko, es, fr, de, pt, ru

    // Both halves from one data file, under "en_zh_ja" and "ko_es_fr_de_pt_ru".
    [[nodiscard]] static GameSplitTable fromAsset(const QString& file);

    // The six-language text, else the three-language one, else the key itself.
    [[nodiscard]] QString text(const QString& key, AppLanguage language) const;
};

} // namespace kavo
