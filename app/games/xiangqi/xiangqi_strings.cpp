// The xiangqi text table and its lookups.
#include "games/xiangqi/xiangqi_strings.h"

#include "games/shell/game_texts.h"

#include <QStringList>

namespace kavo::xiangqi {

const GameTextTable& xqTextTable()
{
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("xiangqi_text.json"));
    return table;
}

QString xqTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    return gameTableText(xqTextTable(), languageCode, key, args);
}

QString xqText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return xqTextFor(gameLanguageOf(context), key, args);
}

QString xiangqiPieceName(const QWidget* context, int type)
{
    const QStringList names = xqText(context, QStringLiteral("piece_names")).split(QLatin1Char('|'));
    if (type < 1 || type > names.size()) return {};
    return names[type - 1];
}

} // namespace kavo::xiangqi
