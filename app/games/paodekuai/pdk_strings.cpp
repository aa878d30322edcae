#include "games/paodekuai/pdk_strings.h"

namespace kavo::paodekuai {

const GameTextBook& pdkTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("paodekuai_text.json"));
    return texts;
}

const GameTextBook& pdkRulesTexts()
{
    static const GameTextBook texts(QStringLiteral("paodekuai_rules_text.json"));
    return texts;
}

QString pdkTypeName(const QWidget* context, const QString& type)
{
    return pdkText(context, QStringLiteral("t_") + type);
}

} // namespace kavo::paodekuai
