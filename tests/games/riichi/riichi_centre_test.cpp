// The countdown pieces and the seat chips: the countdown's arithmetic, its colours, the seconds pill on the
// ticker, the ring, the point sticks and the robot face; the chip name's fit, mirrored chips, the marks, the
// ring's colours and the spoken label.
#include "games/riichi/riichi_center_panel.h"
#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_seat_chip.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

using namespace kavo;
using namespace kavo::riichi;

namespace {

// Checks the countdown from its arithmetic up to the widgets that draw it, along with the chips,
// sticks, robot faces and centre panel around it. Time comes from a RiichiTicker that moves only
// when a test sets it, so the bounds can be hit to the millisecond. The widget tests build a
// config, make the widget on the shared window, then read its geometry, its label or single pixels
// of a snapshot. Listener counts show which widgets hang on the ticker and that they let go when
// destroyed.
class RiichiCentre : public test::GameShellTest {
protected:
    RiichiChipConfig chipOf(const QString& name)
    {
        RiichiChipConfig config;
        // The avatar is passed as a function that takes the parent, so chips built from the same
        // config can each make a widget of their own.
        config.seatInfo = {name, [](QWidget* parent) -> QWidget* { return riichiBotAvatar(1, parent); }};
        config.wind = 1;
        config.score = 25000;
        config.handCount = 13;
        return config;
    }

    const Timestamp start = Timestamp::fromMillis(1'700'000'000'000);
    // GoogleTest makes a new fixture for each test, so time moved in one test does not carry over
    // to the next.
    RiichiTicker ticker{Timestamp::fromMillis(1'000'000)};
};

TEST_F(RiichiCentre, CountdownArithmetic)
{
    // 8000 ms are left out of 10000, counted from start.
    const RiichiCountdown countdown{8000, 10000, start};
    EXPECT_EQ(countdown.remaining(start), 8000);
    // 2,500,900 microseconds are 2500.9 ms; the part below a millisecond is dropped, giving 8000 -
    // 2500 = 5500.
    EXPECT_EQ(countdown.remaining(Timestamp::fromMicros(start.micros() + 2'500'900)), 5500);
    EXPECT_DOUBLE_EQ(countdown.fraction(start.plusMillis(3000)), 0.5);
    // The remaining time runs on below zero, 8000 - 9000 = -1000, while the fraction stops at 0.
    // Code that shows the remaining time has to handle negative values itself.
    EXPECT_EQ(countdown.remaining(start.plusMillis(9000)), -1000);
    EXPECT_DOUBLE_EQ(countdown.fraction(start.plusMillis(9000)), 0);
    // 20000 of 10000 would be 2, so the fraction is capped at 1 and a bar or ring cannot overrun
    // its full length.
    EXPECT_DOUBLE_EQ((RiichiCountdown{20000, 10000, start}).fraction(start), 1);
}

TEST_F(RiichiCentre, ColoursAtTheirBounds)
{
    struct Case {
        std::int64_t ms;
        QRgb colour;
    };
    // Each bound belongs to the more urgent colour: amber covers 3001 to 6000, and red starts at
    // 3000 and stays on past zero.
    for (const Case& c : {Case{6001, 0xFF7CF0C8}, Case{6000, 0xFFFFB020}, Case{3001, 0xFFFFB020}, Case{3000, 0xFFFF4D6D},
                          Case{-5, 0xFFFF4D6D}})
        EXPECT_EQ(riichiCountdownColor(c.ms), c.colour) << c.ms;
}

TEST_F(RiichiCentre, TheSecondsPillFollowsTheTicker)
{
    // Seconds round up, so 1 ms still shows 1 and 0 appears only when the time is over. The result
    // is held between 0 and 99.
    for (auto [ms, seconds] : {std::pair{0, 0}, std::pair{-300, 0}, std::pair{1, 1}, std::pair{1000, 1},
                               std::pair{1001, 2}, std::pair{99'000, 99}, std::pair{250'000, 99}})
        EXPECT_EQ(cards::cardsSecondsShown(ms), seconds) << ms;
    // This local ticker hides the fixture's one and begins at start, the moment the pill's
    // countdown is counted from.
    RiichiTicker ticker(start);
    {
        RiichiSecondsPill pill({7000, 15000, start}, &ticker, &window);
        pill.show();
        EXPECT_EQ(ticker.listeners(), 1);
        EXPECT_EQ(pill.seconds(), 7);
        EXPECT_EQ(pill.color(), 0xFF7CF0C8u);
        // 7000 - 3500 = 3500 ms are left, which rounds up to 4 seconds and falls in the amber
        // range.
        ticker.set(start.plusMillis(3500));
        EXPECT_EQ(pill.seconds(), 4);
        EXPECT_EQ(pill.color(), 0xFFFFB020u);
        const QImage shot = snapshot(pill);
        // Reads the painted pill near its right edge, so the colour is checked on screen and not
        // just in what color() returns.
        EXPECT_TRUE(near(probe(shot, QPointF(pill.width() - 3, pill.height() / 2.0)), 0xFFFFB020));
    }
    EXPECT_EQ(ticker.listeners(), 0); // a disposed pill no longer listens
    // Moves the time once more after the pill is gone; a listener left behind would be called on a
    // destroyed widget.
    ticker.set(start.plusMillis(5000));
}

TEST_F(RiichiCentre, TheRingRunsClockwiseFromTheTop)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        riichiPaintRing(p, QRectF(0, 0, 60, 60), 0.25, QColor::fromRgba(0xFFFF4D6D));
    }
    // A quarter: the top and the right are red, the bottom and the left only the dark track.
    const auto redAt = [&](int x, int y) { return near(image.pixelColor(x, y), 0xFFFF4D6D, 30); };
    // Both points lie within the first 90 degrees clockwise from the top, at about 14 and 44
    // degrees.
    EXPECT_TRUE(redAt(37, 2));
    EXPECT_TRUE(redAt(49, 10));
    EXPECT_FALSE(redAt(30, 58));
    EXPECT_FALSE(redAt(2, 30));
    // Not being red would also be true of the untouched white ground, so this shows that the track
    // was really painted there.
    EXPECT_LT(image.pixelColor(2, 30).lightness(), 220);
}

TEST_F(RiichiCentre, SticksAndRobotFaces)
{
    QWidget& deposit = *riichiStickIcon(50, false, &window);
    QWidget& honba = *riichiStickIcon(50, true, &window);
    EXPECT_EQ(deposit.width(), 50);
    const QImage red = snapshot(deposit);
    const QImage ink = snapshot(honba);
    // At the same spot in the middle the deposit stick is red and the honba stick is ivory; the
    // honba's dark mark is found further left, at x = 25 - 15 = 10.
    EXPECT_TRUE(near(probe(red, QPointF(25, 5)), 0xFFD01F2D, 20));
    EXPECT_TRUE(near(probe(ink, QPointF(25, 5)), 0xFFFAF8F2, 20));
    EXPECT_TRUE(near(probe(ink, QPointF(25 - 0.3 * 50, 5)), 0xFF1A2232, 40));
    // The bot colours repeat, so indexes 1 and 5 share one.
    EXPECT_EQ(riichiBotColor(5), riichiBotColor(1));
    QWidget& bot = *riichiBotAvatar(2, &window);
    bot.resize(40, 40);
    EXPECT_TRUE(near(probe(snapshot(bot), QPointF(38, 38)), 0xFFE76F51, 12));
}

TEST_F(RiichiCentre, NamesShrinkThenEllipsize)
{
    QFont font = window.font();
    font.setPixelSize(13);
    const QString name = QStringLiteral("Wilhelmina Ashbury");
    const double natural = QFontMetricsF(font).horizontalAdvance(name);
    EXPECT_EQ(riichiFitChipName(name, font, std::nullopt).mode, RiichiChipNameFit::Mode::whole);
    EXPECT_EQ(riichiFitChipName(name, font, natural + 1).mode, RiichiChipNameFit::Mode::whole);
    // Too long by a factor of 1.5, the name is scaled to 0.667 and keeps its full text. At 1.7 it
    // would need 0.588, which is refused, so the text is cut instead.
    const RiichiChipNameFit shrunk = riichiFitChipName(name, font, natural / 1.5);
    EXPECT_EQ(shrunk.mode, RiichiChipNameFit::Mode::shrunk);
    EXPECT_NEAR(shrunk.scale, 1 / 1.5, 1e-9);
    EXPECT_EQ(shrunk.text, name);
    const RiichiChipNameFit cut = riichiFitChipName(name, font, natural / 1.7);
    EXPECT_EQ(cut.mode, RiichiChipNameFit::Mode::ellipsized);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    // In a chip: the room left beside the avatar.
    RiichiChipConfig config = chipOf(name);
    // Margins, avatar and gap take 6 + 52 + 6 + 10 = 74, which leaves the name 1/1.7 of its
    // natural width. That width is measured in the font of a throwaway chip, since the chip's font
    // may differ from the one used above.
    config.maxWidth = 6 + 52 + 6 + 10 + QFontMetricsF(RiichiSeatChip(chipOf(name), ticker).nameFont()).horizontalAdvance(name) / 1.7;
    RiichiSeatChip chip(config, ticker, &window);
    EXPECT_EQ(chip.nameFit().mode, RiichiChipNameFit::Mode::ellipsized);
    // Widget widths are whole pixels, so the limit is rounded up before comparing.
    EXPECT_LE(chip.width(), int(std::ceil(*config.maxWidth)));
}

TEST_F(RiichiCentre, MirroredChipsKeepTheirMargins)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Mira"));
    RiichiSeatChip plain(config, ticker, &window);
    config.mirrored = true;
    RiichiSeatChip mirrored(config, ticker, &window);
    EXPECT_EQ(plain.width(), mirrored.width());
    EXPECT_DOUBLE_EQ(plain.avatarBox().left(), 6);
    // Mirroring swaps the parts but not the margins: the avatar ends 10 from the right edge, not
    // the 6 it keeps from the left edge in the plain chip.
    EXPECT_DOUBLE_EQ(mirrored.avatarBox().right(), mirrored.width() - 10);
    EXPECT_LT(mirrored.nameBox().right(), mirrored.avatarBox().left());
    EXPECT_GT(plain.nameBox().left(), plain.avatarBox().right());
}

TEST_F(RiichiCentre, MarksAndRings)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Jonas"));
    config.hasLeft = true;
    config.autoPlay = true;
    config.dealer = true;
    config.riichi = true;
    // Starts 1 ms above the amber bound. The ticker steps below add up, to 6000, 3001 and 3000 ms
    // left, so changing one shifts those after it.
    config.countdown = RiichiCountdown{6001, 10000, ticker.now()};
    RiichiSeatChip chip(config, ticker, &window);
    const QRectF box = chip.avatarBox();
    // d is 18.2, which puts the probe 6.1 left of the avatar box's right edge and 13.7 above its
    // bottom.
    const double d = 0.3 * 44 + 5;
    const QPointF mark(box.right() + 3 - d / 2, box.bottom() + 3 - d / 2 - d / 2 + 1.5);
    QImage shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, mark), 0xFF6B7280, 10)); // left wins over auto-play: grey
    const QPointF ringTop(box.center().x(), box.top() + 2);
    EXPECT_TRUE(near(probe(shot, ringTop), 0xFF7CF0C8, 30)); // 6001: mint
    ticker.set(ticker.now().plusMillis(1));
    shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, ringTop), 0xFFFFB020, 30)); // 6000: amber
    ticker.set(ticker.now().plusMillis(2999));
    shot = snapshot(chip);
    // With less of the ring left, the probe moves 3 pixels to the right of the top, into the arc,
    // which starts at the top and runs clockwise.
    EXPECT_TRUE(near(probe(shot, QPointF(box.center().x() + 3, box.top() + 2)), 0xFFFFB020, 40)); // 3001
    ticker.set(ticker.now().plusMillis(1));
    shot = snapshot(chip);
    EXPECT_TRUE(near(probe(shot, QPointF(box.center().x() + 3, box.top() + 2)), 0xFFFF4D6D, 40)); // 3000: red
    // Wind 1 is spoken as South. The left and auto-play marks are set too but do not appear in the
    // label.
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Jonas, South, Dealer, 25000, Riichi, 13 tiles in hand"));
    // Every part of the spoken label is in the view's language, the hand count too.
    window.setLocale(QLocale(QLocale::Japanese));
    RiichiSeatChip japanese(config, ticker, &window);
    EXPECT_TRUE(japanese.accessibleName().startsWith(QStringLiteral("Jonas, ")));
    EXPECT_TRUE(japanese.accessibleName().endsWith(QStringLiteral(", 手牌13枚"))) << japanese.accessibleName().toStdString();
    EXPECT_FALSE(japanese.accessibleName().contains(QStringLiteral("South")));
}

TEST_F(RiichiCentre, OnlyCountdownsListenToTheTicker)
{
    RiichiChipConfig config = chipOf(QStringLiteral("Ann"));
    // Being on turn is not enough to listen; a countdown is needed.
    config.onTurn = true;
    RiichiSeatChip still(config, ticker, &window);
    EXPECT_EQ(ticker.listeners(), 0);
    config.countdown = RiichiCountdown{4000, 10000, ticker.now()};
    {
        RiichiSeatChip counting(config, ticker, &window);
        EXPECT_EQ(ticker.listeners(), 1);
    }
    EXPECT_EQ(ticker.listeners(), 0);
}

TEST_F(RiichiCentre, DoraSlotsTurnBarAndLabel)
{
    RiichiCenterConfig config;
    config.size = 200;
    config.handName = QStringLiteral("East 2");
    config.honba = 1;
    config.sticks = 2;
    config.wallLeft = 47;
    config.doraIndicators = {QStringLiteral("m3"), QStringLiteral("z5")};
    config.seats[2].onTurn = true;
    RiichiCenterPanel few(config, ticker, &window);
    const auto slots2 = few.doraSlots();
    // Two indicators still give five slots: the first two face up, the others face down and
    // without a tile.
    ASSERT_EQ(slots2.size(), 5u);
    EXPECT_TRUE(slots2[1].faceUp);
    EXPECT_FALSE(slots2[2].faceUp);
    EXPECT_FALSE(slots2[4].tile.has_value());
    // 0.128 * 200 is 25.6, so the cap of 24 applies.
    EXPECT_DOUBLE_EQ(slots2[0].width, 24); // min(0.128 a, 24)
    // No countdown: the bar is full and gold; nobody listens to the clock.
    EXPECT_EQ(ticker.listeners(), 0);
    ASSERT_TRUE(few.turnBar(2).has_value());
    EXPECT_DOUBLE_EQ(few.turnBar(2)->width(), 200 - 2 * 34);
    EXPECT_EQ(few.turnColor(), 0xFFFFC94Du);
    EXPECT_FALSE(few.turnBar(0).has_value());
    EXPECT_EQ(few.accessibleName(), QStringLiteral("East 2, 1 honba, 2 riichi sticks, 47 left"));
    config.doraIndicators = {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("m4"),
                             QStringLiteral("m5"), QStringLiteral("m6")};
    config.countdown = RiichiCountdown{5000, 10000, ticker.now()};
    RiichiCenterPanel many(config, ticker, &window);
    // With six indicators the last slot shows the fifth, and m6 is left out.
    EXPECT_EQ(many.doraSlots().back().tile, QStringLiteral("m5"));
    // 5000 of 10000 ms halves the full bar of 132 to 66, and 5000 is in the amber range.
    EXPECT_DOUBLE_EQ(many.turnBar(2)->width(), (200 - 2 * 34) * 0.5);
    EXPECT_EQ(many.turnColor(), 0xFFFFB020u);
    // The first panel is still alive, so the single listener also shows that it has not joined in.
    EXPECT_EQ(ticker.listeners(), 1);
    (void)snapshot(many);
}

// The panel and its texts are kept as images between frames; the turn bar follows the countdown over them,
// and a new theme paints the panel like one made afresh.
TEST_F(RiichiCentre, TheKeptPanelFollowsTheCountdownAndTheTheme)
{
    RiichiTilePainter tiles(clock);
    RiichiCenterConfig config;
    config.handName = QStringLiteral("East 1");
    config.doraIndicators = {QStringLiteral("p5")};
    config.seats[0].onTurn = true;
    config.countdown = RiichiCountdown{8000, 8000, ticker.now()};
    RiichiCenterPanel kept(config, ticker, &window, &tiles);
    kept.show();
    // Builds a second panel from the same config at the same ticker time and compares every pixel,
    // so an outdated kept image shows up as a difference.
    const auto likeFresh = [&] {
        RiichiCenterPanel fresh(config, ticker, &window, &tiles);
        fresh.show();
        return snapshot(kept, 2) == snapshot(fresh, 2);
    };
    const QImage full = snapshot(kept, 2);
    ticker.set(ticker.now().plusMillis(6000));
    EXPECT_NE(snapshot(kept, 2), full); // a quarter of the bar is left
    EXPECT_TRUE(likeFresh());
    advance(600);
    const QImage light = snapshot(kept, 2);
    useDark();
    // The ticker has not moved since the light picture was taken, so the countdown cannot account
    // for the change.
    EXPECT_NE(snapshot(kept, 2), light);
    EXPECT_TRUE(likeFresh()) << "dark";
}

} // namespace
