// The resource policy: registered caches on memory pressure and after the background grace, energy saving.
#include "session/app_resource_policy.h"
#include "tests/session/app_state_fakes.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Drives the resource policy of an AppState with a hand-advanced clock and counts what gets
// released. SetUp registers two counting caches and one that throws, and fills the prefetch queue,
// so each fixture test starts with something to release. Tests then signal memory pressure, change
// the lifecycle state or apply device snapshots, while the energy verdict is also checked alone as
// a plain function.
class ResourcePolicyTest : public AppStateTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before makeState is called on it.
        AppStateTest::SetUp();
        state = &makeState();
        state->clearableCaches().add(QStringLiteral("raster"), [this] { ++rasterClears; });
        // Registered between the two counting caches, so a clearing loop that stopped at the
        // exception, running forwards or backwards, would miss one of them.
        state->clearableCaches().add(QStringLiteral("broken"), [] { throw StateError("cannot clear"); });
        state->clearableCaches().add(QStringLiteral("thumbnails"), [this] { ++thumbnailClears; });
        state->resources().mediaPrefetchQueue = {QStringLiteral("m1"), QStringLiteral("m2")};
    }

    AppState* state = nullptr;
    int rasterClears = 0;
    int thumbnailClears = 0;
};

TEST_F(ResourcePolicyTest, MemoryPressureClearsEveryRegisteredCacheDespiteOneFailing)
{
    state->resourcePolicy().releaseMemoryPressureResources();
    EXPECT_EQ(rasterClears, 1);
    EXPECT_EQ(thumbnailClears, 1);
    EXPECT_EQ(localData->clears, 1);
    EXPECT_EQ(crypto->clears, 1);
    EXPECT_TRUE(state->resources().mediaPrefetchQueue.isEmpty());
}

TEST_F(ResourcePolicyTest, HiddenPastTheGraceReleasesOnceAndAReturnInTimeReleasesNothing)
{
    state->updateLifecycleState(AppLifecycleState::hidden);
    clock.advance(29s);
    state->updateLifecycleState(AppLifecycleState::resumed);
    // Brings the total to 39 seconds since hiding, past the grace, so a release left armed after
    // the return would have fired by now.
    clock.advance(10s);
    EXPECT_EQ(rasterClears, 0);

    state->updateLifecycleState(AppLifecycleState::hidden);
    clock.advance(20s);
    // A second background state does not restart the grace period.
    state->updateLifecycleState(AppLifecycleState::paused);
    // 31 seconds after hiding but only 11 after pausing: a grace restarted by the second state
    // would not have run out yet.
    clock.advance(11s);
    EXPECT_EQ(rasterClears, 1);
    clock.advance(60s);
    EXPECT_EQ(rasterClears, 1);
    // Inactive is still in front: nothing is armed.
    state->updateLifecycleState(AppLifecycleState::inactive);
    EXPECT_FALSE(state->resourcePolicy().releasePending());
}

TEST_F(ResourcePolicyTest, DisposedStateReleasesNothing)
{
    state->dispose();
    state->resourcePolicy().releaseMemoryPressureResources();
    EXPECT_EQ(rasterClears, 0);
}

TEST(EnergyVerdict, LowBatteryWarmthAndTheSystemsRequest)
{
    struct Case {
        DeviceResourceSnapshot snapshot;
        bool conserve;
    };
    // The last value counts only when the third is known to be false: 20 conserves and 21 does
    // not, while 5 with true or with no value does not either. A true first value or a second
    // value of 1 conserves even at 100.
    const Case cases[] = {
        {{false, 0, false, 20}, true},  {{false, 0, false, 21}, false}, {{false, 0, true, 5}, false},
        {{false, 1, false, 100}, true}, {{true, 0, true, 100}, true},   {{false, 0, std::nullopt, 5}, false},
        {{false, 0, false, std::nullopt}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(shouldConserveEnergy(c.snapshot), c.conserve);
}

TEST_F(ResourcePolicyTest, EnergySavingSwitchesBudgetAndPrefetchAndNotifiesOnlyOnAChange)
{
    std::vector<bool> budgets;
    std::vector<bool> heard;
    state->resourcePolicy().setImageCacheBudget([&](bool conserve) { budgets.push_back(conserve); });
    state->resourcePolicy().addEnergyListener([&](bool conserve) { heard.push_back(conserve); });
    int notified = 0;
    QObject::connect(state, &AppState::changed, [&] { ++notified; });

    const DeviceResourceSnapshot low{false, 0, false, 10};
    state->resourcePolicy().applyEnergyPolicy(low);
    // The same snapshot again must change nothing, so the counts below stay at one.
    state->resourcePolicy().applyEnergyPolicy(low);
    EXPECT_TRUE(state->resources().conserveEnergy);
    EXPECT_TRUE(state->resources().mediaPrefetchQueue.isEmpty());
    EXPECT_EQ(notified, 1);

    // Only the third value differs from the earlier snapshot, and that alone ends the saving.
    state->resourcePolicy().applyEnergyPolicy({false, 0, true, 10});
    EXPECT_FALSE(state->resources().conserveEnergy);
    // Two entries for three applied snapshots: the repeat was not reported, and neither was the
    // registration itself.
    EXPECT_EQ(budgets, (std::vector<bool>{true, false}));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(notified, 2);
}

} // namespace
} // namespace kavo::test
