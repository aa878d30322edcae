// The match-3 text book.
#include "games/match3/match3_strings.h"

namespace kavo::match3 {

const GameTextBook& match3Texts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("match3_text.json"));
    return texts;
}

QString m3TextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return match3Texts().text(language, key, args);
}

QString m3Text(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return match3Texts().text(context, key, args);
}

} // namespace kavo::match3
