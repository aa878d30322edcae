// A game's own words: its text table, read once from a built-in asset, with the two look-ups every game
// makes of it (by language code, and in the language of a context's locale), and those look-ups as the
// named constants a game's strings header declares.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo {

class GameTextBook final {
public:
    explicit GameTextBook(const QString& asset);

    [[nodiscard]] const GameTextTable& table() const { return table_; }
    // The text of the key for a language code (another code gives English), placeholders filled; a key the
    // table lacks comes back unchanged.
    [[nodiscard]] QString text(QStringView languageCode, const QString& key, const GameTextArgs& args = {}) const;
    // The same in the language of the context's locale; English without a context.
    [[nodiscard]] QString text(const QWidget* context, const QString& key, const GameTextArgs& args = {}) const;

private:
    GameTextTable table_;
};

// A game's two look-ups of its book, written once here and named by the game as constants called like
// functions: `inline constexpr GameBookText<&xTexts> xText{};` and `GameBookTextFor<&xTexts> xTextFor`.
template <const GameTextBook& (*Book)()>
struct GameBookText {
    // The text of the key in the language of the context's locale; English without a context.
    [[nodiscard]] QString operator()(const QWidget* context, const QString& key, const GameTextArgs& args = {}) const
    {
        return Book().text(context, key, args);
    }
};

template <const GameTextBook& (*Book)()>
struct GameBookTextFor {
    // The text of the key for a language code; another code gives English, an unknown key itself.
    [[nodiscard]] QString operator()(QStringView languageCode, const QString& key, const GameTextArgs& args = {}) const
    {
        return Book().text(languageCode, key, args);
    }
};

} // namespace kavo
