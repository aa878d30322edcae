// The seat chips: the name's fit, mirrored chips, the marks, the ring's colours and the spoken label.
#include "games/riichi/riichi_seat_chip.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

using namespace kavo;
using namespace kavo::riichi;

namespace {

// Checks the seat chip alone: how its name fits the width, how mirroring places its parts, which
// marks and ring colours it paints and what its spoken label says. Each test starts from chipOf(),
// changes the fields it is about and builds the chip afterwards. Time stands still until a test
// sets the ticker, so ring colours can be read exactly at their bounds.
class RiichiChips : public test::GameShellTest {
protected:
    RiichiChipConfig chipOf(const QString& name)
    {
        RiichiChipConfig config;
        // The avatar gets the parent it is handed, and Qt deletes it together with that parent.
        config.seatInfo = {name, [](QWidget* parent) -> QWidget* { return new RiichiBotAvatar(1, parent); }};
        config.wind = 1;
        config.score = 25000;
        config.handCount = 13;
        return config;
    }
    RiichiTicker ticker{Timestamp::fromMillis(1'000'000)};
};

TEST_F(RiichiChips, NamesShrinkThenEllipsize)
{
    QFont font = window.font();
    font.setPixelSize(13);
    const QString name = QStringLiteral("Wilhelmina Ashbury");
    const double natural = QFontMetricsF(font).horizontalAdvance(name);
    EXPECT_EQ(riichiFitChipName(name, font, std::nullopt).mode, RiichiChipNameFit::Mode::whole);
    EXPECT_EQ(riichiFitChipName(name, font, natural + 1).mode, RiichiChipNameFit::Mode::whole);
    // The fit has two stages. At 1/1.5 = 0.667 the whole text is kept and scaled down; at 1/1.7 =
    // 0.588 the scale would be too small, so the text ends in an ellipsis.
    const RiichiChipNameFit shrunk = riichiFitChipName(name, font, natural / 1.5);
    EXPECT_EQ(shrunk.mode, RiichiChipNameFit::Mode::shrunk);
    EXPECT_NEAR(shrunk.scale, 1 / 1.5, 1e-9);
    EXPECT_EQ(shrunk.text, name);
    const RiichiChipNameFit cut = riichiFitChipName(name, font, natural / 1.7);
    EXPECT_EQ(cut.mode, RiichiChipNameFit::Mode::ellipsized);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    // In a chip: the room left beside the avatar.
    RiichiChipConfig config = chipOf(name);
    // The fixed parts add up to 74, so the name gets 1/1.7 of its own width and must be cut.
    config.maxWidth = 6 + 52 + 6 + 10 + QFontMetricsF(RiichiSeatChip(chipOf(name), ticker).nameFont()).horizontalAdvance(name) / 1.7;
    RiichiSeatChip chip(config, ticker, &window);
    EXPECT_EQ(chip.nameFit().mode, RiichiChipNameFit::Mode::ellipsized);
    EXPECT_LE(chip.width(), int(std::ceil(*config.maxWidth)));
}

TEST_F(RiichiChips, MirroredChipsKeepTheirMargins)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Mira"));
    RiichiSeatChip plain(config, ticker, &window);
    config.mirrored = true;
    RiichiSeatChip mirrored(config, ticker, &window);
    EXPECT_EQ(plain.width(), mirrored.width());
    EXPECT_DOUBLE_EQ(plain.avatarBox().left(), 6);
    // The avatar changes sides, but the right margin remains 10 and does not become the left one's
    // 6.
    EXPECT_DOUBLE_EQ(mirrored.avatarBox().right(), mirrored.width() - 10);
    EXPECT_LT(mirrored.nameBox().right(), mirrored.avatarBox().left());
    EXPECT_GT(plain.nameBox().left(), plain.avatarBox().right());
}

TEST_F(RiichiChips, MarksAndRings)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Jonas"));
    // Sets both states at once to show which of them gets the mark.
    config.hasLeft = true;
    config.autoPlay = true;
    config.dealer = true;
    config.riichi = true;
    config.countdown = RiichiCountdown{6001, 10000, ticker.now()};
    RiichiSeatChip chip(config, ticker, &window);
    const QRectF box = chip.avatarBox();
    const double d = 0.3 * 44 + 5;
    const QPointF mark(box.right() + 3 - d / 2, box.bottom() + 3 - d / 2 - d / 2 + 1.5);
    QImage shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, mark), 0xFF6B7280, 10)); // left wins over auto-play: grey
    const QPointF ringTop(box.center().x(), box.top() + 2);
    EXPECT_TRUE(near(probe(shot, ringTop), 0xFF7CF0C8, 30)); // 6001: mint
    // The steps build on each other: 6001 - 1 = 6000, then 3001, then 3000. Each crosses a bound
    // or stops just short of it.
    ticker.set(ticker.now().plusMillis(1));
    shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, ringTop), 0xFFFFB020, 30)); // 6000: amber
    ticker.set(ticker.now().plusMillis(2999));
    shot = snapshot(chip);
    // The arc shrinks towards its start at the top and runs clockwise, so a point slightly right
    // of the top stays inside it.
    EXPECT_TRUE(near(probe(shot, QPointF(box.center().x() + 3, box.top() + 2)), 0xFFFFB020, 40)); // 3001
    ticker.set(ticker.now().plusMillis(1));
    shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, QPointF(box.center().x() + 3, box.top() + 2)), 0xFFFF4D6D, 40)); // 3000: red
    // The parts come in a fixed order, and neither having left nor auto-play is spoken.
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Jonas, South, Dealer, 25000, Riichi, tiles 13"));
}

TEST_F(RiichiChips, OnlyCountdownsListenToTheTicker)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Ann"));
    config.onTurn = true;
    // This chip is on turn but has no countdown, so it adds no listener and the counts below
    // belong to the second chip alone.
    RiichiSeatChip still(config, ticker, &window);
    EXPECT_EQ(ticker.listeners(), 0);
    config.countdown = RiichiCountdown{4000, 10000, ticker.now()};
    {
        RiichiSeatChip counting(config, ticker, &window);
        EXPECT_EQ(ticker.listeners(), 1);
    }
    // The inner block has destroyed the counting chip, which must have taken its listener off the
    // ticker.
    EXPECT_EQ(ticker.listeners(), 0);
}

} // namespace
