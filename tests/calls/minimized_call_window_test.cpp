// The minimised call window over a real call: its place, drag and snap, its two sizes, its status after a
// failure and its keys.
#include "tests/calls/call_screens_world.h"

#include "texts/local_text.h"

#include <QColor>
#include <QImage>
#include <QTest>

namespace kavo::test {
namespace {

using MinimizedCallWindow = CallScreensWorld;

// Runs the floating call window over calls connected through the fixture and checks its geometry,
// its texts, its closing timer and its painted pixels. Position is read as a target, so no snap
// animation has to finish first. A dropped window leaves its place behind for the next one: the
// first drag moves y from 64 to 104 and snaps x to 8, and a window made after the first is deleted
// starts there.
TEST_F(MinimizedCallWindow, TheFirstWindowSitsTopRightAndADropOnTheLeftHalfSnapsLeftForTheNextCallToo)
{
    connectCall(false);
    amy->integration->setCallFloating(true);
    auto* first = new kavo::MinimizedCallWindow(*amy->integration, [] {}, window.get());
    first->setGeometry(window->rect());
    EXPECT_EQ(first->targetPosition(), QPointF(window->width() - 8 - 124, 64));
    first->dragStart();
    first->dragUpdate(QPointF(-250, 40));
    first->dragEnd();
    EXPECT_EQ(first->targetPosition(), QPointF(8, 104));
    delete first;
    auto* next = new kavo::MinimizedCallWindow(*amy->integration, [] {}, window.get());
    next->setGeometry(window->rect());
    EXPECT_EQ(next->targetPosition(), QPointF(8, 104));
    // A drop right of the middle snaps right.
    next->dragStart();
    // Moves x from 8 to 208 before the snap, which then carries it to the right edge less the 8
    // margin and the 124 width.
    next->dragUpdate(QPointF(200, 0));
    next->dragEnd();
    EXPECT_EQ(next->targetPosition().x(), window->width() - 8 - 124);
    delete next;
}

TEST_F(MinimizedCallWindow, AnAreaTooSmallKeepsTheLeftAndTopBounds)
{
    // A 124 wide card with margins of 8 would put the right bound at 100 - 8 - 124 = -32, and a
    // 132 high one cannot fit in 120 either. Both far bounds are raised to the near ones, so the
    // range is never inverted and clamp has one point left to give.
    const MinimizedCallBounds bounds = minimizedCallBounds(QSizeF(100, 120), QMargins(), 132);
    EXPECT_EQ(bounds.left, 8);
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.top, 64);
    EXPECT_EQ(bounds.bottom, 64);
    EXPECT_EQ(bounds.clamp(QPointF(400, 400)), QPointF(8, 64));
}

TEST_F(MinimizedCallWindow, AVoiceWindowIs124By132AndAVideoWindow124By204)
{
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "voice");
        connectCall(video);
        // Hides the fixture's member of the same name, which is why the parent is reached through
        // this.
        kavo::MinimizedCallWindow window(*amy->integration, [] {}, this->window.get());
        window.setGeometry(this->window->rect());
        EXPECT_EQ(window.card().size(), video ? QSizeF(124, 204) : QSizeF(124, 132));
        // isHidden() tells the control's own setting, whether or not its parents are on screen.
        // Voice shows the speaker button, video the camera button in its place.
        EXPECT_EQ(window.findChild<CallControl*>(QStringLiteral("minimized-call-speaker"))->isHidden(), video);
        EXPECT_EQ(window.findChild<CallControl*>(QStringLiteral("minimized-call-camera"))->isHidden(), !video);
        runSync(amy->calls().endCall());
        exchange();
        // Both ends are reset so that the next round can connect a new call on the same two sides.
        amy->calls().resetEndedCall();
        bob->calls().resetEndedCall();
    }
}

TEST_F(MinimizedCallWindow, AFailedCallShowsItsTextFor1800msThenTheWindowGoesAndTheCallIsIdle)
{
    struct Case {
        const char* failure;
        const char* shown;
    };
    // Only the permission error has a text of its own; the other failures share the general one,
    // and their raw message is not shown.
    for (const Case& c : {Case{"Camera busy", "callFailed"}, Case{"Safety key changed", "callFailed"},
                          Case{"NotAllowedError", "callPermissionDenied"}}) {
        SCOPED_TRACE(c.failure);
        // Has to be scripted before the call starts, since capture is what fails.
        amy->stack.script().fail(QStringLiteral("getUserMedia"), QString::fromLatin1(c.failure));
        amy->integration->setCallFloating(true);
        runSync(amy->integration->startCall(amy->contactOf(bob->user), false));
        kavo::MinimizedCallWindow floating(*amy->integration, [] {}, window.get());
        ASSERT_TRUE(pumpUntil([&] { return amy->calls().phase() == KavoCallPhase::failed; }));
        EXPECT_EQ(floating.statusText(), amy->state().t().call(QString::fromLatin1(c.shown)));
        EXPECT_TRUE(floating.closeTimerRunning());
        // One millisecond short of the limit the window still floats; the next one completes 1800
        // and both ends the floating and returns the engine to idle.
        clock.advance(std::chrono::milliseconds(1799));
        EXPECT_TRUE(amy->integration->callFloating());
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_FALSE(amy->integration->callFloating());
        EXPECT_EQ(amy->calls().phase(), KavoCallPhase::idle);
        exchange();
        // Bob's side is cleared as well, so a leftover of this round cannot disturb the next case.
        bob->calls().resetEndedCall();
    }
}

TEST_F(MinimizedCallWindow, TheBodyExpandsOnEnterAndTheControlsAreNamedByTheirLabels)
{
    connectCall(false);
    int expanded = 0;
    kavo::MinimizedCallWindow floating(*amy->integration, [&expanded] { ++expanded; }, window.get());
    floating.setGeometry(window->rect());
    auto* body = floating.findChild<QAbstractButton*>(QStringLiteral("minimized-call-body"));
    ASSERT_NE(body, nullptr);
    // Return on the focusable body does the same as a click on it: the expand callback runs once.
    QTest::keyClick(body, Qt::Key_Return);
    EXPECT_EQ(expanded, 1);
    const LocalText texts = amy->state().t();
    EXPECT_EQ(floating.findChild<CallControl*>(QStringLiteral("minimized-call-end"))->accessibleName(), texts.call(QStringLiteral("endCall")));
    floating.findChild<CallControl*>(QStringLiteral("minimized-call-end"))->click();
    ASSERT_TRUE(pumpUntil([&] { return amy->calls().phase() == KavoCallPhase::ended; }));
}

// The duration stays readable over the remote video: the status line along the body's bottom holds the
// white of its text beside the video's colours.
TEST_F(MinimizedCallWindow, TheStatusShowsOverTheRemoteVideo)
{
    connectCall(true);
    amy->integration->setCallFloating(true);
    kavo::MinimizedCallWindow floating(*amy->integration, [] {}, window.get());
    floating.setGeometry(window->rect());
    window->show();
    amy->stack.connections.at(0)->deliverRemoteVideo();
    // The renderer must hold a frame before the window is grabbed, or the picture would show no
    // video.
    ASSERT_TRUE(pumpUntil([&] { return !amy->calls().mediaControls().remoteRenderer().frame().isNull(); }));
    QCoreApplication::processEvents();
    // The virtual clock is not advanced in this test, so the duration stays at zero.
    EXPECT_EQ(floating.statusText(), QStringLiteral("0:00"));
    const QRect card = floating.card().toRect();
    const QImage picture = floating.grab(card).toImage().convertToFormat(QImage::Format_RGB32);
    // Counts the pixels of an area that satisfy the given test. QRect's bottom() and right() are
    // the last rows and columns inside it, hence <=.
    const auto count = [&](const QRect& area, auto near) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (near(QColor(picture.pixel(x, y)))) ++found;
        return found;
    };
    // The controls take the lowest 40: a 204 high card leaves a body of 164, and the status line
    // spans y 140 to 159, 112 wide.
    const int bodyHeight = card.height() - 40;
    const QRect statusLine(6, bodyHeight - 24, card.width() - 12, 20);
    // Thin strokes cover little of the 2240 pixels, so a small count is enough to prove the text
    // is painted. The red square below has 900 and must be nearly full.
    EXPECT_GT(count(statusLine, [](const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; }), 10);
    // The video fills the body under it: the pattern's red quarter at the top left.
    EXPECT_GT(count(QRect(10, 10, 30, 30), [](const QColor& c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }), 800);
}

} // namespace
} // namespace kavo::test
