// Waiting for a shared task within a limit: the limit, the end first, and a task that ends only after the
// clock whose timer it raced is gone.
#include "base/bounded_wait.h"

#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> passGate(Gate& gate) { co_await gate.wait(); }

QCoro::Task<void> askWithin(Clock& clock, SharedTask<void> task, std::optional<bool>& answer)
{
    answer = co_await endsWithin(clock, std::move(task), 2s);
}

// A clock that tells when it is asked to cancel a timer after it is gone; its timers' callbacks go with it.
class WatchedClock final : public Clock {
public:
    WatchedClock(bool* gone, int* lateCancels) : gone_(gone), lateCancels_(lateCancels) {}
    ~WatchedClock() override
    {
        timers_.clear();
        *gone_ = true;
    }
    Timestamp now() const override { return Timestamp::fromMicros(0); }
    std::int64_t monotonicMicros() const override { return 0; }
    TimerId schedule(std::chrono::microseconds, std::function<void()> fn) override
    {
        timers_.emplace(++last_, std::move(fn));
        return last_;
    }
    void cancel(TimerId id) override
    {
        if (*gone_) ++*lateCancels_;
        else timers_.erase(id);
    }

private:
    bool* gone_;
    int* lateCancels_;
    TimerId last_ = 0;
    std::map<TimerId, std::function<void()>> timers_;
};

TEST(EndsWithin, TheLimitOrTheEndWhicheverComesFirst)
{
    VirtualClock clock;
    const struct {
        const char* name;
        std::chrono::milliseconds openAfter;
        bool inTime;
    } cases[] = {{"ends first", 1500ms, true}, {"limit first", 2500ms, false}};
    for (const auto& c : cases) {
        Gate gate;
        SharedTask<void> task(passGate(gate));
        std::optional<bool> answer;
        auto asking = askWithin(clock, task, answer);
        clock.advance(c.openAfter);
        gate.open();
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(*answer, c.inTime) << c.name;
        EXPECT_EQ(clock.pendingTimers(), 0u) << c.name;
    }
}

TEST(EndsWithin, ATaskEndingAfterItsClockIsGoneLeavesTheClockAlone)
{
    bool gone = false;
    int lateCancels = 0;
    std::optional<WatchedClock> clock(std::in_place, &gone, &lateCancels);
    Gate gate;
    SharedTask<void> task(passGate(gate));
    std::optional<bool> answer;
    auto asking = askWithin(*clock, task, answer);
    // The clock's owner goes first (a test's fixture, a closed window) while the task still runs.
    clock.reset();
    gate.open();
    EXPECT_EQ(lateCancels, 0);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
}

} // namespace
} // namespace kavo::test
