// The rivers and calls: rows of six with the third running on, sideways shifts, the callable tile, and
// the sizes and tiles of chi, pon and the three kans.
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_river.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::riichi;

namespace {

class RiichiTable : public test::GameShellTest {
protected:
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
    static constexpr double c = w / 0.76;
};

TEST_F(RiichiTable, RiverRowsAndTheThirdRunningOn)
{
    EXPECT_DOUBLE_EQ(RiichiRiver::boxSize(w).width(), 250);
    EXPECT_DOUBLE_EQ(RiichiRiver::boxSize(w).height(), 3 * c + 0.17 * w + 2);
    const auto thirteen = RiichiRiver::place(riverOf(13), w, false);
    EXPECT_DOUBLE_EQ(thirteen[5].at.y(), 0);
    EXPECT_EQ(thirteen[6].at, QPointF(0, c));
    EXPECT_EQ(thirteen[12].at, QPointF(0, 2 * c));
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
    EXPECT_DOUBLE_EQ(turned[7].at.y(), c + (c - w));
    EXPECT_TRUE(turned[7].look.sideways);
    EXPECT_NEAR(turned[8].at.x() - plain[8].at.x(), c - w, 1e-9);
    EXPECT_DOUBLE_EQ(turned[6].at.x(), plain[6].at.x());
    std::vector<RiichiRiverTile> called = riverOf(3);
    called[1].called = true;
    EXPECT_TRUE(RiichiRiver::place(called, w, false)[1].look.dim);
    RiichiRiver river(riverOf(2), w, false, {}, &window);
    EXPECT_EQ(river.accessibleDescription(), QStringLiteral("1 Dots, 2 Dots"));
}

TEST_F(RiichiTable, CallSizesAndTiles)
{
    const double h = riichiTileSize(w).height();
    const RiichiMeld chi{"chi", {"m3", "m4", "m5"}, 0};
    EXPECT_NEAR(riichiMeldSize(chi, w).width(), c + 2 * w + 3 * 0.02 * w, 1e-9);
    EXPECT_DOUBLE_EQ(riichiMeldSize(chi, w).height(), h);
    const auto chiTiles = riichiMeldPlaces(chi, w);
    EXPECT_TRUE(chiTiles[0].look.sideways);
    EXPECT_DOUBLE_EQ(chiTiles[0].at.y(), h - 1.17 * w); // standing on the bottom edge
    const RiichiMeld pon{"pon", {"z5", "z5", "z5"}, 2};
    EXPECT_TRUE(riichiMeldPlaces(pon, w)[2].look.sideways);
    const RiichiMeld ankan{"ankan", {"s7", "s7", "s7", "s7"}, std::nullopt};
    const auto closed = riichiMeldPlaces(ankan, w);
    EXPECT_EQ(closed.size(), 4u);
    EXPECT_FALSE(closed[0].look.faceUp);
    EXPECT_TRUE(closed[1].look.faceUp && closed[2].look.faceUp);
    EXPECT_FALSE(closed[3].look.faceUp);
    EXPECT_NEAR(riichiMeldSize(ankan, w).width(), 4 * 1.02 * w, 1e-9);
    const RiichiMeld kakan{"kakan", {"p2", "p2", "p2", "p2"}, 1};
    const QSizeF added = riichiMeldSize(kakan, w);
    EXPECT_NEAR(added.width(), c + 2 * w + 3 * 0.02 * w, 1e-9);
    EXPECT_DOUBLE_EQ(added.height(), std::max(h, 2.19 * w));
    const auto kakanTiles = riichiMeldPlaces(kakan, w);
    ASSERT_EQ(kakanTiles.size(), 4u);
    EXPECT_TRUE(kakanTiles[3].look.sideways);
    EXPECT_DOUBLE_EQ(kakanTiles[3].at.x(), kakanTiles[1].at.x());
    EXPECT_DOUBLE_EQ(kakanTiles[3].at.y(), kakanTiles[1].at.y() - 1.02 * w);
    const RiichiMeld daiminkan{"daiminkan", {"m9", "m9", "m9", "m9"}, 3};
    EXPECT_TRUE(riichiMeldPlaces(daiminkan, w)[3].look.sideways);
    RiichiMeldView view(kakan, w, &window);
    EXPECT_EQ(view.height(), int(std::ceil(added.height())));
}

TEST_F(RiichiTable, OpponentHandsShowBacksOrTheRevealedTilesThenTheirCalls)
{
    const auto hidden = RiichiOpponentHand::place(13, {}, w, std::nullopt);
    ASSERT_EQ(hidden.size(), 13u);
    EXPECT_FALSE(hidden[0].look.faceUp);
    EXPECT_FALSE(hidden[12].look.shadow);
    EXPECT_DOUBLE_EQ(hidden[12].at.x(), 12 * w);
    const RiichiMeld pon{"pon", {"z6", "z6", "z6"}, 2};
    const auto calling = RiichiOpponentHand::place(10, {pon, pon}, w, std::nullopt);
    ASSERT_EQ(calling.size(), 16u);
    EXPECT_NEAR(calling[10].at.x(), 10 * w + 0.02 * w + 0.5 * w, 1e-9);
    EXPECT_NEAR(calling[13].at.x() - calling[10].at.x(), riichiMeldSize(pon, w).width() + 0.2 * w, 1e-9);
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
        image.fill(Qt::transparent);
        QPainter p(&image);
        felt.paint(p, QRectF(0, 0, 300, 300));
    };
    paint({false, std::nullopt});
    const QColor plain = image.pixelColor(58, 58);
    EXPECT_GT(plain.green(), plain.red() + 40); // green cloth
    paint({false, board});
    const QColor diamond = image.pixelColor(58, 58); // 14 in from the frame's corner
    EXPECT_GT(diamond.red(), plain.red() + 20);
    const RiichiFeltPainter framed{true, board};
    EXPECT_FALSE(framed.shouldRepaint(RiichiFeltPainter{true, board}));
    EXPECT_TRUE(framed.shouldRepaint(RiichiFeltPainter{false, board}));
    EXPECT_TRUE(framed.shouldRepaint(RiichiFeltPainter{true, std::nullopt}));
}

} // namespace
