// The thinking dots and the confetti: geometry, opacities, the seeded pieces, and the run on the virtual
// clock.
#include "games/shell/game_animations.h"

#include "game_shell_fixture.h"

#include <QPainter>

namespace kavo::test {
namespace {

// Adds no state of its own; the window and the stepped clock that drive the animations come from
// the base fixture.
class GameAnimations : public GameShellTest {};

// Each dot takes its diameter plus 1.5 on both sides, 8 in all, so three make 24 and the centres
// lie at 4, 12 and 20.
TEST_F(GameAnimations, DotsAreTwentyFourByFiveWithTheFirstCentreAtFour)
{
    GameThinkingDots dots(0xFF4F46E5, 5, 1.5, &window);
    EXPECT_EQ(dots.size(), QSize(24, 5));
    EXPECT_DOUBLE_EQ(gameThinkingDotCentre(0, 5, 1.5), 4.0);
    EXPECT_DOUBLE_EQ(gameThinkingDotCentre(2, 5, 1.5), 20.0);
}

TEST_F(GameAnimations, TheFirstDotRestsAtThirtyPercentAndPeaksAtAQuarter)
{
    EXPECT_NEAR(gameThinkingDotOpacity(0, 0.0), 0.3, 1e-9);
    EXPECT_NEAR(gameThinkingDotOpacity(0, 0.25), 1.0, 1e-9);
    // The second dot runs 0.18 of a cycle behind the first: at 0.25 it is at 0.07, which gives an
    // opacity of about 0.6.
    EXPECT_NEAR(gameThinkingDotOpacity(1, 0.25), 0.3 + 0.7 * std::sin(2 * M_PI * 0.07), 1e-9);

    QImage image(24, 5, QImage::Format_ARGB32_Premultiplied);
    for (const auto& [value, alpha] : {std::pair(0.0, 0.3), std::pair(0.25, 1.0)}) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintGameThinkingDots(painter, value, 0xFF000000, 5, 1.5);
        painter.end();
        // This pixel lies wholly inside the first dot, so no edge blending enters its alpha; the
        // tolerance covers rounding to 8 bits.
        EXPECT_NEAR(image.pixelColor(4, 2).alphaF(), alpha, 0.02) << value;
    }
}

TEST_F(GameAnimations, DotsRepeatOnTheClockAndStopWhenHidden)
{
    auto* dots = new GameThinkingDots(0xFF4F46E5, 5, 1.5, &window);
    dots->show();
    QCoreApplication::processEvents();
    // A cycle lasts 900 ms, so 450 ms is its middle.
    advance(450);
    EXPECT_NEAR(dots->value(), 0.5, 0.02);
    advance(900); // one more cycle: it began again
    EXPECT_TRUE(dots->isTicking());
    EXPECT_NEAR(dots->value(), 0.5, 0.02);
    dots->hide();
    EXPECT_FALSE(dots->isTicking());
    // A full cycle more shows that time passing does not start a hidden widget again.
    advance(900);
    EXPECT_FALSE(dots->isTicking());
}

// On a 300 x 400 area the pieces start at y 100 and at x between 105 and 195, 15 % of the width
// either side of the centre.
TEST_F(GameAnimations, ConfettiStartsOnAQuarterLineNearTheCentreAndEndsTransparent)
{
    const QSizeF area(300, 400);
    for (const GameConfettiPiece& piece : gameConfettiPieces(0, area)) {
        EXPECT_DOUBLE_EQ(piece.y, 100);
        EXPECT_LE(std::abs(piece.x - 150), 0.15 * 300 + 1e-9);
        EXPECT_DOUBLE_EQ(piece.opacity, 1);
    }
    // The same pieces on every frame.
    EXPECT_EQ(gameConfettiPieces(0.4, area)[7].x, gameConfettiPieces(0.4, area)[7].x);
    for (const GameConfettiPiece& piece : gameConfettiPieces(1, area)) EXPECT_DOUBLE_EQ(piece.opacity, 0);

    QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintGameConfetti(painter, 0, area);
    painter.end();
    const auto first = gameConfettiPieces(0, area)[0];
    // The canvas was cleared first, so any alpha here comes from the piece itself.
    EXPECT_GT(image.pixelColor(int(first.x), int(first.y)).alpha(), 0);
    image.fill(Qt::transparent);
    painter.begin(&image);
    paintGameConfetti(painter, 1, area);
    painter.end();
    for (const GameConfettiPiece& piece : gameConfettiPieces(1, area)) {
        // Pieces may have left the area by the end, and a pixel outside the image has no colour to
        // compare.
        if (QRectF(0, 0, 300, 400).contains(piece.x, piece.y)) {
            EXPECT_EQ(image.pixelColor(int(piece.x), int(piece.y)).alpha(), 0);
        }
    }
}

TEST_F(GameAnimations, ConfettiPlaysOnceOverEighteenHundredMilliseconds)
{
    auto* confetti = new GameConfetti(&window);
    confetti->resize(300, 300);
    confetti->show();
    QCoreApplication::processEvents();
    advance(900);
    EXPECT_NEAR(confetti->progress(), 0.5, 0.02);
    // This takes the clock to 1,900 ms, past the end of the run, where progress must hold at 1 and
    // not wrap as the dots do.
    advance(1000);
    EXPECT_FALSE(confetti->isRunning());
    EXPECT_DOUBLE_EQ(confetti->progress(), 1.0);
    confetti->hide();
    confetti->show();
    EXPECT_FALSE(confetti->isRunning()); // once only
    // Clicks must pass through the confetti to whatever lies beneath it.
    EXPECT_TRUE(confetti->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace kavo::test
