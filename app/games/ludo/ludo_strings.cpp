// The ludo text books.
#include "games/ludo/ludo_strings.h"

namespace kavo::ludo {

const GameTextBook& ludoTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("ludo_text.json"));
    return texts;
}

const GameTextBook& ludoRulesTexts()
{
    static const GameTextBook texts(QStringLiteral("ludo_rules_text.json"));
    return texts;
}

QString ludoTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    return ludoTexts().text(languageCode, key, args);
}

QString ludoText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return ludoTexts().text(context, key, args);
}

QString ludoColourName(const QWidget* context, const QString& colour)
{
    return ludoText(context, QStringLiteral("c_") + colour);
}

} // namespace kavo::ludo
