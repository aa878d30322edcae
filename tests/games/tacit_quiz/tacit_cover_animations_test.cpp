// The cover and the animations: the unit of the cover, the heart's points, the seeded hearts, the filter
// layer, the registration; the progress of delayed motions, flips, bursts, the ring, the tilt and the
// reduced motion.
#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_raster_cache.h"

#include "tacit_screens_fixture.h"
#include "tests/games/shell/game_paint_nesting.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// Checks the quiz's cover by painting it into images and reading pixels, and its moving widgets by
// advancing the fixture's virtual clock and reading their state. The curve functions are called
// directly with a progress from 0 to 1, without a widget. Widgets are made as children of the
// fixture's window, which owns them, so the tests delete nothing. A widget has to be shown, and
// mostly given a turn of the event loop, before the clock is moved, since its motion is measured
// from there.
class TacitCover : public TacitScreenTest {};
class TacitAnimations : public TacitScreenTest {};

// The picture starts fully transparent, so the alpha read from it later comes from the painter
// alone.
QImage coverPicture(const TacitCoverPainter& painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paintFiltered(p, QSizeF(size));
    return image;
}

TEST_F(TacitCover, TheUnitFollowsTheSmallerSide)
{
    // Both sizes have 100 as their smaller side, yet the unit is 36 when that side is the height
    // and 20 when it is the width. Code that needs the unit has to pass the real size, not just
    // the shorter side.
    EXPECT_DOUBLE_EQ(TacitCoverPainter::unit(QSizeF(400, 100)), 36);
    EXPECT_DOUBLE_EQ(TacitCoverPainter::unit(QSizeF(100, 400)), 20);
}

TEST_F(TacitCover, TheHeartHasItsTipNotchAndWidestPoints)
{
    // A path stores its start as element 0 and each cubic curve as three more, two control points
    // and the end. Elements 3, 6 and 9 are therefore the ends of the first three curves: the left
    // widest point, the notch and the right widest point. With y growing downwards, the tip at 46
    // is the lowest of these, and the width of 100 gives the two sides at -50 and 50.
    const QPainterPath heart = tacitHeartPath(QPointF(0, 0), 100);
    const auto at = [&heart](int i) { return QPointF(heart.elementAt(i).x, heart.elementAt(i).y); };
    EXPECT_EQ(at(0), QPointF(0, 46));
    EXPECT_NEAR(at(3).x(), -50, 1e-9);
    EXPECT_NEAR(at(3).y(), -11.04, 1e-9);
    EXPECT_NEAR(at(6).y(), -29.44, 1e-9);
    EXPECT_NEAR(at(9).x(), 50, 1e-9);
    EXPECT_NEAR(at(9).y(), -11.04, 1e-9);
    const QPainterPath sparkle = tacitSparklePath(QPointF(0, 0), 10);
    EXPECT_EQ(QPointF(sparkle.elementAt(0).x, sparkle.elementAt(0).y), QPointF(0, -10));
}

TEST_F(TacitCover, TheSamePictureEveryPaintAndTheFilterTakesAll)
{
    const TacitCoverPainter plain(false, QString(), std::nullopt, std::nullopt);
    // Two paints must agree in each pixel: scattered hearts placed anew on each paint would make
    // the cover flicker and a cached picture differ from a fresh one.
    EXPECT_EQ(coverPicture(plain, QSize(200, 100)), coverPicture(plain, QSize(200, 100)));
    const TacitCoverPainter grey(false, QString(), std::nullopt, GameArtFilter::grey());
    // The corner lies in the background, away from the title and the large shapes. Equal channels
    // there, with 2 allowed for rounding, show that the filter covers more than the artwork in the
    // middle.
    const QColor corner = coverPicture(grey, QSize(200, 100)).pixelColor(2, 2);
    EXPECT_NEAR(corner.red(), corner.green(), 2);
    EXPECT_NEAR(corner.green(), corner.blue(), 2);
    EXPECT_LT(corner.alpha(), 160); // the background went through the layer too
    // An absent value is written as null in the key instead of being left out, so the fields keep
    // their places. The filter is the last field, which is why the grey key shares the whole
    // beginning and differs only after it.
    EXPECT_EQ(plain.cacheKey(), QStringLiteral("cover|tacit|false|null|null"));
    EXPECT_TRUE(grey.cacheKey().startsWith(QStringLiteral("cover|tacit|false|null|")));
    EXPECT_TRUE(grey.shouldRepaint(plain));
    // The painters are compared by what they were made with, not by identity, so a rebuilt but
    // equal painter causes no repaint.
    EXPECT_FALSE(plain.shouldRepaint(TacitCoverPainter(false, QString(), std::nullopt, std::nullopt)));
}

TEST_F(TacitCover, RegisteredForTheGameId)
{
    // A registry of its own, so the cover found below can come only from the call that registers
    // it here.
    WorkerPools workers;
    GameServices games{clock, workers};
    registerTacitCover(games.coverArts);
    const GameCoverArt* cover = games.coverArts.find(QStringLiteral("tacit_quiz"));
    ASSERT_NE(cover, nullptr);
    GameCoverArtInputs inputs;
    inputs.dark = true;
    QWidget* art = (*cover)(inputs, &window);
    ASSERT_NE(dynamic_cast<TacitQuizCoverArt*>(art), nullptr);
    EXPECT_TRUE(static_cast<TacitQuizCoverArt*>(art)->isDark());
}

TEST_F(TacitAnimations, ADelayOfZeroStartsAtOnce)
{
    // The first value is progress over delay and motion together. With 380 ms of each the run
    // lasts 760 ms: 0.5 is 380 ms, where the delay has just ended and the motion is at 0; 0.75 is
    // 570 ms, 190 ms into the motion, which is 0.5 of it.
    EXPECT_DOUBLE_EQ(tacitMotionProgress(0.3, 0, 380), 0.3);
    EXPECT_DOUBLE_EQ(tacitMotionProgress(0.5, 380, 380), 0);
    EXPECT_DOUBLE_EQ(tacitMotionProgress(0.75, 380, 380), 0.5);
    EXPECT_NEAR(tacitElasticOut(1), 1, 1e-3);
    EXPECT_NEAR(tacitEaseOutCubic(1), 1, 1e-9);
}

TEST_F(TacitAnimations, FlipCardsTurnEdgeOnAtTheHalfAndShownOnesStartFaceUp)
{
    // The curve overshoots below 0 and above 1; both are cut, so the turn stays within 0..π.
    EXPECT_DOUBLE_EQ(TacitFlipCard::angleAt(0.05, 0), 0);
    EXPECT_DOUBLE_EQ(TacitFlipCard::angleAt(0.95, 0), M_PI);
    EXPECT_NEAR(TacitFlipCard::angleAt(0.5, 0), M_PI / 2, 0.4);
    auto* shown = new TacitFlipCard(new QWidget, new QWidget, std::chrono::milliseconds(0), true, &window);
    shown->show();
    // The card made with true is face up as soon as it is shown: no time passes before this check,
    // and the back is hidden instead of merely covered.
    EXPECT_TRUE(shown->showsFace());
    EXPECT_FALSE(shown->back()->isVisible());
    auto* flip = new TacitFlipCard(new QWidget, new QWidget, std::chrono::milliseconds(0), false, &window);
    flip->resize(100, 120);
    flip->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(flip->showsFace());
    advance(100);
    // The side changes when the card stands edge on, not when the turn starts: 100 ms in, the back
    // still shows; by 400 ms the face has taken over and fills the whole card.
    EXPECT_FALSE(flip->showsFace());
    advance(300);
    EXPECT_TRUE(flip->showsFace());
    EXPECT_EQ(flip->front()->geometry(), flip->rect());
}

// A side of a card of one colour.
class TacitPlainSide final : public QWidget {
public:
    explicit TacitPlainSide(QColor color) : color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// A card in mid-turn and a tilt draw their child through the transform without painting it from inside their
// own paint (that re-entered the window's paint and broke it): the back narrowed before the edge, then the
// face with the seat's picture in its avatar, the tilted child turned off its corner.
TEST_F(TacitAnimations, ATurningCardAndATiltNeverPaintTheirChildFromInsideTheirOwnPaint)
{
    // The avatar's builder sets this pointer when it makes the picture. The lambda refers to this
    // local, so the picture must be built while the test is running; the assertion below checks
    // that it was.
    GameNestedPaintFace* picture = nullptr;
    auto* front = new TacitPlainSide(Qt::white);
    auto* column = new QVBoxLayout(front);
    column->addWidget(new TacitAvatar(GameSeatInfo{QStringLiteral("Leo"),
                                                   [&picture](QWidget* parent) -> QWidget* { return picture = new GameNestedPaintFace(parent); }},
                                      60, false, std::nullopt, std::nullopt, front),
                      0, Qt::AlignCenter);
    auto* back = new GameNestedPaintFace;
    auto* flip = new TacitFlipCard(front, back, std::chrono::milliseconds(0), false, &window);
    flip->setGeometry(0, 0, 120, 140);
    flip->show();
    QCoreApplication::processEvents();
    ASSERT_NE(picture, nullptr);
    picture->watchAncestors();
    back->watchAncestors();
    // Steps of 5 ms stop the turn just past the wanted angle, so the card is caught in motion.
    // After 60 steps, 300 ms, the loop gives up, and the assertions that follow each call tell
    // whether a usable angle was reached.
    const auto turnTo = [&](double least) {
        for (int i = 0; i < 60 && flip->angle() < least; ++i) advance(5);
    };
    // update() marks the two pictures as needing paint and repaint() paints the window before it
    // returns, so the counters are complete when the next line reads them.
    const auto repaintAll = [&] {
        for (int i = 0; i < 3; ++i) {
            picture->update();
            back->update();
            window.repaint();
        }
    };
    // grab() answers in device pixels. The point is given in the card's own coordinates and has to
    // be scaled, or it would miss its place on a high-density screen.
    const auto colourAt = [&](QPoint at) {
        const QImage look = flip->grab().toImage();
        return look.pixelColor(at * look.devicePixelRatio());
    };
    turnTo(0.9);
    // Well short of edge on, the card is narrow but still has a back to see. Leaving perspective
    // aside, at 0.9 radians its 120 px shrink to about 75, from x = 23 to 97: the middle at 60 is
    // covered and x = 4 is not.
    ASSERT_LT(flip->angle(), M_PI / 2 - 0.2);
    repaintAll();
    EXPECT_GT(back->paints(), 0);
    EXPECT_EQ(back->nestedPaints(), 0);
    EXPECT_TRUE(near(colourAt(QPoint(60, 70)), QColor(Qt::darkCyan).rgba()));
    EXPECT_FALSE(near(colourAt(QPoint(4, 70)), QColor(Qt::darkCyan).rgba(), 60)); // turned: narrower than the card
    turnTo(M_PI / 2 + 0.5);
    // Past the edge but not finished: at the end of the turn the transform could be gone and the
    // check would prove nothing about a turning face.
    ASSERT_LT(flip->value(), 1);
    repaintAll();
    EXPECT_GT(picture->paints(), 0);
    EXPECT_EQ(picture->nestedPaints(), 0);
    EXPECT_TRUE(near(colourAt(QPoint(60, 70)), QColor(Qt::darkCyan).rgba(), 6)) << "the avatar's picture on the face";

    auto* child = new GameNestedPaintFace;
    auto* tilt = new TacitTilt(0.3, std::chrono::milliseconds(0), child, &window);
    tilt->setGeometry(150, 0, 120, 120);
    tilt->show();
    QCoreApplication::processEvents();
    advance(600);
    child->watchAncestors();
    for (int i = 0; i < 3; ++i) {
        child->update();
        window.repaint();
    }
    EXPECT_GT(child->paints(), 0);
    EXPECT_EQ(child->nestedPaints(), 0);
    const QImage tilted = tilt->grab().toImage();
    const double ratio = tilted.devicePixelRatio();
    EXPECT_TRUE(near(tilted.pixelColor(QPoint(60, 60) * ratio), QColor(Qt::darkCyan).rgba()));
    // Taking the turn to be about the centre, the point (2, 2) turned back by 0.3 radians lies
    // some 72 px from the centre along one axis, beyond the half side of 60, so the child no
    // longer covers it.
    EXPECT_FALSE(near(tilted.pixelColor(QPoint(2, 2) * ratio), QColor(Qt::darkCyan).rgba(), 60));
}

TEST_F(TacitAnimations, BurstsDrawNothingAtTheirEndsOrWithoutParticles)
{
    const auto& colors = tacitBurstColors();
    EXPECT_TRUE(tacitBurstParticles(0, TacitBurstKind::hearts, colors, 30, QSizeF(300, 300)).empty());
    EXPECT_TRUE(tacitBurstParticles(1, TacitBurstKind::hearts, colors, 30, QSizeF(300, 300)).empty());
    EXPECT_TRUE(tacitBurstParticles(0.5, TacitBurstKind::hearts, colors, 0, QSizeF(300, 300)).empty());
    const auto mid = tacitBurstParticles(0.5, TacitBurstKind::hearts, colors, 30, QSizeF(300, 300));
    ASSERT_EQ(mid.size(), 30u);
    EXPECT_TRUE(mid[0].heart);
    // The kind sets the mix by index: in a hearts burst 0 is a heart and 2 a sparkle, while the
    // sparkles burst at the end holds no heart at all.
    EXPECT_FALSE(mid[2].heart); // every third is a sparkle
    EXPECT_EQ(mid[2].color, colors[2]);
    const auto again = tacitBurstParticles(0.5, TacitBurstKind::hearts, colors, 30, QSizeF(300, 300));
    // A particle's place follows from its index and the progress alone, so a repaint at the same
    // moment does not make it jump.
    EXPECT_EQ(mid[7].position, again[7].position);
    for (const auto& p : tacitBurstParticles(0.5, TacitBurstKind::sparkles, colors, 20, QSizeF(300, 300))) EXPECT_FALSE(p.heart);
}

TEST_F(TacitAnimations, TheScoreRingCountsUpOrShowsItsEnd)
{
    auto* zero = new TacitScoreRing(0, 120, QStringLiteral("Sync"), true, &window);
    zero->show();
    advance(2000);
    EXPECT_EQ(zero->shownNumber(), 0);
    // A score of 0 must stay 0 on the ring as well as in the number, even after the time a count
    // would take.
    EXPECT_EQ(zero->ringProgress(), 0);
    auto* still = new TacitScoreRing(80, 120, QStringLiteral("Sync"), false, &window);
    still->show();
    EXPECT_EQ(still->shownNumber(), 80);
    auto* counting = new TacitScoreRing(80, 120, QStringLiteral("Sync"), true, &window);
    counting->show();
    QCoreApplication::processEvents();
    // Checked before the clock moves: an animated ring must not flash its final number in its
    // first frame.
    EXPECT_LT(counting->shownNumber(), 80);
    advance(1200);
    EXPECT_EQ(counting->shownNumber(), 80);
}

TEST_F(TacitAnimations, AZeroTiltAddsNoTransform)
{
    auto* child = new QWidget;
    auto* tilt = new TacitTilt(0, std::chrono::milliseconds(500), child, &window);
    tilt->resize(100, 100);
    tilt->show();
    EXPECT_FALSE(tilt->transforms());
    // Without an angle the child is laid out as an ordinary widget filling the tilt, whatever
    // delay was given.
    EXPECT_EQ(child->geometry(), tilt->rect());
    auto* turned = new TacitTilt(0.045, std::chrono::milliseconds(0), new QWidget, &window);
    turned->resize(100, 100);
    turned->show();
    advance(600);
    EXPECT_NEAR(turned->currentAngle(), 0.045, 1e-9);
}

TEST_F(TacitAnimations, PopTextGrowsAfterItsDelay)
{
    EXPECT_EQ(tacitPopLook(0, false).opacity, 0);
    EXPECT_EQ(tacitPopLook(1, true).scale, 1);
    EXPECT_NEAR(tacitPopLook(0.2, false).opacity, 0.6, 1e-9);
    auto* pop = new TacitPopText(QStringLiteral("Great minds!"), 0xFFFF4F81, std::nullopt, 30, std::chrono::milliseconds(200), false, &window);
    pop->show();
    QCoreApplication::processEvents();
    // 150 ms is inside the delay of 200 ms, so the text is still invisible; 950 ms in all is
    // enough for the growth to have settled at exactly 1.
    advance(150);
    EXPECT_EQ(pop->look().opacity, 0);
    advance(800);
    EXPECT_EQ(pop->look().scale, 1);
}

TEST_F(TacitAnimations, ReducedMotionShowsEndsAndLeavesBurstsOut)
{
    // The preference is set before any of the widgets exists, so each starts under it. The clock
    // is never advanced here: the delays of 300 ms have to be skipped too, not just the motion
    // after them. Widgets with a meaningful end show it at once, whereas the bursts have none and
    // are left out.
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    auto* flip = new TacitFlipCard(new QWidget, new QWidget, std::chrono::milliseconds(0), false, &window);
    auto* burst = new TacitBurst(TacitBurstKind::hearts, tacitBurstColors(), 30, std::chrono::milliseconds(2200), std::nullopt, &window);
    auto* delayed = new TacitDelayedBurst(std::chrono::milliseconds(300), TacitBurstKind::sparkles, &window);
    auto* pop = new TacitPopText(QStringLiteral("Missed it!"), 0xFF777777, std::nullopt, 24, std::chrono::milliseconds(300), true, &window);
    auto* ring = new TacitScoreRing(64, 120, QStringLiteral("Sync"), true, &window);
    auto* tilt = new TacitTilt(-0.045, std::chrono::milliseconds(300), new QWidget, &window);
    for (QWidget* w : std::initializer_list<QWidget*>{flip, burst, delayed, pop, ring, tilt}) w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(flip->showsFace());
    EXPECT_TRUE(burst->isLeftOut());
    EXPECT_TRUE(delayed->isLeftOut());
    EXPECT_EQ(pop->look().scale, 1);
    EXPECT_EQ(pop->look().opacity, 1);
    EXPECT_EQ(ring->shownNumber(), 64);
    EXPECT_NEAR(tilt->currentAngle(), -0.045, 1e-9);
}

} // namespace
} // namespace kavo::test
