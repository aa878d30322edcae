// Slot grids, placements into them and the reflow grid's glide, entrance and exit.
#include "base/errors.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_frames.h"
#include "verad/verad_grid_slots.h"
#include "verad/verad_reflow_grid.h"
#include "verad_widget_fixture.h"

#include <QAccessible>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kavo::test {
namespace {

VeradHinge verticalHinge(double left, double right) { return {QRectF(left, 0, right - left, 800), true, true}; }

struct SlotCase {
    const char* name;
    int count;
    std::optional<VeradHinge> hinge;
    double left;
    double minCell;
    double width;
    std::vector<double> starts;
    std::vector<double> widths;
    std::optional<int> split;
};

TEST(VeradGridSlots, TheTableOfSlotGrids)
{
    const VeradHinge flat{QRectF(0, 400, 1000, 20), false, true};
    const SlotCase cases[] = {
        {"worked example across a hinge", 4, verticalHinge(590, 610), 20, 140, 1160, {0, 287, 598, 885},
         {275, 275, 275, 275}, 2},
        {"no hinge", 4, std::nullopt, 0, 140, 1000, {0, 253, 506, 759}, {241, 241, 241, 241}, std::nullopt},
        {"a horizontal hinge splits nothing", 2, flat, 0, 140, 512, {0, 262}, {250, 250}, std::nullopt},
        {"count 0 gives one slot", 0, verticalHinge(300, 300), 0, 100, 700, {0}, {700}, std::nullopt},
        {"count 1 gives one slot", 1, verticalHinge(300, 300), 0, 100, 700, {0}, {700}, std::nullopt},
        {"hinge at the area's left edge", 2, verticalHinge(20, 30), 20, 100, 512, {0, 262}, {250, 250}, std::nullopt},
        {"hinge past the area's right end", 2, verticalHinge(500, 520), 0, 100, 512, {0, 262}, {250, 250},
         std::nullopt},
        {"neither side wide enough", 2, verticalHinge(250, 260), 0, 280, 500, {0}, {500}, std::nullopt},
        {"only the right side fits", 3, verticalHinge(200, 200), 0, 280, 700, {208}, {492}, std::nullopt},
        {"only the left side fits", 3, verticalHinge(500, 500), 0, 280, 700, {0}, {492}, std::nullopt},
        {"one slot each side", 3, verticalHinge(300, 300), 0, 280, 700, {0, 308}, {292, 392}, 1},
        {"a negative cell is 0", 3, std::nullopt, 0, 100, 10, {0, 12, 24}, {0, 0, 0}, std::nullopt},
    };
    for (const SlotCase& c : cases) {
        const VeradGridSlots slotGrid = veradGridSlots(c.count, c.hinge, c.left, c.minCell, c.width);
        ASSERT_EQ(slotGrid.count(), int(c.starts.size())) << c.name;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_NEAR(slotGrid.starts[i], c.starts[i], 1e-9) << c.name << " slot " << i;
            EXPECT_NEAR(slotGrid.widths[i], c.widths[i], 1e-9) << c.name << " slot " << i;
        }
        EXPECT_EQ(slotGrid.split, c.split) << c.name;
    }
}

TEST(VeradGridSlots, FitsEndsEqualityAndText)
{
    const VeradGridSlots split({0, 100, 220, 320}, 88, 2);
    const std::tuple<int, int, bool> fits[] = {
        {0, 2, true}, {1, 2, false}, {2, 2, true}, {3, 2, false}, {-1, 1, false}, {3, 1, true}, {0, 5, false}};
    for (const auto& [start, span, expected] : fits)
        EXPECT_EQ(split.fits(start, span), expected) << start << "," << span;

    EXPECT_EQ(split.endOf(3), 408);
    EXPECT_THROW((void)split.endOf(4), ArgumentError);
    EXPECT_THROW((void)split.endOf(-1), ArgumentError);

    const VeradGridSlots uneven({0, 308}, 0, 1, std::vector<double>{292, 392});
    EXPECT_EQ(uneven.cellWidth(), 292);
    EXPECT_EQ(uneven.toString(), QStringLiteral("VeradGridSlots([0, 308], [292, 392], split: 1)"));
    EXPECT_EQ(VeradGridSlots({0, 253}, 241).toString(), QStringLiteral("VeradGridSlots([0, 253], [241, 241], split: null)"));

    EXPECT_EQ(VeradGridSlots({0, 100}, 88), VeradGridSlots({0, 100}, 88));
    EXPECT_EQ(qHash(VeradGridSlots({0, 100}, 88)), qHash(VeradGridSlots({0, 100}, 88)));
    EXPECT_NE(VeradGridSlots({0, 100}, 88), VeradGridSlots({0, 100}, 88, 1));
    EXPECT_NE(VeradGridSlots({0, 100}, 88), VeradGridSlots({0}, 88));
    EXPECT_NE(VeradGridSlots({0, 100}, 88), VeradGridSlots({0, 100}, 87));
}

TEST(VeradGridSlots, PlacementsSkipSlotsRatherThanStraddleTheSplit)
{
    using P = VeradSlotPlacement;
    const VeradGridSlots split({0, 100, 220, 320}, 88, 2);
    EXPECT_EQ(veradPlaceInSlots({1, 2, 1, 3, 1}, split),
              (std::vector<P>{{0, 0, 1}, {0, 2, 2}, {1, 0, 1}, {1, 2, 2}, {2, 0, 1}}));
    const VeradGridSlots three({0, 100, 200}, 88);
    EXPECT_EQ(veradPlaceInSlots({1, 2, 2, 1}, three), (std::vector<P>{{0, 0, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 1}}));
    // Spans below 1 take one slot; spans wider than the grid take all of it.
    EXPECT_EQ(veradPlaceInSlots({0, 7}, three), (std::vector<P>{{0, 0, 1}, {1, 0, 3}}));
    EXPECT_THROW((void)veradPlaceInSlots({1}, VeradGridSlots({}, 0)), ArgumentError);
}

TEST(VeradReflowGridGeometry, HeightsAndRectanglesRowByRow)
{
    const VeradGridSlots slotGrid({0, 253, 506, 759}, 241);
    EXPECT_EQ(VeradReflowGrid::heightFor(0, slotGrid, {}, 100), 0);
    EXPECT_EQ(VeradReflowGrid::heightFor(4, slotGrid, {}, 100), 100);
    EXPECT_EQ(VeradReflowGrid::heightFor(5, slotGrid, {}, 100), 212);
    EXPECT_EQ(VeradReflowGrid::heightFor(9, slotGrid, {40}, 100), 40 + 12 + 100 + 12 + 100);
    EXPECT_EQ(VeradReflowGrid::rectFor(5, slotGrid, {40}, 100), QRectF(253, 52, 241, 100));
}

// A reflow grid of labelled cards on an opaque backdrop.
class VeradReflowGridTest : public VeradWidgetTest {
protected:
    VeradReflowGridTest()
    {
        window.resize(1000, 600);
        grid = new VeradReflowGrid(four(), 100, [](const QString& id) {
            auto* card = new QLabel(id);
            card->setAccessibleName(id);
            return card;
        }, &window);
        grid->setBackdrop(0xFFF4F5F7);
        grid->setGeometry(0, 0, 1000, 600);
        showExposed(window);
    }

    static VeradGridSlots four() { return veradGridSlots(4, std::nullopt, 0, 0, 1000); }
    static VeradGridSlots three() { return veradGridSlots(3, std::nullopt, 0, 0, 1000); }

    // Every item frame's rectangle, in the grid.
    QRectF frameOf(const QString& id) const { return QRectF(grid->itemWidget(id)->parentWidget()->geometry()); }

    static bool nearStart(double x, const VeradGridSlots& slotGrid)
    {
        return std::any_of(slotGrid.starts.begin(), slotGrid.starts.end(), [x](double s) { return std::abs(s - x) <= 1; });
    }

    QWidget window;
    VeradReflowGrid* grid;
    const QStringList six{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};
};

TEST_F(VeradReflowGridTest, NarrowingFromFourToThreeSlotsGlidesEveryMovedCardToItsNewSlot)
{
    grid->setItems(six);
    advance(600); // past the staggered entrance
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frameOf(six[i]), VeradReflowGrid::rectFor(i, four(), {}, 100).toAlignedRect()) << i;
    EXPECT_EQ(grid->height(), 212);

    grid->setSlots(three());
    advance(100); // of the 280 ms glide
    int between = 0;
    for (int i = 1; i < 6; ++i) { // the first card keeps its slot start
        const QRectF now = frameOf(six[i]);
        const QRectF from = VeradReflowGrid::rectFor(i, four(), {}, 100);
        const QRectF to = VeradReflowGrid::rectFor(i, three(), {}, 100);
        EXPECT_GT(std::abs(now.left() - to.left()) + std::abs(now.top() - to.top()), 1) << i;
        EXPECT_GT(std::abs(now.left() - from.left()) + std::abs(now.top() - from.top()), 1) << i;
        if (!nearStart(now.left(), four()) && !nearStart(now.left(), three()))
            ++between;
        EXPECT_FALSE(grid->isLeaving(six[i]));
    }
    EXPECT_GE(between, 3); // caught between slots, not jumping
    EXPECT_TRUE(grid->itemWidget(QStringLiteral("d"))->isVisible()); // moving cards stay live

    advance(200);
    for (int i = 0; i < 6; ++i) {
        const QRectF now = frameOf(six[i]);
        EXPECT_TRUE(nearStart(now.left(), three())) << i;
        EXPECT_EQ(now, VeradReflowGrid::rectFor(i, three(), {}, 100).toAlignedRect()) << i;
    }
    EXPECT_EQ(grid->height(), 212);
}

TEST_F(VeradReflowGridTest, NewcomersArePaintedFromAPictureUntilShownAndLeaversIgnoreTheMouseAndScreenReaders)
{
    grid->setItems(six.mid(0, 2));
    // The first build staggers by position: b starts 30 ms after a.
    advance(20);
    EXPECT_GT(grid->shownValue(QStringLiteral("a")), 0);
    EXPECT_EQ(grid->shownValue(QStringLiteral("b")), 0);
    EXPECT_FALSE(grid->itemWidget(QStringLiteral("a"))->isVisible()); // painted from its picture
    advance(400);
    EXPECT_NEAR(grid->shownValue(QStringLiteral("b")), 1, 1e-9);
    QWidget* a = grid->itemWidget(QStringLiteral("a"));
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));

    grid->setItems({QStringLiteral("b")});
    EXPECT_TRUE(grid->isLeaving(QStringLiteral("a")));
    EXPECT_TRUE(a->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(a)->state().invisible);
    advance(80);
    EXPECT_GT(grid->shownValue(QStringLiteral("a")), 0);
    EXPECT_LT(grid->shownValue(QStringLiteral("a")), 1);

    // Back before its exit ends: the same card fades in again from where it was, without a delay.
    grid->setItems({QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_FALSE(grid->isLeaving(QStringLiteral("a")));
    EXPECT_EQ(grid->itemWidget(QStringLiteral("a")), a);
    const double turned = grid->shownValue(QStringLiteral("a"));
    advance(10);
    EXPECT_GT(grid->shownValue(QStringLiteral("a")), turned);
    advance(300);
    EXPECT_NEAR(grid->shownValue(QStringLiteral("a")), 1, 1e-9);
    EXPECT_EQ(frameOf(QStringLiteral("a")), VeradReflowGrid::rectFor(1, four(), {}, 100).toAlignedRect());

    // Removed for good: gone after the 160 ms exit.
    grid->setItems({QStringLiteral("a")});
    advance(170);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->shownIdentities(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(grid->itemWidget(QStringLiteral("b")), nullptr);
}

// Leavers that cannot fade (hidden while a page rebuilds around the grid, or not yet faded in) still go,
// rather than covering the kept items that glide into their slots.
TEST_F(VeradReflowGridTest, LeaversThatCannotFadeStillGoAndUncoverTheKeptItems)
{
    grid->setItems(six);
    advance(600);
    // As a page does when a filter changes: the grid off screen while its rows and items change.
    grid->hide();
    grid->setRowHeights({100}, 100);
    grid->setItems({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e")});
    grid->show();
    advance(600);
    QCoreApplication::processEvents();
    VeradFrames::pump();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->shownIdentities().size(), 3);
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e")}) {
        EXPECT_TRUE(grid->itemWidget(id)->isVisible()) << id.toStdString();
        EXPECT_NEAR(grid->shownValue(id), 1, 1e-9) << id.toStdString();
    }
    EXPECT_EQ(frameOf(QStringLiteral("e")), VeradReflowGrid::rectFor(2, four(), {}, 100).toAlignedRect());
    EXPECT_EQ(grid->height(), 100);

    // Removed before their staggered entrance began.
    grid->setItems(six);
    grid->setItems({QStringLiteral("a")});
    advance(600);
    QCoreApplication::processEvents();
    VeradFrames::pump();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->shownIdentities(), QStringList{QStringLiteral("a")});
}

TEST_F(VeradReflowGridTest, ReducedMotionFadesWithoutDelayAndMovesAtOnce)
{
    new VeradAnimationPreferenceScope(&window, true);
    grid->setItems(six);
    advance(60);
    // All at once, no stagger: the sixth card is as far in as the first.
    EXPECT_GT(grid->shownValue(QStringLiteral("f")), 0);
    EXPECT_EQ(grid->shownValue(QStringLiteral("f")), grid->shownValue(QStringLiteral("a")));
    advance(70);
    EXPECT_NEAR(grid->shownValue(QStringLiteral("f")), 1, 1e-9);

    grid->setSlots(three());
    EXPECT_EQ(frameOf(QStringLiteral("d")), VeradReflowGrid::rectFor(3, three(), {}, 100).toAlignedRect());

    grid->setItems(six.mid(0, 3));
    EXPECT_EQ(grid->shownValue(QStringLiteral("f")), 0);
    EXPECT_EQ(grid->height(), 100); // the height follows at once too
    VeradFrames::pump();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->itemWidget(QStringLiteral("f")), nullptr);
}

} // namespace
} // namespace kavo::test
