// The paodekuai table's layout over a table of sizes, the seats with their marks, and the boxes that a
// very short table leaves empty.
#include "games/paodekuai/pdk_table.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

class PdkTableLayout : public test::GameShellTest {
protected:
    // A seat as the table screen would describe it. The report text is filled in each time and
    // `report` alone decides whether it shows, so a caller must set the flag to suit the count.
    static PdkSeatInputs seat(int count, bool report, bool opener)
    {
        PdkSeatInputs s;
        s.seat = {QStringLiteral("Mira"), [](QWidget* parent) { return new QWidget(parent); }};
        s.count = count;
        s.reportText = QStringLiteral("Last card");
        s.report = report;
        s.opener = opener;
        s.avatarSize = 46;
        return s;
    }
};

// A table to lay out, and in `wide` the arrangement expected for it.
struct SizeCase {
    QSizeF size;
    int handCount;
    bool tracker;
    bool wide;
};

TEST_F(PdkTableLayout, TheArrangementAndTheBoxesOverATableOfSizes)
{
    // The first two sizes lie on either side of a width to height ratio of 1.05, which itself is
    // not yet wide. That width alone does not decide shows in 1000 by 700, which is narrower than
    // 1050 and still wide.
    const SizeCase cases[] = {
        {{1050, 1000}, 16, true, false}, {{1051, 1000}, 16, true, true}, {{1000, 700}, 12, false, true},
        {{420, 800}, 16, true, false},   {{420, 500}, 3, false, false},  {{600, 1400}, 16, true, false},
        {{1000, 300}, 16, true, true},   {{1000, 300}, 0, false, true},  {{360, 640}, 0, true, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " hand " << c.handCount);
        const PdkTableGeometry g = PdkTableGeometry::of(c.size, c.handCount, c.tracker);
        EXPECT_EQ(g.wide, c.wide);
        const double W = c.size.width();
        const double H = c.size.height();
        // The layout is built from the bottom up: the hand stands 10 or 6 above the lower edge,
        // the action row takes the 70 above the hand, and the boxes above depend on that line.
        EXPECT_DOUBLE_EQ(g.handTop, H - g.hand.size.height() - (c.wide ? 10 : 6));
        EXPECT_DOUBLE_EQ(g.actionTop, g.handTop - 70);
        EXPECT_EQ(g.tracker.has_value(), c.tracker);
        // No box is ever of negative size.
        for (const QRectF& box : {g.centre, g.leftSeat, g.rightSeat, g.leftTrick, g.rightTrick, g.middleTrick, g.seatChip,
                                  g.actions, g.handBand, g.banner, g.toast}) {
            EXPECT_GE(box.width(), 0);
            EXPECT_GE(box.height(), 0);
        }
        if (c.wide) {
            // The seat starts at a tenth of the height but never above 22. On a table 1000 high it
            // spans 100 to 250.
            EXPECT_EQ(g.leftSeat, QRectF(8, std::max(0.1 * H, 22.0), 112, 150));
            // The played set may reach 50 below the seat, 300 in that example, unless the action
            // row comes first; then it ends 4 above the row.
            EXPECT_DOUBLE_EQ(g.leftTrick.bottom(), std::min(g.leftSeat.bottom() + 50, g.actionTop - 4));
            EXPECT_GE(g.middleTrick.top(), 108);
            // The chip's box reaches 10 into the action row and 62 above it, and is 150 wide.
            EXPECT_EQ(g.seatChip, QRectF(QPointF(12, g.actionTop - 62), QPointF(162, g.actionTop + 10)));
        } else {
            // The seat is 84 wide and ends 8 before the right edge.
            EXPECT_EQ(g.rightSeat, QRectF(W - 92, 22, 84, 136));
            // A side area is kept between 60 and 122 high, so a short table does not squeeze it
            // flat and a tall one does not stretch it.
            EXPECT_GE(g.leftTrick.height(), 60);
            EXPECT_LE(g.leftTrick.height(), 122);
            // The middle set starts before the left column ends, at 8 + 0.6 × 92 = 63.2.
            EXPECT_DOUBLE_EQ(g.middleTrick.left(), 8 + 0.6 * 92);
            EXPECT_EQ(g.actions, QRectF(QPointF(8, g.actionTop), QPointF(W - 8, g.actionTop + 70)));
        }
        // A hand count of 0 is laid out as one card.
        const PdkTableGeometry one = PdkTableGeometry::of(c.size, std::max(c.handCount, 1), c.tracker);
        // An empty hand keeps the room of one card, so the rows above do not drop when the last
        // card is played.
        if (c.handCount == 0) {
            EXPECT_EQ(g.hand.offsets.size(), 1u);
            EXPECT_EQ(g.hand.size, one.hand.size);
        }
        // Without a tracker the middle area starts where the tracker would have.
        const PdkTableGeometry other = PdkTableGeometry::of(c.size, c.handCount, !c.tracker);
        // Whichever way the case sets the tracker, `with` is the geometry that has one, so its box
        // may be read without a check.
        const PdkTableGeometry& with = c.tracker ? g : other;
        const PdkTableGeometry& without = c.tracker ? other : g;
        EXPECT_DOUBLE_EQ(without.middleTrick.top(), with.tracker->top());
    }
}

TEST_F(PdkTableLayout, ShortWideTablesEndTheSideAreasAboveTheActionsAndLeaveTheMiddleEmpty)
{
    const PdkTableGeometry g = PdkTableGeometry::of(QSizeF(1000, 300), 16, false);
    ASSERT_TRUE(g.wide);
    EXPECT_DOUBLE_EQ(g.leftTrick.bottom(), g.actionTop - 4);
    // The seat spans 30 to 180 here, and the 230 that it would allow lies below the action row's
    // limit.
    EXPECT_LT(g.leftTrick.bottom(), g.leftSeat.bottom() + 50);
    // The middle's bottom (A − 2) lies above its top (108 or more): the box is empty, not negative.
    EXPECT_TRUE(g.middleTrick.isEmpty());
    EXPECT_DOUBLE_EQ(g.middleTrick.height(), 0);
    EXPECT_GE(g.middleTrick.top(), 108);

    int middleCalls = 0;
    int sideCalls = 0;
    std::vector<QSizeF> sizes;
    PdkTableInputs inputs;
    inputs.handCount = 16;
    // Played sets are made by builders that get their area, so the calls and the sizes passed in
    // show which boxes the layout filled.
    const auto side = [&](const cards::DdzTrickArea& area, QWidget* parent) -> QWidget* {
        ++sideCalls;
        sizes.push_back(area.size);
        return new QWidget(parent);
    };
    inputs.leftTrick = side;
    inputs.rightTrick = side;
    inputs.middleTrick = [&](const cards::DdzTrickArea& area, QWidget* parent) -> QWidget* {
        ++middleCalls;
        sizes.push_back(area.size);
        return new QWidget(parent);
    };
    auto* table = new paodekuai::PdkTableLayout(inputs, &window);
    table->resize(1000, 300);
    table->show();
    // A builder is not called for an empty box, so it never has to cope with a size of zero. The
    // side builders run once each.
    EXPECT_EQ(middleCalls, 0);
    EXPECT_EQ(sideCalls, 2);
    for (const QSizeF& size : sizes) {
        EXPECT_GT(size.width(), 0);
        EXPECT_GT(size.height(), 0);
    }
    // A piece left out is null, so callers must check before they use it.
    EXPECT_EQ(table->middleTrick(), nullptr);
}

TEST_F(PdkTableLayout, TheLayoutPlacesThePiecesAndShakes)
{
    PdkTableInputs inputs;
    inputs.handCount = 0;
    auto* left = new PdkSeatView(seat(5, false, false));
    inputs.leftSeat = left;
    inputs.tracker = new PdkTracker({{7, 4}}, QStringLiteral("Cards"));
    std::optional<cards::DdzHandLayout> given;
    // Copies the layout, since the reference is only promised for the length of the call.
    inputs.hand = [&given](const cards::DdzHandLayout& layout, QWidget* parent) {
        given = layout;
        auto* hand = new QWidget(parent);
        hand->resize(layout.size.toSize());
        return hand;
    };
    auto* table = new paodekuai::PdkTableLayout(inputs, &window);
    table->resize(420, 640);
    table->show();
    const PdkTableGeometry& g = table->geometry();
    ASSERT_TRUE(given.has_value());
    // A hand count of 0 reaches the builder as a layout for one card.
    EXPECT_EQ(given->offsets.size(), 1u);
    // A seat is centred across its box and aligned to its top. Whole pixels explain the tolerance
    // of 1.
    EXPECT_NEAR(QRectF(left->geometry()).center().x(), g.leftSeat.center().x(), 1);
    EXPECT_DOUBLE_EQ(left->geometry().top(), g.leftSeat.top());
    EXPECT_TRUE(inputs.tracker->isVisible());
    // At the start both parts are multiplied by zero, so the table begins its shake from rest.
    EXPECT_EQ(paodekuai::PdkTableLayout::shakeOffset(0), QPointF(0, 4 * 0 * 1.0));
    const QPointF shaken = paodekuai::PdkTableLayout::shakeOffset(0.5);
    // The angles are radians: at 0.5 the shift is about −3.46 across and −0.12 down.
    EXPECT_NEAR(shaken.x(), 7 * 0.5 * std::sin(30), 1e-12);
    EXPECT_NEAR(shaken.y(), 4 * 0.5 * std::cos(23.5), 1e-12);
}

TEST_F(PdkTableLayout, ALongToastWrapsInsideItsBoxAndAShortOneKeepsItsWidth)
{
    struct ToastCase {
        QSize table;
        QString text;
        bool wraps;
    };
    // Too long for one line on the two narrow tables and short enough on the wide one, so the same
    // words test both outcomes.
    const QString mustPlay = QStringLiteral("You hold a play that beats it, so you must play \u2013 no passing.");
    const ToastCase cases[] = {{{360, 640}, mustPlay, true}, {{420, 800}, mustPlay, true}, {{1000, 700}, mustPlay, false},
                               {{360, 640}, QStringLiteral("Bomb!"), false}};
    for (const ToastCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table.width() << "x" << c.table.height() << " " << c.text.toStdString());
        // The toast as the screen makes it: the words on a plate with margins.
        auto* plate = new QWidget;
        auto* row = new QHBoxLayout(plate);
        row->setContentsMargins(16, 10, 16, 10);
        auto* words = new PdkSuitText(c.text, PdkTextStyle{14, 700, 0xFFFFFFFF, 0}, Qt::AlignCenter, 3);
        row->addWidget(words);
        plate->adjustSize();
        // Taken before the layout touches the plate, as the measure for whether it grew or kept
        // its size.
        const QSize natural = plate->sizeHint();
        PdkTableInputs inputs;
        inputs.toast = plate;
        auto* table = new paodekuai::PdkTableLayout(inputs, &window);
        table->resize(c.table);
        table->show();
        // Lets the pending layout events run, so that the wrapped height is settled before it is
        // measured.
        QCoreApplication::processEvents();
        const QRect shown = plate->geometry();
        const QRectF box = table->geometry().toast;
        EXPECT_GE(shown.left(), box.left());
        // QRect::right() is the last pixel inside, one less than the edge, so 1 is added before
        // comparing it with the QRectF.
        EXPECT_LE(shown.right() + 1, box.right());
        EXPECT_NEAR(QRectF(shown).center().x(), box.center().x(), 1);
        EXPECT_EQ(shown.top(), int(box.top()));
        // Every wrapped line of the words is inside the plate.
        EXPECT_GE(words->height(), words->heightForWidth(words->width()));
        EXPECT_LE(words->geometry().right() + 1, shown.width());
        // Wrapping shows as a plate higher than its natural size; a text that fits must leave the
        // size untouched.
        if (c.wraps) EXPECT_GT(shown.height(), natural.height());
        else EXPECT_EQ(shown.size(), natural);
        // The window would otherwise keep the table of this case while the next one is built.
        delete table;
    }
}

// A played set that fills the area it is given, so its box shows where the area went.
QWidget* filling(const cards::DdzTrickArea& area, QWidget* parent)
{
    // The fixed size keeps the layout from stretching or shrinking the set, so its geometry is the
    // area it was given.
    auto* set = new QWidget(parent);
    set->setFixedSize(area.size.toSize());
    return set;
}

TEST_F(PdkTableLayout, ABannerStandsInARowOfItsOwnAboveTheOwnSeatsChip)
{
    for (const QSize size : {QSize(420, 800), QSize(360, 640), QSize(1000, 700)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        PdkTableInputs inputs;
        inputs.handCount = 16;
        auto* chip = new QWidget;
        // The chip has a set size, so an overlap with the banner can only come from where the two
        // are placed.
        chip->setFixedSize(130, 56);
        inputs.seatChip = chip;
        auto* banner = new PdkSuitText(QStringLiteral("Bot 2 is down to one card! A single must be your highest (2)."),
                                       {12.5, 700, 0xFFFFD166}, Qt::AlignHCenter, 2, true);
        inputs.banner = banner;
        inputs.middleTrick = filling;
        auto* table = new paodekuai::PdkTableLayout(inputs, &window);
        table->resize(size);
        table->show();
        const QRect over = banner->geometry();
        EXPECT_FALSE(over.intersects(chip->geometry())) << over.bottom() << " over a chip from " << chip->geometry().top();
        // Its lines are whole, and the middle played set ends above it.
        EXPECT_GE(over.height(), banner->heightForWidth(over.width()));
        ASSERT_NE(table->middleTrick(), nullptr);
        // bottom() is the last row inside, so being less than the banner's top means that no row
        // is shared.
        EXPECT_LT(table->middleTrick()->geometry().bottom(), over.top());
        delete table;
    }
}

TEST_F(PdkTableLayout, ASeatTallerThanItsBoxPushesDownThePlayedSetUnderIt)
{
    // The seat down to one card: the tag above its picture and the glowing pill under its name.
    PdkTableInputs inputs;
    inputs.handCount = 16;
    auto* right = new PdkSeatView(seat(1, true, false));
    auto* left = new PdkSeatView(seat(5, false, false));
    inputs.rightSeat = right;
    inputs.leftSeat = left;
    inputs.rightTrick = filling;
    inputs.leftTrick = filling;
    auto* table = new paodekuai::PdkTableLayout(inputs, &window);
    table->resize(420, 800);
    table->show();
    const PdkTableGeometry& g = table->geometry();
    // The premise of the test: the warning makes the seat higher than its box. Should the seat
    // ever fit, the check below would prove nothing, so the test stops here.
    ASSERT_GT(right->height(), g.rightSeat.height());
    ASSERT_NE(table->rightTrick(), nullptr);
    EXPECT_GT(table->rightTrick()->geometry().top(), right->geometry().bottom());
    // A seat inside its box leaves the area where the geometry puts it.
    ASSERT_LE(left->height(), g.leftSeat.height());
    ASSERT_NE(table->leftTrick(), nullptr);
    EXPECT_EQ(table->leftTrick()->geometry().top(), int(g.leftTrick.top()));
}

// Pushed down under such a seat, a played set keeps the height a side area has at the least; the card
// counter and the middle played set under it make way.
TEST_F(PdkTableLayout, APlayedSetPushedDownKeepsItsLeastHeightAndWhatLiesUnderItMakesWay)
{
    // Three short tables, where moving the right set down takes room from what lies under it.
    for (const QSize size : {QSize(420, 560), QSize(420, 600), QSize(420, 640)}) {
        SCOPED_TRACE(size.height());
        PdkTableInputs inputs;
        inputs.handCount = 16;
        auto* right = new PdkSeatView(seat(1, true, false));
        inputs.rightSeat = right;
        inputs.leftSeat = new PdkSeatView(seat(5, false, false));
        inputs.rightTrick = filling;
        inputs.leftTrick = filling;
        inputs.middleTrick = filling;
        auto* tracker = new QWidget;
        // A plain widget of fixed size stands in for the counter, so only its place is tested.
        tracker->setFixedSize(300, 36);
        inputs.tracker = tracker;
        auto* table = new paodekuai::PdkTableLayout(inputs, &window);
        table->resize(size);
        table->show();
        const PdkTableGeometry& g = table->geometry();
        ASSERT_GT(right->height(), g.rightSeat.height());
        ASSERT_NE(table->rightTrick(), nullptr);
        const QRect pushed = table->rightTrick()->geometry();
        // From top to bottom the order must be seat, played set, counter and middle set, each
        // below the one before it.
        EXPECT_GT(pushed.top(), right->geometry().bottom());
        // The set moves down but is not squeezed below the least height that side areas have.
        EXPECT_GE(pushed.height(), int(cards::kCardsLeastSideTrick));
        EXPECT_GT(tracker->geometry().top(), pushed.bottom());
        // The middle set comes last and may find no room at all; it is then left out, and there is
        // nothing to compare.
        if (table->middleTrick() != nullptr) EXPECT_GT(table->middleTrick()->geometry().top(), tracker->geometry().bottom());
        delete table;
    }
}

// A card counter whose box has no room left between the played sets above it and the action row and the
// banner below is left out, as a piece with an empty box is; with room it shows clear of them all.
TEST_F(PdkTableLayout, ACardCounterWithoutRoomIsLeftOut)
{
    // A table size with or without a banner, and whether the counter is expected to show.
    struct CounterCase {
        QSize size;
        bool banner;
        bool shown;
    };
    // The two cases of 420 by 600 differ only in the banner, so it is the banner's row that costs
    // the counter its place. With 200 more in height both fit.
    for (const CounterCase c : {CounterCase{{1000, 300}, false, false}, CounterCase{{420, 600}, true, false},
                                CounterCase{{420, 600}, false, true}, CounterCase{{420, 800}, true, true},
                                CounterCase{{1000, 700}, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << (c.banner ? " with a banner" : ""));
        PdkTableInputs inputs;
        inputs.handCount = 16;
        inputs.rightSeat = new PdkSeatView(seat(1, true, false));
        inputs.leftSeat = new PdkSeatView(seat(5, false, false));
        inputs.rightTrick = filling;
        inputs.leftTrick = filling;
        inputs.middleTrick = filling;
        auto* chip = new QWidget;
        chip->setFixedSize(90, 60);
        inputs.seatChip = chip;
        auto* actions = new QWidget;
        actions->setFixedSize(200, 40);
        inputs.actions = actions;
        auto* tracker = new PdkTracker({{7, 4}}, QStringLiteral("Cards"));
        inputs.tracker = tracker;
        // Stays null in the cases without a banner, and the check below relies on that.
        PdkSuitText* banner = nullptr;
        if (c.banner) {
            banner = new PdkSuitText(QStringLiteral("Bot 2 is down to one card! A single must be your highest (2)."),
                                     {12.5, 700, 0xFFFFD166}, Qt::AlignHCenter, 2, true);
            inputs.banner = banner;
        }
        auto* table = new paodekuai::PdkTableLayout(inputs, &window);
        table->resize(c.size);
        table->show();
        EXPECT_EQ(tracker->isVisible(), c.shown);
        // A hidden counter has no meaningful place, so the overlaps are tested only while it
        // shows.
        if (tracker->isVisible()) {
            const QRect counter = tracker->geometry();
            EXPECT_FALSE(counter.intersects(actions->geometry()));
            if (banner != nullptr) EXPECT_FALSE(counter.intersects(banner->geometry()));
            if (table->middleTrick() != nullptr) EXPECT_FALSE(counter.intersects(table->middleTrick()->geometry()));
        }
        delete table;
    }
}

// On a table too short for the own seat's chip under the left seat, the chip stands at the left end of the
// hand's band, beside the hand; where there is room it keeps its box.
TEST_F(PdkTableLayout, TheOwnSeatsChipStandsClearOfTheLeftSeat)
{
    for (const QSize size : {QSize(1000, 300), QSize(1000, 700), QSize(420, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        PdkTableInputs inputs;
        inputs.handCount = 16;
        auto* left = new PdkSeatView(seat(5, false, false));
        inputs.leftSeat = left;
        auto* chip = new QWidget;
        chip->setFixedSize(90, 56);
        inputs.seatChip = chip;
        // Both are filled in by the hand's builder once the table is laid out, so they must not be
        // read before the table is shown.
        QWidget* hand = nullptr;
        double firstCard = 0;
        inputs.hand = [&hand, &firstCard](const cards::DdzHandLayout& layout, QWidget* parent) {
            // The first card's offset counts from the hand widget's own left edge. Added to the
            // widget's x it gives the card's place on the table.
            firstCard = layout.offsets.front().x();
            hand = new QWidget(parent);
            hand->resize(layout.size.toSize());
            return hand;
        };
        auto* table = new paodekuai::PdkTableLayout(inputs, &window);
        table->resize(size);
        table->show();
        ASSERT_NE(hand, nullptr);
        EXPECT_FALSE(chip->geometry().intersects(left->geometry()));
        // It ends before the hand's first card where it stands beside the hand.
        if (chip->geometry().bottom() >= hand->geometry().top()) EXPECT_LT(chip->geometry().right(), hand->x() + firstCard);
        // Only the table 300 high moves the chip out of its box. toAlignedRect rounds outwards, so
        // a fraction of a pixel does not count as leaving.
        if (size.height() > 300) EXPECT_TRUE(table->geometry().seatChip.toAlignedRect().contains(chip->geometry()));
        delete table;
    }
}

TEST_F(PdkTableLayout, OneCardShowsTheWarningAndTheTagTwoCardsNeither)
{
    auto* one = new PdkSeatView(seat(1, true, false), &window);
    auto* two = new PdkSeatView(seat(2, false, false), &window);
    one->show();
    two->show();
    // Both seats were given the report text, so the missing tag on the second comes from its flag
    // and not from an empty text.
    EXPECT_NE(one->avatar()->tag(), nullptr);
    EXPECT_EQ(two->avatar()->tag(), nullptr);
    EXPECT_TRUE(one->pill()->pulsing());
    EXPECT_FALSE(two->pill()->pulsing());
    // The warning is also put into words for screen readers, since the tag and the pulsing pill
    // can only be seen.
    EXPECT_EQ(one->accessibleName(), QStringLiteral("Mira, cards left 1, reported"));
    EXPECT_EQ(two->accessibleName(), QStringLiteral("Mira, cards left 2"));
    auto* opener = new PdkSeatView(seat(16, false, true), &window);
    EXPECT_EQ(opener->accessibleName(), QStringLiteral("Mira, cards left 16, opens with the three of spades"));
}

// The avatar widget is larger than its picture: a child widget is clipped to its parent, so the
// overhanging tag and badge need that extra room.
TEST_F(PdkTableLayout, TheTagAndTheBadgeStickOutOfTheAvatarAndAreDrawnWhole)
{
    PdkAvatarInputs inputs;
    inputs.face = [](QWidget* parent) { return new QWidget(parent); };
    inputs.size = 46;
    inputs.opener = true;
    inputs.reportText = QStringLiteral("Last card");
    auto* avatar = new PdkAvatar(inputs, &window);
    avatar->show();
    const QRectF box = avatar->box();
    const QRectF tag = QRectF(avatar->tag()->geometry());
    // The pill is given in the tag's own coordinates and moved into the avatar's, as the badge's
    // box is below; only then can they be compared with the picture's box.
    const QRectF pill = avatar->tag()->pill().translated(tag.topLeft());
    const QRectF badge = avatar->badge()->box().translated(QPointF(avatar->badge()->pos()));
    // The tag overhangs the picture by 12 to the left and 6 at the top, the badge by 6 to the
    // right and 6 at the top.
    EXPECT_NEAR(pill.left(), box.left() - 12, 1);
    EXPECT_NEAR(pill.top(), box.top() - 6, 1);
    EXPECT_NEAR(badge.right(), box.right() + 6, 1);
    EXPECT_NEAR(badge.top(), box.top() - 6, 1);
    // Both lie inside the view, so nothing of them is clipped.
    EXPECT_TRUE(QRectF(avatar->rect()).contains(tag));
    EXPECT_TRUE(QRectF(avatar->rect()).contains(QRectF(avatar->badge()->geometry())));
    const QImage image = snapshot(*avatar);
    // The probe lies 2.5 inside the pill's left edge, about 9.5 outside the picture, so finding
    // the tag's colour there proves that the overhang is really painted.
    EXPECT_TRUE(near(probe(image, QPointF(pill.left() + 2.5, pill.center().y())), 0xFFE11D48, 12));
    EXPECT_TRUE(near(probe(image, QPointF(badge.left() + 1, badge.center().y())), 0xFFFFC145, 12));
}

} // namespace
