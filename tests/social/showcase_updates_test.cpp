// The showcase notices and read marks: what is loaded, noticed, marked, stored and posted.
#include "platform/preferences.h"
#include "tests/session/session_fakes.h"
#include "tests/social/showcase_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives `updates` with two contacts, a and b, and compares four places where a mark leaves a
// trace: the slice, the preferences record, the reads the fake server took and the calls on the
// native channel.
class ShowcaseUpdates : public ShowcaseFixture {
protected:
    void SetUp() override
    {
        ShowcaseFixture::SetUp();
        addContact(QStringLiteral("a"));
        addContact(QStringLiteral("b"));
    }
    // Writes the text unchecked under the user's own key, so a test can plant a damaged record. It
    // has to run before the load, because a user's record is read once and a later change to it
    // goes unnoticed.
    void store(const QString& userId, const QByteArray& record)
    {
        state->requirePreferences().setString(QStringLiteral("showcaseReadsV72:") + userId, QString::fromUtf8(record));
    }
    // A missing key becomes the text null, which still parses, so a comparison with an expected
    // object fails in the test instead of the parser.
    [[nodiscard]] Json stored(const QString& userId) const
    {
        return parseJson(state->requirePreferences().getString(QStringLiteral("showcaseReadsV72:") + userId).value_or("null"));
    }
    [[nodiscard]] const ShowcaseSlice& slice() const { return updates->slice(); }
    static Json updatesOf(const char* json) { return parseJson(QByteArray(json)); }
};

TEST_F(ShowcaseUpdates, ARevisionOfZeroOrLessChangesNothing)
{
    for (const std::int64_t revision : {0, -3}) {
        runSync(updates->markShowcaseSeen(QStringLiteral("a"), revision));
        EXPECT_TRUE(slice().showcaseSeen.empty());
        EXPECT_TRUE(slice().showcasePending.empty());
    }
    // A load sets this user, so its absence shows that a rejected revision ends the call before
    // the stored record is even read.
    EXPECT_FALSE(slice().showcaseReadsUser.has_value());
    EXPECT_TRUE(showcase.reads.empty());
    EXPECT_TRUE(showcaseChannel->calls.isEmpty());
}

TEST_F(ShowcaseUpdates, StoredMarksKeepOnlyPositiveIntegers)
{
    store(QStringLiteral("u1"),
          R"({"seen":{"a":3,"b":0,"c":-2,"d":2.5,"e":"4","f":true},"pending":{"a":2,"g":null,"h":7}})");
    // From seen just a:3 survives: 0 and -2 are not positive, 2.5 is a fraction, "4" is text and
    // true is a boolean. In pending the null goes, while h:7 stays although seen has no entry for
    // it.
    runSync(updates->loadShowcaseReads());
    ASSERT_EQ(slice().showcaseSeen.entries(), (std::vector<ShowcaseRevisions::Entry>{{"a", 3}}));
    EXPECT_EQ(slice().showcasePending.entries(), (std::vector<ShowcaseRevisions::Entry>{{"a", 2}, {"h", 7}}));
    EXPECT_EQ(slice().showcaseReadsUser, QStringLiteral("u1"));
}

TEST_F(ShowcaseUpdates, ADamagedRecordStartsEmptyAndIsNotReadAgain)
{
    // Three depths of damage: text that is no JSON, JSON that is no object, and an object whose
    // members have the wrong types.
    for (const QByteArray& record : {QByteArray("{nope"), QByteArray(R"(["seen"])"), QByteArray(R"({"seen":[1],"pending":3})")}) {
        // Forgets which user was loaded. Without this the second and third record would never be
        // read, and the loop would pass on the first result.
        updates->sessionCleared();
        store(QStringLiteral("u1"), record);
        runSync(updates->loadShowcaseReads());
        EXPECT_TRUE(slice().showcaseSeen.empty()) << record.constData();
        EXPECT_EQ(slice().showcaseReadsUser, QStringLiteral("u1")) << record.constData();
    }
    // A good record written after the damaged one was loaded has no effect: u1 already counts as
    // loaded, so a:5 does not appear.
    store(QStringLiteral("u1"), R"({"seen":{"a":5}})");
    runSync(updates->loadShowcaseReads());
    EXPECT_TRUE(slice().showcaseSeen.empty());
}

TEST_F(ShowcaseUpdates, UpdatesNoticeContactsWithANewerRevisionOnly)
{
    store(QStringLiteral("u1"), R"({"seen":{"a":3}})");
    runSync(updates->loadShowcaseReads());
    // Only b:2 passes. a:3 equals the seen mark and so is not newer, x is no contact, 5 is no text
    // id, and the later entries for b have a text or fractional revision, which must not displace
    // the valid 2.
    updates->applyShowcaseUpdates(updatesOf(
        R"([{"owner_id":"a","revision":3},{"owner_id":"b","revision":2},{"owner_id":"x","revision":9},
            {"owner_id":5,"revision":1},{"owner_id":"b","revision":"4"},{"owner_id":"b","revision":1.5},"junk"])"));
    EXPECT_EQ(slice().newShowcases.entries(), (std::vector<ShowcaseRevisions::Entry>{{"b", 2}}));

    // A list replaces the former notices, so b goes although nobody marked it. Of two entries for
    // the same owner one notice remains, here 6.
    updates->applyShowcaseUpdates(updatesOf(R"([{"owner_id":"a","revision":4},{"owner_id":"a","revision":6}])"));
    EXPECT_EQ(slice().newShowcases.entries(), (std::vector<ShowcaseRevisions::Entry>{{"a", 6}}));
    // Absent or not a list: the notices stay; an empty list clears them.
    for (const char* kept : {"null", "{}", "\"a\"", "7"}) {
        updates->applyShowcaseUpdates(updatesOf(kept));
        EXPECT_EQ(slice().newShowcases.size(), 1u) << kept;
    }
    updates->applyShowcaseUpdates(Json::array());
    EXPECT_TRUE(slice().newShowcases.empty());
}

TEST_F(ShowcaseUpdates, MarkingAnOlderRevisionKeepsTheNotice)
{
    updates->applyShowcaseUpdates(updatesOf(R"([{"owner_id":"a","revision":7}])"));
    int notified = 0;
    // Counts just the changes that carry the contacts flag, so the two marks below should add up
    // to two.
    QObject::connect(state, &AppState::changed, [&](StateSlices slices) { notified += slices.testFlag(StateSlice::contacts); });

    // Revision 5 is below the noticed 7: the seen mark moves to 5, but the contact still has
    // something newer to show, so the notice has to stay until 7 itself is marked.
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 5));
    EXPECT_EQ(slice().newShowcases.value(QStringLiteral("a")), 7);
    EXPECT_EQ(slice().showcaseSeen.value(QStringLiteral("a")), 5);
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 7));
    EXPECT_FALSE(slice().newShowcases.contains(QStringLiteral("a")));
    EXPECT_EQ(notified, 2);

    // Each mark was stored, its notifications tidied and posted; nothing stays pending.
    EXPECT_EQ(showcaseChannel->cleared, (QStringList{"a:5", "a:7"}));
    // Stops the test here if a read is missing, since the next lines index the second one.
    ASSERT_EQ(showcase.reads.size(), 2u);
    EXPECT_EQ(showcase.reads[1].first, QStringLiteral("a"));
    EXPECT_EQ(showcase.reads[1].second, parseJson(QByteArray(R"({"revision":7})")));
    EXPECT_TRUE(slice().showcasePending.empty());
    EXPECT_EQ(stored(QStringLiteral("u1")), parseJson(QByteArray(R"({"seen":{"a":7},"pending":{}})")));
}

TEST_F(ShowcaseUpdates, AMarkInTheBackgroundOrWhileLockedIsNotKept)
{
    setForeground(false);
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 4));
    // Back to the foreground before locking, so the second call is turned away by the lock alone.
    setForeground(true);
    setLocked(true);
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 4));
    EXPECT_TRUE(slice().showcaseSeen.empty());
    EXPECT_TRUE(showcase.reads.empty());
}

TEST_F(ShowcaseUpdates, ANewerRevisionSeenDuringTheUploadStaysPending)
{
    store(QStringLiteral("u1"), R"({"seen":{"a":3},"pending":{"a":3}})");
    runSync(updates->loadShowcaseReads());
    const QString readPath = QStringLiteral("/showcase/users/a/read");
    server.hold("POST", readPath);
    const auto sync = startTask(updates->syncShowcaseReads());
    // Waits until the upload of revision 3 has reached the server. Marking earlier could let the
    // upload pick up 4 at once, and the race would not be tested.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(slice().showcaseReadSync);

    // The mark's own sync finds the upload running and returns.
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 4));
    // Still the one held request: the mark of 4 was recorded without a second upload beside the
    // first.
    EXPECT_EQ(server.count("POST", readPath), 1);
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return sync->done; }));
    EXPECT_EQ(sync->failure, "no failure");
    // The answer confirms 3, but the pending entry is 4 by now. Removing the entry by contact
    // alone would lose the newer mark, so it goes only when its revision is the one sent.
    EXPECT_EQ(slice().showcasePending.value(QStringLiteral("a")), 4);
    EXPECT_FALSE(slice().showcaseReadSync);
    EXPECT_EQ(stored(QStringLiteral("u1"))["pending"], parseJson(QByteArray(R"({"a":4})")));
}

TEST_F(ShowcaseUpdates, AFailingReadStaysPendingAndTheOthersGoOut)
{
    store(QStringLiteral("u1"), R"({"pending":{"a":2,"b":5}})");
    runSync(updates->loadShowcaseReads());
    showcase.failingReads = {QStringLiteral("a")};
    runSync(updates->syncShowcaseReads());
    // Both reads were tried, so the failure for a did not end the pass before b.
    ASSERT_EQ(showcase.reads.size(), 2u);
    EXPECT_EQ(slice().showcasePending.entries(), (std::vector<ShowcaseRevisions::Entry>{{"a", 2}}));
    // The record is rewritten after the pass as well, so a restart would retry a and not send b
    // again.
    EXPECT_EQ(stored(QStringLiteral("u1"))["pending"], parseJson(QByteArray(R"({"a":2})")));
}

TEST_F(ShowcaseUpdates, ALinkedComputerKeepsItsMarksAndNeverPosts)
{
    signIn(linkedToken(), QStringLiteral("u1"));
    runSync(updates->markShowcaseSeen(QStringLiteral("a"), 3));
    runSync(updates->markShowcaseSeen(QStringLiteral("b"), 1));
    // Even an explicit sync sends nothing from a linked session, and the marks stay pending in the
    // record.
    runSync(updates->syncShowcaseReads());
    EXPECT_TRUE(showcase.reads.empty());
    EXPECT_EQ(stored(QStringLiteral("u1"))["pending"], parseJson(QByteArray(R"({"a":3,"b":1})")));
}

TEST_F(ShowcaseUpdates, AnotherAccountLoadsItsOwnRecord)
{
    store(QStringLiteral("u1"), R"({"seen":{"a":3}})");
    store(QStringLiteral("u2"), R"({"seen":{"b":8},"pending":{"b":8}})");
    runSync(updates->loadShowcaseReads());
    EXPECT_EQ(slice().showcaseSeen.value(QStringLiteral("a")), 3);

    signIn(QStringLiteral("tok-u2"), QStringLiteral("u2"));
    runSync(updates->loadShowcaseReads());
    EXPECT_EQ(slice().showcaseReadsUser, QStringLiteral("u2"));
    // The load replaces the marks and does not merge them: a:3 belongs to u1 and must not show up
    // under u2.
    EXPECT_EQ(slice().showcaseSeen.entries(), (std::vector<ShowcaseRevisions::Entry>{{"b", 8}}));
    EXPECT_EQ(slice().showcasePending.entries(), (std::vector<ShowcaseRevisions::Entry>{{"b", 8}}));
}

TEST_F(ShowcaseUpdates, ASessionEndEmptiesTheMarksAndResetsTheNotifications)
{
    updates->applyShowcaseUpdates(updatesOf(R"([{"owner_id":"a","revision":7}])"));
    runSync(updates->markShowcaseSeen(QStringLiteral("b"), 2));
    updates->sessionCleared();
    EXPECT_TRUE(slice().newShowcases.empty());
    EXPECT_TRUE(slice().showcaseSeen.empty());
    EXPECT_TRUE(slice().showcasePending.empty());
    EXPECT_FALSE(slice().showcaseReadsUser.has_value());
    // Awaited, because the reset may reach the channel after sessionCleared() has returned, while
    // the slice above is already empty by then.
    EXPECT_TRUE(pumpUntil([&] { return showcaseChannel->calls.contains(QStringLiteral("resetShowcaseNotifications")); }));
}

} // namespace
} // namespace kavo::test
