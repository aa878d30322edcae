// The stale-result guard: work captured under some generations lands only while none of them moved.
#include "base/errors.h"
#include "base/life_guard.h"

#include <gtest/gtest.h>

using kavo::Generation;
using kavo::GenerationGuard;

TEST(GenerationGuard, StaysCurrentUntilAnyCapturedCounterMoves)
{
    Generation session;
    Generation account;
    Generation unrelated;
    const GenerationGuard guard(session, account);
    unrelated.advance();
    EXPECT_TRUE(guard.current());
    EXPECT_NO_THROW(guard.check("stale"));

    account.advance();
    EXPECT_FALSE(guard.current());
    // A fresh guard captures the counters as they stand now.
    EXPECT_TRUE(GenerationGuard(session, account).current());
}

TEST(GenerationGuard, CheckThrowsTheServicesStateError)
{
    Generation session;
    const GenerationGuard guard(session);
    session.advance();
    try {
        guard.check("Crypto session cleared");
        FAIL() << "a moved counter must throw";
    } catch (const kavo::StateError& error) {
        EXPECT_EQ(error.message(), "Crypto session cleared");
    }
}
