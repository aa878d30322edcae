// The interactive controls: the switch, swipe actions, the press scale and the primary action.
#include "verad/primary_action.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_color.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_swipe_action.h"
#include "verad/verad_switch.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace kavo::test {
namespace {

// Checks the rules for the switch's look and for swipe resistance as plain functions, then drives
// the live controls with mouse and keys while stepping their animations forward. The control tests
// share a window that is already on screen, and the expected switch colours come mostly from the
// tokens that the theme lookup gives for no widget. A recurring pattern is to press, read the
// state while the button is held, release, advance the time and read the resting state. The switch
// only asks for a change, so a test plays the owner and answers with setValue or stays silent.
const VeradTokens& lightTokens() { return VeradThemeScope::of(nullptr).tokens; }

// One expected thumb place: position runs from 0 for off to 1 for on, and thumbLeft is the left
// edge within the control.
struct ThumbCase {
    double position;
    bool rightToLeft;
    double thumbLeft;
};

TEST(VeradSwitchLook, ThumbAtZeroHalfwayAndOneMirroredInRightToLeft)
{
    // The track spans 4..56 of the 60-wide area; the thumb is 26 wide and travels 20.
    const ThumbCase cases[] = {
        {0, false, 7}, {0.55, false, 18}, {1, false, 27}, {0, true, 27}, {0.55, true, 16}, {1, true, 7},
    };
    // The left edge is 7 + 20 * position, or 27 - 20 * position when mirrored. For 0.55 the thumb
    // has travelled 11, which gives 18 and 16.
    for (const ThumbCase& c : cases) {
        const VeradSwitchLook look = veradSwitchLook(c.position, 0, c.rightToLeft, lightTokens());
        EXPECT_NEAR(look.thumb.left(), c.thumbLeft, 1e-9) << c.position << (c.rightToLeft ? " rtl" : "");
        EXPECT_EQ(look.thumb.size(), QSizeF(26, 26));
        EXPECT_EQ(look.track, QRectF(4, 8, 52, 32));
    }
    // A press widens the thumb toward the middle: from off it grows to the end, from on to the start.
    EXPECT_EQ(veradSwitchLook(0, 6, false, lightTokens()).thumb, QRectF(7, 11, 32, 26));
    // The outer edge stays put while the thumb widens by 6: 21 + 32 = 53, the same right edge as
    // 27 + 26 without a press.
    EXPECT_EQ(veradSwitchLook(1, 6, false, lightTokens()).thumb, QRectF(21, 11, 32, 26));

    const VeradTokens& t = lightTokens();
    // The muted ink is first laid over the surface, and the halfway colour below is blended from
    // that result rather than from the translucent ink.
    const QRgb off = veradOver(veradWithAlpha(t.inkMuted, 0.42), t.surface);
    EXPECT_EQ(veradSwitchLook(0, 0, false, t).trackColor, off);
    EXPECT_EQ(veradSwitchLook(1, 0, false, t).trackColor, t.accentFill);
    EXPECT_EQ(veradSwitchLook(0.55, 0, false, t).trackColor, veradLerp(off, t.accentFill, 0.55));
    const VeradTokens& d = VeradTokens::of(VeradBrightness::dark);
    // Dark uses a stronger share of the muted ink, 0.55 in place of 0.42. This is an opacity and
    // has nothing to do with the thumb position of the same value.
    EXPECT_EQ(veradSwitchLook(0, 0, false, d).trackColor, veradOver(veradWithAlpha(d.inkMuted, 0.55), d.surface));
}

class VeradControls : public VeradWidgetTest {
protected:
    // The window is shown before any test body runs, so controls added later must be shown one by
    // one.
    VeradControls()
    {
        window.resize(200, 120);
        showExposed(window);
    }

    // A horizontal drag in steps, as a mouse makes it.
    static void drag(QWidget* widget, QPoint from, int dx)
    {
        // The button is left pressed, so a caller can look at the state in mid-drag and has to
        // send the release itself.
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        const int steps = 8;
        // Multiplying before the integer division makes the last step land exactly on dx: 11 gives
        // 1, 2, 4, 5, 6, 8, 9, 11.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(widget, from + QPoint(dx * i / steps, 0));
    }

    QWidget window;
};

TEST_F(VeradControls, TheSwitchThumbIsPaintedWhereTheLookSaysAndMirroredInRightToLeft)
{
    for (const bool rtl : {false, true}) {
        auto* control = new VeradSwitch(false, &window);
        control->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        control->show();
        for (const double position : {0.0, 1.0}) {
            control->setValue(position == 1.0);
            // Lets the thumb settle, since the look it is compared with describes a resting
            // position.
            advance(200);
            const VeradSwitchLook look = veradSwitchLook(position, 0, rtl, lightTokens());
            const QImage image = snapshot(*control, 2);
            EXPECT_EQ(probe(image, look.thumb.center()).rgba(), 0xFFFFFFFFu);
            // The free end of the track shows the track colour.
            const QPointF freeEnd = look.thumb.center().x() < 30 ? QPointF(48, 24) : QPointF(12, 24);
            // The thumb's centre rests at 7 + 13 = 20 or 27 + 13 = 40. Comparing it with 30, the
            // middle of the area, picks the end of the track that the thumb leaves free.
            const QColor track = probe(image, freeEnd);
            EXPECT_NEAR(track.red(), qRed(look.trackColor), 2);
            EXPECT_NEAR(track.blue(), qBlue(look.trackColor), 2);
        }
        delete control;
    }
}

TEST_F(VeradControls, DraggingElevenPixelsGivesPointFiftyFiveAndReleasingAsksForOn)
{
    auto* control = new VeradSwitch(false, &window);
    control->show();
    QSignalSpy asked(control, &VeradSwitch::changeRequested);
    drag(control, {15, 24}, 11);
    EXPECT_TRUE(control->isDragging());
    // 11 pixels of the travel of 20 are 0.55, just past the middle, so letting go asks for on.
    EXPECT_NEAR(control->position(), 0.55, 1e-9);
    QTest::mouseRelease(control, Qt::LeftButton, {}, {26, 24});
    ASSERT_EQ(asked.count(), 1);
    EXPECT_TRUE(asked.at(0).at(0).toBool());

    // The owner accepts: the thumb settles on, overshooting a little on the way.
    control->setValue(true);
    // The overshoot exists only while the thumb settles, so the position is sampled in small
    // steps; the final value alone would not show it.
    double peak = 0;
    for (int i = 0; i < 20; ++i) {
        advance(10);
        peak = std::max(peak, control->position());
    }
    EXPECT_EQ(control->position(), 1.0);
    EXPECT_GT(peak, 1.0);
}

TEST_F(VeradControls, ARefusedDragSpringsBackAfterTheNextFrame)
{
    auto* control = new VeradSwitch(false, &window);
    control->show();
    drag(control, {15, 24}, 16);
    QTest::mouseRelease(control, Qt::LeftButton, {}, {31, 24});
    // 16 of 20 pixels give 0.8. The thumb is held there until a frame has passed, which gives the
    // owner time to answer with setValue before it springs back.
    EXPECT_NEAR(control->position(), 0.8, 1e-9); // the owner has not answered yet
    EXPECT_EQ(VeradFrames::pump(), 1);           // and does not: the frame passes
    advance(200);
    EXPECT_EQ(control->position(), 0.0);

    // A drag that ends where it began on an on switch settles on without asking.
    control->setValue(true);
    advance(200);
    QSignalSpy asked(control, &VeradSwitch::changeRequested);
    // The pointer goes out by 4 and returns to its start, so the release lands on the value the
    // switch already has and there is nothing to ask for.
    drag(control, {35, 24}, 4);
    QTest::mouseMove(control, {35, 24});
    QTest::mouseRelease(control, Qt::LeftButton, {}, {35, 24});
    advance(200);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(control->position(), 1.0);
}

TEST_F(VeradControls, TapsAndKeysAskWithoutMovingAndRightToLeftDragsTowardTheLeft)
{
    auto* control = new VeradSwitch(false, &window);
    control->show();
    QSignalSpy asked(control, &VeradSwitch::changeRequested);
    QTest::mouseClick(control, Qt::LeftButton, {}, {30, 24});
    QTest::keyClick(control, Qt::Key_Space);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_TRUE(asked.at(0).at(0).toBool());
    advance(200);
    // Both requests went unanswered, so the thumb has not moved: asking alone changes nothing.
    EXPECT_EQ(control->position(), 0.0);
    // Focus comes by the Tab key only, so a click does not pull it away from another control.
    EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);

    control->setLayoutDirection(Qt::RightToLeft);
    drag(control, {45, 24}, -14);
    // Mirrored, moving left is moving toward on: 14 of 20 pixels give 0.7.
    EXPECT_NEAR(control->position(), 0.7, 1e-9);
    QTest::mouseRelease(control, Qt::LeftButton, {}, {31, 24});
    EXPECT_TRUE(asked.last().at(0).toBool());
}

TEST_F(VeradControls, ADisabledSwitchShowsAtFortyFivePercentIgnoresInputAndSaysSo)
{
    auto* control = new VeradSwitch(true, &window);
    control->setAccessibleName(QStringLiteral("Notifications"));
    control->show();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->state().checked);
    EXPECT_FALSE(node->state().disabled);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Notifications"));

    control->setEnabled(false);
    // The same node is asked before and after the change, so its state has to follow the control
    // and not be fixed when the node is made.
    EXPECT_TRUE(node->state().disabled);
    QSignalSpy asked(control, &VeradSwitch::changeRequested);
    QTest::mouseClick(control, Qt::LeftButton, {}, {30, 24});
    drag(control, {35, 24}, -20);
    QTest::mouseRelease(control, Qt::LeftButton, {}, {15, 24});
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(control->position(), 1.0);

    const QImage image = snapshot(*control);
    const VeradSwitchLook look = veradSwitchLook(1, 0, false, lightTokens());
    // The white thumb is opaque by itself, so its alpha shows the fading directly: 0.45 * 255 is
    // about 115.
    EXPECT_NEAR(probe(image, look.thumb.center()).alpha(), 0.45 * 255, 2);
}

TEST(VeradSwipeFollow, ResistsPastTheTriggerUpToTheReach)
{
    EXPECT_EQ(VeradSwipeState::follow(-5, 64, 88), 0);
    EXPECT_EQ(VeradSwipeState::follow(40, 64, 88), 40);
    // Past the trigger only 35 percent of the extra distance counts: 64 + (100 - 64) * 0.35 =
    // 76.6.
    EXPECT_NEAR(VeradSwipeState::follow(100, 64, 88), 76.6, 1e-9);
    // The same sum would give 64 + 47.6 = 111.6 here, so the reach of 88 takes over.
    EXPECT_EQ(VeradSwipeState::follow(200, 64, 88), 88);
}

// Moves the mouse to a point of the (still) wrapper while the row under it moves.
void moveOver(QWidget* row, const QWidget& wrapper, int x)
{
    // The row's own coordinates shift with each step, so the point is mapped afresh from the
    // wrapper. A point fixed in the row would add the row's movement to the pointer's.
    QTest::mouseMove(row, row->mapFrom(&wrapper, QPoint(x, 28)));
}

// Stands for the wrapped content. A release that reaches it counts as a click, so a count of 0
// shows that the swipe kept the release to itself.
class Row final : public QWidget {
public:
    Row() { setMinimumSize(200, 56); }
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGray); }
};

TEST_F(VeradControls, ASwipeRevealsItsActionArmsOnceFiresOnReleaseAndSnapsBack)
{
    auto* row = new Row;
    VeradSwipeAction swipe(row, VeradGlyph::reply);
    swipe.resize(200, 56);
    showExposed(swipe);
    int arms = 0;
    int actions = 0;
    swipe.state().setOnArm([&arms] { ++arms; });
    swipe.state().setOnAction([&actions] { ++actions; });

    QTest::mousePress(row, Qt::LeftButton, {}, {20, 28});
    // Travels 100 pixels in steps of 10. Several steps lie beyond the trigger of 64, so the single
    // arm counted below shows that arming does not repeat.
    for (int x = 30; x <= 120; x += 10)
        moveOver(row, swipe, x);
    EXPECT_NEAR(swipe.state().offset(), 76.6, 1e-9);
    EXPECT_TRUE(swipe.state().armed());
    EXPECT_EQ(arms, 1);
    // The offset keeps its fraction, 76.6, while the widget is placed on whole pixels, 77.
    EXPECT_EQ(row->x(), 77); // the row moved toward the end edge
    // The indicator shows in the room the row left at the start edge.
    const QImage revealed = snapshot(swipe);
    bool inked = false;
    // The row now begins at 77, so these columns belong to the wrapper, and any ink in them is the
    // indicator.
    for (int x = 20; x < 44; ++x)
        inked = inked || probe(revealed, {double(x), 28}).alpha() > 0;
    EXPECT_TRUE(inked);

    QTest::mouseRelease(row, Qt::LeftButton, {}, row->mapFrom(&swipe, QPoint(120, 28)));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(row->clicks, 0); // the swipe was no click
    EXPECT_FALSE(swipe.state().armed());
    EXPECT_TRUE(swipe.state().isSpringingBack());
    advance(240);
    EXPECT_EQ(swipe.state().offset(), 0);
    EXPECT_EQ(row->x(), 0);

    // Short of the trigger: springs back without the action; a plain click stays the row's.
    QTest::mousePress(row, Qt::LeftButton, {}, {20, 28});
    // 40 pixels, short of the trigger of 64, so the release must not run the action.
    moveOver(row, swipe, 60);
    QTest::mouseRelease(row, Qt::LeftButton, {}, row->mapFrom(&swipe, QPoint(60, 28)));
    advance(240);
    EXPECT_EQ(actions, 1);
    QTest::mouseClick(row, Qt::LeftButton, {}, {20, 28});
    // Exactly 1 also shows that the release of the short swipe above did not reach the row.
    EXPECT_EQ(row->clicks, 1);
}

TEST_F(VeradControls, ASwipeFollowsTheEndEdgeInRightToLeftAndAnInactiveOneSnapsHome)
{
    auto* row = new Row;
    VeradSwipeAction swipe(row, VeradGlyph::reply);
    swipe.setLayoutDirection(Qt::RightToLeft);
    swipe.resize(200, 56);
    showExposed(swipe);
    QTest::mousePress(row, Qt::LeftButton, {}, {180, 28});
    for (int x = 170; x >= 120; x -= 10)
        moveOver(row, swipe, x);
    // The offset counts upward in both directions, and only the placing of the row is mirrored. 60
    // pixels stay below the trigger, so there is no resistance yet.
    EXPECT_EQ(swipe.state().offset(), 60);
    EXPECT_EQ(row->x(), -60);
    swipe.state().setActive(false);
    // Checked without advancing the time: switching the swipe off in mid-drag sends the row home
    // at once instead of springing.
    EXPECT_EQ(swipe.state().offset(), 0);
    EXPECT_EQ(row->x(), 0);
    // The mouse button is still down, and further movement of that drag must not pull the row out
    // again.
    QTest::mouseMove(row, {100, 28});
    EXPECT_EQ(swipe.state().offset(), 0);
    QTest::mouseRelease(row, Qt::LeftButton, {}, {100, 28});
}

TEST_F(VeradControls, ThePressScaleShrinksWhileDownAndLetsGoWhenThePointerSlidesAway)
{
    auto* target = new QWidget(&window);
    target->resize(100, 100);
    target->show();
    VeradPressScale press(target);
    QTest::mousePress(target, Qt::LeftButton, {}, {50, 50});
    EXPECT_TRUE(press.isPressed());
    advance(90);
    EXPECT_NEAR(press.scale(), 0.92, 1e-9);
    QTest::mouseMove(target, {50, 68}); // 18 away: still pressed
    EXPECT_TRUE(press.isPressed());
    // 19 pixels is the first distance that cancels the press. The button is still held, so it is
    // the distance alone that lets go.
    QTest::mouseMove(target, {50, 69});
    EXPECT_FALSE(press.isPressed());
    advance(90);
    EXPECT_EQ(press.scale(), 1.0);
    QTest::mouseRelease(target, Qt::LeftButton, {}, {50, 69});

    // Without motion it stays at 1.
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    QTest::mousePress(target, Qt::LeftButton, {}, {50, 50});
    advance(120);
    // Turning motion off stops the scaling but not the tracking: the press is still registered.
    EXPECT_TRUE(press.isPressed());
    EXPECT_EQ(press.scale(), 1.0);
    QTest::mouseRelease(target, Qt::LeftButton, {}, {50, 50});
}

TEST_F(VeradControls, ThePrimaryActionEasesToItsPressedScaleUnlessMotionIsOff)
{
    auto* action = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::lock), QStringLiteral("Unlock"), &window);
    action->setObjectName(QStringLiteral("unlock-button"));
    action->show();
    EXPECT_GE(action->sizeHint().height(), 54);
    QSignalSpy clicked(action, &QPushButton::clicked);
    QTest::mousePress(action, Qt::LeftButton, {}, action->rect().center());
    advance(35);
    // Halfway through the 70 that the easing takes, half of the dip of 0.015 is reached: 1 -
    // 0.0075 = 0.9925. The next step completes it at 0.985.
    EXPECT_NEAR(action->pressScale(), 1 - 0.015 / 2, 1e-3);
    advance(35);
    EXPECT_NEAR(action->pressScale(), 0.985, 1e-9);
    QTest::mouseRelease(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(clicked.count(), 1);
    advance(70);
    EXPECT_EQ(action->pressScale(), 1.0);

    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    QTest::mousePress(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(action->pressScale(), 1.0);
    QTest::mouseRelease(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(window.findChild<PrimaryAction*>(QStringLiteral("unlock-button")), action);
}

} // namespace
} // namespace kavo::test
