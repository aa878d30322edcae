// A game's own words: its text table, read once from a built-in asset, with the two look-ups every game
// makes of it (by language code, and in the language of a context's locale).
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

} // namespace kavo
