// The parts of a media bubble on their own: the gate that holds reads back while the list scrolls, and
// the read countdown of a picture and of a played video.
#include "conversation/media_message_bubble.h"
#include "conversation/media_read_countdown.h"
#include "conversation/scroll_idle_gate.h"

#include "base/errors.h"
#include "tests/conversation/transcript_fixture.h"
#include "tests/support/run_sync.h"

#include <memory>
#include <optional>
#include <vector>

namespace kavo::test {
namespace {


// Drives the scroll gate and the read countdown directly, without a bubble around them. The
// coroutine here writes its optional only after the gate has answered: nullopt means the read is
// still held, true that it may go on, false that it is dropped. The countdown tests replace the
// service with one that records the minimum and then finishes or throws at once, so hooks and
// counters can be checked right after the call.
QCoro::Task<void> waitNoting(ScrollIdleGate& gate, std::function<bool()> wanted, std::optional<bool>& result)
{
    result = co_await gate.waitIdle(std::move(wanted));
}

class ScrollIdleGateTest : public TranscriptTest {
protected:
    void scrollAway()
    {
        makeRows(std::vector<int>(200, 40));
        // The gate gets its view before the jump. The assertion below matters because a list at
        // rest answers a wait at once, and the tests would then hold nothing back.
        gate->setView(view);
        view->jumpTo(400);
        ASSERT_TRUE(view->isScrolling());
    }

    // Held by pointer so that a test can destroy the gate while a read is still waiting on it.
    std::unique_ptr<ScrollIdleGate> gate = std::make_unique<ScrollIdleGate>();
    bool wanted = true;
    std::optional<bool> result;
};

TEST_F(ScrollIdleGateTest, AReadWaitsUntilTheListRests)
{
    scrollAway();
    auto waiting = waitNoting(*gate, [this] { return wanted; }, result);
    EXPECT_EQ(result, std::nullopt);
    advance(int(ChatTranscriptView::scrollRest.count()));
    EXPECT_EQ(result, true);
}

TEST_F(ScrollIdleGateTest, AReadNoLongerWantedEndsWhenTheGateOpensAndOneGoneEndsWithIt)
{
    scrollAway();
    auto first = waitNoting(*gate, [this] { return wanted; }, result);
    // The condition is asked again when the gate opens, so changing it after the wait began turns
    // the answer to false.
    wanted = false;
    gate->releaseAll();
    EXPECT_EQ(result, false);

    wanted = true;
    std::optional<bool> second;
    auto waiting = waitNoting(*gate, [this] { return wanted; }, second);
    EXPECT_EQ(second, std::nullopt);
    // The read is still wanted here, so the false comes from the gate's end alone.
    gate.reset();
    EXPECT_EQ(second, false) << "the bubble went: its read does not go on";
}

TEST_F(ScrollIdleGateTest, AListAtRestHoldsNothingBack)
{
    makeRows(std::vector<int>(20, 40));
    gate->setView(view);
    auto waiting = waitNoting(*gate, [this] { return wanted; }, result);
    EXPECT_EQ(result, true);
}

class MediaReadCountdownTest : public ::testing::Test {
protected:
    MediaReadCountdownTest()
    {
        auto made = std::make_shared<MediaBubbleServices>();
        made->startCountdown = [this](ChatMessage, MediaBubbleServices::VisibilityTest, int minimum) -> QCoro::Task<void> {
            // The minimum is noted before the refusal is thrown, so a refused start is recorded
            // too.
            minimums.push_back(minimum);
            if (startFails) throw StateError("Countdown refused");
            co_return;
        };
        services = made;
        countdown = std::make_unique<MediaReadCountdown>(
            services, MediaCountdownHooks{[this] { ++opened; }, [this](const std::exception& failure) {
                                              failures.push_back(failure.what());
                                          }});
    }

    static ChatMessage picture()
    {
        ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QString(), Timestamp::fromMicros(0),
                            QStringLiteral("delivered"), true);
        message.kind = MessageKind::image;
        return message;
    }

    std::shared_ptr<const MediaBubbleServices> services;
    std::unique_ptr<MediaReadCountdown> countdown;
    std::vector<int> minimums;
    bool startFails = false;
    bool shown = true;
    int opened = 0;
    std::vector<std::string> failures;
};

TEST_F(MediaReadCountdownTest, APictureShownCountsAsOpenedOnceItsCountdownRuns)
{
    countdown->startPicture(picture(), [this] { return shown; }, [] { return true; });
    EXPECT_TRUE(countdown->started());
    // A picture asks for no minimum time, while a played video passes its own, such as the 7
    // below.
    EXPECT_EQ(minimums, std::vector<int>{0});
    EXPECT_EQ(opened, 1);
    countdown->reset();
    EXPECT_FALSE(countdown->started());
}

TEST_F(MediaReadCountdownTest, APictureHiddenMeanwhileIsNotOpenedAndMayStartAgain)
{
    shown = false;
    countdown->startPicture(picture(), [this] { return shown; }, [] { return true; });
    // The service did not fail here; being hidden is enough to leave the picture unopened and the
    // countdown free to start again.
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(countdown->started());
}

TEST_F(MediaReadCountdownTest, ARefusedCountdownIsShownOnlyWhileThePictureIs)
{
    startFails = true;
    countdown->startPicture(picture(), [this] { return shown; }, [] { return true; });
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_FALSE(countdown->started());
    shown = false;
    countdown->startPicture(picture(), [this] { return shown; }, [] { return true; });
    // Still the one failure from before: with the picture hidden, a refusal is not reported.
    EXPECT_EQ(failures.size(), 1U);
    EXPECT_EQ(opened, 0);
}

TEST_F(MediaReadCountdownTest, APlayedVideoCountsForAtLeastItsTimeAndNotWhenNoLongerShown)
{
    runSync(countdown->countVideo(picture(), [this] { return shown; }, 7));
    EXPECT_EQ(minimums, std::vector<int>{7});
    EXPECT_EQ(opened, 1);
    shown = false;
    EXPECT_EQ(failureOf(countdown->countVideo(picture(), [this] { return shown; }, 7)),
              "StateError: Video read is unavailable");
    // The failed second call leaves the count from the first one unchanged.
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace kavo::test
