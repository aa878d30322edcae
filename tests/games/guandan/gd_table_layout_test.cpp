// The guandan table layout as a table of sizes and states: the two forms, the bands with and without a
// tracker, the played areas' bounds, the low wide table, areas too small for their pieces; and the seats,
// avatar rings, level bar and tracker cells.
#include "games/guandan/gd_table.h"

#include "tests/games/guandan/gd_table_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::GdTable;

namespace {

// Builds equal columns, each holding one repeated card number: handOf(13, 2) gives 26 cards with
// the numbers 0, 4, … 48. The layout tests that use it need the shape of the hand, not a real
// deal.
std::vector<std::vector<int>> handOf(int columns, int each)
{
    std::vector<std::vector<int>> hand;
    for (int j = 0; j < columns; ++j) hand.push_back(std::vector<int>(std::size_t(each), j * 4));
    return hand;
}

// A QRectF is not normalised, so subtracting margins from too small a table can leave a negative
// width or height. Zero passes: that is how the layout marks a piece it has no room for.
bool allNonNegative(const GdTableGeometry& g)
{
    for (const QRectF& r : {g.bar, g.tracker, g.seatPartner, g.seatLeft, g.seatRight, g.trickPartner, g.trickLeft,
                            g.trickRight, g.trickMe, g.center, g.middle, g.seatMe, g.tools})
        if (r.width() < 0 || r.height() < 0) return false;
    return true;
}

// A piece that asks for its size, as the table's banner does.
class Sized final : public QWidget {
public:
    explicit Sized(QSize size) : size_(size) {}
    // A plain QWidget without a layout has an invalid size hint, so a table that reads the hint
    // would learn nothing from one. Nothing here fixes the size, and the table remains free to
    // give the piece another.
    [[nodiscard]] QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

// A hand of the layout's size with nothing in it: these tests read where the pieces stand.
QWidget* blankHand(const GdHandLayout& layout, QWidget* parent)
{
    auto* hand = new QWidget(parent);
    // The hand takes the size the layout worked out, so the hand slot's rectangle can be compared
    // with the other pieces.
    hand->resize(layout.size.toSize());
    return hand;
}

// The table of the inputs, with blank hands, shown at a size in the window.
GdTableLayout* shownTable(GdTableInputs inputs, QWidget& window, QSize size)
{
    // Replaces whatever builder the caller set, so a test that counts or inspects hands has to
    // create its table itself.
    inputs.handBuilder = blankHand;
    auto* table = new GdTableLayout(std::move(inputs), &window);
    table->resize(size);
    table->show();
    return table;
}

// Where a slot's piece stands; empty where the table has none.
QRect slotAt(const GdTableLayout& table, const char* key)
{
    // The geometry is relative to the slot's parent, and a hidden slot still returns one. A
    // missing slot gives an empty rectangle, which intersects nothing, so a test of pieces
    // standing clear proves something only once the slot is known to exist.
    QWidget* shown = table.slotWidget(QString::fromLatin1(key));
    return shown != nullptr ? shown->geometry() : QRect();
}

} // namespace


TEST_F(GdTable, FormsBandsAndBounds)
{
    struct Case {
        double w;
        double h;
        bool tracker;
        bool wide;
    };
    // The first two rows pin the limit between the forms: at a height of 1000 a width of 1050 is
    // still narrow and 1051 is wide, that is, wide means more than 1.05 times the height. The rest
    // cover a tracker in both forms, a small table, a very low one and a very tall one.
    for (const Case& c : std::vector<Case>{{1050, 1000, false, false}, {1051, 1000, false, true}, {390, 800, true, false},
                                           {1000, 700, true, true}, {380, 420, false, false}, {1400, 300, true, true},
                                           {700, 2000, false, false}}) {
        const GdTableGeometry g = GdTableGeometry::of(c.w, c.h, handOf(13, 2), GdHandMode::columns, c.tracker);
        const std::string at = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_EQ(g.wide, c.wide) << at;
        EXPECT_TRUE(allNonNegative(g)) << at;
        const double bh = c.wide ? 46 : 38;
        // The bands stack from the top: a margin of 4, the bar, a gap of 2, the tracker with its
        // own gap where there is one, and 2 more. Narrow without a tracker gives 4 + 38 + 2 + 2 =
        // 46; wide with one gives 4 + 46 + 2 + 48 + 2 = 102.
        EXPECT_DOUBLE_EQ(g.seatPartner.top(), 4 + bh + 2 + (c.tracker ? bh + 2 : 0) + 2) << at;
        EXPECT_EQ(g.tracker.isEmpty(), !c.tracker) << at;
        EXPECT_DOUBLE_EQ(g.barScale, c.wide ? 1.22 : 1);
        EXPECT_DOUBLE_EQ(g.trackerScale, c.wide ? 1.15 : 1);
        // The hand is placed from the bottom edge upwards, so its top moves with its height and
        // not with the bands above it.
        EXPECT_DOUBLE_EQ(g.handTop, c.h - g.hand.size.height() - (c.wide ? 8 : 4)) << at;
        // In the narrow form both played areas have a lower and an upper bound. In the wide form
        // the side areas have just a lower one here, and the own area must also start at least 4
        // below the partner's.
        if (!c.wide) {
            EXPECT_GE(g.trickPartner.height(), 54) << at;
            EXPECT_LE(g.trickPartner.height(), 104) << at;
            EXPECT_GE(g.trickLeft.height(), 52) << at;
            EXPECT_LE(g.trickLeft.height(), 108) << at;
        } else {
            EXPECT_GE(g.trickPartner.height(), 70) << at;
            EXPECT_LE(g.trickPartner.height(), 130) << at;
            EXPECT_GE(g.trickLeft.height(), 60) << at;
            EXPECT_GE(g.trickMe.top(), g.trickPartner.bottom() + 4) << at;
        }
        EXPECT_DOUBLE_EQ(g.flightCardWidth, c.wide ? 52 : 40);
        // Flights without a known end use this point, so it has to follow the own played area in
        // both forms.
        EXPECT_EQ(g.flightCentre, g.trickMe.center());
    }
    // The tracker moves the partner band down; what is measured from the hand stays.
    const GdTableGeometry with = GdTableGeometry::of(390, 800, handOf(13, 2), GdHandMode::columns, true);
    const GdTableGeometry without = GdTableGeometry::of(390, 800, handOf(13, 2), GdHandMode::columns, false);
    // 40 is the narrow tracker's height of 38 plus its gap of 2.
    EXPECT_DOUBLE_EQ(with.seatPartner.top() - without.seatPartner.top(), 40);
    EXPECT_EQ(with.seatMe, without.seatMe);
}

TEST_F(GdTable, ALowWideTableUsesItsLargestCardWidth)
{
    // 0.15 × 250 = 37.5 lies below the smallest card width of 40: the card width is 37.5.
    const GdTableGeometry g = GdTableGeometry::of(800, 250, {std::vector<int>(27, 5)}, GdHandMode::rows, false);
    EXPECT_TRUE(g.wide);
    EXPECT_DOUBLE_EQ(g.hand.cardWidth, 37.5);
    // In rows mode the single group of 27 cards still gets one offset for each card.
    EXPECT_EQ(g.hand.offsets.size(), 27u);
}

TEST_F(GdTable, RectanglesTooSmallAreEmptyAndTheirPiecesLeftOut)
{
    const GdTableGeometry g = GdTableGeometry::of(100, 100, handOf(3, 1), GdHandMode::columns, true);
    EXPECT_TRUE(allNonNegative(g));
    EXPECT_DOUBLE_EQ(g.trickLeft.width(), 0); // 94 .. 49 would be negative
    GdTableInputs inputs;
    inputs.hand = handOf(3, 1);
    int slotCount = 0;
    // The builder is handed the area it may fill, so the size is checked at the point where a
    // negative one would reach the code that draws the cards.
    inputs.slot = [&slotCount](GdSpot, const cards::DdzTrickArea& area, QWidget* parent) {
        ++slotCount;
        EXPECT_GE(area.size.width(), 0);
        EXPECT_GE(area.size.height(), 0);
        auto* view = new QWidget(parent);
        view->resize(20, 20);
        return view;
    };
    auto* table = shownTable(std::move(inputs), window, {100, 100});
    // The slot is looked up first and must exist: a piece without room is hidden, not removed, so
    // a larger table can show it again.
    QWidget* left = table->slotWidget(QStringLiteral("gd-slot-trick-left"));
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->isVisible());
    EXPECT_GT(table->slotCalls(), 0);
}

TEST_F(GdTable, SlotsAndLayersCarryTheirKeys)
{
    GdTableInputs inputs;
    inputs.hand = handOf(13, 2);
    std::vector<GdSpot> spots;
    // Records the order in which the table asks for its played areas, so a spot built twice or
    // skipped shows up in the list.
    inputs.slot = [&spots](GdSpot spot, const cards::DdzTrickArea&, QWidget* parent) {
        spots.push_back(spot);
        return new QWidget(parent);
    };
    int hands = 0;
    inputs.handBuilder = [&hands](const GdHandLayout&, QWidget* parent) {
        ++hands;
        return new QWidget(parent);
    };
    GdFlightController flights;
    inputs.flights = &flights;
    inputs.levelBar = new GdLevelBar({}, nullptr);
    inputs.tracker = new GdTracker({}, 5, QStringLiteral("tracker"), nullptr);
    auto* table = new GdTableLayout(std::move(inputs), &window);
    // Drops whatever the constructor already built at its initial size. From here on just the
    // resize and the show are counted, and together they may build each spot and the hand once.
    spots.clear();
    hands = 0;
    table->resize(1000, 700);
    table->show();
    EXPECT_EQ(spots, (std::vector<GdSpot>{GdSpot::partner, GdSpot::left, GdSpot::right, GdSpot::me}));
    EXPECT_EQ(hands, 1);
    for (const char* key : {"gd-slot-felt", "gd-slot-bar", "gd-slot-tracker", "gd-slot-trick-partner", "gd-slot-trick-me",
                            "gd-slot-hand"})
        EXPECT_NE(table->slotWidget(QString::fromLatin1(key)), nullptr) << key;
    for (const char* layer : {"gd-layer-table", "gd-layer-flights"})
        EXPECT_NE(table->findChild<QWidget*>(QString::fromLatin1(layer)), nullptr) << layer;
    // 1000 × 700 is a wide table, so the bar and the tracker must have received the wide scales,
    // 1.22 and 1.15, from the geometry.
    EXPECT_DOUBLE_EQ(dynamic_cast<GdLevelBar*>(table->slotWidget(QStringLiteral("gd-slot-bar")))->scale(), 1.22);
    EXPECT_DOUBLE_EQ(dynamic_cast<GdTracker*>(table->slotWidget(QStringLiteral("gd-slot-tracker")))->scale(), 1.15);
    EXPECT_EQ(gdShakeOffset(0), QPointF(0, 0));
}

// On a wide table the own chip and the hand tools keep clear of the side seats, whose names and counts a
// player reads across the table.
TEST_F(GdTable, TheOwnChipAndTheToolsLeaveTheSideSeatsClearOnAWideTable)
{
    // Declared outside the loop because the seats hold a pointer to it; it has to outlive each
    // table deleted below.
    cards::DdzClock clock(GameInstant{});
    const auto side = [&clock](const char* name) {
        GdSeatInputs seat;
        seat.info.label = QString::fromLatin1(name);
        seat.teamName = QStringLiteral("Them");
        seat.count = 27;
        seat.clock = &clock;
        return new GdSeatView(seat, nullptr);
    };
    const auto piece = [](QSize size) {
        auto* made = new QWidget;
        made->setFixedSize(size);
        return made;
    };
    // All four sizes are wide by the 1.05 rule; the lowest, 1000 × 644, leaves the least height
    // between the side seats and the hand.
    for (const QSize size : {QSize(1000, 644), QSize(1000, 700), QSize(1100, 664), QSize(1400, 800)}) {
        GdTableInputs inputs;
        // Twenty-seven cards with a column of six, as dealt.
        for (const int each : {6, 4, 4, 3, 3, 2, 2, 2, 1}) inputs.hand.push_back(std::vector<int>(std::size_t(each), 8));
        inputs.left = side("Bot 4");
        inputs.right = side("Bot 2");
        inputs.mySeat = piece({120, 48});
        inputs.tools = piece({96, 64});
        auto* table = shownTable(std::move(inputs), window, size);
        const auto at = [table](const char* key) { return slotAt(*table, key); };
        const std::string named = std::to_string(size.width()) + "x" + std::to_string(size.height());
        // Without this an absent seat would pass the next checks, since an empty rectangle
        // intersects nothing.
        ASSERT_FALSE(at("gd-slot-seat-left").isEmpty()) << named;
        EXPECT_FALSE(at("gd-slot-seat-me").intersects(at("gd-slot-seat-left"))) << named;
        EXPECT_FALSE(at("gd-slot-tools").intersects(at("gd-slot-seat-right"))) << named;
        // QRect's bottom is the last pixel row inside the piece, top + height − 1, not the edge
        // below it.
        EXPECT_LE(at("gd-slot-seat-me").bottom(), at("gd-slot-hand").top()) << named;
        // The table is a child of the window and would otherwise stay under the next size's table.
        delete table;
    }
}

// While auto-play takes the turns there is no action row: the banner stands in its band above the hand,
// not over the own chip or the tools.
TEST_F(GdTable, TheAutoPlayBannerLeavesTheOwnChipClear)
{
    GdTableInputs inputs;
    for (const int each : {6, 4, 4, 3, 3, 2, 2, 2, 1}) inputs.hand.push_back(std::vector<int>(std::size_t(each), 8));
    const auto piece = [](QSize size) {
        auto* made = new QWidget;
        made->setFixedSize(size);
        return made;
    };
    inputs.mySeat = piece({100, 48});
    inputs.tools = piece({90, 64});
    // At 400 of the table's 420 the banner has no room beside the own chip or the tools, so it can
    // clear them only by standing at another height.
    inputs.banner = new Sized({400, 52});
    auto* table = shownTable(std::move(inputs), window, {420, 764});
    const auto at = [table](const char* key) { return slotAt(*table, key); };
    EXPECT_FALSE(at("gd-slot-banner").intersects(at("gd-slot-seat-me")));
    EXPECT_FALSE(at("gd-slot-banner").intersects(at("gd-slot-tools")));
    EXPECT_LE(at("gd-slot-banner").bottom(), at("gd-slot-hand").top());
}

// However low the window, the action row never stands over the partner's seat, whose name and count a
// player reads, and the partner's last play ("Pass") shows whole above the hand; the level bar stays clear,
// and the own chip leaves the left seat's picture alone.
TEST_F(GdTable, ALowWideTableKeepsThePartnersSeatAndPlayClearOfTheActionsAndTheHand)
{
    cards::DdzClock clock(GameInstant{});
    // Four wide tables from very low to ordinary. At 260 high the bar, the partner's seat, the
    // actions and the hand compete for the same rows, so the layout must also use the width; 700
    // checks that the usual arrangement holds too.
    for (const QSize size : {QSize(900, 260), QSize(1100, 300), QSize(1000, 360), QSize(1000, 700)}) {
        const std::string named = std::to_string(size.width()) + "x" + std::to_string(size.height());
        GdTableInputs inputs;
        for (const int each : {6, 4, 4, 3, 3, 2, 2, 2, 1}) inputs.hand.push_back(std::vector<int>(std::size_t(each), 8));
        GdSeatInputs partner;
        partner.info.label = QStringLiteral("Lea");
        partner.teamName = QStringLiteral("Us");
        partner.count = 3;
        partner.clock = &clock;
        partner.horizontal = true;
        partner.tag = QStringLiteral("Partner");
        inputs.partner = new GdSeatView(partner, nullptr);
        GdSeatInputs right;
        right.info.label = QStringLiteral("Bot 2");
        right.teamName = QStringLiteral("Them");
        right.count = 9;
        right.clock = &clock;
        inputs.right = new GdSeatView(right, nullptr);
        // Both side seats share one set of inputs, and only the name changes before the left one
        // is made.
        right.info.label = QStringLiteral("Bot 4");
        inputs.left = new GdSeatView(right, nullptr);
        // These pieces ask for a size through their hint and accept another, unlike the fixed ones
        // in the tests above, so a low table may squeeze them.
        inputs.mySeat = new Sized({120, 48});
        inputs.actions = new Sized({330, 44});
        inputs.tracker = new Sized({600, 46});
        inputs.levelBar = new Sized({300, 38});
        // A null result means that this spot has nothing to show; only the partner has played. The
        // return type is spelled out because a null pointer and a widget pointer would not deduce
        // to one type.
        inputs.slot = [](GdSpot spot, const cards::DdzTrickArea&, QWidget* parent) -> QWidget* {
            if (spot != GdSpot::partner) return nullptr;
            auto* pass = new QWidget(parent);
            pass->setFixedSize(72, 38);
            return pass;
        };
        auto* table = shownTable(std::move(inputs), window, size);
        const auto at = [table](const char* key) { return slotAt(*table, key); };
        // Both slots have to be present before the checks on standing clear mean anything.
        ASSERT_FALSE(at("gd-slot-actions").isEmpty()) << named;
        ASSERT_FALSE(at("gd-slot-trick-partner").isEmpty()) << named;
        EXPECT_FALSE(at("gd-slot-actions").intersects(at("gd-slot-seat-partner"))) << named;
        EXPECT_FALSE(at("gd-slot-actions").intersects(at("gd-slot-trick-partner"))) << named;
        EXPECT_LE(at("gd-slot-trick-partner").bottom(), at("gd-slot-hand").top()) << named;
        EXPECT_LE(at("gd-slot-actions").bottom(), at("gd-slot-hand").top()) << named;
        // Beside the bar's boxes or under them.
        const int barRight = size.width() / 2 + int(std::ceil(300 * table->geometry().barScale / 2));
        EXPECT_TRUE(at("gd-slot-seat-partner").left() > barRight || at("gd-slot-seat-partner").top() >= at("gd-slot-bar").bottom()) << named;
        ASSERT_FALSE(at("gd-slot-seat-right").isEmpty()) << named;
        EXPECT_FALSE(at("gd-slot-seat-partner").intersects(at("gd-slot-seat-right"))) << named;
        EXPECT_FALSE(at("gd-slot-trick-partner").intersects(at("gd-slot-seat-right"))) << named;
        EXPECT_FALSE(at("gd-slot-seat-me").intersects(at("gd-slot-seat-left"))) << named;
        delete table;
    }
}

TEST_F(GdTable, TrackerCellsAtLevelsAceAndTwo)
{
    // The pairs give a card's power and how many are left; the second argument is the level. Cells
    // run from the strongest down: big joker 17, small joker 16, the level card 15, then the
    // ordinary ranks. At level ace the ace has moved up to 15, so the ranks 13 to 2 follow, which
    // makes 3 + 12 = 15 cells.
    const auto ace = GdTracker::cellsOf({{15, 8}, {17, 2}, {16, 1}, {9, 0}}, 14);
    ASSERT_EQ(ace.size(), 15u);
    EXPECT_EQ(ace[2].header, QStringLiteral("A"));
    EXPECT_EQ(ace[2].headerColor, kGdNeutralGold);
    EXPECT_EQ(ace[2].countColor, 0xFFFFD166u); // 8 of 8
    EXPECT_EQ(ace[0].countColor, 0xFFFFD166u); // both big jokers
    // One of two small jokers is left, so the count is plain white; gold is kept for a full set.
    EXPECT_EQ(ace[1].countColor, 0xFFFFFFFFu);
    EXPECT_EQ(ace[3].power, 13); // no separate ace cell
    const auto two = GdTracker::cellsOf({}, 2);
    EXPECT_EQ(two[2].header, QStringLiteral("2"));
    // At level two the two is the level card, so the ordinary ranks end at 3. Powers absent from
    // the empty list count as none left, hence the faint colour at an alpha of 71 out of 255.
    EXPECT_EQ(two.back().power, 3);
    EXPECT_EQ(QColor::fromRgba(two.back().countColor).alpha(), 71); // 0 is faint
}

TEST_F(GdTable, LevelBarTeamsAndFailedTries)
{
    GdLevelBarInputs neutral;
    neutral.ourLabel = QStringLiteral("Us");
    neutral.theirLabel = QStringLiteral("Them");
    neutral.ourLevel = 2;
    neutral.theirLevel = 14;
    neutral.ourFails = 0;
    neutral.theirFails = 1;
    GdLevelBar bar(neutral, &window);
    // `levelOurs` has not been set, so the level belongs to neither team: the neutral gold is used
    // and no side is current.
    EXPECT_EQ(bar.levelColor(), kGdNeutralGold);
    EXPECT_FALSE(bar.current(true));
    EXPECT_FALSE(bar.current(false));
    EXPECT_TRUE(bar.failDots(true).empty());
    const auto one = bar.failDots(false);
    // No failed tries means no dots at all, while one or more shows the full row of three with
    // that many in red.
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0], 0xFFFF5A6Eu);
    EXPECT_NE(one[1], 0xFFFF5A6Eu);
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Us 2, Them A"));
    // The same inputs are reused for a second bar, now with the level belonging to the other team
    // and our three tries used up.
    neutral.levelOurs = false;
    neutral.ourFails = 3;
    GdLevelBar theirs(neutral, &window);
    EXPECT_EQ(theirs.levelColor(), kGdTheirBlue);
    EXPECT_TRUE(theirs.current(false));
    EXPECT_EQ(theirs.failDots(true), (std::vector<QRgb>(3, 0xFFFF5A6E)));
    // Both numbers fit (rank − 1) × 4 + 2 with the ace counted as 1: level 14 gives 0 × 4 + 2 = 2
    // and level 5 gives 4 × 4 + 2 = 18.
    EXPECT_EQ(GdLevelBar::wildCardOf(14), 2);
    EXPECT_EQ(GdLevelBar::wildCardOf(5), 18);
}

// The turn glow fades out inside the avatar's own edges at every size the table uses: none of it is cut
// off in a hard square at the widget's left, right or bottom.
TEST_F(GdTable, AnActiveAvatarsGlowFadesOutInsideItsEdges)
{
    for (const double size : {38.0, 44.0, 48.0, 54.0}) {
        SCOPED_TRACE(size);
        GdAvatarInputs inputs;
        inputs.size = size;
        inputs.active = true;
        GdAvatar avatar(std::move(inputs), &window);
        QImage image(avatar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Passing just DrawChildren leaves out the window background, so the alpha read below
        // comes from the avatar's own painting and not from a filled backdrop.
        avatar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            strongest = std::max({strongest, qAlpha(image.pixel(0, y)), qAlpha(image.pixel(image.width() - 1, y))});
        for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, qAlpha(image.pixel(x, image.height() - 1)));
        EXPECT_LE(strongest, 10);
        // The glow itself is there, beside the disc.
        EXPECT_GT(qAlpha(image.pixel(int(avatar.square().left()) - 2, int(avatar.square().center().y()))), 40);
    }
}

TEST_F(GdTable, SeatsRingsAndPlaces)
{
    cards::DdzClock clock(GameInstant{});
    const auto ringAt = [&clock](std::optional<int> leftMs) {
        GdAvatarInputs inputs;
        inputs.clock = &clock;
        // The countdown starts at the instant the clock stands on, so no time has passed and the
        // ring is computed from exactly `leftMs` out of 20 seconds.
        if (leftMs) inputs.countdown = cards::DdzCountdown{*leftMs, 20000, GameInstant{}};
        GdAvatar avatar(std::move(inputs));
        return avatar.ring();
    };
    // The limits belong to the more urgent colour: 10001 ms is still green, 10000 is amber and
    // 5000 is red. An overdue turn stays red with its fraction held at 0 instead of going
    // negative.
    EXPECT_EQ(ringAt(10001)->color, 0xFF7CF0C8u);
    EXPECT_EQ(ringAt(10000)->color, 0xFFFFB020u);
    EXPECT_EQ(ringAt(5000)->color, 0xFFFF4D6Du);
    EXPECT_EQ(ringAt(-300)->color, 0xFFFF4D6Du);
    EXPECT_DOUBLE_EQ(ringAt(-300)->fraction, 0);
    EXPECT_FALSE(ringAt(std::nullopt).has_value());

    GdSeatInputs placed;
    placed.info.label = QStringLiteral("Mei");
    placed.teamName = QStringLiteral("Them");
    placed.place = 2;
    placed.placeLabel = QStringLiteral("2nd");
    GdSeatView out(placed, &window);
    // A player who has finished has no cards to count, so the pill goes, the avatar is dimmed and
    // the spoken name ends with the place.
    EXPECT_EQ(out.pill(), nullptr);
    EXPECT_TRUE(out.avatar()->inputs().dimmed);
    EXPECT_EQ(out.spokenName(), QStringLiteral("Mei, Them, 2nd"));
    GdSeatInputs playing;
    playing.info.label = QStringLiteral("Ada");
    playing.teamName = QStringLiteral("Us");
    playing.count = 7;
    playing.clock = &clock;
    playing.countdown = cards::DdzCountdown{8200, 20000, GameInstant{}};
    GdSeatView seat(playing, &window);
    ASSERT_NE(seat.pill(), nullptr);
    // The count of 7 is not marked as reported, so the seat says 10+ and does not give the real
    // number away. The remaining 8200 ms are rounded up to 9 seconds.
    EXPECT_EQ(seat.spokenName(), QStringLiteral("Ada, Us, cards left 10+, 9 s"));
}
