// The reload of a conversation page's window: one run at a time, a reload asked for meanwhile runs once more
// after it and the first reload completes with it; a move of the window, a settled window or a page that may not
// reload hold the run back.
#include "conversation/conversation_reloader.h"

#include "tests/support/gate.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

namespace kavo::test {
namespace {

class ConversationReloaderTest : public ::testing::Test {
protected:
    // Each run waits at its own gate; a failing run throws once its gate opens.
    static QCoro::Task<void> waitAt(Gate& gate, bool fail)
    {
        co_await gate.wait();
        if (fail) throw std::runtime_error("the store failed");
    }
    ConversationReloader make()
    {
        ConversationReloaderPage page;
        page.mayLoad = [this] { return mayLoad; };
        page.moving = [this] { return moving; };
        page.settled = [this] { return settled; };
        page.run = [this] { return waitAt(gates.emplace_back(), failing); };
        page.loadingChanged = [this](bool loading) { states.push_back(loading); };
        page.ended = [this] { ++ended; };
        return ConversationReloader(std::move(page));
    }
    bool mayLoad = true;
    bool moving = false;
    bool settled = false;
    bool failing = false;
    std::deque<Gate> gates;
    std::vector<bool> states;
    int ended = 0;
};

TEST_F(ConversationReloaderTest, AReloadAskedForMeanwhileRunsOnceMoreAndTheFirstCompletesWithIt)
{
    ConversationReloader reloader = make();
    QCoro::Task<void> first = reloader.load();
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_TRUE(reloader.loading());
    // Two asks while it runs: each completes at once, together they make one more run.
    QCoro::Task<void> second = reloader.load();
    QCoro::Task<void> third = reloader.load();
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(third.isReady());
    gates[0].open();
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_FALSE(first.isReady());
    EXPECT_TRUE(reloader.loading());
    gates[1].open();
    EXPECT_TRUE(first.isReady());
    EXPECT_FALSE(reloader.loading());
    EXPECT_EQ(gates.size(), 2u);
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(ended, 2);
}

TEST_F(ConversationReloaderTest, AFailedRunClearsTheLoadingStateAndThePendingReloadStillRuns)
{
    ConversationReloader reloader = make();
    failing = true;
    QCoro::Task<void> first = reloader.load();
    reloader.again();
    failing = false;
    gates[0].open();
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    gates[1].open();
    EXPECT_TRUE(first.isReady());
    EXPECT_FALSE(reloader.loading());
}

TEST_F(ConversationReloaderTest, WhatHoldsTheRunBack)
{
    struct Case {
        const char* name;
        bool mayLoad;
        bool moving;
        bool settled;
        bool pending; // left pending for the next reload
        int ended;
    };
    for (const Case& c : {Case{"a page that may not reload", false, false, false, false, 0},
                          Case{"a move of the window", true, true, false, true, 0},
                          Case{"a settled window", true, false, true, false, 1}}) {
        SCOPED_TRACE(c.name);
        gates.clear();
        states.clear();
        ended = 0;
        mayLoad = c.mayLoad;
        moving = c.moving;
        settled = c.settled;
        ConversationReloader reloader = make();
        QCoro::Task<void> loading = reloader.load();
        EXPECT_TRUE(loading.isReady());
        EXPECT_TRUE(gates.empty());
        EXPECT_TRUE(states.empty());
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(reloader.takePending(), c.pending);
    }
}

TEST_F(ConversationReloaderTest, APendingReloadStopsOnceThePageMayNoLongerReload)
{
    ConversationReloader reloader = make();
    QCoro::Task<void> first = reloader.load();
    reloader.again();
    mayLoad = false;
    gates[0].open();
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(gates.size(), 1u);
    EXPECT_FALSE(reloader.loading());
}

} // namespace
} // namespace kavo::test
