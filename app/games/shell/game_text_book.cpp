// A game's text book.
#include "games/shell/game_text_book.h"

#include "games/shell/game_texts.h"

namespace kavo {

// A missing or malformed asset ends the program here, so a constructed book has its table.
GameTextBook::GameTextBook(const QString& asset) : table_(GameTextTable::fromAsset(asset)) {}

QString GameTextBook::text(QStringView languageCode, const QString& key, const GameTextArgs& args) const
{
    return gameTableText(table_, languageCode, key, args);
}

QString GameTextBook::text(const QWidget* context, const QString& key, const GameTextArgs& args) const
{
    // The locale is read on each call, so a changed locale shows at the next look-up.
    return text(gameLanguageOf(context), key, args);
}

} // namespace kavo
