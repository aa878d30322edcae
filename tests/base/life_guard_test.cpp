// The stale-result guard: work captured under some generations lands only while none of them moved, and
// the owner's life guard, which ends before the owner's destructor body when the owner says so.
#include "base/errors.h"
#include "base/life_guard.h"
#include "tests/support/gate.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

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

namespace {

using kavo::LifeGuard;

// An owner whose destructor body completes the wait its own work is suspended in.
class Owner final {
public:
    explicit Owner(bool endFirst) : endFirst_(endFirst) {}
    ~Owner()
    {
        if (endFirst_) life_.end();
        // As an aborted request or a closed channel does: the wait ends from the destructor's body.
        wait_.open();
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    QCoro::Task<void> work(bool* touchedOwner)
    {
        const LifeGuard::Watch watch = life_.watch();
        co_await wait_.wait();
        if (!watch.alive()) co_return;
        *touchedOwner = true;
        ++rounds_;
    }

private:
    bool endFirst_;
    int rounds_ = 0;
    kavo::test::Gate wait_;
    LifeGuard life_;
};

struct CountedOwner {
    LifeGuard life;
    Generation session;
};

} // namespace

TEST(LifeGuard, AWorkResumedFromItsOwnersDestructorSeesTheOwnerEndedOnceItEndsFirst)
{
    struct Case {
        const char* name;
        bool endFirst;
        bool touched;
    };
    // Without the explicit end the guard still reads alive in the destructor's body.
    const Case cases[] = {{"ended first", true, false}, {"not ended", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool touched = false;
        auto owner = std::make_unique<Owner>(c.endFirst);
        QCoro::Task<void> work = owner->work(&touched);
        owner.reset();
        EXPECT_EQ(touched, c.touched);
    }
}

TEST(LifeGuard, AWatchTakenAfterTheEndIsDeadFromTheStart)
{
    LifeGuard life;
    const LifeGuard::Watch before = life.watch();
    life.end();
    EXPECT_FALSE(before.alive());
    EXPECT_FALSE(life.watch().alive());
}

TEST(GenerationGuard, WithItsOwnerItIsStaleOnceTheOwnerIsDestroyedAndReadsNoCounterOfIt)
{
    auto owner = std::make_unique<CountedOwner>();
    const GenerationGuard guard(owner->life, owner->session);
    EXPECT_TRUE(guard.current());
    owner->session.advance();
    EXPECT_FALSE(guard.current());

    const GenerationGuard fresh(owner->life, owner->session);
    // The counter lives in the owner: asking it now would read freed memory.
    owner.reset();
    EXPECT_FALSE(fresh.current());
}
