// Adaptive layout as tables: width classes, short flag, navigation, hinges, pane split, boards, columns.
#include "verad/verad_adaptive_layout.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

namespace kavo {
namespace {

using Feature = VeradDisplayFeature;
using Type = VeradDisplayFeature::Type;
using Posture = VeradDisplayFeature::Posture;

// Feeds sizes, display features and hinges to the layout functions and compares the results with
// tables, many of whose rows sit on or just beside a threshold. A view size gives a width class, a
// short flag and a navigation kind, and a display feature may give a hinge. The hinge then decides
// which part of a rectangle stays usable and where two panes divide. The last test covers padding,
// board size and column counts, which take plain measures and no hinge.
struct LayoutCase {
    double width, height;
    VeradWidthClass widthClass;
    bool isShort;
    VeradNavigationKind navigation;
};

TEST(VeradAdaptiveLayout, WidthClassesShortFlagAndNavigation)
{
    using W = VeradWidthClass;
    using N = VeradNavigationKind;
    // The classes begin exactly at 600, 840 and 1200 wide, and a view is short below a height of
    // 480. The bar needs a compact width and enough height: 500 x 480 has it, while 500 x 479.9
    // changes to the rail.
    const LayoutCase cases[] = {
        {599.9, 800, W::compact, false, N::bar}, {600, 800, W::medium, false, N::rail},
        {839.5, 800, W::medium, false, N::rail}, {840, 800, W::expanded, false, N::rail},
        {1199, 800, W::expanded, false, N::rail}, {1200, 800, W::large, false, N::rail},
        {700, 400, W::medium, true, N::rail},    {500, 800, W::compact, false, N::bar},
        {500, 479.9, W::compact, true, N::rail}, {500, 480, W::compact, false, N::bar},
    };
    for (const LayoutCase& c : cases) {
        const auto layout = VeradAdaptiveLayout::resolve(QSizeF(c.width, c.height));
        const auto label = QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString();
        EXPECT_EQ(layout.widthClass, c.widthClass) << label;
        EXPECT_EQ(layout.isShort, c.isShort) << label;
        EXPECT_EQ(layout.navigation(), c.navigation) << label;
        EXPECT_FALSE(layout.hinge) << label;
    }
    EXPECT_EQ(veradWidthClassText(VeradWidthClass::expanded), QStringLiteral("VeradWidthClass.expanded"));
    EXPECT_EQ(veradNavigationKindText(VeradNavigationKind::bar), QStringLiteral("VeradNavigationKind.bar"));
}

// When found is false, vertical and occluding are not compared.
struct HingeCase {
    const char* what;
    Feature feature;
    bool found;
    bool vertical;
    bool occluding;
};

TEST(VeradAdaptiveLayout, HingeDetection)
{
    const QSizeF view(1000, 800);
    // A flat fold without thickness does not occlude, but thickness, a half-opened posture or the
    // hinge type makes it do so. The band must cross nearly the whole view: from 1 to 799 of 800
    // is enough, from 2 to 702 is not. A band touching the edge it should stand clear of is no
    // hinge, as it leaves no area on that side.
    const HingeCase cases[] = {
        {"zero-width flat fold", {QRectF(500, 0, 0, 800), Type::fold, Posture::flat}, true, true, false},
        {"zero-width half-opened fold", {QRectF(500, 0, 0, 800), Type::fold, Posture::halfOpened}, true, true, true},
        {"hinge of zero width", {QRectF(500, 0, 0, 800), Type::hinge, Posture::flat}, true, true, true},
        {"thick fold", {QRectF(490, 0, 20, 800), Type::fold, Posture::flat}, true, true, true},
        {"nearly full height", {QRectF(500, 1, 0, 798), Type::fold, Posture::flat}, true, true, false},
        {"horizontal band", {QRectF(0, 390, 1000, 20), Type::fold, Posture::unknown}, true, false, true},
        {"horizontal zero fold", {QRectF(1, 400, 998, 0), Type::fold, Posture::flat}, true, false, false},
        {"cutout", {QRectF(500, 0, 10, 800), Type::cutout, Posture::flat}, false, false, false},
        {"unknown type", {QRectF(500, 0, 10, 800), Type::unknown, Posture::flat}, false, false, false},
        {"touches the left edge", {QRectF(0, 0, 10, 800), Type::hinge, Posture::flat}, false, false, false},
        {"reaches the right edge", {QRectF(990, 0, 10, 800), Type::hinge, Posture::flat}, false, false, false},
        {"short band", {QRectF(500, 2, 10, 700), Type::hinge, Posture::flat}, false, false, false},
        {"starts at the top", {QRectF(0, 0, 1000, 10), Type::hinge, Posture::flat}, false, false, false},
        {"reaches the bottom", {QRectF(0, 790, 1000, 10), Type::hinge, Posture::flat}, false, false, false},
    };
    for (const HingeCase& c : cases) {
        const auto hinge = veradHingeOf(view, {c.feature});
        ASSERT_EQ(hinge.has_value(), c.found) << c.what;
        if (hinge) {
            EXPECT_EQ(hinge->vertical, c.vertical) << c.what;
            EXPECT_EQ(hinge->occluding, c.occluding) << c.what;
            // The bounds are passed on as they came, not stretched to the view, even for the band
            // that stops 1 short of each end.
            EXPECT_EQ(hinge->bounds, c.feature.bounds) << c.what;
        }
    }
    // Features are examined in order; skipped ones do not stop the search.
    const auto first = veradHingeOf(view, {{QRectF(500, 0, 10, 800), Type::cutout, Posture::flat},
                                           {QRectF(300, 0, 0, 800), Type::fold, Posture::flat},
                                           {QRectF(600, 0, 0, 800), Type::hinge, Posture::flat}});
    ASSERT_TRUE(first);
    // The cutout is passed over and the fold at 300 is taken, so the hinge at 600 is not reached.
    EXPECT_EQ(first->bounds.left(), 300);
    EXPECT_EQ(VeradAdaptiveLayout::resolve(view, {{QRectF(300, 0, 0, 800), Type::fold, Posture::flat}}).hinge, first);
    EXPECT_EQ(first->toString(), QStringLiteral("VeradHinge(vertical, QRectF(300, 0, 0, 800), occluding: false)"));
}

TEST(VeradAdaptiveLayout, HingeAvoidance)
{
    const QRectF rect(100, 50, 800, 600); // left 100, right 900, top 50, bottom 650
    const VeradHinge centre{QRectF(490, 0, 20, 800), true, true};
    // Leaves 200 on the left (300 - 100) and 580 on the right (900 - 320).
    const VeradHinge leftish{QRectF(300, 0, 20, 800), true, true};
    const VeradHinge flat{QRectF(490, 0, 0, 800), true, false};
    // Leaves 450 above (500 - 50) and 130 below (650 - 520).
    const VeradHinge lowBand{QRectF(0, 500, 1000, 20), false, true};
    const VeradHinge outside{QRectF(950, 0, 20, 800), true, true};

    EXPECT_EQ(veradAvoidHinge(rect, std::nullopt), rect);
    // This fold crosses the rectangle but does not occlude, so nothing is cut away.
    EXPECT_EQ(veradAvoidHinge(rect, flat), rect);
    EXPECT_EQ(veradAvoidHinge(rect, outside), rect);
    // Equal parts (390 each): the left one.
    EXPECT_EQ(veradAvoidHinge(rect, centre), QRectF(100, 50, 390, 600));
    // The larger part wins.
    EXPECT_EQ(veradAvoidHinge(rect, leftish), QRectF(320, 50, 580, 600));
    // A horizontal hinge always keeps the part above, even when the lower part is larger.
    EXPECT_EQ(veradAvoidHinge(rect, lowBand), QRectF(100, 50, 800, 450));
    // Only 50 remains above (100 - 50) against 530 below (650 - 120), and the upper part is still
    // the one kept.
    EXPECT_EQ(veradAvoidHinge(rect, VeradHinge{QRectF(0, 100, 1000, 20), false, true}), QRectF(100, 50, 800, 50));
}

// The split holds the first pane's width, the gap after it and whether it lies on the hinge.
struct SplitCase {
    const char* what;
    std::optional<VeradHinge> hinge;
    double left, width;
    VeradPaneSplit split;
};

TEST(VeradAdaptiveLayout, PaneSplit)
{
    const auto fold = [](double x, bool occluding) { return VeradHinge{QRectF(x, 0, 0, 900), true, occluding}; };
    // Hinge positions are in view coordinates, so left is subtracted: a fold at 380 with left 80
    // gives a first pane of 300. A flat fold leaving 279 before it (359 - 80) or 319 after it (880
    // - 561) is ignored and the usual width applies. An occluding fold is followed even when it
    // leaves only 20, and a thick one adds its width as the gap.
    const SplitCase cases[] = {
        {"600 wide", std::nullopt, 0, 600, {300, 0, false}},
        {"800 wide", std::nullopt, 0, 800, {360, 0, false}},
        {"1000 wide", std::nullopt, 0, 1000, {360, 0, false}},
        {"1200 wide", std::nullopt, 0, 1200, {400, 0, false}},
        {"flat fold with room", fold(380, false), 80, 800, {300, 0, true}},
        {"flat fold, 279 before", fold(359, false), 80, 800, {360, 0, false}},
        {"flat fold, 319 after", fold(561, false), 80, 800, {360, 0, false}},
        {"half-opened fold near the edge", fold(100, true), 80, 800, {20, 0, true}},
        {"thick hinge", VeradHinge{QRectF(500, 0, 30, 900), true, true}, 0, 1000, {500, 30, true}},
        {"hinge on the area's edge", fold(80, true), 80, 800, {360, 0, false}},
        {"horizontal hinge", VeradHinge{QRectF(0, 400, 1000, 20), false, true}, 0, 1000, {360, 0, false}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(veradPaneSplit(c.hinge, c.left, c.width), c.split) << c.what;
    EXPECT_EQ(veradPaneSplit(std::nullopt, 0, 600).toString(), QStringLiteral("VeradPaneSplit(300, gap: 0, onHinge: false)"));
}

TEST(VeradAdaptiveLayout, ReadableBoardAndHall)
{
    // 140 on each side leaves 720 of the 1000 for the content.
    EXPECT_EQ(veradReadablePadding(1000), 140);
    EXPECT_EQ(veradReadablePadding(600), 0);
    // An unbounded width gives no padding instead of an infinite one.
    EXPECT_EQ(veradReadablePadding(std::numeric_limits<double>::infinity()), 0);

    // Of the 120 reserved, 64 is not charged again here: 400 - (120 - 64) = 344, which is less
    // than the width of 500.
    EXPECT_EQ(veradBoardExtent(QSizeF(500, 400), {}), 344);
    // 250 - 56 = 194 is raised to the minimum of 280, even though that exceeds the space given.
    EXPECT_EQ(veradBoardExtent(QSizeF(250, 250), {}), 280);
    EXPECT_EQ(veradBoardExtent(QSizeF(900, 900), {}, {280, 120, 600}), 600);
    EXPECT_EQ(veradBoardExtent(QSizeF(500, 400), {}, {280, 40, std::nullopt}), 400); // reserved below 64 keeps 0
    // Without published space: view height less safe areas, keyboard and the reserve; width plays no part.
    EXPECT_EQ(veradBoardExtent(std::nullopt, {900, 40, 20, 0}), 720);
    // 900 - 40 - 20 - 400 for the keyboard - 120 reserved = 320.
    EXPECT_EQ(veradBoardExtent(std::nullopt, {900, 40, 20, 400}), 320);
    EXPECT_EQ(veradBoardExtent(std::nullopt, {300, 0, 0, 0}), 280);

    // One unit below 300 already drops to a single column, and five is the most, even for 1e300.
    // NaN falls back to one column.
    const struct {
        double content, view;
        int columns;
    } halls[] = {{300, 1400, 2}, {1000, 1000, 4}, {1300, 1300, 5}, {760, 900, 4}, {299, 1400, 1},
                 {450, 500, 2},  {700, 700, 3},   {1e300, 2000, 5}, {std::numeric_limits<double>::quiet_NaN(), 900, 1}};
    for (const auto& h : halls)
        EXPECT_EQ(veradGameHallColumns(h.content, h.view), h.columns) << h.content << " in " << h.view;
}

} // namespace
} // namespace kavo
