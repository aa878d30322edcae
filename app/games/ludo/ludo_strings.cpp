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

QString ludoColourName(const QWidget* context, const QString& colour)
{
    return ludoText(context, QStringLiteral("c_") + colour);
}

} // namespace kavo::ludo
