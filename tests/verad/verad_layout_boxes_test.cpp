// The boxes that place one child: the readable column and the hinge avoider, from a set hinge and from the
// view scope's display features.
#include "verad/verad_hinge_avoider.h"
#include "verad/verad_navigation.h"
#include "verad/verad_readable_width.h"
#include "verad/verad_view_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace kavo::test {
namespace {

// Checks where two single-child boxes put their child by resizing them and reading the child's
// geometry. The readable column is laid out through show and the event loop, while the hinge
// avoider gets its hinge either directly from setHinge or from a VeradViewScope on the surrounding
// view. The last test checks the accessible name of the navigation rail and bar.
TEST(VeradLayoutBoxes, TheReadableColumnKeepsTo720CentredOrTheWholeWidth)
{
    // The column starts at half the spare width in whole pixels: (1200 - 720) / 2 = 240, while the
    // single spare pixel of 721 rounds down to 0 and stays on the right.
    const struct {
        int width;
        QRect child;
    } cases[] = {
        {1200, {240, 0, 720, 300}},
        {721, {0, 0, 720, 300}},
        {720, {0, 0, 720, 300}},
        {500, {0, 0, 500, 300}},
    };
    for (const auto& c : cases) {
        auto* child = new QWidget;
        VeradReadableWidth box(child);
        box.resize(c.width, 300);
        box.show();
        // Lets the events posted by show run before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(child->geometry(), c.child) << c.width;
    }
}

TEST(VeradLayoutBoxes, TheAvoiderKeepsItsChildOffAnOccludingHinge)
{
    // The two flags of a hinge are vertical, then occluding. An occluding band leaves the child
    // the larger side: 680 right of 300..320 beats 300 on the left, and 400 above 400..420 beats
    // 180 below.
    const struct {
        const char* what;
        std::optional<VeradHinge> hinge;
        QRect child;
    } cases[] = {
        {"none", std::nullopt, {0, 0, 1000, 600}},
        {"a fold that does not occlude", VeradHinge{QRectF(490, 0, 0, 600), true, false}, {0, 0, 1000, 600}},
        {"a vertical band left of centre", VeradHinge{QRectF(300, 0, 20, 600), true, true}, {320, 0, 680, 600}},
        {"a horizontal band", VeradHinge{QRectF(0, 400, 1000, 20), false, true}, {0, 0, 1000, 400}},
    };
    for (const auto& c : cases) {
        auto* child = new QWidget;
        VeradHingeAvoider box(child);
        box.resize(1000, 600);
        // The box is never shown and no events are run, so setHinge itself has to place the child.
        box.setHinge(c.hinge);
        EXPECT_EQ(child->geometry(), c.child) << c.what;
    }
}

TEST(VeradLayoutBoxes, TheAvoiderReadsTheHingeOfTheViewInItsOwnPlace)
{
    QWidget view;
    view.resize(1000, 600);
    auto* scope = new VeradViewScope(&view);
    auto* child = new QWidget;
    auto* box = new VeradHingeAvoider(child, &view);
    // The box starts 200 into the view so that a missed translation shows: with the band left at
    // 490..510, the 490 on the left would beat the 290 on the right and the child would stay at 0.
    box->setGeometry(200, 0, 800, 600);
    scope->setDisplayFeatures({{QRectF(490, 0, 20, 600), VeradDisplayFeature::Type::hinge,
                                VeradDisplayFeature::Posture::flat}});
    view.show();
    QCoreApplication::processEvents();
    // The band at 490..510 of the view is 290..310 of the box: the larger part, right of it, stays.
    EXPECT_EQ(child->geometry(), QRect(310, 0, 490, 600));
}

TEST(VeradLayoutBoxes, TheRailAndBarAreNamedFromTheInterfaceTexts)
{
    EXPECT_EQ(veradNavigationLabel(AppLanguage::en), QStringLiteral("Navigation"));
    EXPECT_EQ(veradNavigationLabel(AppLanguage::ja), QStringLiteral("ナビゲーション"));
    EXPECT_EQ(veradNavigationLabel(AppLanguage::ru), QStringLiteral("Навигация"));
    // Neither widget is given a language or a destination here, and the accessible name is still
    // set.
    VeradNavRail rail({}, 0, QStringLiteral("K"));
    VeradFloatingNavBar bar({}, 0);
    EXPECT_EQ(rail.accessibleName(), QStringLiteral("Navigation"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Navigation"));
}

} // namespace
} // namespace kavo::test
