// The ludo seats' small views: the countdown's totals (kept for the same deadline), its fraction and its
// indifference to the computer's clock being set, the colour thresholds, the pill texts, the medals, and
// the seat panel's sizes, mirroring and retired look.
#include "games/shell/game_seat_face.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_seat_views.h"
#include "tests/games/shell/game_paint_nesting.h"
#include "tests/support/virtual_clock.h"
#include "tests/verad/verad_widget_fixture.h"

#include <QLayout>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::ludo;

namespace {

// A playing version 2 view with the server's deadline and time.
LudoView timedView(std::int64_t left, bool bot = false, std::int64_t deadline = 1'000'000)
{
    test::VirtualClock clock;
    LudoLocalGame game(3, "flight", clock, ludoSeededRandom(4));
    LudoView view = LudoView::parse(game.view());
    // Only the distance between deadline and server time matters: with 4000 left, the server's
    // time is 996,000. A different deadline stands for a different turn.
    view.deadlineAt = deadline;
    view.serverNow = deadline - left;
    // All four seats get the same value, so it holds whichever seat's turn it is.
    view.bots = {bot, bot, bot, bot};
    return view;
}

} // namespace

class LudoSeatPanels : public test::VeradWidgetTest {
protected:
    // Builds a panel at its preferred size, with its layout applied at once so that widths can be
    // read without showing it. Each call destroys the panel before it, so a reference from an
    // earlier call must not be used again.
    LudoSeatPanel& panel(LudoSeatPanelInputs in)
    {
        shown_ = std::make_unique<LudoSeatPanel>(std::move(in));
        shown_->adjustSize();
        shown_->resize(shown_->sizeHint());
        shown_->layout()->activate();
        return *shown_;
    }
    // Declared before the panel, so it is destroyed after it: the panel's inputs point at a die
    // inside this scene.
    LudoScene scene_;
    std::unique_ptr<LudoSeatPanel> shown_;
};

TEST_F(LudoSeatPanels, CountdownTotalsFollowTheFloorsAndStayForTheSameDeadline)
{
    struct Case {
        std::int64_t left;
        bool bot;
        std::int64_t total;
    };
    // The total is the time left, but at least 15000 for a person and 1000 for a computer: 4000
    // left gives 15000, while 20000 stays 20000.
    for (const Case& c : {Case{4000, false, 15000}, Case{20000, false, 20000}, Case{400, true, 1000}, Case{1500, true, 1500}}) {
        const auto made = ludoMakeCountdown(timedView(c.left, c.bot), true, gameNow(clock), std::nullopt, std::nullopt);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->leftMs, c.left);
        EXPECT_EQ(made->totalMs, c.total) << c.left;
    }
    const auto first = ludoMakeCountdown(timedView(20000), true, gameNow(clock), std::nullopt, std::nullopt);
    // The earlier countdown and its deadline are passed in. With the deadline unchanged the total
    // of 20000 is kept although 9000 are left, so the ring goes on shrinking and doesn't jump back
    // to full.
    const auto again = ludoMakeCountdown(timedView(9000), true, gameNow(clock), first, 1'000'000);
    EXPECT_EQ(again->totalMs, 20000) << "the same turn keeps its ring";
    // A new deadline is a new turn, and the total is worked out afresh: 9000 is raised to 15000.
    const auto next = ludoMakeCountdown(timedView(9000, false, 2'000'000), true, gameNow(clock), first, 1'000'000);
    EXPECT_EQ(next->totalMs, 15000);
    EXPECT_FALSE(ludoMakeCountdown(timedView(9000), false, gameNow(clock), std::nullopt, std::nullopt)) << "offline";
}

TEST_F(LudoSeatPanels, TheCountdownRunsOnMonotonicTimeWhateverTheComputersClockSays)
{
    test::VirtualClock clock;
    const auto countdown = ludoMakeCountdown(timedView(10000), true, gameNow(clock), std::nullopt, std::nullopt);
    ASSERT_TRUE(countdown.has_value());
    clock.advance(std::chrono::milliseconds(4000));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    EXPECT_DOUBLE_EQ(countdown->fraction(gameNow(clock)), 6000.0 / 15000.0);
    // Setting the computer's clock an hour back or forward changes nothing.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() - 3'600'000'000LL));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    // The clock stood an hour behind, so two hours forward put it an hour ahead.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() + 7'200'000'000LL));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    clock.advance(std::chrono::milliseconds(7000));
    // 10000 less 4000 and 7000. The time left may go below zero, but the fraction stops at 0.
    EXPECT_EQ(countdown->remaining(gameNow(clock)), -1000);
    EXPECT_DOUBLE_EQ(countdown->fraction(gameNow(clock)), 0.0);
}

TEST_F(LudoSeatPanels, TheColourThresholdsAndThePillTexts)
{
    struct Case {
        std::int64_t remaining;
        QRgb colour;
        const char* pill;
    };
    // Both limits belong to the lower band: 9001 still has the first colour, 9000 has the second
    // and 5000 the third. The text rounds up to whole seconds, so the colour changes just as the
    // pill reaches 9s and 5s; below zero it stays at 0s.
    for (const Case& c : {Case{9001, 0xFF2BD9A0, "10s"}, Case{9000, 0xFFFFB020, "9s"}, Case{5001, 0xFFFFB020, "6s"},
                          Case{5000, 0xFFFF4D6D, "5s"}, Case{4001, 0xFFFF4D6D, "5s"}, Case{0, 0xFFFF4D6D, "0s"},
                          Case{-2500, 0xFFFF4D6D, "0s"}}) {
        EXPECT_EQ(ludoCountdownColour(c.remaining), c.colour) << c.remaining;
        EXPECT_EQ(cards::cardsSecondsText(c.remaining), QString::fromLatin1(c.pill)) << c.remaining;
    }
    test::VirtualClock clock;
    // A total shorter than what is left shows a full ring until the time left falls below it.
    const LudoCountdown longer{20000, 15000, gameNow(clock)};
    EXPECT_DOUBLE_EQ(longer.fraction(gameNow(clock)), 1.0);
    clock.advance(std::chrono::milliseconds(7500));
    // 7500 later 12500 of 15000 are left, so the ring has begun to shrink.
    EXPECT_DOUBLE_EQ(longer.fraction(gameNow(clock)), 12500.0 / 15000.0);
    EXPECT_EQ(ludoMedalColours(1), std::make_pair(QRgb(0xFFFFD45C), QRgb(0xFFE09B00)));
    EXPECT_EQ(ludoMedalColours(3), std::make_pair(QRgb(0xFFF3B37A), QRgb(0xFFB0662A)));
    EXPECT_EQ(ludoMedalColours(4), ludoMedalColours(9)) << "every rank above three is grey";
    EXPECT_EQ(ludoMedalColours(4), std::make_pair(QRgb(0xFFB8BEC9), QRgb(0xFF7D8594)));
}


TEST_F(LudoSeatPanels, SizesMirroringRetirementAndTheOwnDie)
{
    // The first argument is big, the second compact; with both set, big decides.
    EXPECT_EQ(LudoSeatPanel::sizesFor(true, true).avatar, 56) << "big wins over compact";
    EXPECT_EQ(LudoSeatPanel::sizesFor(false, true).die, 34);
    EXPECT_EQ(LudoSeatPanel::sizesFor(false, false).name, 14);

    LudoSeatPanelInputs in;
    in.name = QStringLiteral("Computer 2");
    in.status = QStringLiteral("Thinking");
    in.hue = &ludoHue(QStringLiteral("blue"));
    in.die = &scene_.die(2);
    in.mood = LudoSeatMood::thinking;
    in.compact = true;
    in.mirror = true;
    in.showDie = true;
    LudoSeatPanel& mirrored = panel(in);
    // Thinking counts as active, just as a turn does.
    EXPECT_TRUE(mirrored.active());
    EXPECT_DOUBLE_EQ(mirrored.highlight(), 1.0);
    const std::vector<QWidget*> order = mirrored.rowOrder();
    ASSERT_EQ(order.size(), 3U);
    EXPECT_NE(dynamic_cast<LudoDice*>(order.front()), nullptr) << "mirrored: the die first";
    // The avatar's widget is 8 wider than the avatar size itself.
    EXPECT_EQ(order.back()->width(), LudoSeatPanel::sizesFor(false, true).avatar + 8) << "and the avatar last";
    EXPECT_EQ(mirrored.accessibleName(), QStringLiteral("Computer 2, Thinking"));

    // The panel built above keeps its own inputs, so the same struct can be changed and used for
    // the next one.
    in.mood = LudoSeatMood::retired;
    in.mirror = false;
    in.rank = 4;
    LudoSeatPanel& retired = panel(in);
    EXPECT_FALSE(retired.active()) << "no highlight for a retired seat";
    EXPECT_DOUBLE_EQ(retired.highlight(), 0.0);
    EXPECT_DOUBLE_EQ(retired.opacity(), 0.55);
    // The rank is added to the spoken name only when there is one; the first panel had none.
    EXPECT_EQ(retired.accessibleName(), QStringLiteral("Computer 2, Thinking, 4"));

    in.showDie = false;
    in.mood = LudoSeatMood::turn;
    LudoSeatPanel& own = panel(in);
    // Leaving the die out depends on showDie alone, as the die's pointer is still set.
    EXPECT_EQ(own.rowOrder().size(), 2U) << "the own panel has no die";
}

TEST_F(LudoSeatPanels, AShownPanelThatTurnsToItsTurnKeepsItsSizeAtOnce)
{
    LudoSeatPanelInputs in;
    in.name = QStringLiteral("You");
    in.status = QStringLiteral("0/4 home");
    in.hue = &ludoHue(QStringLiteral("red"));
    in.die = &scene_.die(0);
    in.mood = LudoSeatMood::idle;
    in.big = true;
    LudoSeatPanel& own = panel(in);
    own.show();
    const QSize before = own.sizeHint();
    // Makes sure the size to compare with is a real one; against an empty panel the checks below
    // would pass for nothing.
    ASSERT_GT(before.width(), 100);
    // The table lays the panels out right after their inputs change, before any queued event runs.
    in.mood = LudoSeatMood::turn;
    own.setInputs(in);
    // Applies the layout without running the event loop, so a panel that rebuilt its row only
    // through queued events would come out too small here.
    own.layout()->activate();
    // Only shrinking is limited, to 4 pixels; the panel may grow.
    EXPECT_GE(own.sizeHint().width(), before.width() - 4);
    EXPECT_GE(own.sizeHint().height(), before.height() - 4);
}

TEST_F(LudoSeatPanels, APanelHandedItsSeatsPictureLaterShowsItInsteadOfTheRobot)
{
    LudoSeatPanelInputs in;
    in.name = QStringLiteral("You");
    LudoSeatPanel& shown = panel(in);
    // Searches the panel anew on each call, as setInputs may replace the avatar. isVisibleTo asks
    // whether the widget would show if the panel did, so it works although this panel is never
    // shown.
    const auto faceOf = [&shown] {
        QWidget* face = nullptr;
        for (QWidget* widget : shown.findChildren<QWidget*>())
            if (gameIsSeatAvatar(widget) && widget->isVisibleTo(&shown)) face = gameSeatAvatarFace(widget);
        return face;
    };
    // Without an avatar factory the seat shows the robot.
    EXPECT_NE(dynamic_cast<LudoBotAvatar*>(faceOf()), nullptr);
    // The page hands the seats in after the first view (the user's seat with its own picture).
    in.avatar = [](QWidget* parent) -> QWidget* { return new LudoPilotAvatar(ludoHue(QStringLiteral("red")), parent); };
    shown.setInputs(in);
    QCoreApplication::processEvents();
    EXPECT_NE(dynamic_cast<LudoPilotAvatar*>(faceOf()), nullptr);
}

// A seat's face stands in its disc as a child the window paints, never rendered by hand from the block's
// own paint (that re-entered the window's paint and broke it), however often both repaint; a retired
// seat's face is shown in grey all the same.
TEST_F(LudoSeatPanels, AShownPanelNeverPaintsItsFaceFromInsideAnotherPaint)
{
    for (const LudoSeatMood mood : {LudoSeatMood::turn, LudoSeatMood::retired}) {
        test::GameNestedPaintFace* face = nullptr;
        LudoSeatPanelInputs in;
        in.name = QStringLiteral("You");
        in.mood = mood;
        in.rank = 2;
        // The factory passes out the face it makes, so the test can watch it; the pointer stays
        // null if the panel never calls it.
        in.avatar = [&face](QWidget* parent) -> QWidget* { return face = new test::GameNestedPaintFace(parent); };
        LudoSeatPanel& shown = panel(in);
        shown.show();
        QCoreApplication::processEvents();
        ASSERT_NE(face, nullptr);
        face->watchAncestors();
        for (int i = 0; i < 4; ++i) {
            // update() only queues a paint while repaint() paints at once, so the two kinds meet
            // in each round.
            face->update();
            shown.repaint();
        }
        // Without at least one paint, a count of zero nested paints would prove nothing.
        EXPECT_GT(face->paints(), 0);
        EXPECT_EQ(face->nestedPaints(), 0);
        const QImage look = shown.grab().toImage();
        const QPoint middle = face->mapTo(&shown, face->rect().center());
        // The grabbed image is in device pixels and the point in logical ones, so on a screen with
        // ratio 2 the position is doubled.
        const QRgb pixel = look.pixel(middle * look.devicePixelRatio());
        // A pixel is grey when red, green and blue are equal. That has to be true for the retired
        // seat and false for the one in turn, so a face always drawn in grey would fail too.
        EXPECT_EQ(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel), mood == LudoSeatMood::retired) << int(mood);
    }
}

