// Message runs and the time labels of a transcript, under a time zone with a daylight-saving change:
// joining, corner radii, bubble widths, day dividers and the conversation list's time label.
#include "conversation/message_run.h"
#include "conversation/verad_chat_time.h"
#include "model/chat_message.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <ctime>

namespace kavo::test {
namespace {

// Berlin: the clocks went forward on 29 March 2026 and back on 25 October 2026.
class BerlinTime : public ::testing::Test {
protected:
    // The zone belongs to the whole process, so the former value is kept for TearDown(). tzset()
    // makes the C library read the changed variable.
    void SetUp() override
    {
        previous_ = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        // qgetenv() returns an empty array for a variable that is not set, so it is removed again
        // instead of being left behind as an empty one.
        if (previous_.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", previous_);
        tzset();
    }

    // Reads the date and time in the process's zone, so it gives Berlin times only between SetUp()
    // and TearDown(). Call it from test bodies, not from static data.
    static Timestamp local(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return Timestamp::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime));
    }
    static ChatMessage message(const QString& id, Timestamp at, bool fromMe = true, const QString& status = QStringLiteral("sent"))
    {
        return ChatMessage(id, QStringLiteral("peer"), fromMe, QStringLiteral("hi"), at, status, false);
    }

private:
    QByteArray previous_;
};

TEST_F(BerlinTime, MessagesJoinWithinFiveMinutesOfOneAuthorOnOneDay)
{
    // Noon keeps the cases a few minutes apart on one day, so that the midnight case is the only
    // one to change the date.
    const Timestamp noon = local(2026, 3, 14, 12, 0);
    struct Case {
        const char* what;
        ChatMessage a;
        ChatMessage b;
        bool joins;
    };
    ChatMessage groupA(QStringLiteral("g1"), QStringLiteral("group:g"), false, QStringLiteral("a"), noon, QStringLiteral("received"), false);
    // Copied before the sender ids are set, so the two differ only in id, time and sender. Ten
    // seconds apart, they would join if the sender did not count.
    ChatMessage groupB = groupA;
    groupB.id = QStringLiteral("g2");
    groupB.createdAt = noon.plusMillis(10'000);
    groupA.senderId = QStringLiteral("ana");
    groupB.senderId = QStringLiteral("kenji");
    // The limit includes its end: 300'000 ms still join and 301'000 ms do not. The midnight pair
    // is only four minutes apart, so it is the change of day that separates it. The recalled case
    // has the recalled message first.
    const std::vector<Case> cases = {
        {"300 s apart", message("a", noon), message("b", noon.plusMillis(300'000)), true},
        {"301 s apart", message("a", noon), message("b", noon.plusMillis(301'000)), false},
        {"four minutes across midnight", message("a", local(2026, 3, 14, 23, 58)), message("b", local(2026, 3, 15, 0, 2)), false},
        {"the other direction", message("a", noon, true), message("b", noon.plusMillis(10'000), false), false},
        {"recalled", message("a", noon, true, "recalled"), message("b", noon.plusMillis(10'000)), false},
        {"incoming without a sender function", message("a", noon, false), message("b", noon.plusMillis(10'000), false), true},
    };
    for (const Case& c : cases) EXPECT_EQ(veradMessagesJoin(&c.a, c.b), c.joins) << c.what;
    // A message without a sender id gives an empty string, so the function has an answer for
    // one-to-one messages too.
    const VeradMessageSender sender = [](const ChatMessage& m) { return m.senderId.value_or(QString()); };
    EXPECT_FALSE(veradMessagesJoin(&groupA, groupB, sender)) << "two members of a group";
    EXPECT_TRUE(veradMessagesJoin(&groupA, groupB)) << "one-to-one rules ignore the sender";
    // A null earlier message stands for the start of the transcript, where there is nothing to
    // join.
    EXPECT_FALSE(veradMessagesJoin(nullptr, groupB));
}

TEST_F(BerlinTime, ARunSetsItsPositionsDividersAndRadii)
{
    // Three messages a minute apart form one run; the fourth comes about twelve hours later on the
    // next day.
    const Timestamp start = local(2026, 3, 14, 12, 0);
    const ChatMessage first = message("1", start), second = message("2", start.plusMillis(60'000)),
                      third = message("3", start.plusMillis(120'000));
    const ChatMessage midnight = message("4", local(2026, 3, 15, 0, 1));
    // The arguments are the message, the one after it and the one before it. The expected values
    // below read: joined to the one before, joined to the one after, shows a day divider.
    const VeradRunPosition a = veradRunPosition(first, &second, nullptr);
    const VeradRunPosition b = veradRunPosition(second, &third, &first);
    const VeradRunPosition c = veradRunPosition(third, &midnight, &second);
    const VeradRunPosition d = veradRunPosition(midnight, nullptr, &third);
    EXPECT_EQ(a, (VeradRunPosition{false, true, true})) << "the first message shows a divider";
    EXPECT_EQ(b, (VeradRunPosition{true, true, false}));
    EXPECT_EQ(c, (VeradRunPosition{true, false, false}));
    EXPECT_EQ(d, (VeradRunPosition{false, false, true})) << "a new day starts a run and a divider";
    // Equal positions must have equal hashes, or a QHash keyed by them would miss its entries.
    EXPECT_EQ(qHash(a), qHash(VeradRunPosition{false, true, true}));

    // For own messages the second and fourth radii change: 20 where nothing joins, 8 at a joined
    // end, and 6 at the close of a run. An incoming message mirrors this on the first and third,
    // as the last line shows.
    EXPECT_EQ(veradBubbleRadius(true, a), VeradCornerRadii(20, 20, 20, 8));
    EXPECT_EQ(veradBubbleRadius(true, b), VeradCornerRadii(20, 8, 20, 8));
    EXPECT_EQ(veradBubbleRadius(true, c), VeradCornerRadii(20, 8, 20, 6));
    EXPECT_EQ(veradBubbleRadius(false, c), VeradCornerRadii(8, 20, 6, 20));
}

TEST(BubbleWidth, FollowsTheColumnAndTheCappedTextScale)
{
    // A wide column stops at 420. A column of 300 gives 246, or 82 percent, at scale 1 and 270, or
    // 90 percent, at scale 2, so the share grows far less than the text. A scale of 0.5 does not
    // lower the 420.
    EXPECT_DOUBLE_EQ(VeradConversation::bubbleWidthFor(1000, 1.0), 420);
    EXPECT_DOUBLE_EQ(VeradConversation::bubbleWidthFor(300, 1.0), 246);
    EXPECT_DOUBLE_EQ(VeradConversation::bubbleWidthFor(300, 2.0), 270);
    EXPECT_DOUBLE_EQ(VeradConversation::bubbleWidthFor(600, 0.5), 420);
    EXPECT_DOUBLE_EQ(VeradConversation::bubbleWidthFor(300, std::nan("")), 246) << "a scale that is no number counts as 1";
    // NaN is unequal to itself, so the result is tested with isnan() and not by comparison.
    EXPECT_TRUE(std::isnan(VeradConversation::bubbleWidthFor(std::nan(""), 1.0))) << "the width-based value is taken";
}

TEST_F(BerlinTime, TheListLabelReadsTheClockTheWeekdayOrTheDate)
{
    // A Friday, late in the evening, so that times earlier on the same day and whole days back are
    // both easy to place.
    const Timestamp now = local(2026, 11, 20, 23, 30);
    const Timestamp late = local(2026, 11, 20, 23, 5);
    EXPECT_EQ(veradChatTime(late, AppLanguage::en, now), "11:05 PM");
    EXPECT_EQ(veradChatTime(late, AppLanguage::de, now), "23:05");
    // The last argument asks for the 24-hour clock even in English; German uses it without being
    // asked.
    EXPECT_EQ(veradChatTime(late, AppLanguage::en, now, true), "23:05");
    // The list's clock is the transcript's: one formatter, so never "09:30" beside "9:30".
    const Timestamp morning = local(2026, 11, 20, 9, 30);
    EXPECT_EQ(veradChatTime(morning, AppLanguage::en, now, true), veradMessageClock(QTime(9, 30), AppLanguage::en, true));
    EXPECT_EQ(veradChatTime(morning, AppLanguage::de, now), veradMessageClock(QTime(9, 30), AppLanguage::de, true));
    // The hour after midnight reads 12 and not 0 on the 12-hour clock.
    EXPECT_EQ(veradChatTime(local(2026, 11, 20, 0, 7), AppLanguage::en, now), "12:07 AM");
    // This is 39 and a half hours back, so the label goes by calendar days and not by spans of 24
    // hours.
    EXPECT_EQ(veradChatTime(local(2026, 11, 19, 8, 0), AppLanguage::en, now), "Yesterday");
    EXPECT_EQ(veradChatTime(local(2026, 11, 14, 8, 0), AppLanguage::en, now), "Sat") << "six days back";
    EXPECT_EQ(veradChatTime(local(2026, 11, 14, 8, 0), AppLanguage::ja, now), "土曜日");

    struct Case {
        AppLanguage language;
        const char* sameYear;
        const char* otherYear;
    };
    const Timestamp march = local(2026, 3, 14, 10, 0);
    // The same March date is read again from the following January, less than a year later: the
    // year appears once the calendar year differs.
    const Timestamp nextYear = local(2027, 1, 2, 10, 0);
    // Order, separators and the digits of the year depend on the language: German writes 14.3.26
    // where Russian writes 14.03.2026.
    for (const Case& c : {Case{AppLanguage::en, "3/14", "3/14/26"}, Case{AppLanguage::ru, "14.03", "14.03.2026"},
                          Case{AppLanguage::ko, "3. 14.", "26. 3. 14."}, Case{AppLanguage::fr, "14/03", "14/03/2026"},
                          Case{AppLanguage::de, "14.3.", "14.3.26"}, Case{AppLanguage::zh, "3/14", "2026/3/14"}}) {
        EXPECT_EQ(veradChatTime(march, c.language, now), QString::fromUtf8(c.sameYear)) << appLanguageName(c.language).toStdString();
        EXPECT_EQ(veradChatTime(march, c.language, nextYear), QString::fromUtf8(c.otherYear)) << appLanguageName(c.language).toStdString();
    }
}

// From noon on 28 March to noon on 30 March only 47 hours pass. Dividing by 24 hours and cutting
// off would give 1, so the count has to go by dates.
TEST_F(BerlinTime, DaysAcrossADaylightSavingChangeCountWhole)
{
    // 29 March has 23 hours, 25 October 25.
    EXPECT_EQ(veradDayDistance(local(2026, 3, 28, 12, 0), local(2026, 3, 30, 12, 0)), 2);
    EXPECT_EQ(veradDayDistance(local(2026, 10, 25, 1, 0), local(2026, 10, 26, 0, 30)), 1);
    // Only 21 hours lie between the two, but the date differs by one.
    EXPECT_EQ(veradChatTime(local(2026, 3, 29, 12, 0), AppLanguage::en, local(2026, 3, 30, 9, 0)), "Yesterday");
}

TEST_F(BerlinTime, TheDividerReadsTodayForTodayAndTheFuture)
{
    const Timestamp now = local(2026, 11, 20, 9, 0);
    EXPECT_EQ(veradDayLabel(local(2026, 11, 20, 18, 0), AppLanguage::en, now), "Today") << "later today";
    // A message dated three days ahead gets the word for today instead of a date that has not come
    // yet.
    EXPECT_EQ(veradDayLabel(local(2026, 11, 23, 18, 0), AppLanguage::fr, now), QString::fromUtf8("Aujourd’hui")) << "in the future";
    EXPECT_EQ(veradDayLabel(local(2026, 11, 19, 18, 0), AppLanguage::en, now), "Yesterday");
    EXPECT_EQ(veradDayLabel(local(2026, 3, 14, 18, 0), AppLanguage::en, now), "3/14");
}

// Needs no time zone fixture, because a QTime carries no zone.
TEST(MessageClock, UsesTheTwentyFourHourClockWhenAsked)
{
    EXPECT_EQ(veradMessageClock(QTime(23, 5), AppLanguage::en, true), "23:05");
    // The flag can only ask for the 24-hour clock; false does not force the 12-hour one on German.
    EXPECT_EQ(veradMessageClock(QTime(23, 5), AppLanguage::de, false), "23:05");
    EXPECT_TRUE(veradMessageClock(QTime(23, 5), AppLanguage::en, false).startsWith(QStringLiteral("11:05")));
}

} // namespace
} // namespace kavo::test
