// The guandan table effects: the layer's frames on the virtual clock, serials and drawing order, the
// shake and the table's offset, waiting effects, captions, and reduced motion.
#include "games/guandan/gd_fx.h"
#include "games/guandan/gd_fx_layer.h"
#include "games/guandan/gd_table.h"
#include "games/guandan/gd_table_geometry.h"
#include "tests/games/cards/cards_image_difference.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
namespace gd = kavo::guandan;

namespace {

// Drives the effects by firing them on a controller and stepping time forward. The controller
// holds the running items, and a layer's frames give each one its start and progress; without a
// layer, an item just waits. The layer then offers one painter per running effect, and the
// controller's shake value moves the table. Timing tests therefore create a layer before they
// advance, while the drawing tests skip the clock and paint a painter with a chosen progress
// straight into an image.
class GdFxFixture : public test::GameShellTest {
protected:
    GdFxFixture() : GameShellTest(std::chrono::milliseconds(10)) {}

    // The window is the layer's parent, so tests may drop the returned pointer. Showing it
    // matters, as its frames are what start the effects.
    gd::GdFxLayer* layer()
    {
        auto* shown = new gd::GdFxLayer(&controller, &window);
        shown->resize(300, 300);
        shown->show();
        return shown;
    }
    gd::GdFxController controller;
};

using GdFx = GdFxFixture;

QImage paintedFx(const gd::GdFxPainter& fx, QSize size = QSize(300, 300))
{
    // The canvas starts fully transparent, so any alpha left afterwards was put there by the
    // effect; the blank check relies on this.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    fx.paint(painter, QSizeF(size));
    return image;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

TEST_F(GdFx, EveryKindRunsItsOwnTime)
{
    const std::pair<gd::GdFx, int> kinds[] = {{gd::GdFx::bomb, 1050},    {gd::GdFx::bigBomb, 1280}, {gd::GdFx::straightFlush, 1280},
                                              {gd::GdFx::jokerBomb, 1350}, {gd::GdFx::straight, 860}, {gd::GdFx::tube, 860},
                                              {gd::GdFx::plate, 980},      {gd::GdFx::passA, 2250},  {gd::GdFx::resist, 1200}};
    for (const auto& [kind, ms] : kinds) EXPECT_EQ(gd::gdFxDurationMs(kind), ms) << gd::toString(kind);
    layer();
    controller.fire(gd::GdFx::passA, QStringLiteral("Passed A!"));
    // Pass-A runs 2250 ms: at 2200 it must still be held, and at 2300 it must be gone, even though
    // its start is counted from a frame after the firing.
    advance(2200);
    EXPECT_EQ(controller.items().size(), 1u);
    advance(100);
    EXPECT_TRUE(controller.items().empty());
}

TEST_F(GdFx, TwoEffectsOfOneFrameRunTogetherEachWithItsSerialTheLaterOnTop)
{
    gd::GdFxLayer* shown = layer();
    controller.fire(gd::GdFx::bomb, QStringLiteral("A"));
    controller.fire(gd::GdFx::plate, QStringLiteral("B"));
    // Neither is drawn in the frame it was fired in.
    EXPECT_TRUE(shown->painters().empty());
    advance(30);
    // The painters come in firing order, so the later effect is drawn over the earlier one.
    const std::vector<gd::GdFxPainter> painters = shown->painters();
    ASSERT_EQ(painters.size(), 2u);
    EXPECT_EQ(painters[0].kind, gd::GdFx::bomb);
    EXPECT_EQ(painters[0].serial, 1);
    EXPECT_EQ(painters[1].kind, gd::GdFx::plate);
    EXPECT_EQ(painters[1].serial, 2);
    // Both were waiting for the same frame and must take their start from it, or they would drift
    // apart.
    EXPECT_EQ(controller.items()[0].start, controller.items()[1].start);
    // Serials seed the patterns: the same effect of another serial looks different.
    const QImage one = paintedFx({{gd::GdFx::passA, 0.3, QString(), 1}});
    EXPECT_EQ(one, paintedFx({{gd::GdFx::passA, 0.3, QString(), 1}}));
    EXPECT_NE(one, paintedFx({{gd::GdFx::passA, 0.3, QString(), 2}}));
}

TEST_F(GdFx, TheShakeStartsAtEightTenthsForABombOneForTheOthersAndIsGoneAtThirtyFivePercent)
{
    // The strength falls in proportion to progress: a bomb at 0.175, half of 0.35, has 0.8 × 0.5 =
    // 0.4 left.
    EXPECT_DOUBLE_EQ(gd::gdFxShakeOf(gd::GdFx::bomb, 0), 0.8);
    for (const gd::GdFx kind : {gd::GdFx::bigBomb, gd::GdFx::jokerBomb, gd::GdFx::straightFlush}) {
        EXPECT_DOUBLE_EQ(gd::gdFxShakeOf(kind, 0), 1.0);
        EXPECT_DOUBLE_EQ(gd::gdFxShakeOf(kind, 0.175), 0.5);
        EXPECT_DOUBLE_EQ(gd::gdFxShakeOf(kind, 0.35), 0);
    }
    EXPECT_DOUBLE_EQ(gd::gdFxShakeOf(gd::GdFx::bomb, 0.175), 0.4);
    for (const gd::GdFx kind : {gd::GdFx::straight, gd::GdFx::tube, gd::GdFx::plate, gd::GdFx::passA, gd::GdFx::resist})
        EXPECT_EQ(gd::gdFxShakeOf(kind, 0), 0);

    layer();
    controller.fire(gd::GdFx::bomb, QString());
    // By now the first bomb is about 19 % through and its shake is down to roughly 0.37, so the
    // second one, just starting near 0.8, is clearly the larger.
    advance(200);
    controller.fire(gd::GdFx::bomb, QString());
    advance(10);
    ASSERT_EQ(controller.items().size(), 2u);
    // The larger of the two, not their sum.
    const double newer = gd::gdFxShakeOf(gd::GdFx::bomb, controller.items()[1].progress);
    EXPECT_GT(newer, gd::gdFxShakeOf(gd::GdFx::bomb, controller.items()[0].progress));
    EXPECT_NEAR(controller.shake()->value(), newer, 1e-9);
    // This is 378 ms, past the 35 % mark of the newer bomb at 367.5 ms, so neither contributes any
    // more and the value must be exactly zero.
    advance(int(0.36 * 1050));
    EXPECT_EQ(controller.shake()->value(), 0);
}

TEST_F(GdFx, TheTableMovesByTheShake)
{
    gd::GdTableInputs inputs;
    inputs.hand = {{1, 2, 3}};
    // Empty widgets are enough for the slots and the hand, because only positions and sizes are
    // checked.
    inputs.slot = [](gd::GdSpot, const cards::DdzTrickArea&, QWidget* parent) { return new QWidget(parent); };
    inputs.handBuilder = [](const gd::GdHandLayout&, QWidget* parent) { return new QWidget(parent); };
    // Created without a parent; the table takes it in, which is why it can be found among the
    // table's children further down.
    inputs.fx = new gd::GdFxLayer(&controller);
    inputs.shake = controller.shake();
    auto* table = new gd::GdTableLayout(std::move(inputs), &window);
    table->resize(400, 600);
    table->show();
    EXPECT_EQ(table->tableLayer()->pos(), QPoint(0, 0));
    controller.fire(gd::GdFx::jokerBomb, QString());
    advance(40);
    const double shake = controller.shake()->value();
    // Without this guard a shake of zero would make the position check pass with the table
    // standing still.
    ASSERT_GT(shake, 0);
    const QPointF offset = gd::gdShakeOffset(shake);
    EXPECT_EQ(table->tableLayer()->pos(), QPoint(int(std::lround(offset.x())), int(std::lround(offset.y()))));
    // 640 ms in total is beyond 35 % of the joker bomb's 1350 ms, about 473, so the table must be
    // back at its origin.
    advance(600);
    EXPECT_EQ(table->tableLayer()->pos(), QPoint(0, 0));
    // The effects cover the table down to the player's hand, never the hand itself.
    const QRect fx = table->findChild<gd::GdFxLayer*>(QStringLiteral("gd-layer-fx"))->geometry();
    const QWidget* hand = table->slotWidget(QStringLiteral("gd-slot-hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(fx.topLeft(), QPoint(0, 0));
    EXPECT_EQ(fx.width(), table->width());
    EXPECT_LE(fx.bottom(), hand->geometry().top());
    // Keeps a collapsed layer from satisfying the checks above.
    EXPECT_GT(fx.height(), table->height() / 2);
}

TEST_F(GdFx, AnEffectFiredBeforeAnyLayerStartsWithTheFirstLayersFirstFrame)
{
    controller.fire(gd::GdFx::resist, QStringLiteral("Resisted!"));
    advance(500);
    ASSERT_EQ(controller.items().size(), 1u);
    // Time passing without a layer must not use up the effect: it has no start yet.
    EXPECT_FALSE(controller.items()[0].start.has_value());
    gd::GdFxLayer* shown = layer();
    EXPECT_TRUE(shown->painters().empty());
    advance(100);
    EXPECT_TRUE(controller.items()[0].start.has_value());
    // 100 ms of 1200 is about 0.08. Had the wait counted too, progress would be near 0.5.
    EXPECT_LT(controller.items()[0].progress, 0.1);
    EXPECT_EQ(shown->painters().size(), 1u);
}

TEST_F(GdFx, AnEffectOutlivesTheLayerThatStartedIt)
{
    gd::GdFxLayer* first = layer();
    controller.fire(gd::GdFx::passA, QString());
    advance(500);
    const double progress = controller.items()[0].progress;
    // The start is kept in the controller's item, not in the layer, so a replacement layer carries
    // on from there.
    delete first;
    layer();
    advance(10);
    // A restart would drop progress from about 0.22 to nearly 0 and fail here; the upper bound
    // catches a jump ahead, since 10 ms is less than 0.005 of the run.
    EXPECT_GE(controller.items()[0].progress, progress);
    EXPECT_LT(controller.items()[0].progress, progress + 0.05);
}

TEST_F(GdFx, CaptionsComeInAtTheirStartAndAreGoneAtTheEnd)
{
    using P = gd::GdFxPainter;
    for (const gd::GdFx kind : {gd::GdFx::bigBomb, gd::GdFx::straightFlush, gd::GdFx::plate, gd::GdFx::passA, gd::GdFx::resist}) {
        SCOPED_TRACE(gd::toString(kind));
        const double start = P::captionStart(kind);
        // The arguments are the progress, the point where the caption appears and the point where
        // it begins to fade.
        EXPECT_EQ(P::captionOpacity(start - 0.01, start, P::captionVanish(kind)), 0);
        EXPECT_GT(P::captionOpacity(start + 0.05, start, P::captionVanish(kind)), 0);
        EXPECT_EQ(P::captionOpacity(1, start, P::captionVanish(kind)), 0);
    }
    // Pass-A keeps its caption whole until 88 %, the others fade from 82 %.
    EXPECT_EQ(P::captionOpacity(0.87, P::captionStart(gd::GdFx::passA), P::captionVanish(gd::GdFx::passA)), 1);
    EXPECT_LT(P::captionOpacity(0.9, P::captionStart(gd::GdFx::passA), P::captionVanish(gd::GdFx::passA)), 1);
    EXPECT_LT(P::captionOpacity(0.87, P::captionStart(gd::GdFx::plate), P::captionVanish(gd::GdFx::plate)), 1);
    // The plate's caption is not drawn before 0.3: under motion reduced nothing else is drawn.
    P calm{{gd::GdFx::plate, 0.29, QStringLiteral("Steel plate"), 1}};
    // Reduced motion leaves the caption as the only thing drawn, so a blank image shows directly
    // that the caption is absent.
    calm.reduced = true;
    EXPECT_TRUE(blank(paintedFx(calm)));
    calm.progress = 0.5;
    EXPECT_FALSE(blank(paintedFx(calm)));
    calm.progress = 1;
    EXPECT_TRUE(blank(paintedFx(calm)));
}

TEST_F(GdFx, EveryKindDrawsMidEffectAndNothingOnAnEmptyCanvas)
{
    // The loop casts every number up to resist, so a kind placed after it in the enumeration would
    // not be covered.
    for (int k = 0; k <= int(gd::GdFx::resist); ++k) {
        const auto kind = gd::GdFx(k);
        SCOPED_TRACE(gd::toString(kind));
        EXPECT_FALSE(blank(paintedFx({{kind, 0.5, QStringLiteral("Bomb"), 3}})));
        // The painter needs a real image to work on even though the size passed to the effect is
        // zero. Nothing is compared here; the point is that painting such a canvas returns
        // normally.
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&none);
        gd::GdFxPainter{{.kind = kind, .progress = 0.5, .label = QStringLiteral("Bomb"), .serial = 3}}.paint(painter, QSizeF(0, 0));
    }
}

TEST_F(GdFx, WithMotionReducedOnlyTheCaptionShowsAndTheTableStaysStill)
{
    auto* scope = new VeradAnimationPreferenceScope(&window);
    // Set before the layer exists, so its first frame already runs with motion reduced.
    scope->setSystemDisableAnimations(true);
    gd::GdFxLayer* shown = layer();
    controller.fire(gd::GdFx::bigBomb, QStringLiteral("6-card bomb"));
    advance(100);
    // At 100 ms a big bomb would normally still shake at about 0.78.
    EXPECT_EQ(controller.shake()->value(), 0);
    ASSERT_EQ(shown->painters().size(), 1u);
    EXPECT_TRUE(shown->painters()[0].reduced);
    // No shock rings far from the caption.
    gd::GdFxPainter full{{gd::GdFx::bigBomb, 0.4, QStringLiteral("6-card bomb"), 1}};
    gd::GdFxPainter calm = full;
    calm.reduced = true;
    const QImage rings = paintedFx(full);
    const QImage still = paintedFx(calm);
    int ringPixels = 0;
    int stillPixels = 0;
    // Only the top 40 rows are counted, a band the rings reach at this progress but the caption
    // does not.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            ringPixels += qAlpha(rings.pixel(x, y)) > 0;
            stillPixels += qAlpha(still.pixel(x, y)) > 0;
        }
    EXPECT_GT(ringPixels, 0);
    EXPECT_EQ(stillPixels, 0);
}

} // namespace

// The flying jokers' stars come from images kept per size step, colour and density, turned to their spin:
// at a step they land within half a device pixel of the stars painted afresh, to a few levels; each size
// step and density makes its two colours' images, the same frame again none.
TEST(GdFxStars, TheKeptStarsFollowTheirSizeStepColourAndDensity)
{
    cards::DdzFxStamps stars(gd::kGdStarsKept);
    // The cases share one store, so their order matters and the image counts are running totals: a
    // repeat of 16 at density 2 adds none, while a new step or a new density adds two.
    const struct {
        int step;
        double ratio;
        int images;
    } cases[] = {{16, 2, 2}, {16, 2, 2}, {40, 2, 4}, {40, 1, 6}, {0, 1, 8}};
    for (const auto& c : cases) {
        // Picks the progress that falls exactly on the given size step.
        const double progress = 0.45 * c.step / gd::kGdStarSteps;
        const auto shot = [&](cards::DdzFxStamps* kept) {
            // At density 2 the image is 600 pixels square, but the painter still works in 300
            // logical units, so both densities show the same scene.
            QImage image((QSizeF(300, 300) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            gd::GdFxPainter fx{{gd::GdFx::jokerBomb, progress, QString(), 3}};
            fx.stars = kept;
            fx.paint(painter, QSizeF(300, 300));
            return image;
        };
        // The reference is painted without a store, so it leaves the count checked next untouched.
        EXPECT_LE(cardsWorstNeighbourhoodExcess(shot(&stars), shot(nullptr)), 6) << c.step << " " << c.ratio;
        EXPECT_EQ(stars.count(), c.images) << c.step << " " << c.ratio;
    }
}
