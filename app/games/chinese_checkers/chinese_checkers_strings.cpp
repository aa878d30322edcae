// The Chinese checkers text book.
#include "games/chinese_checkers/chinese_checkers_strings.h"

namespace kavo::chinese_checkers {

const GameTextBook& ccTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("chinese_checkers_text.json"));
    return texts;
}

QString ccText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return ccTexts().text(context, key, args);
}

QString ccTextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return ccTexts().text(language, key, args);
}

} // namespace kavo::chinese_checkers
