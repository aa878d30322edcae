// The call record's JSON: the written key order and the reader that turns every defect into none.
#include "calls/call_record.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks the call record's JSON in both directions, starting from one completed, outgoing video
// call. Encoding is compared as exact text, and decoding is fed that text, hand-written values and
// damaged copies of it. Decoding is lenient in two places, clamping a numeric duration and reading
// odd video and outgoing values as false, and refuses the whole record for the other defects tried
// here. The read-once setting has three states: unset, true and false.
CallRecord sample()
{
    CallRecord record;
    record.id = QStringLiteral("c1");
    record.peerId = QStringLiteral("peer");
    record.video = true;
    record.outgoing = true;
    record.endedAt = Timestamp::parse(u"2026-03-14T10:00:00.250000Z");
    record.durationSeconds = 65;
    record.outcome = CallOutcome::completed;
    return record;
}

TEST(CallRecord, EncodesTheKeysInOrderAndReadsThemBack)
{
    CallRecord record = sample();
    const QString body = record.encode();
    // The sample leaves the read-once setting unset, so its key is missing from the text
    // altogether.
    EXPECT_EQ(body, QStringLiteral(R"({"id":"c1","peer_id":"peer","video":true,"outgoing":true,)"
                                   R"("ended_at":"2026-03-14T10:00:00.250000Z","duration_seconds":65,"outcome":"completed"})"));
    const std::optional<CallRecord> read = CallRecord::decode(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->endedAt, record.endedAt);
    EXPECT_EQ(read->durationSeconds, 65);
    // Tests that the setting is still unset after reading, which is not the same as being set to
    // false.
    EXPECT_FALSE(read->burnAfterRead);

    record.burnAfterRead = false;
    // An explicit false is written out, as the last key, so a reader can tell it from unset.
    EXPECT_TRUE(record.encode().endsWith(QStringLiteral(R"("outcome":"completed","burn_after_read":false})")));
}

TEST(CallRecord, DecodeClampsTheDurationAndReadsOnlyTrueAsTrue)
{
    // The argument is pasted in as raw JSON, so the caller picks the type too: 61.9 is a number,
    // while "61" with its quotes is a string.
    const auto withDuration = [](const char* duration) {
        return CallRecord::decode(QStringLiteral(R"({"id":"c","peer_id":"p","video":"yes","outgoing":1,)"
                                                 R"("ended_at":"2026-03-14T10:00:00Z","duration_seconds":%1,"outcome":"missed"})")
                                      .arg(QLatin1String(duration)));
    };
    // The upper bound is one day, 24 * 3600 = 86400 seconds, so 90000 is cut to it. Negative
    // values rise to 0, and fractions are dropped, not rounded: 61.9 gives 61.
    EXPECT_EQ(withDuration("90000")->durationSeconds, 86400);
    EXPECT_EQ(withDuration("-5")->durationSeconds, 0);
    EXPECT_EQ(withDuration("61.9")->durationSeconds, 61);
    // The video value is the text "yes" and the outgoing value is 1. Neither is JSON true, so both
    // read as false without costing the record.
    EXPECT_FALSE(withDuration("61.9")->video);
    EXPECT_FALSE(withDuration("61.9")->outgoing);
    // A duration of the wrong type is not repaired like one out of range: the record is refused.
    EXPECT_FALSE(withDuration(R"("61")"));
}

TEST(CallRecord, AnyDefectGivesNone)
{
    const QString good = sample().encode();
    // Apart from the first two, each body is the good one with a single change, so that change
    // alone explains the refusal. If the encoding changes and a replacement no longer matches, the
    // body stays good and its check fails. The last row works because the object is flat and has
    // one closing brace. It also shows that a read-once value of the wrong type is a defect,
    // unlike a wrong video value.
    const std::vector<QString> bad = {
        QStringLiteral("not json"),
        QStringLiteral("[]"),
        QString(good).replace(QStringLiteral(R"("outcome":"completed")"), QStringLiteral(R"("outcome":"unknown")")),
        QString(good).replace(QStringLiteral(R"("ended_at":"2026-03-14T10:00:00.250000Z",)"), QString()),
        QString(good).replace(QStringLiteral(R"("ended_at":"2026-03-14T10:00:00.250000Z")"), QStringLiteral(R"("ended_at":"yesterday")")),
        QString(good).replace(QStringLiteral(R"("id":"c1")"), QStringLiteral(R"("id":7)")),
        QString(good).replace(QStringLiteral("}"), QStringLiteral(R"(,"burn_after_read":"no"})")),
    };
    for (const QString& body : bad) EXPECT_FALSE(CallRecord::decode(body)) << body.toStdString();
}

} // namespace
} // namespace kavo::test
