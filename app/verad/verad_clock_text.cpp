// The language's locale patterns, made once per language and clock.
#include "verad/verad_clock_text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <optional>

namespace kavo {

bool platformUses24HourClock() { return QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('H')); }

namespace {

// A language's locale and its short time pattern, on either clock.
struct ClockPattern {
    QLocale locale;
    QString format;
};

ClockPattern clockPatternFor(AppLanguage language, bool use24HourClock)
{
    ClockPattern pattern{QLocale(appLanguageName(language)), {}};
    pattern.format = pattern.locale.timeFormat(QLocale::ShortFormat);
    if (use24HourClock) {
        pattern.format.replace(QLatin1Char('h'), QLatin1Char('H'));
        static const QRegularExpression dayHalf(QStringLiteral("\\s*[aA][pP]?\\s*"));
        pattern.format.remove(dayHalf);
        pattern.format = pattern.format.trimmed();
    }
    return pattern;
}

// Made once per language and clock on each thread: every message row asks for its time, and the locale's
// lookup costs more than the formatting.
const ClockPattern& clockPattern(AppLanguage language, bool use24HourClock)
{
    thread_local std::array<std::optional<ClockPattern>, 2 * allAppLanguages.size()> patterns;
    std::optional<ClockPattern>& slot = patterns[std::size_t(2 * languageIndex(language) + (use24HourClock ? 1 : 0))];
    if (!slot) slot = clockPatternFor(language, use24HourClock);
    return *slot;
}

} // namespace

QString veradMessageClock(const QTime& time, AppLanguage language, bool use24HourClock)
{
    const ClockPattern& pattern = clockPattern(language, use24HourClock);
    return pattern.locale.toString(time, pattern.format);
}

QString veradMessageClock(Timestamp at, AppLanguage language)
{
    return veradMessageClock(at.toDateTime().toLocalTime().time(), language, platformUses24HourClock());
}

QString veradDateTime(Timestamp time, AppLanguage language, bool use24HourClock)
{
    const QDateTime local = time.toDateTime().toLocalTime();
    const QString date = QLocale(appLanguageName(language)).toString(local.date(), QLocale::ShortFormat);
    return date + QLatin1Char(' ') + veradMessageClock(local.time(), language, use24HourClock);
}

QString veradDateTime(Timestamp time, AppLanguage language) { return veradDateTime(time, language, platformUses24HourClock()); }

QString veradDuration(std::int64_t seconds)
{
    const std::int64_t total = seconds < 0 ? 0 : seconds;
    return QString::number(total / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kavo
