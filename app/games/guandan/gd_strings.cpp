#include "games/guandan/gd_strings.h"

#include "games/guandan/guandan_cards.h"

namespace kavo::guandan {

const GameTextBook& gdTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("guandan_text.json"));
    return texts;
}

QString gdTextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return gdTexts().text(language, key, args);
}

QString gdText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return gdTexts().text(context, key, args);
}

QString gdTypeName(const QWidget* context, const QString& type)
{
    return gdText(context, QStringLiteral("t_") + type);
}

QString gdRankName(const QWidget* context, int rank)
{
    if (rank == 16) return gdText(context, QStringLiteral("small_joker"));
    if (rank == 17) return gdText(context, QStringLiteral("big_joker"));
    return QString::fromStdString(gdRankLabel(rank));
}

} // namespace kavo::guandan
