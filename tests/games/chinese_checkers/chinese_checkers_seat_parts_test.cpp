// The Chinese checkers seat chips, countdowns, status line, frame, toast and result sheet, each on its own
// in a themed window over the virtual clock.
#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_page_controls.h"
#include "games/chinese_checkers/chinese_checkers_result_sheet.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"

#include "games/shell/board_status_line.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_icon_font.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>

using namespace kavo;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;

namespace {

// Tests the parts of the game page one at a time inside the fixture's window, moving virtual time
// by hand. The countdown parts read their time from one CcTicker, so a test that moves time for
// them advances the clock and then sets the ticker. The status line follows a CcBoardController
// and the result sheet a CcResultNotifier: tests change those objects and read the widgets' texts,
// colours and visibility. Both fixtures build on GameShellTest, and small builders supply seat and
// result data for each case to vary.
class CcPiecesTest : public test::GameShellTest {
protected:
    // The base class is constructed first, so its clock and window already exist when the ticker
    // is made from them.
    CcPiecesTest() : GameShellTest(std::chrono::milliseconds(16)), ticker(new CcTicker(gameNow(clock), &window)) {}

    static CcSeatData seatData(int seat = 1)
    {
        CcSeatData data;
        data.seat = seat;
        data.color = 3;
        data.home = 4;
        // Stored as the raw sum, with 41 steps beyond a full camp, so a line that shows the steps
        // left reads "41 to go".
        data.distance = kCcFullCampDistance + 41;
        data.name = QStringLiteral("Computer %1").arg(seat);
        data.avatar = CcAvatar{CcAvatar::Kind::bot, 3, {}};
        return data;
    }
    // Stamped with the current virtual time, so the time left shrinks as the ticker moves past
    // that moment.
    CcCountdown countdown(int left, int total) const { return CcCountdown{left, total, gameNow(clock)}; }
    template <typename T>
    T* shown(T* widget)
    {
        // Reparenting hides a widget in Qt, so show() has to come after it. The window then owns
        // the widget unless a test deletes it first.
        widget->setParent(&window);
        widget->resize(widget->sizeHint().expandedTo(QSize(120, 40)));
        widget->show();
        return widget;
    }

    CcTicker* ticker;
};

TEST_F(CcPiecesTest, AChipShowsTurnThinkingAutoPlayRetiredAndRankedStates)
{
    struct Case {
        const char* name;
        // Applied to fresh seat data, so no case carries over flags from the one before.
        std::function<void(CcSeatData&)> change;
        QString status;
        bool dots;
        double opacity;
        bool trophy;
    };
    // The dots need both flags: thinking without the turn still shows the home count. Auto-play, a
    // retired seat and a rank each replace that count, a retired seat also fades to 0.45, and of
    // these states just the rank brings the trophy.
    const std::vector<Case> cases{
        {"racing", [](CcSeatData&) {}, QStringLiteral("4/10 home"), false, 1.0, false},
        {"to move", [](CcSeatData& d) { d.turn = true; }, QStringLiteral("4/10 home"), false, 1.0, false},
        {"thinking while to move", [](CcSeatData& d) { d.turn = d.thinking = true; }, QString(), true, 1.0, false},
        {"thinking without the turn", [](CcSeatData& d) { d.thinking = true; }, QStringLiteral("4/10 home"), false, 1.0, false},
        {"auto-play", [](CcSeatData& d) { d.trusted = true; }, QStringLiteral("Auto-play"), false, 1.0, false},
        {"retired", [](CcSeatData& d) { d.retired = true; }, QStringLiteral("Left"), false, 0.45, false},
        {"ranked", [](CcSeatData& d) { d.rank = 2; }, QStringLiteral("#2"), false, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CcSeatData data = seatData();
        c.change(data);
        auto* chip = shown(new CcSeatChip(data, ticker, false));
        EXPECT_EQ(chip->dots()->isVisible(), c.dots);
        // The dots take the place of the text, so the text is not checked while they show.
        if (!c.dots) {
            EXPECT_EQ(chip->statusText()->text(), c.status);
        }
        EXPECT_EQ(chip->avatarOpacity(), c.opacity);
        EXPECT_EQ(chip->trophy()->isVisible(), c.trophy);
        // None of these cases sets a countdown, so there is no ring even on a seat whose turn it
        // is.
        EXPECT_EQ(chip->ring(), nullptr);
        // Gives the fill time to change before it is compared with the plain surface colour.
        advance(200);
        const QRgb surface = tokens().surface;
        EXPECT_EQ(chip->fillColor() != surface, data.turn) << "the turn tint";
        delete chip;
    }
    CcSeatData first = seatData();
    first.rank = 1;
    // First place gives a gold trophy and positive status ink, checked here on a compact chip.
    auto* gold = shown(new CcSeatChip(first, ticker, true));
    EXPECT_EQ(gold->trophy()->color(), kCcGold);
    EXPECT_EQ(gold->statusText()->color(), tokens().positive);
}

// A person's seat without a picture shows the name's initials on the accent disc, not the person glyph:
// the disc's centre carries the on-accent ink.
TEST_F(CcPiecesTest, APersonWithoutAPictureShowsInitials)
{
    auto* face = shown(new CcAvatarView(CcAvatar{CcAvatar::Kind::person, 3, {}, QStringLiteral("Noor Haddad")}));
    face->resize(48, 48);
    const QImage image = face->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const VeradTokens& t = tokens();
    int accent = 0;
    int ink = 0;
    // Samples the central 24 by 24 pixels, 576 in all, which lie well inside the disc. Blended
    // pixels at the letter edges match neither colour, so the limits below are far lower than the
    // area.
    for (int y = 12; y < 36; ++y)
        for (int x = 12; x < 36; ++x) {
            // Forces full alpha on both sides, so the comparison depends on red, green and blue
            // alone.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            accent += pixel == (t.accentFill | 0xFF000000u) ? 1 : 0;
            ink += pixel == (t.onAccent | 0xFF000000u) ? 1 : 0;
        }
    EXPECT_GT(accent, 100);
    EXPECT_GT(ink, 10);
}

TEST_F(CcPiecesTest, AComputerSeatShowsTheRobotOfTheIconFace)
{
    auto* face = shown(new CcBotAvatar(3));
    face->resize(48, 48);
    const QImage image = face->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The robot alone, white on nothing, where the face draws its glyph (62 % of the circle).
    ASSERT_TRUE(registerVeradIconFont());
    // Same size as the avatar, so both images can be compared pixel by pixel.
    QImage robot(face->size(), QImage::Format_ARGB32_Premultiplied);
    robot.fill(Qt::transparent);
    {
        QPainter painter(&robot);
        painter.setRenderHint(QPainter::Antialiasing);
        // Gives 29.76 pixels, so the centred box starts at 24 - 14.88 = 9.12 on both axes.
        const double side = 48 * 0.62;
        paintVeradFacePoint(painter, kVeradRobotPoint, QRectF(24 - side / 2, 24 - side / 2, side, side), 0xFFFFFFFF);
    }
    int glyph = 0;
    int agree = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Takes the solid part of the glyph and leaves out its soft edges, where the avatar's
            // pixels are blended with the circle.
            const bool inRobot = qAlpha(robot.pixel(x, y)) > 200;
            const QRgb pixel = image.pixel(x, y);
            const bool white = qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
            glyph += inRobot ? 1 : 0;
            agree += inRobot && white ? 1 : 0;
        }
    // With hardly any glyph pixels the share checked below would say little.
    ASSERT_GT(glyph, 100);
    // Nine tenths must agree: for 300 glyph pixels, more than 270 have to be white in the avatar.
    // White pixels outside the glyph are not counted against it.
    EXPECT_GT(agree, glyph * 9 / 10) << agree << " of " << glyph;
}

TEST_F(CcPiecesTest, ASeatToMoveWithACountdownShowsTheRingAndThePill)
{
    CcSeatData data = seatData();
    data.turn = true;
    // With 20 of 30 seconds left, the ring stands at two thirds and the pill reads 20s.
    data.countdown = countdown(20000, 30000);
    auto* chip = shown(new CcSeatChip(data, ticker, false));
    ASSERT_NE(chip->ring(), nullptr);
    EXPECT_NEAR(chip->ring()->progress(), 2.0 / 3, 1e-9);
    auto* bar = shown(new CcMyBar(data, ticker));
    ASSERT_NE(bar->pill(), nullptr);
    EXPECT_EQ(bar->pill()->text(), QStringLiteral("20s"));
    // Clearing the countdown must remove both parts on the next setData, so ring() and pill() have
    // to be asked again after an update instead of keeping the old pointers.
    data.countdown.reset();
    bar->setData(data);
    chip->setData(data, false);
    EXPECT_EQ(bar->pill(), nullptr);
    EXPECT_EQ(chip->ring(), nullptr);
}

TEST_F(CcPiecesTest, TheRingAndThePillTurnToTheDangerColourAtTenSeconds)
{
    const QRgb seat = 0xFF2E7D32;
    struct RingCase {
        int left;
        int total;
        bool danger;
        double progress;
    };
    // The danger colour starts at exactly 10000 ms, and 10001 is still calm. A turn of 5000 ms in
    // total stays calm with 4000 left, although that is below the limit. A total of zero gives
    // progress 0 instead of a division, and a negative rest is held at 0.
    for (const RingCase& c : std::vector<RingCase>{{10001, 30000, false, 10001.0 / 30000}, {10000, 30000, true, 1.0 / 3},
                                                    {4000, 5000, false, 0.8}, {100, 0, false, 0}, {-50, 30000, true, 0}}) {
        SCOPED_TRACE(c.left);
        CcCountdownRing ring(countdown(c.left, c.total), ticker, nullptr, 44, seat, &window);
        EXPECT_EQ(ring.arcColor() == tokens().danger, c.danger);
        EXPECT_NEAR(ring.progress(), c.progress, 1e-9);
    }
    struct PillCase {
        int left;
        const char* text;
        bool urgent;
    };
    // Seconds are rounded up, so 10001 ms reads 11s and the last millisecond still reads 1s. An
    // overrun of 500 ms reads 0s, not a negative number.
    for (const PillCase& c : std::vector<PillCase>{{10001, "11s", false}, {10000, "10s", true}, {1, "1s", true}, {-500, "0s", true}}) {
        SCOPED_TRACE(c.text);
        CcSecondsPill pill(countdown(c.left, 30000), ticker, &window);
        EXPECT_EQ(pill.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(pill.urgent(), c.urgent);
    }
    // The pieces follow the time source: 20 s left falls to 4 s after 16 s.
    CcSecondsPill pill(countdown(20000, 30000), ticker, &window);
    CcCountdownRing ring(countdown(20000, 30000), ticker, nullptr, 44, seat, &window);
    EXPECT_NE(ring.arcColor(), tokens().danger);
    clock.advance(16s);
    // The parts take the time from the ticker, so it has to be set after the clock has moved.
    // 20000 - 16000 leaves 4000 ms, which is below the danger limit.
    ticker->set(gameNow(clock));
    EXPECT_EQ(pill.text(), QStringLiteral("4s"));
    EXPECT_EQ(ring.arcColor(), tokens().danger);
    // The text and the arc colour were right at once, while the pill's background is read after a
    // further 150 ms.
    advance(150);
    EXPECT_EQ(pill.background(), tokens().danger);
}

TEST_F(CcPiecesTest, TheStripIsCompactAboveThreeSeatsAndOneSeatGetsABar)
{
    // An empty strip is valid and has neither chips nor a bar.
    CcSeatStrip strip({}, ticker, &window);
    EXPECT_TRUE(strip.chips().empty());
    EXPECT_EQ(strip.bar(), nullptr);
    // A single seat gets the bar instead of a chip but keeps the same kind of object name, built
    // from the seat number.
    strip.setSeats({seatData(1)});
    ASSERT_NE(strip.bar(), nullptr);
    EXPECT_EQ(strip.bar()->objectName(), QStringLiteral("cc-seat-1"));
    // Three seats still get full chips with a gap of 8. The five seats below get compact ones with
    // a gap of 4.
    strip.setSeats({seatData(1), seatData(2), seatData(3)});
    ASSERT_EQ(strip.chips().size(), 3u);
    EXPECT_FALSE(strip.chips().front()->compact());
    EXPECT_EQ(strip.layout()->spacing(), 8);
    strip.setSeats({seatData(1), seatData(2), seatData(3), seatData(4), seatData(5)});
    ASSERT_EQ(strip.chips().size(), 5u);
    EXPECT_TRUE(strip.chips().back()->compact());
    EXPECT_EQ(strip.chips().back()->objectName(), QStringLiteral("cc-seat-5"));
    EXPECT_EQ(strip.layout()->spacing(), 4);
    // The list names its bars with another prefix than the strip, so the same seat can be found in
    // either one.
    CcSeatList list({seatData(1), seatData(2)}, ticker, &window);
    ASSERT_EQ(list.bars().size(), 2u);
    EXPECT_EQ(list.bars()[1]->objectName(), QStringLiteral("cc-row-2"));
}

TEST_F(CcPiecesTest, TheBarNamesColourHomeAndDistanceAndTheDotsCountHome)
{
    CcSeatData data = seatData(0);
    data.home = 3;
    data.colorName = QStringLiteral("Red");
    CcMyBar bar(data, ticker, nullptr, &window);
    EXPECT_EQ(bar.statusText()->text(), QStringLiteral("Red · 3/10 home · 41 to go"));
    EXPECT_EQ(bar.dots()->accessibleName(), QStringLiteral("3/10"));
    // A rank replaces the counts: the line says that all are home although the data still holds 3.
    data.rank = 1;
    bar.setData(data);
    EXPECT_EQ(bar.statusText()->text(), QStringLiteral("Red · All home · #1"));
    // The rank is still set here, so this shows that leaving takes precedence over a place.
    data.retired = true;
    bar.setData(data);
    EXPECT_EQ(bar.statusText()->text(), QStringLiteral("Red · Left"));
}

TEST_F(CcPiecesTest, TheStatusLineOffersCancelAndPlayOnlyForAPreviewWithAPath)
{
    // Declared before the line, which holds a pointer to it, so the controller is destroyed after
    // the line.
    CcBoardController controller;
    CcStatusLine line(QStringLiteral("Your move · Move 1"), &controller, true, &window);
    line.resize(400, CcStatusLine::kHeight);
    line.show();
    EXPECT_EQ(line.height(), 52);
    EXPECT_EQ(line.shownText(), QStringLiteral("Your move · Move 1"));
    EXPECT_FALSE(line.previewGroup()->isVisible());
    // A target with an empty path does not count as a preview, so the usual text and the hidden
    // buttons remain.
    controller.set(60, 94, {});
    EXPECT_FALSE(line.previewing()) << "a preview without a path";
    // The path lists the landing holes without the start, so its three entries read as 3 hops.
    controller.set(60, 128, {94, 96, 128});
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.previewing());
    EXPECT_EQ(line.shownText(), QStringLiteral("3 hops · Tap the hole again to play"));
    EXPECT_EQ(line.line()->color(), tokens().accent);
    EXPECT_TRUE(line.previewGroup()->isVisible());
    EXPECT_EQ(line.playButton()->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(line.cancelButton()->accessibleName(), QStringLiteral("Cancel"));
    // The new text is set while the preview still covers it. It appears once the controller is
    // cleared, in secondary ink because the flag is false.
    line.set(QStringLiteral("Computer's turn"), false);
    controller.set();
    QCoreApplication::processEvents();
    EXPECT_EQ(line.shownText(), QStringLiteral("Computer's turn"));
    EXPECT_EQ(line.line()->color(), tokens().inkSecondary);
}

TEST_F(CcPiecesTest, TheToastStaysTwoSecondsOrThreeAndAHalfWithABody)
{
    CcToastController toast(clock);
    EXPECT_FALSE(toast.shown());
    toast.show(QStringLiteral("Not your turn yet"), VeradGlyph::info);
    // No colour was passed, so the icon falls back to gold. The later toast passes its own colour.
    EXPECT_EQ(toast.iconColor(), kCcGold);
    const int first = toast.serial();
    // Stops one millisecond short, so that the next step pins the end at exactly 2000 ms.
    advance(1999);
    EXPECT_TRUE(toast.shown());
    advance(1);
    EXPECT_FALSE(toast.shown());
    toast.show(QStringLiteral("Can't go there"), VeradGlyph::block, QStringLiteral("Step…"));
    // The first toast with a body is still up at this point. Showing the same words again has to
    // restart the time, or the earlier deadline would hide the new toast too soon.
    advance(3000);
    toast.show(QStringLiteral("Can't go there"), VeradGlyph::block, QStringLiteral("Step…"), 0xFF112233);
    // The second show already raised the serial past the first, so exceeding first + 1 proves that
    // the third, with unchanged words, raised it again.
    EXPECT_GT(toast.serial(), first + 1) << "the same words animate in again";
    EXPECT_EQ(toast.iconColor(), 0xFF112233u);
    // A toast with a body ends 3400 ms after its latest show: it is still up at 3399 and gone one
    // millisecond later.
    advance(3399);
    EXPECT_TRUE(toast.shown());
    advance(1);
    EXPECT_FALSE(toast.shown());
}

TEST_F(CcPiecesTest, TheFrameIsWideOnlyAboveOnePointOneTimesItsHeight)
{
    // The comparison is strict: 1100 by 1000 is exactly 1.1 and stays narrow, while one more pixel
    // of width makes it wide.
    EXPECT_FALSE(CcLayout::wideFor(QSize(1100, 1000)));
    EXPECT_TRUE(CcLayout::wideFor(QSize(1101, 1000)));
    // These widths fit 40 % of the frame: 800 gives 320, 900 gives 360 and 1050 gives 420. At 1600
    // the share would be 640, and the panel is held at 420.
    EXPECT_EQ(CcLayout::panelWidth(800), 320);
    EXPECT_EQ(CcLayout::panelWidth(900), 360);
    EXPECT_EQ(CcLayout::panelWidth(1050), 420);
    EXPECT_EQ(CcLayout::panelWidth(1600), 420);
}

TEST_F(CcPiecesTest, TheSidePanelWidensWithTheWindowSoTheTitleHasRoom)
{
    CcLayout layout(&window);
    auto* top = new QWidget;
    layout.setParts(top, new QWidget, new QWidget, new QWidget, new QWidget, {});
    layout.resize(800, 500);
    layout.show();
    ASSERT_TRUE(layout.wide());
    // The top part sits directly in the side panel, so its parent's width is the panel's width.
    EXPECT_EQ(top->parentWidget()->width(), 320);
    // Still wide, now wider: the panel takes the room the frame gives it.
    layout.resize(1100, 700);
    // 1100 by 700 is still wide, so the arrangement does not switch and the width has to be
    // updated by the resize alone. 40 % would be 440, which is held at 420.
    EXPECT_EQ(top->parentWidget()->width(), 420);
}

TEST_F(CcPiecesTest, TheLayoutIconLightsTheCampsOfThreePlayers)
{
    CcLayoutIcon icon(3, &window);
    icon.show();
    const QImage image = icon.grab().toImage();
    // Camps 0, 2 and 4 (top, lower right, lower left) carry marbles; the upper right point stays faint.
    const auto alphaAt = [&image](double degrees) {
        const double a = degrees * M_PI / 180;
        // About 14.3 pixels from the centre at 21, so the two samples below fall at (21, 6) and
        // (33, 13).
        const double r = 0.74 * 0.46 * 42;
        return QColor(image.pixel(int(21 + r * std::cos(a)), int(21 + r * std::sin(a))));
    };
    const QColor top = alphaAt(-90);
    const QColor upperRight = alphaAt(-30);
    // Sums the differences of the three channels, so it does not matter which of the two points is
    // the lighter one.
    EXPECT_GT(std::abs(top.red() - upperRight.red()) + std::abs(top.green() - upperRight.green()) +
                  std::abs(top.blue() - upperRight.blue()),
              60);
}

// Supplies a finished three-seat game and finds the sheet's labels and buttons by object name in
// the window.
class CcResultSheetTest : public test::GameShellTest {
protected:
    CcResultSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    static CcResultData threeSeats()
    {
        CcResultData data;
        // Listed in place order, not seat order: seat 2 is first, the viewer in seat 0 second, and
        // seat 1, which left, third.
        data.rows = {{2, 1, 4, 10, 20, QStringLiteral("Computer 2"), QStringLiteral("finished"), false},
                     {0, 2, 0, 7, 32, QStringLiteral("You"), QStringLiteral("active"), true},
                     {1, 3, 2, 0, 60, QStringLiteral("Computer 1"), QStringLiteral("retired"), false}};
        data.reason = QStringLiteral("Computer 2 filled the goal first");
        data.details = QStringLiteral("212 moves in all · 3 players · Club");
        data.myPlace = 2;
        return data;
    }
    // Call this just for a label that is already in the window, since the result is read straight
    // away. button() hands back null for a missing name, which the rematch test relies on.
    QString text(const char* name) const { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }
};

TEST_F(CcResultSheetTest, TheRowsComeInPlaceOrderWithTheViewerMarked)
{
    CcResultNotifier result;
    result.set(threeSeats());
    int left = 0;
    (void)showCcResult(&window, &result, [&left] { ++left; }, [] {});
    advance(400);
    EXPECT_EQ(text("cc-result-title"), QStringLiteral("You placed #2"));
    std::vector<QWidget*> rows;
    // Row names carry the seat number, so this order is the expected order by place.
    for (const int seat : {2, 0, 1}) rows.push_back(window.findChild<QWidget*>(QStringLiteral("cc-result-row-%1").arg(seat)));
    ASSERT_TRUE(rows[0] && rows[1] && rows[2]);
    EXPECT_LT(rows[0]->y(), rows[1]->y());
    EXPECT_LT(rows[1]->y(), rows[2]->y());
    EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("2. You, 7/10")) << "the name already reads You";
    QStringList texts;
    // Collects the row's line texts. The seat that left shows a dash for the steps and "Left" as
    // its state.
    for (QWidget* widget : rows[2]->findChildren<QWidget*>())
        if (auto* line = dynamic_cast<GameLineText*>(widget)) texts << line->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("—")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Left")));
    // The viewer came second, so there is no celebration. The rematch test covers the first place,
    // where it does appear.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("cc-result-sparkles")), nullptr);
    button("cc-result-back")->click();
    // The leave callback is counted after the sheet has had time to close, and it must have run
    // exactly once.
    advance(400);
    EXPECT_EQ(left, 1);
}

// "To go" counts the steps still to travel: none with every marble home or once the seat has finished
// (even with marbles kept outside by others in its camp), the sum past a full camp's otherwise.
TEST_F(CcResultSheetTest, ToGoReadsTheStepsLeftAndNoneForAFinishedSeat)
{
    const CcGeo& geo = CcGeo::instance();
    // The same constant is subtracted whichever camp a seat is heading for, so the distances to
    // the apex over a camp's holes must add up to it in each of the camps.
    for (int camp = 0; camp < kCcCamps; ++camp) {
        int full = 0;
        for (const int hole : geo.camps[std::size_t(camp)]) full += geo.toApex[std::size_t(camp)][std::size_t(hole)];
        EXPECT_EQ(full, kCcFullCampDistance) << camp;
    }
    CcResultData data = threeSeats();
    // A finished seat with two marbles still outside. Its distance of 26 is beyond a full camp,
    // yet the row has to read 0 because the seat is finished.
    data.rows.push_back({3, 4, 1, 8, 26, QStringLiteral("Computer 3"), QStringLiteral("finished"), false});
    CcResultNotifier result;
    result.set(data);
    (void)showCcResult(&window, &result, [] {}, [] {});
    advance(400);
    // Seat 0 has a distance of 32, and less the 20 of a full camp that leaves 12. Seat 1 left the
    // game and gets a dash, not a number.
    for (const auto& [seat, shown] : std::vector<std::pair<int, QString>>{{2, QStringLiteral("0")}, {0, QStringLiteral("12")}, {1, QStringLiteral("—")}, {3, QStringLiteral("0")}}) {
        auto* row = window.findChild<QWidget*>(QStringLiteral("cc-result-row-%1").arg(seat));
        ASSERT_NE(row, nullptr) << seat;
        auto* toGo = row->findChild<GameLineText*>(QStringLiteral("cc-result-to-go"));
        ASSERT_NE(toGo, nullptr) << seat;
        EXPECT_EQ(toGo->text(), shown) << seat;
    }
    // A seat line reads the same steps.
    CcSeatData home;
    home.home = 10;
    // Ten marbles filling the camp still have this raw distance, which is why it is subtracted and
    // reads as 0 to go.
    home.distance = kCcFullCampDistance;
    EXPECT_EQ(ccBarStatus(&window, home), QStringLiteral("10/10 home · 0 to go"));
}

TEST_F(CcResultSheetTest, TheRematchCountFollowsTheNotifierWhileTheSheetIsOpen)
{
    CcResultNotifier result;
    CcResultData data = threeSeats();
    // With a name other than "You", the viewer's row has to add the mark itself.
    data.rows[1].name = QStringLiteral("Ana");
    // The title and the sparkles follow this field, not the rows, where the viewer still has place
    // 2.
    data.myPlace = 1;
    data.rematchAsked = true;
    data.rematchWaiting = 2;
    result.set(data);
    int asked = 0;
    (void)showCcResult(&window, &result, [] {}, [&asked] { ++asked; });
    advance(400);
    EXPECT_EQ(text("cc-result-title"), QStringLiteral("You won"));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("cc-result-sparkles")), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("cc-result-row-0"))->accessibleName(), QStringLiteral("2. Ana · You, 7/10"));
    EXPECT_EQ(button("cc-rematch")->text(), QStringLiteral("Waiting for 2 more…"));
    EXPECT_FALSE(button("cc-rematch")->isEnabled());
    // With nobody left to wait for, the button returns to its plain text but stays disabled,
    // because the viewer has already asked.
    data.rematchWaiting = 0;
    // Setting the notifier updates the open sheet at once, so the texts are read without advancing
    // time.
    result.set(data);
    EXPECT_EQ(button("cc-rematch")->text(), QStringLiteral("Play again"));
    EXPECT_FALSE(button("cc-rematch")->isEnabled());
    data.rematchAsked = false;
    result.set(data);
    // Works now that the request flag is cleared. Unlike the back button, it runs its callback and
    // leaves the sheet open.
    button("cc-rematch")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("cc-result")), nullptr) << "the sheet stays open";
    // The button is removed, not disabled, and another widget takes its place, so it must be
    // looked up by name each time.
    data.rematchBlocked = true;
    result.set(data);
    EXPECT_EQ(button("cc-rematch"), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("cc-rematch-blocked")), nullptr);
}

TEST_F(CcResultSheetTest, ASpectatorSeesTheWinnerOrTheRankingAndKeepsWatching)
{
    CcResultNotifier result;
    CcResultData data = threeSeats();
    // Without a place of their own the viewer is a spectator, and the title names the winner
    // instead.
    data.myPlace.reset();
    data.canRematch = false;
    data.winnerName = QStringLiteral("Computer 2");
    result.set(data);
    (void)showCcResult(&window, &result, [] {}, [] {});
    advance(400);
    EXPECT_EQ(text("cc-result-title"), QStringLiteral("Computer 2 wins"));
    ASSERT_NE(button("cc-result-watch"), nullptr);
    // With neither an own place nor a winner's name, the title falls back to "Ranking".
    data.winnerName.reset();
    result.set(data);
    EXPECT_EQ(text("cc-result-title"), QStringLiteral("Ranking"));
    bool closed = false;
    // Connected before the click, so the signal cannot be missed however soon the sheet sends it.
    QObject::connect(window.findChild<VeradOverlay*>(QStringLiteral("cc-result-sheet")), &VeradOverlay::dismissed, [&closed] { closed = true; });
    button("cc-result-watch")->click();
    advance(400);
    EXPECT_TRUE(closed);
}

} // namespace
