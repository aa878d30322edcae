// Timestamp text form and its strict parser; civil-date arithmetic keeps UTC exact to the microsecond.
#include "base/timestamp.h"

#include "base/errors.h"

#include <QDateTime>
#include <QTimeZone>

namespace kavo {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls last in its year; January and February
    // belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to round down: -1 gives
    // era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // (153 * n + 2) / 5 is the number of days before the n-th month from March: 31 for April, 61
    // for May. Adding -3 to an unsigned month wraps back to the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The year is astronomical: year 0 exists and comes before year 1.
struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, through the same March-based years. Day 0 gives doe 135080, yoe
// 369, doy 306 and mp 10, which is January, so the year moves on from 1969 to 1970.
constexpr Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term counts just on the final day
    // of an era (doe 146096), which would otherwise give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; tryParse checks the month before it calls this.
constexpr unsigned daysInMonth(std::int64_t y, unsigned m)
{
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A cursor over text it does not own. A read that fails leaves the position where it was, so the
// caller may try another form.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    [[nodiscard]] bool atEnd() const { return pos_ >= text_.size(); }
    // At the end this is the null character, so take() of a separator or sign fails there without
    // a check of its own.
    [[nodiscard]] QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
    bool take(QChar c)
    {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    // Exactly n digits.
    std::optional<int> digits(int n)
    {
        if (pos_ + n > text_.size()) return std::nullopt;
        int value = 0;
        for (int i = 0; i < n; ++i) {
            const QChar c = text_[pos_ + i];
            if (c < u'0' || c > u'9') return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        pos_ += n;
        return value;
    }
    // One or more digits, the first six kept as microseconds.
    std::optional<int> fractionMicros()
    {
        int value = 0;
        int count = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            // Further digits are read but dropped, not rounded: "1234567" gives 123456. The loop
            // after this one scales short fractions, so "5" gives 500000.
            if (count < 6) value = value * 10 + (peek().unicode() - u'0');
            ++count;
            ++pos_;
        }
        if (count == 0) return std::nullopt;
        for (int i = count; i < 6; ++i) value *= 10;
        return value;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

} // namespace

Timestamp Timestamp::fromDateTime(const QDateTime& dateTime) { return fromMillis(dateTime.toMSecsSinceEpoch()); }

// QDateTime holds milliseconds, so the microseconds below them are lost on this way.
QDateTime Timestamp::toDateTime() const { return QDateTime::fromMSecsSinceEpoch(millis(), QTimeZone::utc()); }

QString Timestamp::toIso() const
{
    // Division first: days * kMicrosPerDay itself would overflow on the earliest day.
    std::int64_t days = micros_ / kMicrosPerDay;
    std::int64_t rest = micros_ % kMicrosPerDay;
    // Moves a negative remainder into the day before: -1 microsecond becomes day -1 with
    // 86399999999 left, written as 1969-12-31T23:59:59.999999Z.
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    const Civil date = civilFromDays(days);
    const auto hour = static_cast<int>(rest / (3600 * kMicrosPerSecond));
    rest %= 3600 * kMicrosPerSecond;
    const auto minute = static_cast<int>(rest / (60 * kMicrosPerSecond));
    rest %= 60 * kMicrosPerSecond;
    const auto second = static_cast<int>(rest / kMicrosPerSecond);
    const auto fraction = static_cast<int>(rest % kMicrosPerSecond);

    QString year;
    // Four digits without a sign, or a sign and six digits, are the two year forms tryParse reads:
    // 10000 is written as +010000 and -1 as -000001.
    if (date.year >= 0 && date.year <= 9999)
        year = QStringLiteral("%1").arg(date.year, 4, 10, QLatin1Char('0'));
    else
        year = (date.year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(date.year < 0 ? -date.year : date.year, 6, 10, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
        .arg(year)
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(fraction, 6, 10, QLatin1Char('0'));
}

// Reads a date, then optionally hours and minutes, seconds, a fraction and a zone. A date alone
// means local midnight; a time without a zone is local wall time.
std::optional<Timestamp> Timestamp::tryParse(QStringView text)
{
    Reader in(text.trimmed());
    std::int64_t year = 0;
    if (in.peek() == u'+' || in.peek() == u'-') {
        const bool negative = in.peek() == u'-';
        in.take(in.peek());
        const auto y = in.digits(6);
        if (!y) return std::nullopt;
        year = negative ? -*y : *y;
    } else {
        const auto y = in.digits(4);
        if (!y) return std::nullopt;
        year = *y;
    }
    if (!in.take(u'-')) return std::nullopt;
    const auto month = in.digits(2);
    if (!month || !in.take(u'-')) return std::nullopt;
    const auto day = in.digits(2);
    // The month is tested before daysInMonth uses it; the order of these conditions matters.
    if (!day || *month < 1 || *month > 12 || *day < 1 || static_cast<unsigned>(*day) > daysInMonth(year, *month))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micros = 0;
    bool hasTime = false;
    if (in.take(u'T') || in.take(u't') || in.take(u' ')) {
        hasTime = true;
        const auto h = in.digits(2);
        if (!h || !in.take(u':')) return std::nullopt;
        const auto m = in.digits(2);
        if (!m) return std::nullopt;
        hour = *h;
        minute = *m;
        if (in.take(u':')) {
            const auto s = in.digits(2);
            if (!s) return std::nullopt;
            second = *s;
            if (in.take(u'.') || in.take(u',')) {
                const auto f = in.fractionMicros();
                if (!f) return std::nullopt;
                micros = *f;
            }
        }
        // 24:00 and a leap second (60) are refused.
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }

    // Stays empty when the text names no zone, which selects the local-time path below.
    std::optional<std::int64_t> offsetMinutes;
    if (hasTime && (in.take(u'Z') || in.take(u'z'))) {
        offsetMinutes = 0;
    } else if (hasTime && (in.peek() == u'+' || in.peek() == u'-')) {
        const int sign = in.peek() == u'-' ? -1 : 1;
        in.take(in.peek());
        const auto oh = in.digits(2);
        if (!oh) return std::nullopt;
        int om = 0;
        // The offset's minutes may be left out and its colon is optional: "+05" is 300, "+05:30"
        // is 330 and "-0330" is -210.
        if (!in.atEnd()) {
            in.take(u':');
            const auto m = in.digits(2);
            if (!m) return std::nullopt;
            om = *m;
        }
        if (*oh > 23 || om > 59) return std::nullopt;
        offsetMinutes = sign * (*oh * 60 + om);
    }
    // Refuses leftovers, including a zone straight after a date, which is not read without a time.
    if (!in.atEnd()) return std::nullopt;

    // Six-digit years reach past what int64 microseconds hold (about -290308 to +294247): every step is
    // checked, and what does not fit is refused rather than wrapped.
    const std::int64_t timeMicros = ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + micros;
    if (offsetMinutes) {
        // Before 1970 the day is counted from its end, so the start of the earliest day (itself out of
        // range) is never formed on the way to a moment within it.
        std::int64_t days = daysFromCivil(year, *month, *day);
        std::int64_t withinDay = timeMicros;
        // For 1969-12-31T23:00Z, day -1 becomes 0 and the time within it -3600000000, which is the
        // result.
        if (days < 0) {
            ++days;
            withinDay -= kMicrosPerDay;
        }
        std::int64_t total = 0;
        // The offset is subtracted because it says how far the wall clock is ahead of UTC:
        // 12:00+02:00 is 10:00 UTC.
        if (__builtin_mul_overflow(days, kMicrosPerDay, &total) || __builtin_add_overflow(total, withinDay, &total) ||
            __builtin_sub_overflow(total, *offsetMinutes * 60 * kMicrosPerSecond, &total))
            return std::nullopt;
        return fromMicros(total);
    }

    // Local wall time: let Qt find the zone offset at that moment. QDate counts years without a year 0
    // (1 BC is -1), so astronomical year 0 is QDate's -1, -1 is -2, and so on.
    const int qtYear = static_cast<int>(year <= 0 ? year - 1 : year);
    const QDateTime local(QDate(qtYear, *month, *day), QTime(hour, minute, second), Qt::LocalTime);
    if (!local.isValid()) return std::nullopt;
    // Whole seconds (the wall time has no milliseconds), counted from the second's end before 1970 as above.
    std::int64_t seconds = local.toMSecsSinceEpoch() / 1000;
    std::int64_t withinSecond = micros;
    // Second -1 with 750000 micros becomes second 0 with -250000. With no micros the second is
    // itself the result and stays.
    if (seconds < 0 && withinSecond > 0) {
        ++seconds;
        withinSecond -= kMicrosPerSecond;
    }
    std::int64_t total = 0;
    if (__builtin_mul_overflow(seconds, kMicrosPerSecond, &total) || __builtin_add_overflow(total, withinSecond, &total))
        return std::nullopt;
    return fromMicros(total);
}

Timestamp Timestamp::parse(QStringView text)
{
    if (auto parsed = tryParse(text)) return *parsed;
    // The message quotes the text as passed in, untrimmed.
    throw FormatError("Invalid date format: " + text.toString().toStdString());
}

} // namespace kavo
