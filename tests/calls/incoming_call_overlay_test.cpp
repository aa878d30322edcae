// The incoming-call banner over a real ringing call, and the root's answer rules for a call from a
// game room's video.
#include "calls/screens/answered_call_floats.h"
#include "calls/screens/incoming_call_overlay.h"
#include "games/room_page/game_video_room.h"
#include "platform/haptics.h"
#include "tests/calls/call_screens_world.h"
#include "texts/local_text.h"

namespace kavo::test {
namespace {

using IncomingCallOverlay = CallScreensWorld;

// Presses the banner's buttons over a real ringing call and asks the answer rule whether the
// answered call should float. The fixture's ring() comes first in both tests, because banner and
// rule read bob's integration.
TEST_F(IncomingCallOverlay, TheBannerNamesTheCallerAndDeclineRejectsWithTheWarningHaptic)
{
    ring(true);
    std::vector<HapticKind> haptics;
    bob->state().devices().haptics = std::make_shared<Haptics>([&haptics](HapticKind kind) { haptics.push_back(kind); });
    int accepted = 0;
    kavo::IncomingCallOverlay overlay(*bob->integration, [&accepted] { ++accepted; }, window.get());
    EXPECT_EQ(overlay.callerName(), QStringLiteral("amy"));
    EXPECT_EQ(overlay.captionText(), bob->state().t().call(QStringLiteral("incomingVideoCall")));
    // Accepting only runs the callback and the haptic; the call is still ringing, so the same
    // banner can decline it next.
    overlay.findChild<CallControl*>(QStringLiteral("incoming-call-accept"))->click();
    EXPECT_EQ(accepted, 1);
    overlay.findChild<CallControl*>(QStringLiteral("incoming-call-reject"))->click();
    // The rejection completes asynchronously, hence the pump.
    ASSERT_TRUE(pumpUntil([&] { return bob->calls().phase() != KavoCallPhase::incomingRinging; }));
    EXPECT_NE(std::find(haptics.begin(), haptics.end(), HapticKind::warning), haptics.end());
    EXPECT_NE(std::find(haptics.begin(), haptics.end(), HapticKind::success), haptics.end());
    bob->state().devices().haptics = std::make_shared<Haptics>(); // the recorder's list goes with this test
}

TEST_F(IncomingCallOverlay, AnAnsweredCallFloatsWhenItFloatsOrAGameRoomShowsTheCallerElseNot)
{
    ring(true);
    EXPECT_FALSE(answeredCallFloats(*bob->integration, false));
    EXPECT_FALSE(answeredCallFloats(*bob->integration, true));
    int token = 0;
    // The token's address stands for the room. With the caller shown there, the answer turns true
    // and the call itself is set floating.
    GameVideoRooms::show(bob->state(), &token, {QStringLiteral("amy")});
    EXPECT_TRUE(answeredCallFloats(*bob->integration, false));
    EXPECT_TRUE(bob->integration->callFloating());
    EXPECT_TRUE(answeredCallFloats(*bob->integration, true));
    // The empty list withdraws the entry before the token goes out of scope.
    GameVideoRooms::show(bob->state(), &token, {});
}

} // namespace
} // namespace kavo::test
