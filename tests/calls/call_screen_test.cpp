// The full call screen over a real call between two app states: what it shows for a voice and a video
// call, its controls and keys, leaving it, and closing after the end.
#include "calls/screens/call_status_text.h"
#include "texts/local_text.h"
#include "tests/calls/call_screens_world.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace kavo::test {
namespace {

using CallScreen = CallScreensWorld;

// Shows the real call screen for one side of a call between two app states and operates it with
// clicks and keys. A test first brings the call to a phase, then pushes the screen, then acts and
// waits until the controller or the screen has followed. The media stack is scripted, so streams
// arrive and permissions fail on demand. Closing after the end runs on the virtual clock and needs
// the navigator's transition finished before the page is gone.
TEST_F(CallScreen, AVoiceCallShowsTheAvatarWithMuteSpeakerAndEndOnly)
{
    ring();
    kavo::KavoCallScreen* screen = pushScreen(*amy);
    EXPECT_FALSE(screen->showsRemoteVideo());
    // The whole list is compared, so a camera control showing up in a voice call would fail here.
    EXPECT_EQ(names(screen->controls()), (QStringList{"call-mute", "call-speaker", "call-end"}));
    EXPECT_EQ(screen->statusText(), amy->state().t().call(QStringLiteral("calling")));
    EXPECT_EQ(screen->nameText(), QStringLiteral("bob"));
}

TEST_F(CallScreen, TheRemoteVideoReplacesTheAvatarOnceAStreamIsShownAndCameraOffRemovesThePreview)
{
    connectCall(true);
    kavo::KavoCallScreen* screen = pushScreen(*amy);
    // Pending updates run first, so the check below does not pass merely because the screen had no
    // chance to react.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->showsRemoteVideo());
    // Being connected with video is not enough to replace the avatar: the switch waits for this
    // stream.
    amy->stack.connections.at(0)->deliverRemoteVideo();
    ASSERT_TRUE(pumpUntil([&] { return screen->showsRemoteVideo(); }));
    EXPECT_TRUE(screen->showsLocalPreview());
    EXPECT_TRUE(screen->statusText().startsWith(amy->state().t().call(QStringLiteral("callConnected"))));
    auto* camera = screen->findChild<CallControl*>(QStringLiteral("call-camera"));
    ASSERT_NE(camera, nullptr);
    // For the camera control, active means the camera is off, so it starts inactive and becomes
    // active after the click.
    EXPECT_FALSE(camera->active());
    camera->click();
    ASSERT_TRUE(pumpUntil([&] { return !amy->calls().mediaControls().cameraOn(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->showsLocalPreview());
    EXPECT_TRUE(camera->active());
    EXPECT_FALSE(names(screen->controls()).contains(QStringLiteral("call-torch")));
}

TEST_F(CallScreen, ItClosesAfterTheEndOrTheFailureAndTheCallReturnsToIdle)
{
    struct Case {
        const char* name;
        bool fail;
        std::chrono::milliseconds after;
    };
    for (const Case& c : {Case{"ended", false, kavo::KavoCallScreen::closeAfterEnd},
                          Case{"failed", true, kavo::KavoCallScreen::closeAfterFailure}}) {
        SCOPED_TRACE(c.name);
        // The failure text is one that counts as a refused permission, which is why the screen
        // shows the permission text below and not a general failure.
        if (c.fail) amy->stack.script().fail(QStringLiteral("getUserMedia"), QStringLiteral("NotAllowedError: Permission denied"));
        runSync(amy->integration->startCall(amy->contactOf(bob->user), false));
        kavo::KavoCallScreen* screen = pushScreen(*amy);
        // Turns null if the page is deleted. Closing may hide or delete it, so the checks below
        // accept both.
        const QPointer<kavo::KavoCallScreen> live(screen);
        if (!c.fail) {
            // The call has to be ringing before it is hung up, so that this row covers an ordinary
            // end.
            ASSERT_TRUE(pumpUntil([&] { return amy->calls().phase() == KavoCallPhase::outgoingRinging; }));
            runSync(amy->calls().endCall());
        }
        // The clock may move only once the screen is closing. An earlier advance would pass before
        // the delay had started.
        ASSERT_TRUE(pumpUntil([&] { return screen->closing(); }));
        if (c.fail) {
            EXPECT_EQ(screen->statusText(), amy->state().t().call(QStringLiteral("callPermissionDenied")));
        }
        // Checks the delay to the millisecond: one short of it the page is still visible, and the
        // next one closes it.
        clock.advance(c.after - std::chrono::milliseconds(1));
        EXPECT_TRUE(live && live->isVisible());
        clock.advance(std::chrono::milliseconds(1));
        navigator->finishTransition();
        ASSERT_TRUE(pumpUntil([&] { return !live || !live->isVisible(); }));
        EXPECT_EQ(amy->calls().phase(), KavoCallPhase::idle);
        // Delivers the ending to the other side and clears its ended call, so the next row finds
        // both sides free.
        exchange();
        bob->calls().resetEndedCall();
    }
}

TEST_F(CallScreen, BackDuringAConnectedCallFloatsItAndAfterTheEndOnlyLeaves)
{
    connectCall(false);
    kavo::KavoCallScreen* screen = pushScreen(*amy);
    QTest::keyClick(screen, Qt::Key_Escape);
    navigator->finishTransition();
    ASSERT_TRUE(pumpUntil([&] { return amy->integration->callFloating(); }));
    // Cleared by hand, so the last check on floating shows only what the second Escape did.
    amy->integration->setCallFloating(false);
    runSync(amy->calls().endCall());
    kavo::KavoCallScreen* again = pushScreen(*amy);
    const QPointer<kavo::KavoCallScreen> live(again);
    QTest::keyClick(again, Qt::Key_Escape);
    navigator->finishTransition();
    ASSERT_TRUE(pumpUntil([&] { return !live || !live->isVisible(); }));
    EXPECT_FALSE(amy->integration->callFloating());
    // A page the user closed does not try to close again.
    clock.advance(std::chrono::seconds(2));
    // At most the page left by the second Escape may remain, and none if it has been deleted. The
    // first screen must be gone in either case.
    EXPECT_EQ(navigator->findChildren<kavo::KavoCallScreen*>().size(), live ? 1 : 0);
}

TEST_F(CallScreen, TabReachesEveryControlInOrderAndEachIsNamedByItsLabel)
{
    connectCall(true);
    kavo::KavoCallScreen* screen = pushScreen(*amy);
    auto* minimize = screen->findChild<CallControl*>(QStringLiteral("call-minimize"));
    ASSERT_NE(minimize, nullptr);
    // Keyboard focus needs an active window. Without one there is no focus widget and the loop
    // below ends at once.
    QApplication::setActiveWindow(window.get());
    minimize->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Notes the focused control, then tabs onward. The loop stops if focus is lost, so no key is
    // sent to a null widget, and the shortened list then fails the comparison.
    for (int i = 0; i < 6 && QApplication::focusWidget(); ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order.mid(0, 6), (QStringList{"call-minimize", "call-mute", "call-speaker", "call-camera", "call-switch-camera", "call-end"}));
    const LocalText texts = amy->state().t();
    EXPECT_EQ(screen->findChild<CallControl*>(QStringLiteral("call-mute"))->accessibleName(), texts.call(QStringLiteral("muteCall")));
    EXPECT_EQ(screen->findChild<CallControl*>(QStringLiteral("call-end"))->accessibleName(), texts.call(QStringLiteral("endCall")));
    // Space presses a control.
    auto* mute = screen->findChild<CallControl*>(QStringLiteral("call-mute"));
    mute->setFocus();
    QTest::keyClick(mute, Qt::Key_Space);
    // Muting finishes later than the key press, so the test waits for the controller before it
    // reads the label.
    ASSERT_TRUE(pumpUntil([&] { return amy->calls().mediaControls().muted(); }));
    QCoreApplication::processEvents();
    // The label names what the next press will do, so a muted call offers unmuting.
    EXPECT_EQ(mute->accessibleName(), texts.call(QStringLiteral("unmuteCall")));
    EXPECT_TRUE(mute->active());
}

TEST(CallScreenTexts, TheDurationCountsMinutesAndAnyCaseOfPermissionReadsAsRefused)
{
    // Read as the call's record in the transcript reads it: minutes unpadded.
    EXPECT_EQ(callDurationText(std::chrono::seconds(7 * 60 + 5)), QStringLiteral("7:05"));
    // Seconds are padded to two digits: 4 gives 0:04, and 7 * 60 + 5 = 425 gives 7:05.
    EXPECT_EQ(callDurationText(std::chrono::seconds(4)), QStringLiteral("0:04"));
    // 3600 seconds stay 60:00, as minutes run on without turning into hours. In the same way 6003
    // seconds give 100:03.
    EXPECT_EQ(callDurationText(std::chrono::seconds(59 * 60 + 59 + 1)), QStringLiteral("60:00"));
    EXPECT_EQ(callDurationText(std::chrono::seconds(100 * 60 + 3)), QStringLiteral("100:03"));
    for (const char* text : {"PERMISSION lost", "Permission", "NotAllowedError", "access Denied"})
        EXPECT_TRUE(callFailureIsPermission(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(callFailureIsPermission(QStringLiteral("ICE failed")));
}

} // namespace
} // namespace kavo::test
