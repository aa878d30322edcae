// The rainbow gem's spin steps made from its kept still layers, the wheel and swirl blended straight in:
// they look as the live gem painted from vectors, at any size, place on the pixel grid and spin.
#include "games/match3/match3_rainbow.h"
#include "tests/games/match3/match3_paint_probe.h"

#include <gtest/gtest.h>

namespace kavo::match3 {
namespace {

using testing::differingPixels;
using testing::paintedImage;

TEST(M3Rainbow, TheStepsFromTheKeptLayersLookAsTheLiveGem)
{
    struct Case {
        double scale; // device pixels per design unit
        QPointF centre;
        double spin;
        double ratio;
    };
    M3RainbowSteps steps;
    for (const Case c : {Case{0.55, QPointF(60, 60), 0, 2}, Case{0.55, QPointF(60.3, 59.6), 17.0 / 128, 2},
                         Case{0.8, QPointF(60, 60), 0.5, 1}, Case{0.72, QPointF(61.25, 58.5), 101.0 / 128, 2},
                         Case{0.4, QPointF(60.5, 60.5), 0.93, 1}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " spin " << c.spin << " @" << c.ratio);
        const auto draw = [&](bool kept) {
            return paintedImage(
                QSize(120, 120),
                [&](QPainter& p) {
                    p.translate(c.centre);
                    p.scale(c.scale, c.scale);
                    if (kept) EXPECT_TRUE(steps.paint(p, c.spin));
                    else paintM3Rainbow(p, c.spin);
                },
                c.ratio);
        };
        const QImage live = draw(false);
        const QImage kept = draw(true);
        // Rounding and the rims' smoothing move a few levels; the wheel's centre pixel, where its angle is
        // undefined, may take another colour.
        EXPECT_LT(differingPixels(live, kept, 8), 30);
        EXPECT_LE(differingPixels(live, kept, 24), 1);
    }
    EXPECT_EQ(steps.keptCount(), 5);
}

TEST(M3Rainbow, NoStepWhereThePainterCannotBeBlendedInto)
{
    M3RainbowSteps steps;
    (void)paintedImage(QSize(60, 60), [&](QPainter& p) {
        p.translate(30, 30);
        p.rotate(10);
        p.scale(0.4, 0.4);
        EXPECT_FALSE(steps.paint(p, 0.2));
    });
    (void)paintedImage(QSize(60, 60), [&](QPainter& p) {
        p.translate(30, 30);
        p.scale(0.4, 0.5);
        EXPECT_FALSE(steps.paint(p, 0.2));
    });
    EXPECT_EQ(steps.keptCount(), 0);
}

} // namespace
} // namespace kavo::match3
