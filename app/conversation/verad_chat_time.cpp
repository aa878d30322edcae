/*
 * Turns a timestamp into the short label a conversation shows, in local time. veradDayDistance
 * counts calendar days first, and that number picks the form: the clock up to 0, the word for
 * yesterday at 1, a weekday from 2 to 6, a date from 7 on. veradDayLabel handles today itself and
 * passes the rest to veradChatTime. The current moment comes in as an argument, so labels built
 * with the same one agree with each other.
 */
#include "conversation/verad_chat_time.h"

#include "appearance/verad_chat_text.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <cmath>
#include <optional>

namespace kavo {
namespace {

using Week = std::array<const char16_t*, 7>;

// Monday first, one row per language in table order.
constexpr std::array<Week, 9> kWeekdays{{
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日", u"日曜日"},
    {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"},
    {u"월요일", u"화요일", u"수요일", u"목요일", u"금요일", u"토요일", u"일요일"},
    {u"lun", u"mar", u"mié", u"jue", u"vie", u"sáb", u"dom"},
    {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."},
    {u"Mo.", u"Di.", u"Mi.", u"Do.", u"Fr.", u"Sa.", u"So."},
    {u"seg.", u"ter.", u"qua.", u"qui.", u"sex.", u"sáb.", u"dom."},
    {u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"},
}};

QString two(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Each language has its own order, separators and padding. For 5 March 2024 seen in another year,
// English gives 3/5/24, Japanese 2024/3/5 and French 05/03/2024.
QString dateLabel(const QDate& date, AppLanguage language, bool sameYear)
{
    const QString m = QString::number(date.month()), d = QString::number(date.day());
    const QString mm = two(date.month()), dd = two(date.day());
    const QString yy = two(date.year() % 100), yyyy = QString::number(date.year());
    switch (language) {
    case AppLanguage::en: return sameYear ? QStringLiteral("%1/%2").arg(m, d) : QStringLiteral("%1/%2/%3").arg(m, d, yy);
    case AppLanguage::ja:
    case AppLanguage::zh: return sameYear ? QStringLiteral("%1/%2").arg(m, d) : QStringLiteral("%1/%2/%3").arg(yyyy, m, d);
    case AppLanguage::ko: return sameYear ? QStringLiteral("%1. %2.").arg(m, d) : QStringLiteral("%1. %2. %3.").arg(yy, m, d);
    case AppLanguage::es: return sameYear ? QStringLiteral("%1/%2").arg(d, m) : QStringLiteral("%1/%2/%3").arg(d, m, yy);
    case AppLanguage::fr:
    case AppLanguage::pt: return sameYear ? QStringLiteral("%1/%2").arg(dd, mm) : QStringLiteral("%1/%2/%3").arg(dd, mm, yyyy);
    case AppLanguage::de: return sameYear ? QStringLiteral("%1.%2.").arg(d, m) : QStringLiteral("%1.%2.%3").arg(d, m, yy);
    case AppLanguage::ru: return sameYear ? QStringLiteral("%1.%2").arg(dd, mm) : QStringLiteral("%1.%2.%3").arg(dd, mm, yyyy);
    }
    return QStringLiteral("%1/%2").arg(m, d);
}

} // namespace

int veradDayDistance(Timestamp time, Timestamp now)
{
    const QDateTime local = time.toDateTime().toLocalTime();
    const QDateTime current = now.toDateTime().toLocalTime();
    // Comparing midnights makes this a count of dates, not of elapsed time: Monday 23:50 to
    // Tuesday 00:10 is 1. A 23-hour day gives 23 / 24 = 0.96, which still rounds to 1.
    const QDateTime from(local.date(), QTime(0, 0));
    const QDateTime to(current.date(), QTime(0, 0));
    const double hours = double(from.msecsTo(to)) / 3'600'000.0;
    return static_cast<int>(std::lround(std::trunc(hours) / 24.0));
}

QString veradChatTime(Timestamp time, AppLanguage language, Timestamp now, bool alwaysUse24HourFormat)
{
    const QDateTime local = time.toDateTime().toLocalTime();
    const int distance = veradDayDistance(time, now);
    // Today's clock is the message clock, so the list and the transcript read one time alike; English
    // alone keeps the day halves unless asked for the 24-hour clock.
    if (distance <= 0) return veradMessageClock(local.time(), language, alwaysUse24HourFormat || language != AppLanguage::en);
    if (distance == 1) return veradChatText(language, QStringLiteral("yesterday"));
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus one. The rows of
    // kWeekdays must stay in the order of languageIndex(). Stopping at 6 days keeps a label from
    // naming today's weekday.
    if (distance <= 6) return QString::fromUtf16(kWeekdays[size_t(languageIndex(language))][size_t(local.date().dayOfWeek() - 1)]);
    return dateLabel(local.date(), language, local.date().year() == now.toDateTime().toLocalTime().date().year());
}

QString veradDayLabel(Timestamp time, AppLanguage language, Timestamp now)
{
    if (veradDayDistance(time, now) <= 0) return veradChatText(language, QStringLiteral("today"));
    // The 24-hour flag can stay at its default, since a distance of 1 or more does not reach the
    // clock.
    return veradChatTime(time, language, now);
}

} // namespace kavo
