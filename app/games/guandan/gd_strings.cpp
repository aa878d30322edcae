/*
 * Turns guandan's ranks and combinations into text for the screens. gdText looks keys up in the
 * one book gdTexts() loads, and the naming functions build on each other, from a type or rank name
 * up to a full reading.
 */
#include "games/guandan/gd_strings.h"

#include "games/guandan/guandan_cards.h"

namespace kavo::guandan {

const GameTextBook& gdTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("guandan_text.json"));
    return texts;
}

// "straight_flush" is looked up as "t_straight_flush", so a new type needs its text under that
// key.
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

// "joker_bomb" is a type of its own, so it passes the "bomb" test and gets its kind's name without
// a card count.
std::optional<QString> gdComboLabel(const QWidget* context, const GdCombo& combo)
{
    if (combo.type == "single" || combo.type == "pair") return std::nullopt;
    if (combo.type == "bomb") return gdText(context, QStringLiteral("bomb_n"), {{QStringLiteral("n"), combo.len}});
    return gdTypeName(context, QString::fromStdString(combo.type));
}

QString gdReadingLabel(const QWidget* context, const GdCombo& combo)
{
    const QString type = QString::fromStdString(combo.type);
    if (combo.type == "joker_bomb") return gdTypeName(context, type);
    // Ranks in the run: three for a tube, two for a plate, five for both straights.
    const int length = combo.type == "tube" ? 3 : combo.type == "plate" ? 2 : 5;
    if (combo.type == "straight" || combo.type == "straight_flush" || combo.type == "tube" || combo.type == "plate") {
        const QString top = QString::fromStdString(gdRankLabel(combo.rank));
        // The low end is read from the window with this top, not worked out by subtraction.
        for (const GdWindow& window : gdWindowsOf(length)) {
            if (window.top != combo.rank || window.ranks.empty()) continue;
            return gdTypeName(context, type) + QLatin1Char(' ') + QString::fromStdString(gdRankLabel(window.ranks.front())) +
                   QChar(0x2013) + top;
        }
        // Without a matching window the top rank stands alone.
        return gdTypeName(context, type) + QLatin1Char(' ') + top;
    }
    if (combo.type == "bomb")
        return gdText(context, QStringLiteral("bomb_n"), {{QStringLiteral("n"), combo.len}}) + QStringLiteral(" · ") +
               gdRankName(context, combo.rank);
    return gdTypeName(context, type) + QStringLiteral(" · ") + gdRankName(context, combo.rank);
}

} // namespace kavo::guandan
