// The shared history operations: revealing a far row by bisection, returning to the newest end, waiting
// for the history to rest; and the read-once rules of history views.
#include "tests/conversation/conversation_messages.h"
#include "tests/conversation/transcript_fixture.h"

#include "conversation/chat_history_window.h"
#include "conversation/message_reply.h"
#include "model/chat_message.h"
#include "session/read_once_preferences.h"
#include "texts/local_text.h"
#include "verad/verad_animation_scope.h"

#include <QCoro/QCoroTask>

namespace kavo::test {
namespace {

// Coroutine-based history operations are driven by hand here, one pumped frame at a time with the
// clock moved explicitly, so a test can state after how many frames or milliseconds an answer must
// exist. RevealTest fills a transcript whose index 0 is the newest row and runs a reveal to its
// end; IdleTest starts a wait and leaves it suspended while the test moves the clock. Both keep
// the answer in an optional, where empty means still waiting. The remaining tests call plain
// functions with tables of values.
class RevealTest : public TranscriptTest {
protected:
    // Runs the reveal frame by frame (one round a frame); the count of frames it took is kept.
    std::optional<bool> reveal(const QString& key, std::function<bool()> stillCurrent = [] { return true; },
                               std::function<void(int frame)> eachFrame = {})
    {
        std::optional<bool> result;
        QPointer<ChatTranscriptView> target(view);
        ChatTranscriptView* list = view;
        auto lookup = [list, key]() { return list->indexOf(key); };
        // The coroutine reads its captures from this closure, so the lambda needs a name that
        // outlives the task; calling a temporary lambda would leave the captures dangling after
        // the first suspension.
        auto run = [&]() -> QCoro::Task<void> {
            auto task = revealHistoryMessage(key, target, lookup, stillCurrent);
            result = co_await std::move(task);
        };
        auto running = run();
        // Forty frames is the cap that keeps a reveal without an answer from looping for good; the
        // caller then gets an empty optional. The eachFrame hook runs before the pump and counts
        // from 0.
        for (frames = 0; !result && frames < 40; ++frames) {
            if (eachFrame) eachFrame(frames);
            VeradFrames::pump();
        }
        QCoreApplication::processEvents();
        return result;
    }
    int frames = 0;
};

TEST_F(RevealTest, ReachesRowFiveThousandOfTenThousandAndCentresIt)
{
    makeRows(randomHeights(10'000));
    const auto result = reveal("m5000");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    // Tighter than the helper's cap of 40, so a search that needs more rounds fails here although
    // it still finds the row.
    EXPECT_LE(frames, 32);
    advance(500); // the 120 ms centring
    const QRect row = rowRect("m5000");
    ASSERT_FALSE(row.isNull());
    EXPECT_NEAR(row.center().y(), view->viewport()->height() / 2.0, 1.5);
}

TEST_F(RevealTest, UnderReducedMotionTheRowIsCentredAtOnce)
{
    makeRows(randomHeights(3'000));
    auto* scope = new VeradAnimationPreferenceScope(window_.get());
    scope->setSystemDisableAnimations(true);
    ASSERT_EQ(reveal("m1200"), true);
    // The clock is not advanced before this check, so a centring that still animated would fail
    // it.
    EXPECT_NEAR(rowRect("m1200").center().y(), view->viewport()->height() / 2.0, 1.5);
}

TEST_F(RevealTest, AnswersFalseWhenTheStillCurrentTestTurnsFalse)
{
    makeRows(randomHeights(10'000));
    int asked = 0;
    // The counter reads 1 and 2 for the first two questions, which pass, and 3 for the third,
    // which ends the reveal.
    EXPECT_EQ(reveal("m9000", [&] { return ++asked < 3; }), false);
    // A key that no row has must produce false; an empty optional, the sign of a reveal that never
    // ended, does not equal false.
    EXPECT_EQ(reveal("unknown"), false);
}

TEST_F(RevealTest, FollowsATargetWhoseIndexChangesBetweenRounds)
{
    makeRows(randomHeights(10'000));
    const auto result = reveal("m7000", [] { return true; }, [this](int frame) {
        if (frame != 1) return;
        // Sixty newer messages arrive while the reveal runs.
        std::vector<int> fresh(60, 58);
        // Heights go in at the front, in step with the keys below; otherwise every older row would
        // take the height of another.
        heights_.insert(heights_.begin(), fresh.begin(), fresh.end());
        QStringList keys = keysFor(60, 20'000);
        keys << keysFor(10'000);
        view->setRows(keys);
    });
    ASSERT_EQ(result, true);
    // The row stood at 7000 and sixty rows came in before it, so a reveal that kept its first
    // index would centre the wrong message.
    EXPECT_EQ(view->indexOf("m7000"), 7060);
    advance(500);
    EXPECT_NEAR(rowRect("m7000").center().y(), view->viewport()->height() / 2.0, 1.5);
}

TEST_F(RevealTest, ScrollToLatestAnimatesOrJumpsUnderReducedMotion)
{
    makeRows(std::vector<int>(500, 40));
    // 500 rows of 40 make 20,000 in height, so 6000 is well inside the history; offset 0 is the
    // newest end.
    view->jumpTo(6000);
    veradScrollToLatest(view);
    QCoreApplication::processEvents();
    advance(100);
    EXPECT_GT(view->offset(), 0);
    advance(500);
    EXPECT_DOUBLE_EQ(view->offset(), 0);

    auto* scope = new VeradAnimationPreferenceScope(window_.get());
    scope->setSystemDisableAnimations(true);
    view->jumpTo(6000);
    veradScrollToLatest(view);
    // Neither events nor the clock run between the call and this check: with reduced motion the
    // jump is done when the call returns.
    EXPECT_DOUBLE_EQ(view->offset(), 0);
}

class IdleTest : public VeradWidgetTest {
protected:
    // Gives the answer as it stands after one frame. The task is kept in a member because a wait
    // that is still suspended has to survive this return.
    std::optional<bool> start(ChatLoadingFlag& flag)
    {
        running = std::make_unique<QCoro::Task<void>>(waitIdle(&flag));
        VeradFrames::pump();
        return result;
    }
    QCoro::Task<void> waitIdle(ChatLoadingFlag* flag)
    {
        auto task = veradHistoryIdle(QPointer<QWidget>(&window), clock, QPointer<ChatLoadingFlag>(flag));
        result = co_await std::move(task);
    }
    QWidget window;
    std::optional<bool> result;
    // Declared last and so destroyed first: a coroutine still suspended is gone before the result
    // and the window it refers to.
    std::unique_ptr<QCoro::Task<void>> running;
};

TEST_F(IdleTest, TrueAfterTheFrameWhenNothingLoads)
{
    showExposed(window);
    ChatLoadingFlag flag;
    EXPECT_EQ(start(flag), true);
}

TEST_F(IdleTest, TrueWhenTheFlagTurnsFalse)
{
    showExposed(window);
    ChatLoadingFlag flag;
    flag.setValue(true);
    EXPECT_EQ(start(flag), std::nullopt);
    advance(1500);
    flag.setValue(false);
    // No frame is pumped after the flag changes, so the answer has to come from the change itself.
    EXPECT_EQ(result, true);
}

TEST_F(IdleTest, FalseAfterTwoSecondsOnAFlagThatStaysSet)
{
    showExposed(window);
    ChatLoadingFlag flag;
    flag.setValue(true);
    EXPECT_EQ(start(flag), std::nullopt);
    // One millisecond short of the limit there is no answer yet; the next one completes 2000 ms
    // and gives false.
    advance(1999);
    EXPECT_EQ(result, std::nullopt);
    advance(1);
    EXPECT_EQ(result, false);
}

TEST(ReadOnceRules, ADeadlineThatIsNotAfterNowHasExpired)
{
    const Timestamp now = Timestamp::fromMicros(kConversationStart);
    EXPECT_TRUE(readDeleteDeadlineHasExpired(now, now));
    EXPECT_TRUE(readDeleteDeadlineHasExpired(Timestamp::fromMicros(now.micros() - 1), now));
    EXPECT_FALSE(readDeleteDeadlineHasExpired(Timestamp::fromMicros(now.micros() + 1), now));
}

TEST(ReadOnceRules, HistoryMessageVisible)
{
    const std::int64_t day = 86'400;
    const Timestamp now = Timestamp::fromMicros(kConversationStart + day * 1'000'000);
    // The deadline at exactly now counts as passed, so "gone" is hidden, while five microseconds
    // ahead keep "read" visible.
    const QHash<QString, Timestamp> deadlines{{"read", Timestamp::fromMicros(now.micros() + 5)},
                                              {"gone", now},
                                              {"plain-deadline", Timestamp::fromMicros(now.micros() - 1)}};
    struct Case {
        store::MessageRecord message;
        bool visible;
    };
    // "read" and "unread-24h" differ in the deadline alone: a running deadline keeps a message
    // visible at an age that hides an unread one. "plain-deadline" shows that a passed deadline
    // hides a message even without the read-once mark.
    const std::vector<Case> cases{
        {record("plain", 0), true},
        {record("recalled", day - 10, "recalled"), false},
        {record("sending", day - 10, "sending"), false},
        {record("pending-7", day - 10, "failed"), false},
        {record("read", 0, "sent", MessageKind::text, true), true},
        {record("gone", day - 10, "sent", MessageKind::text, true), false},
        {record("plain-deadline", day - 10), false},
        {record("unread-23h", day - 3600, "sent", MessageKind::text, true), true},
        {record("unread-24h", 0, "sent", MessageKind::text, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(historyMessageVisible(*c.message, now, deadlines), c.visible) << c.message->id.toStdString();
}

TEST(ReadOnceRules, DurationLabels)
{
    const LocalText english(AppLanguage::en);
    // The label takes the largest unit that divides the time evenly: 3600 is a whole hour, 5400 is
    // not and becomes 90 minutes, and 90 is not a whole minute and stays in seconds.
    const std::vector<std::pair<int, QString>> cases{
        {3600, "1 hr"}, {5400, "90 min"}, {90, "90s"}, {60, "1 min"}, {7, "7s"}, {86400, "24 hr"}, {1800, "30 min"}};
    for (const auto& [seconds, label] : cases) EXPECT_EQ(readOnceDurationLabel(english, seconds), label) << seconds;
    EXPECT_NE(readOnceDurationLabel(LocalText(AppLanguage::ja), 3600), "1 hr");
}

TEST(ReadOnceRules, NormalisedVisibleTimes)
{
    // Values snap to the nearest permitted time, and a tie goes down: 11 is 4 away from both 7 and
    // 15 and becomes 7, while 12 is nearer to 15. Values past either end take the end, as 2
    // becomes 3.
    const std::vector<std::pair<std::int64_t, int>> cases{{2, 3}, {10, 7}, {11, 7}, {12, 15}, {100000, 86400}, {7, 7}, {1800, 1800}};
    for (const auto& [value, normal] : cases) EXPECT_EQ(normalizeReadOnceVisibleSeconds(value), normal) << value;
}

TEST(ReplyMessageId, GroupMessagesReplyToTheirBaseId)
{
    ChatMessage group("base:device-2", "group:g1", false, "hi", Timestamp::fromMicros(kConversationStart), "sent", false);
    EXPECT_EQ(replyMessageId(group), "base");
    // The id has colons too, but the peer is not a group, so nothing may be cut off.
    ChatMessage direct("a:b:c", "peer", false, "hi", Timestamp::fromMicros(kConversationStart), "sent", false);
    EXPECT_EQ(replyMessageId(direct), "a:b:c");
    ChatMessage plain("m1", "group:g1", true, "hi", Timestamp::fromMicros(kConversationStart), "sent", false);
    EXPECT_EQ(replyMessageId(plain), "m1");
}

} // namespace
} // namespace kavo::test
