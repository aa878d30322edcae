// The chess text table and its lookups.
#include "games/chess/chess_strings.h"

#include "games/shell/game_texts.h"

namespace kavo::chess {

const GameTextTable& chessTextTable()
{
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("chess_text.json"));
    return table;
}

QString chessTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    return gameTableText(chessTextTable(), languageCode, key, args);
}

QString chessText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return chessTextFor(gameLanguageOf(context), key, args);
}

} // namespace kavo::chess
