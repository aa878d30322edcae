// The xiangqi text book and its piece names.
#include "games/xiangqi/xiangqi_strings.h"

#include <QStringList>

namespace kavo::xiangqi {

const GameTextBook& xqTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("xiangqi_text.json"));
    return texts;
}

QString xiangqiPieceName(const QWidget* context, int type)
{
    const QStringList names = xqTexts().text(context, QStringLiteral("piece_names")).split(QLatin1Char('|'));
    if (type < 1 || type > names.size()) return {};
    return names[type - 1];
}

} // namespace kavo::xiangqi
