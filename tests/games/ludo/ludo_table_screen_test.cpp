// The ludo table's screen: the wide and compact bodies at computed sizes, the corners that put the own
// seat bottom-left, the moods and status lines, and the panels the table builds from a view.
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "games/ludo/ludo_table_layout.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "tests/verad/verad_widget_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::ludo;

namespace {

LudoView seatsOf(int players, std::vector<int> colours)
{
    LudoView view;
    view.isV2 = true;
    view.players = players;
    view.status = "playing";
    view.seatColours = std::move(colours);
    return view;
}

} // namespace

class LudoTableScreen : public test::VeradWidgetTest {};

TEST_F(LudoTableScreen, TheBodyIsWideOnlyWhenMoreThanOneAndAFifthAsWideAsHigh)
{
    struct Case {
        int width, height;
        bool wide;
        int board, side;
    };
    for (const Case& c : {Case{1200, 1000, false, 1000 - 96 - 124 - 12, 0}, Case{1201, 1000, true, 681, 260},
                          Case{1300, 1000, true, 780, 260}, Case{1600, 700, true, 688, 456}, Case{500, 400, true, 0, 250},
                          Case{200, 300, false, 120, 0}, Case{400, 900, false, 388, 0}}) {
        const LudoBodyLayout layout = ludoBodyLayout(c.width, c.height);
        EXPECT_EQ(layout.wide, c.wide) << c.width << "x" << c.height;
        EXPECT_EQ(layout.board, c.board) << c.width << "x" << c.height;
        if (c.wide) {
            EXPECT_EQ(layout.side, c.side) << c.width << "x" << c.height;
        }
    }
}

TEST_F(LudoTableScreen, TheOwnSeatSitsBottomLeftWhateverItsColour)
{
    for (int colour = 0; colour < 4; ++colour) {
        LudoView view = seatsOf(4, {colour, (colour + 1) % 4, (colour + 2) % 4, (colour + 3) % 4});
        EXPECT_EQ(ludoRotation(view, 0), (3 - colour + 4) % 4);
        const auto corners = ludoCorners(view, 0);
        EXPECT_EQ(corners.at(3), 0) << colour;
        EXPECT_EQ(corners.size(), 4U);
    }
    // Two seats of colours 0 and 2: the opponent top-right, two corners empty.
    const auto two = ludoCorners(seatsOf(2, {0, 2}), 1);
    EXPECT_EQ(two, (std::map<int, int>{{1, 0}, {3, 1}}));
    // A spectator sees seat 0 bottom-left; a short colour list gives seat modulo 4.
    const auto watching = ludoCorners(seatsOf(3, {0}), -1);
    EXPECT_EQ(watching, (std::map<int, int>{{3, 0}, {0, 1}, {1, 2}}));
}

TEST_F(LudoTableScreen, MoodsTakeTheFirstMatch)
{
    LudoView view = seatsOf(4, {0, 1, 2, 3});
    view.bots = {false, true, true, false};
    view.trusted = {false, false, false, true};
    view.finished = {2};
    view.retired = {1};
    struct Case {
        int seat;
        std::optional<int> shown;
        LudoSeatMood mood;
    };
    for (const Case& c : {Case{1, 1, LudoSeatMood::retired}, Case{2, 2, LudoSeatMood::finished}, Case{3, 3, LudoSeatMood::autoPlay},
                          Case{3, 0, LudoSeatMood::autoPlay}, Case{0, 0, LudoSeatMood::turn}, Case{0, 3, LudoSeatMood::idle}}) {
        EXPECT_EQ(ludoMood(view, c.seat, c.shown), c.mood) << c.seat;
    }
    view.retired.clear();
    EXPECT_EQ(ludoMood(view, 1, 1), LudoSeatMood::thinking);
}

TEST_F(LudoTableScreen, TheTablePlacesAPanelPerSeatAndTheOwnOneHasNoDie)
{
    LudoLocalGame game(3, "flight", clock, ludoSeededRandom(4));
    LudoTableInputs in;
    in.position = game.view();
    in.title = QStringLiteral("Flying Chess");
    LudoTableView table(in, clock);
    for (const auto& [size, wide] : {std::pair{QSize(420, 780), false}, std::pair{QSize(1280, 720), true}}) {
        table.resize(size);
        showExposed(table);
        QCoreApplication::processEvents();
        EXPECT_EQ(table.wide(), wide) << size.width();
        for (int seat = 0; seat < 4; ++seat) {
            LudoSeatPanel* shown = table.panel(seat);
            ASSERT_NE(shown, nullptr) << seat;
            EXPECT_EQ(shown->inputs().showDie, seat != 0);
            EXPECT_EQ(shown->inputs().big, table.wide());
        }
        // The own panel sits in the bottom-left corner of the body.
        const QRect own = table.panel(0)->geometry();
        for (int seat = 1; seat < 4; ++seat) {
            const QRect other = table.panel(seat)->geometry();
            EXPECT_TRUE(other.top() < own.top() || other.left() > own.left()) << seat;
        }
        EXPECT_EQ(table.panel(0)->inputs().name, gameTextFor(u"en", QStringLiteral("you")));
        EXPECT_TRUE(table.panel(0)->inputs().countdown == std::nullopt) << "no countdown against the computer";
    }
}

// The top bar's subtitle is one line: the set, the player's colour and the round read whole, not broken
// after the set's name, on the narrowest table with the auto-play and more buttons beside it.
TEST_F(LudoTableScreen, TheSubtitleReadsWholeOnOneLine)
{
    LudoLocalGame game(3, "flight", clock, ludoSeededRandom(4));
    LudoTableInputs in;
    in.position = game.view();
    in.position["bots"] = {true, false, true, true};
    in.mySeat = 1;
    in.online = true;
    in.title = ludoTextFor(u"en", QStringLiteral("ludo"));
    LudoTableView table(in, clock);
    for (const int width : {420, 480}) {
        table.resize(width, 780);
        showExposed(table);
        QCoreApplication::processEvents();
        auto* subtitle = table.findChild<GameLineText*>(QStringLiteral("game-subtitle"));
        ASSERT_NE(subtitle, nullptr);
        ASSERT_TRUE(table.findChild<QWidget*>(QStringLiteral("ludo-trust"))->isVisible());
        // The game's name is the title already: the subtitle does not say it again.
        EXPECT_EQ(subtitle->text(), QStringLiteral("You fly Yellow"));
        EXPECT_FALSE(subtitle->isElided()) << width << ": " << subtitle->width() << " px for " << subtitle->sizeHint().width();
        EXPECT_EQ(subtitle->heightForWidth(subtitle->width()), subtitle->sizeHint().height())
            << width << ": two lines, " << subtitle->width() << " px for " << subtitle->sizeHint().width();
    }
}
