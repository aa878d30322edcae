// The ludo result sheet: headlines by viewer, the subline, rows in ranking order, the rematch button with
// its waiting count following the live view, the blocked note, keep watching and back, streamers only
// for a winner and falling on across a change, and the sheet closing itself when a new round begins.
#include "games/ludo/ludo_result_sheet.h"
#include "games/ludo/ludo_strings.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "tests/games/shell/game_paint_nesting.h"
#include "tests/games/support/vs_computer_driver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegion>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

QString resultText(const char* key, const GameTextArgs& args = {})
{
    return ludoTextFor(u"en", QString::fromLatin1(key), args);
}

// A finished four-seat match: seat 2 won, then 0, 3 and 1.
LudoView finishedView()
{
    LudoView view;
    view.isV2 = true;
    view.rule = "flight";
    view.players = 4;
    view.status = "finished";
    view.colours = {"red", "yellow", "blue", "green"};
    view.seatColours = {0, 1, 2, 3};
    view.ranking = std::vector<LudoRankEntry>{{2, 1, "finished", 4, 228}, {0, 2, "active", 2, 150}, {3, 3, "active", 1, 80},
                                              {1, 4, "active", 0, 10}};
    view.winner = 2;
    view.reason = "finish";
    view.rolls = 143;
    view.rematch = {false, false, false, false};
    view.round = 1;
    return view;
}

} // namespace

class LudoResult : public ::testing::Test {
protected:
    std::shared_ptr<bool> open(int seat, LudoView view)
    {
        live.set(std::move(view));
        auto done = driver.run(showLudoResult(driver.home(), seat, [this] { ++left; }, [this] { ++rematches; },
                                              [](int n) { return GameSeatInfo{QStringLiteral("Seat %1").arg(n), {}}; }, live));
        driver.settle(400ms);
        return done;
    }
    QString title() const { return driver.find<QLabel>(QStringLiteral("ludo-result-title"))->text(); }

    test::VsComputerDriver driver;
    LudoLiveView live;
    int left = 0;
    int rematches = 0;
};

TEST_F(LudoResult, TheHeadlineFollowsTheViewer)
{
    struct Case {
        int seat;
        QString headline;
        bool streamers;
    };
    LudoView unranked = finishedView();
    for (const Case& c : {Case{2, gameTextFor(u"en", QStringLiteral("you_won")), true},
                          Case{3, resultText("result_rank", {{QStringLiteral("n"), QStringLiteral("3")}}), false},
                          Case{-1, resultText("winner_is", {{QStringLiteral("name"), QStringLiteral("Seat 2")}}), false}}) {
        auto done = open(c.seat, finishedView());
        EXPECT_EQ(title(), c.headline) << c.seat;
        auto* card = driver.find<LudoResultCard>(QStringLiteral("ludo-result-card"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->streamers() != nullptr, c.streamers) << c.seat;
        EXPECT_EQ(card->subline(), resultText("reason_finish") + QStringLiteral(" · ") + resultText("rolls_n", {{QStringLiteral("n"), QStringLiteral("143")}}));
        // A spectator keeps watching and never gets the rematch button.
        EXPECT_EQ(driver.find(QStringLiteral("ludo-result-watch")) != nullptr, c.seat < 0);
        EXPECT_EQ(driver.find(QStringLiteral("ludo-result-rematch")) != nullptr, c.seat >= 0);
        driver.click(driver.find<QPushButton>(QStringLiteral("ludo-result-back")));
        driver.settle(400ms);
        EXPECT_TRUE(*done);
    }
    EXPECT_EQ(left, 3) << "back closes the sheet, then leaves";
    // Rows in ranking order.
    auto done = open(0, finishedView());
    std::vector<int> tops;
    for (int seat : {2, 0, 3, 1}) tops.push_back(driver.find(QStringLiteral("ludo-result-row-%1").arg(seat))->y());
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // A seat without a rank is told the last place; another reason shows its key's text.
    LudoView odd = finishedView();
    odd.ranking.reset();
    odd.reason = "roll_limit";
    live.set(odd);
    driver.settle(100ms);
    EXPECT_EQ(title(), resultText("result_rank", {{QStringLiteral("n"), QStringLiteral("4")}}));
    EXPECT_TRUE(driver.find<LudoResultCard>(QStringLiteral("ludo-result-card"))->subline().startsWith(resultText("reason_roll_limit")));
}

// A row's face stands in its disc as a child the window paints, never rendered by hand from the row
// avatar's own paint (that re-entered the window's paint and broke it), however often both repaint.
TEST_F(LudoResult, ARowNeverPaintsItsFaceFromInsideItsOwnPaint)
{
    std::vector<test::GameNestedPaintFace*> faces;
    live.set(finishedView());
    auto done = driver.run(showLudoResult(
        driver.home(), 2, [] {}, [] {},
        [&faces](int n) {
            return GameSeatInfo{QStringLiteral("Seat %1").arg(n), [&faces](QWidget* into) {
                                    faces.push_back(new test::GameNestedPaintFace(into));
                                    return faces.back();
                                }};
        },
        live));
    driver.settle(400ms);
    ASSERT_EQ(faces.size(), 4u);
    for (test::GameNestedPaintFace* face : faces) face->watchAncestors();
    for (int i = 0; i < 4; ++i) {
        for (test::GameNestedPaintFace* face : faces) face->update();
        driver.home()->window()->repaint();
    }
    for (const test::GameNestedPaintFace* face : faces) {
        EXPECT_GT(face->paints(), 0);
        EXPECT_EQ(face->nestedPaints(), 0);
    }
}

TEST_F(LudoResult, TheStreamersFallAroundTheHeadlineAndItsSubline)
{
    auto done = open(2, finishedView());
    auto* card = driver.find<LudoResultCard>(QStringLiteral("ludo-result-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->streamers(), nullptr);
    const QRegion falls = card->streamers()->fallArea();
    EXPECT_FALSE(falls.isEmpty());
    for (const char* key : {"ludo-result-title", "ludo-result-subline"}) {
        auto* text = driver.find<QLabel>(QString::fromLatin1(key));
        ASSERT_NE(text, nullptr);
        const QRect box(text->mapTo(card, QPoint(0, 0)) - card->streamers()->pos(), text->size());
        EXPECT_FALSE(falls.intersects(box)) << key;
    }
}

// A change of the live view makes the card anew; the streamers falling go on from where they were.
TEST_F(LudoResult, TheStreamersFallOnAcrossAChange)
{
    auto done = open(2, finishedView());
    auto* card = driver.find<LudoResultCard>(QStringLiteral("ludo-result-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->streamers(), nullptr);
    card->streamers()->setProgress(0.5);
    LudoView asked = finishedView();
    asked.rematch = {false, true, false, false};
    live.set(asked);
    auto* again = driver.find<LudoResultCard>(QStringLiteral("ludo-result-card"));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->streamers(), nullptr);
    EXPECT_DOUBLE_EQ(again->streamers()->progress(), 0.5);
}

TEST_F(LudoResult, TheRematchButtonWaitsForTheViewAndCountsTheOthers)
{
    auto done = open(0, finishedView());
    auto* again = driver.find<QPushButton>(QStringLiteral("ludo-result-rematch"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), gameTextFor(u"en", QStringLiteral("rematch")));
    driver.click(again);
    EXPECT_EQ(rematches, 1);
    again = driver.find<QPushButton>(QStringLiteral("ludo-result-rematch"));
    EXPECT_TRUE(again->isEnabled()) << "unchanged until a view carries the flag";
    LudoView asked = finishedView();
    asked.rematch = {true, false, false, false};
    live.set(asked);
    driver.settle(100ms);
    again = driver.find<QPushButton>(QStringLiteral("ludo-result-rematch"));
    EXPECT_FALSE(again->isEnabled());
    EXPECT_EQ(again->text(), resultText("rematch_wait_n", {{QStringLiteral("n"), QStringLiteral("3")}}));
    // A retirement blocks the rematch; a version 1 view never offers one.
    asked.retired = {1};
    live.set(asked);
    driver.settle(100ms);
    EXPECT_EQ(driver.find(QStringLiteral("ludo-result-rematch")), nullptr);
    EXPECT_NE(driver.find(QStringLiteral("ludo-result-blocked")), nullptr);
    asked.retired.clear();
    asked.isV2 = false;
    live.set(asked);
    driver.settle(100ms);
    EXPECT_EQ(driver.find(QStringLiteral("ludo-result-rematch")), nullptr);
    EXPECT_EQ(driver.find(QStringLiteral("ludo-result-blocked")), nullptr);
    // The new round closes the sheet.
    asked.isV2 = true;
    asked.round = 2;
    asked.status = "playing";
    live.set(asked);
    driver.settle(400ms);
    EXPECT_TRUE(*done);
    EXPECT_EQ(driver.find(QStringLiteral("ludo-result-sheet")), nullptr);
}

// The player's own row shows a person's face (initials without a picture), never the computer's robot that
// the other rows without a face of their own show.
TEST_F(LudoResult, TheOwnRowShowsAPersonsFace)
{
    auto done = open(0, finishedView());
    QWidget* own = driver.find<QWidget>(QStringLiteral("ludo-result-row-0"));
    QWidget* other = driver.find<QWidget>(QStringLiteral("ludo-result-row-1"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    auto* face = own->findChild<GameInitialsFace*>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->initials(), QStringLiteral("S0"));
    EXPECT_EQ(other->findChild<GameInitialsFace*>(), nullptr);
}
