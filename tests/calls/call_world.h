// The fixture of the call engine tests: two callers over one fake server, in a temporary folder, on the
// virtual clock, with the few reads every test makes.
#pragma once

#include "calls/call_record.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/two_callers.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {

class CallWorld : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        world = std::make_unique<TwoCallers>(clock, folder());
    }
    void TearDown() override { world.reset(); }

    CallSide& amy() const { return *world->amy; }
    CallSide& bob() const { return *world->bob; }

    // The decoded call records a side stored for its conversation with the other.
    std::vector<CallRecord> records(CallSide& side) const
    {
        std::vector<CallRecord> out;
        for (const ChatMessage& message : side.callMessages(world->other(side).user.id))
            if (auto record = CallRecord::decode(message.body())) out.push_back(*record);
        return out;
    }
    // The outcomes of those records, in the order they are stored.
    QStringList outcomes(CallSide& side) const
    {
        QStringList names;
        for (const CallRecord& record : records(side)) names << callOutcomeName(record.outcome);
        return names;
    }
    // Both sides ring: amy calls bob and bob's poll shows the invitation.
    void ring(bool video = false)
    {
        world->call(amy(), bob(), video);
        world->exchange();
        ASSERT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    }
    // From ringing to connected on both sides.
    void connect()
    {
        runSync(bob().calls->acceptIncoming());
        world->exchange();
        ASSERT_EQ(amy().calls->phase(), KavoCallPhase::connected);
        ASSERT_EQ(bob().calls->phase(), KavoCallPhase::connected);
    }

    // The callee accepts while its media stack holds the operation; answers once the accept waits there.
    SharedTask<void> acceptHolding(const QString& operation)
    {
        bob().stack.script().hold(operation);
        SharedTask<void> accepting(bob().calls->acceptIncoming());
        EXPECT_TRUE(pumpUntil([&] { return bob().stack.script().waiting(operation) == 1; }));
        return accepting;
    }

    VirtualClock clock;
    std::unique_ptr<TwoCallers> world;
};

} // namespace kavo::test
