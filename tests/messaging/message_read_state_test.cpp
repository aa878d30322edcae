// Read marks and read-once deadlines: from the screens to the store, the hints and the badge, and the
// deletion of read-once messages at their deadline on the virtual clock.
#include "model/chat_message.h"
#include "tests/messaging/inbox_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Messages are stored first and then shown through readState. The checks read the store, the
// deadlines and the calls that the badge fake has recorded.
class MessageReadStateTest : public InboxTest {
protected:
    store::MessageRecord incoming(const QString& id, bool readOnce, MessageKind kind = MessageKind::text)
    {
        ChatMessage message(id, QStringLiteral("bob"), false, kind == MessageKind::text ? QStringLiteral("hi") : QString(),
                            clock.now(), QStringLiteral("received"), readOnce);
        // A message that is no text has an empty body and needs a manifest. The media id is built
        // from the message id, so two pictures never share one.
        if (kind != MessageKind::text) {
            message.kind = kind;
            message.media = pictureManifest(QStringLiteral("media-") + id);
        }
        runSync(localStore->messages().saveMessage(message));
        // Returns the record loaded from the store, which is what the read state methods take.
        return stored(id);
    }

    [[nodiscard]] bool isRead(const QString& id)
    {
        auto db = runSync(localStore->database());
        // Asks the table directly, so a mark counts only once it has been written. A missing row
        // counts as not read.
        const auto rows = runSync(db->query(QStringLiteral("SELECT read_at FROM messages WHERE id = ?"), {id}));
        return !rows.empty() && rows.front().text(u"read_at").has_value();
    }

    [[nodiscard]] std::int64_t secondsUntil(const std::optional<Timestamp>& deadline) const
    {
        // Whole seconds, cut off and not rounded: 6'999'999 microseconds give 6. No deadline gives
        // -1.
        return deadline ? deadline->microsSince(clock.now()) / 1'000'000 : -1;
    }
};

TEST_F(MessageReadStateTest, ReadMarksReachTheStoreAndTheBadgeOnce)
{
    const auto first = incoming(QStringLiteral("a1"), false);
    const auto second = incoming(QStringLiteral("a2"), false);
    runSync(readState->acknowledgeDisplayedMessages({first, second}));
    EXPECT_TRUE(isRead(QStringLiteral("a1")));
    EXPECT_TRUE(isRead(QStringLiteral("a2")));
    EXPECT_EQ(badge->readIds, (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));

    // Shown again: already read, nothing changed, nothing reported again.
    runSync(readState->acknowledgeDisplayedMessages({first, second}));
    // The size is still 2 and not 4: the badge hears only of messages whose mark really changed.
    EXPECT_EQ(badge->readIds.size(), 2);
}

TEST_F(MessageReadStateTest, NothingIsMarkedInTheBackgroundOrForAScreenThatClosed)
{
    const auto message = incoming(QStringLiteral("b1"), false);
    state().updateLifecycleState(AppLifecycleState::hidden);
    runSync(readState->acknowledgeDisplayedMessages({message}));
    EXPECT_FALSE(isRead(QStringLiteral("b1")));
    state().updateLifecycleState(AppLifecycleState::resumed);
    // The app is in front again, so only the callback can stop the mark here. Its false answer
    // says that the screen is gone.
    runSync(readState->acknowledgeDisplayedMessages({message}, [] { return false; }));
    EXPECT_FALSE(isRead(QStringLiteral("b1")));
    EXPECT_TRUE(badge->readIds.isEmpty());
}

TEST_F(MessageReadStateTest, OnlyUncachedReadOnceTextsGetADeadlineAndListenersHearOfIt)
{
    const auto cached = incoming(QStringLiteral("c1"), true);
    runSync(readState->startReadDeleteCountdowns({cached}));
    const std::optional<Timestamp> firstDeadline = readState->readDeleteDeadlineFor(QStringLiteral("c1"));
    ASSERT_TRUE(firstDeadline);

    // The step separates the two starts. A restarted countdown for c1 would end three seconds
    // later than the first, and the comparison below would fail.
    clock.advance(std::chrono::seconds(3));
    const auto fresh = incoming(QStringLiteral("c2"), true);
    const auto picture = incoming(QStringLiteral("c3"), true, MessageKind::image);
    const auto plain = incoming(QStringLiteral("c4"), false);
    int notified = 0;
    QObject::connect(&state(), &AppState::changed, [&] { ++notified; });
    // Four cases in one call: a text already counting down, a new text, a picture and an ordinary
    // message. Only c2 gets a new deadline, and listeners hear one signal for the whole batch.
    runSync(readState->startReadDeleteCountdowns({cached, fresh, picture, plain}));

    EXPECT_EQ(readState->readDeleteDeadlineFor(QStringLiteral("c1")), firstDeadline);
    EXPECT_EQ(secondsUntil(readState->readDeleteDeadlineFor(QStringLiteral("c2"))), 7);
    EXPECT_FALSE(readState->readDeleteDeadlineFor(QStringLiteral("c3"))); // waits until it is opened
    EXPECT_FALSE(readState->readDeleteDeadlineFor(QStringLiteral("c4")));
    // A message that is not read-once gets no deadline, but the same call still marks it as read.
    EXPECT_TRUE(isRead(QStringLiteral("c4")));
    EXPECT_EQ(notified, 1);
}

TEST_F(MessageReadStateTest, AnOpenedMediumCountsDownAtLeastItsMinimumAndKeepsItsFirstDeadline)
{
    const auto picture = incoming(QStringLiteral("p1"), true, MessageKind::image);
    // The last argument is the least number of seconds the picture stays, and here it sets the
    // deadline: 12 seconds from now.
    runSync(readState->startMediaReadDeleteCountdown(picture, {}, 12));
    EXPECT_EQ(secondsUntil(readState->readDeleteDeadlineFor(QStringLiteral("p1"))), 12);
    const auto deadline = readState->readDeleteDeadlineFor(QStringLiteral("p1"));

    clock.advance(std::chrono::seconds(2));
    // Opening it again after 2 seconds with a minimum of 30 would move the end from second 12 to
    // second 32. The first deadline has to stand, or reopening could keep a read-once picture
    // alive.
    runSync(readState->startMediaReadDeleteCountdown(picture, {}, 30));
    EXPECT_EQ(readState->readDeleteDeadlineFor(QStringLiteral("p1")), deadline);

    // Not read-once: read, published, no listener told.
    const auto ordinary = incoming(QStringLiteral("p2"), false, MessageKind::image);
    int notified = 0;
    QObject::connect(&state(), &AppState::changed, [&] { ++notified; });
    runSync(readState->startMediaReadDeleteCountdown(ordinary));
    EXPECT_TRUE(isRead(QStringLiteral("p2")));
    EXPECT_FALSE(readState->readDeleteDeadlineFor(QStringLiteral("p2")));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(badge->readIds.contains(QStringLiteral("p2")));
}

TEST_F(MessageReadStateTest, ReadOnceMessagesDisappearAtTheirDeadline)
{
    const auto early = incoming(QStringLiteral("x1"), true);
    runSync(readState->startReadDeleteCountdowns({early}));
    clock.advance(std::chrono::seconds(4));
    const auto late = incoming(QStringLiteral("x2"), true);
    // x1 started at second 0 and ends at 7. x2 started at 4 and ends at 11, so the two deletions
    // can be watched separately.
    runSync(readState->startReadDeleteCountdowns({late}));

    // Stops at 6.999 seconds, one millisecond before the end of x1. Running the events gives a
    // timer that fires too early its chance to show.
    clock.advance(std::chrono::milliseconds(2999));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored(QStringLiteral("x1")));

    clock.advance(std::chrono::milliseconds(1));
    // At exactly 7 seconds x1 is due. The deletion runs in tasks after the timer, so the test
    // pumps events until the row is gone.
    ASSERT_TRUE(pumpUntil([&] { return !stored(QStringLiteral("x1")); }));
    EXPECT_TRUE(stored(QStringLiteral("x2")));
    EXPECT_FALSE(readState->readDeleteDeadlineFor(QStringLiteral("x1")));
    EXPECT_TRUE(badge->readIds.contains(QStringLiteral("x1")));

    // Four more seconds reach 11, the end of x2. The timer must have been set again for it after
    // the first deletion.
    clock.advance(std::chrono::seconds(4));
    ASSERT_TRUE(pumpUntil([&] { return !stored(QStringLiteral("x2")); }));
}

TEST_F(MessageReadStateTest, APurgeWithNothingExpiredTouchesNeitherHintsNorBadge)
{
    (void)incoming(QStringLiteral("n1"), true);
    // n1 is read-once, but its countdown was never started, so it has no deadline and cannot
    // expire. An empty purge must cause no reload and no badge sync.
    EXPECT_TRUE(runSync(readState->purgeExpiredReadDeleteMessages()).isEmpty());
    EXPECT_EQ(badge->hintReloads, 0);
    EXPECT_EQ(badge->badgeSyncs, 0);
    EXPECT_TRUE(stored(QStringLiteral("n1")));
}

} // namespace
} // namespace kavo::test
