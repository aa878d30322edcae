// Timestamp text form and parser.
#include "base/errors.h"
#include "base/timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using kavo::Timestamp;

TEST(Timestamp, WritesSixFractionalDigitsInUtc)
{
    // Counts before the epoch must round down to the earlier second: -1 is second -1 plus 999999
    // microseconds, hence 23:59:59.999999 of the day before. Rounding towards zero would give a
    // negative fraction.
    struct Case {
        std::int64_t micros;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000000Z"},
        {1, "1970-01-01T00:00:00.000001Z"},
        {-1, "1969-12-31T23:59:59.999999Z"},
        {951782400123456, "2000-02-29T00:00:00.123456Z"},
        {253402300799999999, "9999-12-31T23:59:59.999999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Timestamp::fromMicros(c.micros).toIso(), QString::fromLatin1(c.text));
}

TEST(Timestamp, RoundTripsItsTextForm)
{
    // Both signs are covered, and the last value lies one microsecond past a whole second, so a
    // detour through milliseconds or floating point seconds would show up as a difference.
    for (std::int64_t micros : {0LL, 1LL, -1LL, 1715000000123456LL, -62135596800000000LL, 4102444800000001LL}) {
        const auto t = Timestamp::fromMicros(micros);
        EXPECT_EQ(Timestamp::parse(t.toIso()), t) << t.toIso().toStdString();
    }
}

TEST(Timestamp, ParsesZonesAndFractions)
{
    // Digits past the sixth are cut off, not rounded: .123456789 gives 123456, where rounding
    // would give 123457. An offset is subtracted to reach UTC: 09:08:09+02:00 and 05:38:09-0130
    // are both 07:08:09Z. Missing seconds count as 0, so the last case is 9 seconds earlier.
    struct Case {
        const char* text;
        std::int64_t micros;
    } cases[] = {
        {"2024-05-06T07:08:09Z", 1714979289000000},
        {"2024-05-06T07:08:09.5Z", 1714979289500000},
        {"2024-05-06T07:08:09.123456789Z", 1714979289123456},
        {"2024-05-06 07:08:09.1Z", 1714979289100000},
        {"2024-05-06T09:08:09+02:00", 1714979289000000},
        {"2024-05-06T05:38:09-0130", 1714979289000000},
        {"2024-05-06T07:08Z", 1714979280000000},
    };
    for (const auto& c : cases) EXPECT_EQ(Timestamp::parse(QString::fromLatin1(c.text)).micros(), c.micros) << c.text;
}

TEST(Timestamp, LocalTimeWithoutZone)
{
    // The expected value comes from Qt's own local time, so the test holds in whatever zone the
    // machine is set to.
    const QDateTime local(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::LocalTime);
    EXPECT_EQ(Timestamp::parse(u"2024-05-06T07:08:09.250").millis(), local.toMSecsSinceEpoch());
}

TEST(Timestamp, RejectsMalformedText)
{
    // Besides plain junk, the list has near misses: February 29 in a common year, hour 24, a point
    // without digits, text after the zone, single-digit fields and a one-digit offset.
    for (const char* text : {"", "2024", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-05-06T24:00:00Z",
                             "2024-05-06T07:60:00Z", "2024-05-06T07:08:09.Z", "2024-05-06T07:08:09Zjunk",
                             "2024-5-6T07:08:09Z", "2024-05-06X07:08:09Z", "2024-05-06T07:08:09+2", "not a date"}) {
        EXPECT_FALSE(Timestamp::tryParse(QString::fromLatin1(text)).has_value()) << text;
    }
    try {
        (void)Timestamp::parse(u"2024-02-30");
        FAIL() << "expected a format error";
    } catch (const kavo::FormatError& e) {
        // The message must quote the refused text, so that a failure can be traced to its input.
        EXPECT_NE(e.message().find("2024-02-30"), std::string::npos);
    }
}

TEST(Timestamp, RefusesWhatMicrosecondsCannotHold)
{
    const auto latest = Timestamp::fromMicros(std::numeric_limits<std::int64_t>::max());
    const auto earliest = Timestamp::fromMicros(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Timestamp::parse(latest.toIso()), latest);
    EXPECT_EQ(Timestamp::parse(earliest.toIso()), earliest);
    // The largest count ends in 775807, so its text ends in 807Z and 808Z is one microsecond too
    // far. The smallest ends in 775808 below zero, which leaves a fraction of 1000000 - 775808 =
    // 224192, so 191Z is one too early.
    const QString pastTheEnd = latest.toIso().replace(QStringLiteral("807Z"), QStringLiteral("808Z"));
    const QString beforeTheStart = earliest.toIso().replace(QStringLiteral("192Z"), QStringLiteral("191Z"));
    // Year 756734 catches arithmetic that wraps: 2^64 microseconds are roughly 584,500 years, so a
    // wrapped result would land near year 172,200 and look valid.
    for (const QString& text : {QStringLiteral("+756734-05-06T00:00:00Z"), QStringLiteral("+294248-01-01T00:00:00Z"),
                                QStringLiteral("-290309-01-01T00:00:00Z"), QStringLiteral("+999999-12-31T23:59:59Z"),
                                QStringLiteral("-999999-01-01T00:00:00Z"), pastTheEnd, beforeTheStart,
                                // The offset alone takes these past either end.
                                latest.toIso().replace(QStringLiteral("Z"), QStringLiteral("-01:00")),
                                earliest.toIso().replace(QStringLiteral("Z"), QStringLiteral("+01:00")),
                                // Local wall time too.
                                QStringLiteral("+756734-05-06T00:00:00"), QStringLiteral("+999999-12-31"),
                                QStringLiteral("-999999-01-01")}) {
        // Text that is well formed but out of range is reported just like malformed text: empty
        // from tryParse, FormatError from parse.
        EXPECT_FALSE(Timestamp::tryParse(text).has_value()) << text.toStdString();
        EXPECT_THROW((void)Timestamp::parse(text), kavo::FormatError) << text.toStdString();
    }
}

TEST(Timestamp, LocalTimeOfYearZeroAndBeforeIsTheSameYear)
{
    // The local reading differs from the UTC one by the zone's offset only, never by a year.
    constexpr std::int64_t dayMicros = 86'400'000'000LL;
    // QDate has no year 0 while the ISO form does, so a conversion between the two can slip by a
    // year. February 29 of year -400 also needs the leap rule to hold before year 0.
    for (const char* date : {"-000001-06-01", "0000-06-01", "-000400-02-29", "0001-01-01", "2024-06-01"}) {
        const auto utc = Timestamp::tryParse(QString(QString::fromLatin1(date) + QStringLiteral("T12:00:00Z")));
        const auto local = Timestamp::tryParse(QString(QString::fromLatin1(date) + QStringLiteral("T12:00:00")));
        ASSERT_TRUE(utc && local) << date;
        // A zone offset is less than a day, whereas a year's slip would be about 365 days.
        EXPECT_LT(std::abs(utc->micros() - local->micros()), dayMicros) << date;
    }
}

TEST(Timestamp, TextOrderIsTimeOrder)
{
    // The fraction is written at full width even when it is zero, as in c, so comparing character
    // by character agrees with comparing the counts.
    const auto a = Timestamp::fromMicros(1714979289000001).toIso();
    const auto b = Timestamp::fromMicros(1714979289000010).toIso();
    const auto c = Timestamp::fromMicros(1714979290000000).toIso();
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}
