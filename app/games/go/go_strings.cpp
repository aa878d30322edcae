// The go text book and the points' display form.
#include "games/go/go_strings.h"

#include <cmath>

namespace kavo::go {

const GameTextBook& goTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("go_text.json"));
    return texts;
}

QString goPoints(double points)
{
    const double whole = std::round(points); // halves away from zero
    if (points == whole) return QString::number(qint64(whole));
    return QString::number(points, 'f', 1);
}

QString goSizeText(const QWidget* context, int size)
{
    return goText(context, QStringLiteral("size_n"), {GameTextArg(QStringLiteral("n"), size)});
}

QString goHandicapLabel(const QWidget* context, int handicap)
{
    if (handicap == 0) return goText(context, QStringLiteral("handicap_none"));
    if (handicap == 1) return goText(context, QStringLiteral("handicap_1"));
    return goText(context, QStringLiteral("handicap_n"), {GameTextArg(QStringLiteral("n"), handicap)});
}

QString goKomiText(const QWidget* context, double komi)
{
    return goText(context, QStringLiteral("komi_n"), {GameTextArg(QStringLiteral("k"), goPoints(komi))});
}

} // namespace kavo::go
