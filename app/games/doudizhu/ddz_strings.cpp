#include "games/doudizhu/ddz_strings.h"

namespace kavo::doudizhu {

const GameTextBook& ddzTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("doudizhu_text.json"));
    return texts;
}

const GameTextBook& ddzRulesTexts()
{
    static const GameTextBook texts(QStringLiteral("doudizhu_rules_text.json"));
    return texts;
}

QString ddzTypeName(const QWidget* context, const QString& type)
{
    return ddzText(context, QStringLiteral("t_") + type);
}

} // namespace kavo::doudizhu
