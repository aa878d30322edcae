// The rivers and calls: rows of six with the third running on, sideways shifts, the callable tile, and
// the sizes and tiles of chi, pon and the three kans.
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_river.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"

#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPointer>

#include <cmath>

using namespace kavo;
using namespace kavo::riichi;

namespace {

class RiichiTable : public test::GameShellTest {
protected:
    // Tiles run p1 to p9 and start over, so index 9 is p1 again. The default of -1 matches no
    // index and leaves all tiles upright; otherwise the chosen tile is both sideways and the
    // riichi tile.
    static std::vector<RiichiRiverTile> riverOf(int count, int sidewaysAt = -1)
    {
        std::vector<RiichiRiverTile> tiles;
        for (int i = 0; i < count; ++i) {
            RiichiRiverTile tile;
            tile.tile = "p" + std::to_string(i % 9 + 1);
            tile.sideways = i == sidewaysAt;
            tile.riichi = i == sidewaysAt;
            tiles.push_back(tile);
        }
        return tiles;
    }
    static constexpr double w = 20;
    // About 26.3 for a width of 20. The tests use it as the step from one river row to the next
    // and as the room a sideways tile takes along its row.
    static constexpr double c = w / 0.76;

    // A table of the parts, shown at the size.
    RiichiTableParts partsOf(QString prefix = QStringLiteral("m1.3"))
    {
        RiichiTableParts parts;
        for (int p = 0; p < 4; ++p) {
            // Rivers of 7, 8, 9 and 10 tiles, so each one reaches its second row and no two have
            // the same length.
            parts.rivers[std::size_t(p)] = riverOf(7 + p);
            parts.handCounts[std::size_t(p)] = 13;
        }
        // The only call among the opponents. The hand count of 13 is not lowered for it, so this
        // place shows 13 backs and 3 call tiles.
        parts.melds[2] = {{"pon", {"z6", "z6", "z6"}, 1}};
        parts.keyPrefix = std::move(prefix);
        // The kit holds pointers to the fixture's members, so all tables of one test share the
        // same entrances. That is what lets a second table know which tiles have already arrived.
        parts.kit = {&tiles, &entrances};
        parts.buildHand = [](double w) {
            auto* hand = new QWidget;
            // The size is cut to whole pixels here, and the tests that measure the hand cut their
            // expected width in the same way.
            hand->setFixedSize(int(14 * 1.02 * w), int(RiichiHandView::heightFor(w)));
            return hand;
        };
        parts.buildCenter = [](double side, double) {
            auto* centre = new QWidget;
            centre->resize(int(side), int(side));
            return centre;
        };
        return parts;
    }
    RiichiTableLayout& make(RiichiTableParts parts, QSize size)
    {
        // The window is the parent and owns the table, so the returned reference holds until the
        // window goes or a test deletes the table itself.
        auto* table = new RiichiTableLayout(std::move(parts), false, &window);
        table->resize(size);
        table->show();
        return *table;
    }
    RiichiTilePainter tiles{clock};
    RiichiEntrances entrances;
};

TEST_F(RiichiTable, RiverRowsAndTheThirdRunningOn)
{
    EXPECT_DOUBLE_EQ(RiichiRiver::boxSize(w).width(), 250);
    EXPECT_DOUBLE_EQ(RiichiRiver::boxSize(w).height(), 3 * c + 0.17 * w + 2);
    // Thirteen tiles fill two rows of six and put one in the third: index 5 ends the first row, 6
    // starts the second at x 0 and 12 starts the third.
    const auto thirteen = RiichiRiver::place(riverOf(13), w, false);
    EXPECT_DOUBLE_EQ(thirteen[5].at.y(), 0);
    EXPECT_EQ(thirteen[6].at, QPointF(0, c));
    EXPECT_EQ(thirteen[12].at, QPointF(0, 2 * c));
    // Index 18 would start a fourth row, but the third runs on instead: it lands in column 18 - 12
    // = 6, at x = 6 * 20.4 = 122.4. The last argument asks for the glow, which goes to the final
    // tile and not to the one before it.
    const auto nineteen = RiichiRiver::place(riverOf(19), w, true);
    EXPECT_DOUBLE_EQ(nineteen[18].at.y(), 2 * c);
    EXPECT_NEAR(nineteen[18].at.x(), 6 * 1.02 * w, 1e-9); // past the sixth place
    EXPECT_EQ(nineteen[18].look.glow, QColor::fromRgba(kRiichiGold));
    EXPECT_FALSE(nineteen[17].look.glow.has_value());
    EXPECT_FALSE(thirteen[12].look.glow.has_value());
}

TEST_F(RiichiTable, ASidewaysRiichiTileShiftsItsRow)
{
    const auto plain = RiichiRiver::place(riverOf(9), w, false);
    const auto turned = RiichiRiver::place(riverOf(9, 7), w, false);
    // Index 7 is the second tile of the second row. Lying down it is w high instead of c, so it is
    // lowered by c - w, about 6.3, to stand on the same bottom edge as its neighbours.
    EXPECT_DOUBLE_EQ(turned[7].at.y(), c + (c - w));
    EXPECT_TRUE(turned[7].look.sideways);
    // The turned tile takes c along the row instead of w, so the tile after it moves on by the
    // difference, while the one before it keeps its place.
    EXPECT_NEAR(turned[8].at.x() - plain[8].at.x(), c - w, 1e-9);
    EXPECT_DOUBLE_EQ(turned[6].at.x(), plain[6].at.x());
    std::vector<RiichiRiverTile> called = riverOf(3);
    called[1].called = true;
    // A called tile is dimmed but still placed, so index 1 is still that tile.
    EXPECT_TRUE(RiichiRiver::place(called, w, false)[1].look.dim);
    RiichiRiver river(riverOf(2), w, false, {}, &window);
    EXPECT_EQ(river.accessibleDescription(), QStringLiteral("1 Dots, 2 Dots"));
}

TEST_F(RiichiTable, CallSizesAndTiles)
{
    const double h = riichiTileSize(w).height();
    // The last field is the index of the sideways tile, 0 for the leftmost; the calls below move
    // it to 2, 1 and 3.
    const RiichiMeld chi{"chi", {"m3", "m4", "m5"}, 0};
    // One lying tile, two standing ones and three gaps of 0.02 w: 26.3 + 40 + 1.2, about 67.5.
    EXPECT_NEAR(riichiMeldSize(chi, w).width(), c + 2 * w + 3 * 0.02 * w, 1e-9);
    EXPECT_DOUBLE_EQ(riichiMeldSize(chi, w).height(), h);
    const auto chiTiles = riichiMeldPlaces(chi, w);
    EXPECT_TRUE(chiTiles[0].look.sideways);
    EXPECT_DOUBLE_EQ(chiTiles[0].at.y(), h - 1.17 * w); // standing on the bottom edge
    const RiichiMeld pon{"pon", {"z5", "z5", "z5"}, 2};
    EXPECT_TRUE(riichiMeldPlaces(pon, w)[2].look.sideways);
    // Without an index no tile is turned, so the width is four plain steps of 1.02 w, 81.6 here.
    // The two outer tiles lie face down.
    const RiichiMeld ankan{"ankan", {"s7", "s7", "s7", "s7"}, std::nullopt};
    const auto closed = riichiMeldPlaces(ankan, w);
    EXPECT_EQ(closed.size(), 4u);
    EXPECT_FALSE(closed[0].look.faceUp);
    EXPECT_TRUE(closed[1].look.faceUp && closed[2].look.faceUp);
    EXPECT_FALSE(closed[3].look.faceUp);
    EXPECT_NEAR(riichiMeldSize(ankan, w).width(), 4 * 1.02 * w, 1e-9);
    const RiichiMeld kakan{"kakan", {"p2", "p2", "p2", "p2"}, 1};
    const QSizeF added = riichiMeldSize(kakan, w);
    // The fourth tile lies above the sideways one instead of beside it, so the call is no wider
    // than one of three tiles.
    EXPECT_NEAR(added.width(), c + 2 * w + 3 * 0.02 * w, 1e-9);
    // The 2.19 w are the 1.17 w of the lying tile plus the 1.02 w by which the added one is
    // raised, 43.8 here. A standing tile may still be the taller, hence the maximum.
    EXPECT_DOUBLE_EQ(added.height(), std::max(h, 2.19 * w));
    const auto kakanTiles = riichiMeldPlaces(kakan, w);
    ASSERT_EQ(kakanTiles.size(), 4u);
    EXPECT_TRUE(kakanTiles[3].look.sideways);
    EXPECT_DOUBLE_EQ(kakanTiles[3].at.x(), kakanTiles[1].at.x());
    // y grows downwards, so the smaller value puts the added tile above the sideways tile at index
    // 1.
    EXPECT_DOUBLE_EQ(kakanTiles[3].at.y(), kakanTiles[1].at.y() - 1.02 * w);
    const RiichiMeld daiminkan{"daiminkan", {"m9", "m9", "m9", "m9"}, 3};
    EXPECT_TRUE(riichiMeldPlaces(daiminkan, w)[3].look.sideways);
    RiichiMeldView view(kakan, w, &window);
    // Widget heights are whole pixels; rounding up keeps the top of the raised tile from being cut
    // off.
    EXPECT_EQ(view.height(), int(std::ceil(added.height())));
}

TEST_F(RiichiTable, OpponentHandsShowBacksOrTheRevealedTilesThenTheirCalls)
{
    const auto hidden = RiichiOpponentHand::place(13, {}, w, std::nullopt);
    ASSERT_EQ(hidden.size(), 13u);
    EXPECT_FALSE(hidden[0].look.faceUp);
    EXPECT_FALSE(hidden[12].look.shadow);
    // Backs stand edge to edge, a step of w, where face-up river tiles step by 1.02 w. The
    // thirteenth back is thus at 240.
    EXPECT_DOUBLE_EQ(hidden[12].at.x(), 12 * w);
    const RiichiMeld pon{"pon", {"z6", "z6", "z6"}, 2};
    const auto calling = RiichiOpponentHand::place(10, {pon, pon}, w, std::nullopt);
    // Ten backs and two calls of three tiles; the calls follow the backs in the same list, at
    // indices 10 and 13.
    ASSERT_EQ(calling.size(), 16u);
    // The backs end at 200; a gap of half a tile and the 0.02 w offset put the first call tile at
    // 210.4.
    EXPECT_NEAR(calling[10].at.x(), 10 * w + 0.02 * w + 0.5 * w, 1e-9);
    // From one call to the next it is the call's own width plus a gap of 0.2 w, about 71.5 in all.
    EXPECT_NEAR(calling[13].at.x() - calling[10].at.x(), riichiMeldSize(pon, w).width() + 0.2 * w, 1e-9);
    // Revealed tiles replace the backs and set the number shown: two tiles here, although the
    // count says 13.
    const auto shown = RiichiOpponentHand::place(13, {}, w, std::vector<std::string>{"m1", "m2"});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].look.faceUp);
    EXPECT_EQ(shown[1].look.tile, QStringLiteral("m2"));
}

TEST_F(RiichiTable, TheFeltFramesTheBoard)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    const QRectF board(50, 50, 200, 200);
    const auto paint = [&](RiichiFeltPainter felt) {
        // The image is shared by the paints, so it is cleared first; otherwise the earlier felt
        // could show through the next.
        image.fill(Qt::transparent);
        QPainter p(&image);
        felt.paint(p, QRectF(0, 0, 300, 300));
    };
    paint({false, std::nullopt});
    const QColor plain = image.pixelColor(58, 58);
    EXPECT_GT(plain.green(), plain.red() + 40); // green cloth
    paint({false, board});
    // The frame lies 6 outside the board, at 44, and 44 + 14 = 58. The same pixel was read without
    // a board, so the rise in red comes from the frame's ornament.
    const QColor diamond = image.pixelColor(58, 58); // 14 in from the frame's corner
    EXPECT_GT(diamond.red(), plain.red() + 20);
    const RiichiFeltPainter framed{true, board};
    // Two painters with equal fields need no repaint; a change in either field does, including the
    // loss of the board.
    EXPECT_FALSE(framed.shouldRepaint(RiichiFeltPainter{true, board}));
    EXPECT_TRUE(framed.shouldRepaint(RiichiFeltPainter{false, board}));
    EXPECT_TRUE(framed.shouldRepaint(RiichiFeltPainter{true, std::nullopt}));
}

TEST_F(RiichiTable, TheFeltIsKeptAtTheDensityTheTableIsRenderedAt)
{
    // Rendered into an image of twice the screen's density (a picture of the table), the felt is the felt
    // painted there directly, not the screen's felt enlarged.
    RiichiTableLayout& table = make(partsOf(), {320, 200});
    // With a ratio of 2, these 640 by 400 pixels cover the table's 320 by 200 logical ones.
    QImage rendered(640, 400, QImage::Format_ARGB32_Premultiplied);
    rendered.setDevicePixelRatio(2);
    rendered.fill(Qt::transparent);
    // The empty flags leave out the child widgets and the window background, so what remains is
    // what the table itself paints, the felt.
    table.render(&rendered, QPoint(), QRegion(), {});
    QImage painted(640, 400, QImage::Format_RGB32);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::black);
    {
        // The inner block ends the painter before the image is converted and compared.
        QPainter p(&painted);
        RiichiFeltPainter{false, table.arrangement().board}.paint(p, QRectF(0, 0, 320, 200));
    }
    // A difference of up to 2 is allowed; a felt enlarged from the screen's density is meant to
    // exceed it.
    EXPECT_LE(test::largestDifference(rendered, painted.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 2);
}

} // namespace

// The table layout: the arrangement by size, the tile width bounds, the board around its centre, and the
// pieces the table builds from its parts.
namespace {

struct TableSizeCase {
    QSizeF area;
    bool landscape;
};

TEST_F(RiichiTable, LandscapeOnlyWhenWiderThanOnePointOhFiveTimesHigh)
{
    // The limit itself is still portrait: 840 / 800 is exactly 1.05, and 840.01 is just past it.
    for (const TableSizeCase& c : {TableSizeCase{{840, 800}, false}, TableSizeCase{{840.01, 800}, true},
                                   TableSizeCase{{390, 760}, false}, TableSizeCase{{1280, 800}, true}})
        EXPECT_EQ(RiichiTableGeometry::of(c.area).landscape, c.landscape) << c.area.width() << "x" << c.area.height();
}

TEST_F(RiichiTable, TileWidthsStayWithinTheirBounds)
{
    // Far more room than needed in either direction, so both widths stop at their upper bounds,
    // which differ between portrait and landscape.
    const RiichiTableGeometry tall = RiichiTableGeometry::of({2000, 4000});
    EXPECT_DOUBLE_EQ(tall.handTile, 52);
    EXPECT_DOUBLE_EQ(tall.riverTile, 34);
    const RiichiTableGeometry wide = RiichiTableGeometry::of({4000, 2000});
    EXPECT_DOUBLE_EQ(wide.handTile, 56);
    EXPECT_DOUBLE_EQ(wide.riverTile, 44);
    // Too little room: the river tile stops at 12 even if the board does not fit, the opponents'
    // tile follows at 0.82 of it, and the slack is 0 rather than negative. Landscape has its own
    // lower bound, 14, checked below.
    const RiichiTableGeometry cramped = RiichiTableGeometry::of({200, 330});
    EXPECT_DOUBLE_EQ(cramped.riverTile, 12);
    EXPECT_DOUBLE_EQ(cramped.oppTile, 0.82 * 12);
    EXPECT_DOUBLE_EQ(cramped.slack, 0);
    EXPECT_DOUBLE_EQ(RiichiTableGeometry::of({700, 300}).riverTile, 14);
    // A roomy portrait: the widest river tile whose board fits across and down.
    const RiichiTableGeometry phone = RiichiTableGeometry::of({390, 760});
    const double x = phone.riverTile;
    // Across, the board shares the width with an opponent's hand on either side, each a tile high
    // plus 4. The found width fits into 390 - 4, and a quarter pixel more would not.
    EXPECT_LE(RiichiTableGeometry::boardSideOf(x) + 2 * (riichiTileSize(0.82 * x).height() + 4), 390 - 4);
    EXPECT_GT(RiichiTableGeometry::boardSideOf(x + 0.25) + 2 * (riichiTileSize(0.82 * (x + 0.25)).height() + 4), 390 - 4);
    // Between its bounds the hand tile follows from the width: 372 / 14.7, about 25.3.
    EXPECT_NEAR(phone.handTile, (390 - 18) / (14 * 1.05), 1e-9);
}

TEST_F(RiichiTable, TheBoardRunsTheRiversAlongThePanel)
{
    const RiichiTableGeometry g = RiichiTableGeometry::of({1280, 800});
    const double x = g.riverTile;
    const QRectF panel = g.centrePanel;
    EXPECT_NEAR(panel.width(), 5.1 * x, 1e-9);
    EXPECT_EQ(panel.center(), g.centre);
    // The rivers go round the panel, each starting at a different corner: place 0 below from the
    // left, 1 at the right from the bottom, 2 above from the right and 3 at the left from the top.
    // A gap of 0.36 x separates them from the panel.
    EXPECT_NEAR(g.rivers[0].top(), panel.bottom() + 0.36 * x, 1e-9);
    EXPECT_NEAR(g.rivers[0].left(), panel.left(), 1e-9);
    EXPECT_NEAR(g.rivers[1].bottom(), panel.bottom(), 1e-9);
    EXPECT_NEAR(g.rivers[1].left(), panel.right() + 0.36 * x, 1e-9);
    EXPECT_NEAR(g.rivers[2].right(), panel.right(), 1e-9);
    EXPECT_NEAR(g.rivers[3].top(), panel.top(), 1e-9);
    // The side rivers' rectangles are those after turning, so the depth of their rows is the width
    // here.
    EXPECT_NEAR(g.rivers[1].width(), RiichiTableGeometry::depth(x), 1e-9);
    EXPECT_NEAR(g.board.width(), RiichiTableGeometry::boardSideOf(x), 1e-9);
    EXPECT_NEAR(g.rivers[3].left(), g.board.left(), 1e-9);
    // The right-hand river runs upwards, which takes three quarter turns; the left-hand one runs
    // downwards, which takes one.
    EXPECT_EQ(riichiQuarterTurns(1), 3);
    EXPECT_EQ(riichiQuarterTurns(3), 1);
}

TEST_F(RiichiTable, SlotsFitScaleDownNeverUp)
{
    const RiichiTableSlot chip{QRectF(6, 4, 120, 48), Qt::AlignLeft | Qt::AlignVCenter, true, 120.0};
    double scale = 0;
    // A child that fits keeps its size and is only aligned: centred vertically, y = 4 + (48 - 40)
    // / 2 = 8.
    EXPECT_EQ(chip.place({100, 40}, &scale), QRectF(6, 8, 100, 40));
    EXPECT_DOUBLE_EQ(scale, 1);
    // Too high by 12: the scale is 48 / 60 = 0.8 and applies to both sides, giving 80 by 48.
    const QRectF tall = chip.place({100, 60}, &scale);
    EXPECT_DOUBLE_EQ(scale, 0.8);
    EXPECT_EQ(tall, QRectF(6, 4, 80, 48));
    EXPECT_DOUBLE_EQ(chip.place({200, 40}, &scale).width(), 120); // no wider than its room
    const RiichiTableSlot hand{QRectF(0, 0, 100, 100), Qt::AlignBottom | Qt::AlignHCenter, true};
    // Centred and on the bottom edge: x = (100 - 50) / 2 = 25 and y = 100 - 20 = 80. The small
    // child is not enlarged, and the scale may be left out of the call.
    EXPECT_EQ(hand.place({50, 20}), QRectF(25, 80, 50, 20));
}


TEST_F(RiichiTable, RiversFaceTheirSeatsAndOnlyTheCallableOneGlows)
{
    RiichiTableParts parts = partsOf();
    // The tile just discarded at place 3 is the callable one, so of the four last tiles that one
    // alone must glow.
    parts.callFrom = 3;
    RiichiTableLayout& table = make(std::move(parts), {1280, 800});
    const RiichiTableGeometry& g = table.arrangement();
    for (int p = 0; p < 4; ++p) {
        const RiichiRiver* river = table.river(p);
        EXPECT_EQ(river->quarterTurns(), riichiQuarterTurns(p));
        // Widgets have whole-pixel sizes while the arrangement is fractional, hence the tolerance
        // of one pixel.
        EXPECT_NEAR(river->width(), g.rivers[std::size_t(p)].width(), 1);
        EXPECT_NEAR(river->height(), g.rivers[std::size_t(p)].height(), 1);
        EXPECT_TRUE(river->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(river->placed().back().look.glow.has_value(), p == 3) << p;
    }
    // Place 0 is the player's own, shown by the hand view, so it has no opponent hand.
    EXPECT_EQ(table.opponentHand(0), nullptr);
    EXPECT_EQ(table.opponentHand(2)->placed().size(), 16u); // 13 backs and the pon
    EXPECT_EQ(table.ownMeldRow(), nullptr);                 // no own calls: no strip
    EXPECT_NEAR(table.handView()->width(), int(14 * 1.02 * g.handTile), 1);
}

TEST_F(RiichiTable, ANewHandReplaysTheEntrancesOnce)
{
    RiichiTableLayout& first = make(partsOf(QStringLiteral("m1.3")), {1280, 800});
    ASSERT_NE(first.river(0)->entrance(), nullptr);
    // Below 1 the entrance is still running; 1 means the tile is at rest.
    EXPECT_LT(first.river(0)->entrance()->value(), 1);
    advance(400);
    // Same prefix and same shared entrances: the new widgets find their keys already played and
    // start at rest. With the prefix "m1.4" further down, the same tiles have new keys and come in
    // again.
    RiichiTableLayout& again = make(partsOf(QStringLiteral("m1.3")), {1280, 800});
    EXPECT_DOUBLE_EQ(again.river(0)->entrance()->value(), 1);     // the same tile: at rest
    EXPECT_DOUBLE_EQ(again.opponentHand(2)->entrance()->value(), 1); // the same call
    RiichiTableLayout& next = make(partsOf(QStringLiteral("m1.4")), {1280, 800});
    EXPECT_LT(next.river(1)->entrance()->value(), 1);
    EXPECT_LT(next.opponentHand(2)->entrance()->value(), 1);
}

TEST_F(RiichiTable, OwnCallsAndRevealedHands)
{
    RiichiTableParts parts = partsOf();
    parts.ownMelds = {{"chi", {"m3", "m4", "m5"}, 0}, {"ankan", {"s7", "s7", "s7", "s7"}, std::nullopt}};
    parts.revealed[1] = std::vector<std::string>{"p1", "p2", "p3"};
    // The parts are passed by copy because the landscape table below is built from them too.
    RiichiTableLayout& portrait = make(parts, {390, 760});
    ASSERT_NE(portrait.ownMeldRow(), nullptr);
    const RiichiTableGeometry& g = portrait.arrangement();
    EXPECT_NEAR(portrait.ownMeldRow()->geometry().right(), 390 - 6, 1.5); // bottom-right of the strip
    EXPECT_TRUE(portrait.opponentHand(1)->placed()[2].look.faceUp);
    EXPECT_EQ(portrait.opponentHand(1)->placed()[2].look.tile, QStringLiteral("p3"));
    // The hand is scaled down to the width of its slot, with one pixel left for rounding.
    EXPECT_LE(portrait.opponentHand(1)->width(), g.oppHands[1].rect.width() + 1);
    RiichiTableLayout& wide = make(parts, {1280, 800});
    const QWidget* row = wide.handView()->parentWidget();
    // In landscape the calls follow the hand in one row, 0.6 of a hand tile after it.
    // QRect::right() is one less than x plus width, which the tolerance has to cover.
    EXPECT_NEAR(wide.ownMeldRow()->x() - wide.handView()->geometry().right(), 0.6 * wide.arrangement().handTile, 1.5);
    EXPECT_EQ(wide.ownMeldRow()->parentWidget(), row);
}

} // namespace

namespace {

// The auto-play banner lies over the board's lower edge and ends above the frame's bottom line, its top
// where the arrangement puts it while the banner is short enough and higher for a taller one.
TEST_F(RiichiTable, TheBannerEndsInsideTheBoardsFrame)
{
    // One landscape and one portrait size, each with a low banner that keeps its intended top and
    // a high one that may have to move up.
    for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
        for (const int height : {20, 56}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", a banner " << height << " high");
            RiichiTableParts parts = partsOf();
            auto* banner = new QWidget;
            banner->setFixedSize(320, height);
            parts.banner = banner;
            RiichiTableLayout& table = make(std::move(parts), size);
            const RiichiTableGeometry& g = table.arrangement();
            // The frame is 6 outside the board, so taking 6 off its bottom below makes the board's
            // lower edge the limit.
            const QRectF frame = g.board.adjusted(-6, -6, 6, 6);
            EXPECT_LE(banner->y() + banner->height(), frame.bottom() - 6);
            if (height == 20) {
                // Only the low banner is held to the arranged top, rounded down because widgets
                // sit on whole pixels.
                EXPECT_EQ(banner->geometry().top(), int(std::floor(g.banner.rect.top())));
            }
            // The window would otherwise keep this table as a child while the next one is built.
            delete &table;
        }
    }
}

TEST_F(RiichiTable, ATableGoneBeforeItsFirstArrangementTakesItsChips)
{
    RiichiTableParts parts = partsOf();
    // The chip has no Qt parent, so nothing deletes it unless the layout does. The QPointer turns
    // null when that happens.
    const QPointer<QWidget> chip = new QWidget;
    parts.chips[1] = chip.data();
    // Deleted without having been shown or resized, the table may still hold the chip only in its
    // parts.
    delete new RiichiTableLayout(std::move(parts), false, &window);
    EXPECT_TRUE(chip.isNull());
}

TEST_F(RiichiTable, AChipTooBigForItsSlotIsDrawnScaledDown)
{
    const auto chipOf = [](QSize size) {
        auto* chip = new QWidget;
        chip->setFixedSize(size);
        // A plain child widget does not fill its own background; with this the chip is solid red
        // and can be probed.
        chip->setAutoFillBackground(true);
        QPalette palette = chip->palette();
        palette.setColor(QPalette::Window, Qt::red);
        chip->setPalette(palette);
        return chip;
    };
    const RiichiTableSlot slot{QRectF(10, 4, 120, 48), Qt::AlignLeft | Qt::AlignVCenter, true, 120.0};
    auto* fits = new RiichiFitBox(chipOf({100, 40}), slot, &window);
    EXPECT_DOUBLE_EQ(fits->scale(), 1);
    EXPECT_EQ(fits->geometry(), QRect(10, 8, 100, 40));
    auto* big = new RiichiFitBox(chipOf({120, 64}), slot, &window);
    big->show();
    // Height decides: 48 / 64 = 0.75, so 120 by 64 becomes 90 by 48 and fills the slot from top to
    // bottom.
    EXPECT_DOUBLE_EQ(big->scale(), 0.75);
    EXPECT_EQ(big->geometry(), QRect(10, 4, 90, 48));
    // The child stays hidden and the box draws it scaled, so the full-size widget does not appear
    // as well.
    EXPECT_FALSE(big->child()->isVisibleTo(big));
    const QImage shot = snapshot(*big);
    // The point is close to the far corner of the 90 by 48 box, so it is red only if the drawn
    // chip reaches that far.
    EXPECT_TRUE(near(probe(shot, QPointF(85, 40)), 0xFFFF0000, 8)); // the chip, drawn at three quarters
}

// A river keeps its resting tiles as one image: a new theme, turn or pixel ratio paints it like a river
// made afresh for them.
TEST_F(RiichiTable, AKeptRiverRepaintsForTheThemeItsTurnAndThePixelRatio)
{
    auto* kept = new RiichiRiver(riverOf(8, 3), w, true, QStringLiteral("kept"), &window, {&tiles, &entrances});
    kept->show();
    (void)snapshot(*kept); // the drop starts on the first paint
    advance(400);
    const auto likeFresh = [&](double ratio) {
        // The fresh river uses the same key and entrances, so its drop counts as played and it is
        // at rest like the kept one. It also copies the kept river's turn and scale, leaving the
        // kept image as the one thing that could differ.
        RiichiRiver fresh(riverOf(8, 3), w, true, QStringLiteral("kept"), &window, {&tiles, &entrances});
        fresh.setFrame(kept->quarterTurns(), kept->scale());
        fresh.show();
        return snapshot(*kept, ratio) == snapshot(fresh, ratio);
    };
    const QImage light = snapshot(*kept);
    EXPECT_TRUE(likeFresh(1));
    advance(600);
    useDark();
    // Shows that the theme really changes the picture; without this, a match with the fresh river
    // would prove little.
    EXPECT_NE(snapshot(*kept), light);
    EXPECT_TRUE(likeFresh(1)) << "dark";
    advance(600);
    kept->setFrame(2);
    EXPECT_TRUE(likeFresh(1)) << "turned";
    advance(600);
    EXPECT_TRUE(likeFresh(2)) << "ratio 2";
    // Turn and scale change together while the ratio stays at 2, so an image kept from the
    // previous check no longer fits.
    kept->setFrame(1, 0.8);
    EXPECT_TRUE(likeFresh(2)) << "turned and scaled";
}

} // namespace
