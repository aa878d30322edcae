// The draughts page pieces: the material bar's counts and emphasis, the status line's route chooser and
// pending move, the toast's timings, the layout's two shapes, the switches' defaults, and the texts.
#include "games/draughts/draughts_page_controls.h"

#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_settings.h"
#include "games/shell/board_status_line.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace kavo;
using namespace kavo::draughts;

namespace {

// Checks the draughts page's pieces by putting each into a known state and reading back its text,
// colour, geometry or visibility. The fixture-based cases build their widgets under the shared
// window, and the toast cases step the shared clock with `advance` to just before and exactly on a
// deadline. User actions run the other way: a click on a chip or button must reach the callback
// bound to the controller. The plain TEST cases use neither window nor clock and call static
// functions or simple objects directly.
class DraughtsPiecesTest : public test::GameShellTest {};

TEST_F(DraughtsPiecesTest, MaterialCountsBothSidesAndEmphasisesTheSideToMove)
{
    // Cells hold a colour, optionally combined with the king bit. The kTaken cell belongs to
    // neither side, so the bar must leave it out of both counts.
    DraughtsBoard board(64, 0);
    board[1] = kWhite;
    board[3] = kWhite | kKingBit;
    board[5] = kWhite;
    board[7] = kTaken;
    struct Case {
        std::optional<int> toMove;
        bool white;
        bool black;
    };
    // With nobody to move, neither half is emphasised. The counts must come out the same in all
    // three cases, because emphasis depends only on the last argument.
    for (const Case& c : {Case{std::nullopt, false, false}, Case{kWhite, true, false}, Case{kBlack, false, true}}) {
        DraughtsMaterialBar bar(&window);
        bar.setPosition(board, kBlack, c.toMove);
        // DraughtsCount lists kings before men: White's squares 1 and 5 are men and 3 is a king,
        // giving {1, 2}. The accessible name below puts men first and has a singular for one king.
        EXPECT_EQ(bar.countOf(kWhite), (DraughtsCount{1, 2}));
        EXPECT_EQ(bar.countOf(kBlack), (DraughtsCount{0, 0}));
        EXPECT_EQ(bar.emphasised(kWhite), c.white);
        EXPECT_EQ(bar.emphasised(kBlack), c.black);
        EXPECT_EQ(bar.accessibleName(), QStringLiteral("0 men · 0 kings / 2 men · 1 king"));
    }
}

// Captured squares go in hop order, matching the landings in `path`. The last field is left false,
// since these cases are about names, counts and route choice.
DraughtsMove route(int from, std::vector<int> path, std::vector<int> captured)
{
    return DraughtsMove{from, std::move(path), std::move(captured), false};
}

TEST_F(DraughtsPiecesTest, OneRouteKeepsTheLineTwoOpenTheChooserASeventhTakesTheFirstColour)
{
    DraughtsBoardController controller;
    int chosen = -1;
    int cancelled = 0;
    // The callbacks are ordered: choose a route by index, confirm the pending move, cancel. The
    // confirm slot stays empty here because no move is pending in this case.
    controller.bind(this, {[&](int i) { chosen = i; }, [] {}, [&] { ++cancelled; }});
    auto* line = new DraughtsStatusLine(&controller, DraughtsVariant::international, &window);
    line->setText(QStringLiteral("Your move"));
    line->show();
    EXPECT_EQ(line->height(), 58);
    for (std::size_t count : {1u, 2u, 7u}) {
        auto routes = std::make_shared<std::vector<DraughtsMove>>();
        // The routes share start 10 and captured square 20 and differ only in the landing, 30, 31
        // and so on. What opens the chooser here is how many there are.
        for (std::size_t i = 0; i < count; ++i) routes->push_back(route(10, {int(30 + i)}, {20}));
        controller.set({std::nullopt, DraughtsRoutes(routes)});
        SCOPED_TRACE(count);
        // A single route leaves nothing to choose, so the line must keep the text it was given
        // rather than open a chooser with one chip.
        if (count == 1) {
            EXPECT_FALSE(line->choosing());
            EXPECT_EQ(line->shownText(), QStringLiteral("Your move"));
            continue;
        }
        // This has to stop the test on failure, because the chip list is indexed below.
        ASSERT_TRUE(line->choosing());
        EXPECT_EQ(line->shownText(), QStringLiteral("Several routes end here — pick one"));
        ASSERT_EQ(line->routeChips().size(), count);
        auto* last = static_cast<DraughtsRouteChip*>(line->routeChips().back());
        // Tooltips number routes from 1, while the choose callback reports an index from 0: the
        // chip labelled "Route 2" yields 1.
        EXPECT_EQ(last->toolTip(), QStringLiteral("Route %1").arg(count));
        EXPECT_EQ(last->accessibleDescription(), QStringLiteral("takes 1"));
        EXPECT_EQ(last->focusPolicy(), Qt::StrongFocus);
        // The seventh chip has index 6 and gets the colour of index 0, so the route colours repeat
        // after six.
        if (count == 7) {
            EXPECT_EQ(last->color(), draughtsRouteColor(0));
        }
        static_cast<QAbstractButton*>(line->routeChips()[1])->click();
        EXPECT_EQ(chosen, 1);
    }
    // The controller still holds the seven routes of the last round, so this cancels an open
    // choice.
    static_cast<QAbstractButton*>(line->cancelButton())->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(line->cancelButton()->toolTip(), QStringLiteral("Cancel"));
}

TEST_F(DraughtsPiecesTest, APendingMoveIsNamedInTheAccentWithThePlayButton)
{
    DraughtsBoardController controller;
    int confirmed = 0;
    controller.bind(this, {[](int) {}, [&] { ++confirmed; }, [] {}});
    auto* line = new DraughtsStatusLine(&controller, DraughtsVariant::russian, &window);
    line->setText(QStringLiteral("Your move"));
    line->show();
    EXPECT_EQ(line->shownColor(), tokens().inkMuted);
    // Emphasis is switched on and off again before the pending move is set, so that the accent
    // colour checked later can only come from the move itself.
    line->setEmphasised(true);
    EXPECT_EQ(line->shownColor(), tokens().accent);
    line->setEmphasised(false);
    // c3 captures over d4 to e5 and over f6 to g7.
    controller.set({std::nullopt, std::nullopt, route(42, {28, 14}, {35, 21})});
    // On this 64-cell board a square is row * 8 + column with row 0 at the top. 42 is row 5,
    // column 2, hence c3; 28 is e5 and 14 is g7. "takes 2" is the number of captured squares, 35
    // and 21.
    EXPECT_EQ(line->shownText(), QStringLiteral("c3:e5:g7 · takes 2"));
    EXPECT_EQ(line->shownColor(), tokens().accent);
    // Qt reports a child as visible only when its ancestors are too, so this depends on the line
    // having been shown above.
    EXPECT_TRUE(line->playButton()->isVisible());
    EXPECT_EQ(line->playButton()->toolTip(), QStringLiteral("Play"));
    line->playButton()->click();
    EXPECT_EQ(confirmed, 1);
    // Clearing the pending move must hide Play and bring back the text set earlier, even with the
    // fourth field true. The move's name therefore must not overwrite the stored text.
    controller.set({std::nullopt, std::nullopt, std::nullopt, true});
    EXPECT_FALSE(line->playButton()->isVisible());
    EXPECT_EQ(line->shownText(), QStringLiteral("Your move"));
}

TEST_F(DraughtsPiecesTest, ASecondToastHidesTwoSecondsAfterItsOwnShowing)
{
    BoardToastController toast(clock, kDraughtsToastTimes, kDraughtsToastAmber);
    // A toast with a body stays for 3400 ms and one without for 2000 ms. This one alone would last
    // until 3400, but the next show replaces it at 1000 and must end at 3000.
    toast.show(QStringLiteral("You must capture"), VeradGlyph::info, QStringLiteral("A capture is compulsory"));
    EXPECT_EQ(toast.iconColor(), 0xFFFFB020);
    advance(1000);
    toast.show(QStringLiteral("It cannot go there"), VeradGlyph::block);
    EXPECT_EQ(toast.serial(), 2);
    advance(1999);
    EXPECT_TRUE(toast.shown());
    advance(1);
    EXPECT_FALSE(toast.shown());
    // The third toast starts at 3000 and must last until 6400. A timer left over from the first
    // toast would fire at 3400 and hide it early, which the check after 3399 ms would catch. The
    // explicit colour takes the place of the default amber.
    toast.show(QStringLiteral("Crowned"), VeradGlyph::crown, QStringLiteral("body"), 0xFFFFD54F);
    EXPECT_EQ(toast.iconColor(), 0xFFFFD54F);
    advance(3399);
    EXPECT_TRUE(toast.shown());
    advance(1);
    EXPECT_FALSE(toast.shown());
}

// A refused tap's words shown through the shared toast take draughts' amber as a show of its own does.
TEST_F(DraughtsPiecesTest, ARefusalShownThroughTheSharedToastIsAmber)
{
    BoardToastController toast(clock, kDraughtsToastTimes, kDraughtsToastAmber);
    BoardToastController& shared = toast;
    // The refusal carries no body, so the short 2000 ms time applies, and no colour, so the one
    // given to the constructor is used.
    shared.show(BoardRejectionText{QStringLiteral("It cannot go there"), std::nullopt, VeradGlyph::block});
    EXPECT_EQ(shared.iconColor(), 0xFFFFB020);
    EXPECT_EQ(shared.icon(), VeradGlyph::block);
    advance(2000);
    EXPECT_FALSE(shared.shown());
}

TEST(DraughtsLayoutShape, WideOnlyAboveTheRatioWithAClampedColumn)
{
    // The page turns wide only when its width exceeds 1.15 times its height; exactly 1150 by 1000
    // is still narrow.
    EXPECT_FALSE(DraughtsLayout::isWide(1150, 1000));
    EXPECT_TRUE(DraughtsLayout::isWide(1151, 1000));
    // The column is 40% of the width but not under 300: 900 gives 360, while 600 would give 240
    // and is raised to 300.
    EXPECT_DOUBLE_EQ(DraughtsLayout::sideColumn(1000), 400);
    EXPECT_DOUBLE_EQ(DraughtsLayout::sideColumn(600), 300);
    EXPECT_DOUBLE_EQ(DraughtsLayout::sideColumn(900), 360);
    // The board side is the smaller of width - 12 and the free height, never below zero. 400 wide
    // with 450 free gives 388, with 300 free gives 300, and with -20 free gives 0.
    for (const auto& [w, room, side] : {std::tuple(400.0, 700.0, 388.0), std::tuple(400.0, 450.0, 388.0),
                                        std::tuple(150.0, 700.0, 138.0), std::tuple(400.0, 300.0, 300.0),
                                        std::tuple(400.0, -20.0, 0.0)})
        EXPECT_DOUBLE_EQ(DraughtsLayout::boardSide(w, room), side) << w << " " << room;
}

TEST_F(DraughtsPiecesTest, TheLayoutPlacesTheColumnBesideOrUnderTheBoard)
{
    // Each part has a fixed height, so the expected positions can be added up by hand. Only the
    // board, a plain QWidget, is free to take the size the layout gives it.
    auto part = [](int height) {
        auto* w = new QWidget;
        w->setFixedHeight(height);
        return w;
    };
    DraughtsLayoutParts parts{part(56), new QWidget, part(50), part(50), part(28), part(58), part(64), nullptr, nullptr};
    auto* layout = new DraughtsLayout(parts, &window);
    // Qt holds back the resize event of a hidden widget until it is shown; the later resize of the
    // visible layout takes effect at once.
    layout->resize(1000, 600);
    layout->show();
    EXPECT_TRUE(layout->wide());
    // 1000 exceeds 1.15 * 600 = 690, so the page is wide. The column takes 400 at x = 600 and
    // leaves the board a full 600 square, without the 12 pixel margin of the narrow shape.
    EXPECT_EQ(parts.topBar->geometry(), QRect(600, 0, 400, 56));
    EXPECT_EQ(parts.board->geometry(), QRect(0, 0, 600, 600));
    EXPECT_EQ(parts.actions->geometry().bottom(), 599);
    layout->resize(400, 800);
    EXPECT_FALSE(layout->wide());
    EXPECT_EQ(parts.topBar->geometry(), QRect(0, 0, 400, 56));
    EXPECT_EQ(parts.actions->geometry(), QRect(0, 736, 400, 64));
    // The block is 400 - 12 = 388 wide and 622 - 128 high for the board: the board takes the width.
    EXPECT_EQ(parts.board->width(), 388);
    EXPECT_EQ(parts.board->height(), 388);
    // QRect::bottom() is top + height - 1, so the added 1 makes this mean that the two rectangles
    // touch without gap or overlap.
    EXPECT_EQ(parts.topPlayer->geometry().bottom() + 1, parts.board->geometry().top());
    EXPECT_EQ(parts.material->geometry().top(), parts.board->geometry().bottom() + 1);
}

// A player bar that takes a line more when it is narrow, as a name over "Novice · Black · 12 men · 0 kings" does.
class WrappingBar final : public QWidget {
public:
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // The threshold lies between the 328 the bars should get on a 340 page and the board's 184, so
    // the height tells which width the layout used.
    [[nodiscard]] int heightForWidth(int width) const override { return width < 320 ? 72 : 50; }
};

// A phone-narrow page with the first-play tip (340 × 600): the bars span the page as on the other games'
// pages, so they keep one line, and the board takes all the height they leave.
TEST_F(DraughtsPiecesTest, TheNarrowBoardTakesTheRoomTheBarsLeave)
{
    auto part = [](int height) {
        auto* w = new QWidget;
        w->setFixedHeight(height);
        return w;
    };
    DraughtsLayoutParts parts{part(56), new QWidget, new WrappingBar, new WrappingBar, part(28), part(58), part(64), nullptr, part(110)};
    auto* layout = new DraughtsLayout(parts, &window);
    layout->resize(340, 600);
    layout->show();
    ASSERT_FALSE(layout->wide());
    // 340 - 12 = 328 keeps each bar at 50. Bars cut to the board's width would wrap to 72 each,
    // and 312 - 172 would leave the board only 140.
    EXPECT_EQ(parts.topPlayer->width(), 328);
    EXPECT_EQ(parts.bottomPlayer->width(), 328);
    // 600 - 56 - 110 - 58 - 64 = 312 between the tip and the status line, less 50 + 28 + 50 for the bars.
    EXPECT_EQ(parts.board->width(), 184);
    EXPECT_EQ(parts.board->height(), 184);
    EXPECT_EQ(parts.topPlayer->geometry().bottom() + 1, parts.board->geometry().top());
    EXPECT_EQ(parts.material->geometry().top(), parts.board->geometry().bottom() + 1);
    EXPECT_LE(parts.bottomPlayer->geometry().bottom(), parts.status->geometry().top());
}

TEST(DraughtsPageTexts, NamesDutiesAndRefusals)
{
    // A two-hop capture in international shows only its two ends.
    const DraughtsMove twoHops = route(63, {45, 23}, {54, 34});
    // On the 10×10 board the printed number is the cell index halved, rounded down, plus 1: 63
    // gives 32, 23 gives 12 and 54 gives 28. The 8×8 variants here use letters and ranks and list
    // every landing.
    EXPECT_EQ(draughtsMoveName(DraughtsVariant::international, twoHops), QStringLiteral("32x12"));
    EXPECT_EQ(draughtsMoveName(DraughtsVariant::international, route(63, {54}, {})), QStringLiteral("32-28"));
    EXPECT_EQ(draughtsMoveName(DraughtsVariant::russian, route(42, {28, 14}, {35, 21})), QStringLiteral("c3:e5:g7"));
    EXPECT_EQ(draughtsMoveName(DraughtsVariant::brazilian, route(42, {35}, {})), QStringLiteral("c3-d4"));
    EXPECT_EQ(draughtsMostTaken({}), 0);
    EXPECT_EQ(draughtsMostTaken({route(1, {2}, {}), twoHops}), 2);
    // Only 2 is White; any other value tried here falls back to Black instead of failing.
    for (int colour : {0, 1, 3, 5}) EXPECT_EQ(draughtsColorName(nullptr, colour), QStringLiteral("Black")) << colour;
    EXPECT_EQ(draughtsColorName(nullptr, 2), QStringLiteral("White"));
    // The chain flag wins even with an empty move list and no narrowing. Without it, the narrowing
    // decides, and the number in "Take the most" is computed from the moves passed in.
    EXPECT_EQ(draughtsDutyText(nullptr, {}, DraughtsNarrowing::none, true), QStringLiteral("Keep capturing"));
    EXPECT_EQ(draughtsDutyText(nullptr, {}, DraughtsNarrowing::none), std::nullopt);
    EXPECT_EQ(draughtsDutyText(nullptr, {route(1, {2}, {})}, DraughtsNarrowing::none), std::nullopt);
    EXPECT_EQ(draughtsDutyText(nullptr, {twoHops}, DraughtsNarrowing::mostCaptured), QStringLiteral("Take the most: 2"));
    EXPECT_EQ(draughtsDutyText(nullptr, {twoHops}, DraughtsNarrowing::capture), QStringLiteral("You must capture"));
    EXPECT_EQ(draughtsVariantLabel(nullptr, DraughtsVariant::international), QStringLiteral("International · 10×10"));
    EXPECT_EQ(draughtsVariantSub(nullptr, DraughtsVariant::english), QStringLiteral("Kings step one square · any capture"));
    struct Case {
        DraughtsTapRejection rejection;
        const char* title;
        bool body;
    };
    for (const Case& c : {Case{DraughtsTapRejection::notYourTurn, "Not your turn yet", false},
                          Case{DraughtsTapRejection::mustCapture, "You must capture", true},
                          Case{DraughtsTapRejection::mustCaptureMost, "Take the most: 3", true},
                          Case{DraughtsTapRejection::chain, "Keep capturing", true},
                          Case{DraughtsTapRejection::badTarget, "It cannot go there", false}}) {
        // The count 3 goes to every rejection but appears only in the title that asks for the
        // most. Refusals without a body are also the ones a toast shows for the shorter time.
        const BoardRejectionText text = draughtsRejectionText(nullptr, c.rejection, 3);
        EXPECT_EQ(text.title, QString::fromUtf8(c.title));
        EXPECT_EQ(text.body.has_value(), c.body) << c.title;
    }
}

TEST(DraughtsSettingsTable, DefaultsAndAFailingStoreKeepsThem)
{
    // The store is fetched through a callback that throws. The defaults must be readable before
    // any load, load() must absorb the error and still mark the settings loaded, and a later
    // change must hold in memory.
    DraughtsSettings settings([]() -> Preferences& { throw std::runtime_error("no store"); });
    EXPECT_TRUE(settings.showHints());
    EXPECT_FALSE(settings.confirmMoves());
    EXPECT_TRUE(settings.showNames());
    settings.load();
    EXPECT_TRUE(settings.loaded());
    EXPECT_TRUE(settings.showHints());
    settings.setConfirmMoves(true);
    EXPECT_TRUE(settings.confirmMoves());
}

} // namespace
