// The match-3 text book.
#include "games/match3/match3_strings.h"

namespace kavo::match3 {

const GameTextBook& match3Texts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("match3_text.json"));
    return texts;
}

QString m3TimeLeft(const QWidget* context, std::int64_t remainingMs)
{
    if (remainingMs <= 0) return m3Text(context, QStringLiteral("ended"));
    const std::int64_t minutes = (remainingMs + 59'999) / 60'000;
    const QString time = minutes < 60 ? m3Text(context, QStringLiteral("minutes"), {{QStringLiteral("m"), minutes}})
                                      : m3Text(context, QStringLiteral("hours_min"), {{QStringLiteral("h"), minutes / 60}, {QStringLiteral("m"), minutes % 60}});
    return m3Text(context, QStringLiteral("ends_in"), {{QStringLiteral("t"), time}});
}

} // namespace kavo::match3
