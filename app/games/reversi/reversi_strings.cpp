// The reversi text book.
#include "games/reversi/reversi_strings.h"

namespace kavo::reversi {

const GameTextBook& reversiTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("reversi_text.json"));
    return texts;
}

QString reversiText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return reversiTexts().text(context, key, args);
}

QString reversiTextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return reversiTexts().text(language, key, args);
}

} // namespace kavo::reversi
