// Digit grouping of the match-3 screens.
#include "games/match3/match3_number.h"

#include "games/shell/game_texts.h"

namespace kavo::match3 {

namespace {

QChar groupSeparator(QStringView language)
{
    if (language == u"fr" || language == u"ru") return QChar(0x202F);
    if (language == u"de" || language == u"es" || language == u"pt") return QLatin1Char('.');
    return QLatin1Char(',');
}

} // namespace

QString m3NumberFor(QStringView language, std::int64_t value)
{
    // Through the unsigned form so the smallest integer has an absolute value too.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const QString digits = QString::number(magnitude);
    const QChar separator = groupSeparator(language);
    QString text;
    if (value < 0) text += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

QString m3Number(const QWidget* context, std::int64_t value)
{
    return m3NumberFor(gameLanguageOf(context), value);
}

} // namespace kavo::match3
