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

QString pdkTextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return pdkTexts().text(language, key, args);
}

QString pdkText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return pdkTexts().text(context, key, args);
}

QString pdkTypeName(const QWidget* context, const QString& type)
{
    return pdkText(context, QStringLiteral("t_") + type);
}

} // namespace kavo::paodekuai
