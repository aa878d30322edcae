// The riichi result sheet (offscreen): wins with their header, selector and bonuses, yakuman values, draws
// and the noten line, the payments table, the final standings and history, the buttons of each stage with
// the next hand's seconds, and the open sheet following the table's live value until it is closed.
#include "games/riichi/riichi_result_sheet.h"
#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_tile_faces.h"
#include "tests/games/riichi/riichi_test_support.h"
#include "games/shell/game_line_text.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace kavo::test {
namespace {

using riichi::RiichiResultSheet;
using riichi::RiichiView;

// Builds one entry of a result's "wins". The hand is the same for every win and isn't matched to
// the yaku, and han, fu and points go in as given, so a test can ask for any combination without a
// legal hand behind it.
Json rsWin(int seat, std::optional<int> from, Json yaku, int han, int fu, int yakuman, int points)
{
    // The hand holds 13 tiles and the winning tile stays apart: s8 completes s6 s7 beside three
    // finished runs and the pair of z5.
    Json win{{"seat", seat},          {"hand", {"m2", "m3", "m4", "p5", "p6", "p7", "s3", "s4", "s5", "s6", "s7", "z5", "z5"}},
             {"win_tile", "s8"},      {"yaku", std::move(yaku)},
             {"han", han},            {"fu", fu},
             {"yakuman", yakuman},    {"points", points},
             {"dora", {"m1"}},        {"melds", Json::array()}};
    // A self-drawn win leaves the key out instead of storing null. With it the titles read "wins
    // by Ron", without it "wins by Tsumo".
    if (from) win["from"] = *from;
    return win;
}

// A version 2 position standing at the end of a hand, with "next" on offer. Tests change a copy of
// it, for example emptying "choices" for a viewer who can no longer press the button.
Json rsPosition(Json result)
{
    return Json{{"v", 2},
                {"status", "playing"},
                {"stage", "result"},
                {"dealer", 0},
                {"winds", {0, 1, 2, 3}},
                {"scores", {25000, 24000, 26000, 25000}},
                {"result", std::move(result)},
                {"choices", Json::array({Json{{"type", "next"}}})}};
}

// A finished match with a two-hand history and no last hand. Only the reason and the final points
// vary. The ranks are fixed at 2, 1, 4, 3 by seat, so points passed in should keep seat 1 first
// and seat 2 last, as 30000, 52000, -300, 18300 do.
Json rsFinished(const char* reason, Json points)
{
    Json p = rsPosition(Json());
    // rsPosition(Json()) stores a null under "result". Erasing it leaves a position with standings
    // only; a test that wants both views puts a result back.
    p.erase("result");
    p["status"] = "finished";
    p["stage"] = "finished";
    p["reason"] = reason;
    // Each list is indexed by seat, not by rank: seat 0 came second and has 12.5.
    p["final"] = Json{{"ranks", {2, 1, 4, 3}}, {"points", points}, {"pt", {12.5, 30.0, -8.0, 0.0}}};
    // Two entries, which the subtitle counts as "2 hands". Round numbers start at 1: wind 0,
    // number 2, honba 1 is shown as "East 2 · 1 honba".
    p["history"] = Json::array({Json{{"round", {{"wind", 0}, {"number", 1}, {"honba", 0}}}, {"kind", "win"}, {"winners", {1}},
                                     {"payments", {0, 1300, -1300, 0}}},
                                Json{{"round", {{"wind", 0}, {"number", 2}, {"honba", 1}}}, {"kind", "draw"}, {"id", "exhaustive"},
                                     {"payments", {1500, -1500, 1500, -1500}}}});
    p["choices"] = Json::array();
    return p;
}

// Runs the sheet as a coroutine that outlives the call. The pointers are copied into its frame but
// what they point to is not, so the live value, ticker, counter and flag must exist until done
// turns true. That happens only once the awaited sheet has ended.
QCoro::Task<void> rsOpen(QWidget* window, riichi::RiichiLive* live, riichi::RiichiTicker* ticker, int* nexts, bool* done)
{
    std::function<void()> next = [nexts] { ++*nexts; };
    co_await riichi::showRiichiResult(window, live, 0, {}, std::move(next), {},
                                      [](int seat) { return GameSeatInfo{QStringLiteral("P%1").arg(seat), {}}; }, *ticker);
    *done = true;
}

// Builds sheets directly from a position, with no live value behind them. The sheet is declared
// after the window, ticker and tiles it is built with; members are destroyed in reverse order, so
// it goes before them.
class RiichiResult : public ::testing::Test {
protected:
    OnlineContractFixture f;
    // The clock starts at 1,000,000 ms and moves only when a test sets it, so countdown labels are
    // exact.
    riichi::RiichiTicker ticker{Timestamp::fromMillis(1'000'000)};
    riichi::RiichiTilePainter tiles;
    std::unique_ptr<RiichiResultSheet> sheet;
    // Both counters run on over several show() calls in one test; a new sheet doesn't reset them.
    int nexts = 0;
    int closes = 0;

    // Replaces the current sheet with one for this position. Pointers got from find() and the
    // reference returned earlier are dead after the next call. A mySeat of -1 stands for a
    // spectator.
    RiichiResultSheet& show(const Json& position, int mySeat = 0, riichi::RiichiResultChoice choice = {},
                            std::optional<riichi::RiichiCountdown> countdown = std::nullopt)
    {
        // The old sheet goes before the new one is built, so two with the same object names never
        // exist side by side here.
        sheet.reset();
        // The view needs a real seat, so a spectator's -1 becomes 0 here, while the sheet itself
        // still gets -1.
        const RiichiView view = riichi::testing::viewOf(position.dump(), std::max(mySeat, 0));
        // Filled by position: the first action counts presses of the next hand button, the fourth
        // counts closes. The others stay empty, so a test that clicks another button has to supply
        // its action first.
        riichi::RiichiResultActions actions{[this] { ++nexts; }, {}, {}, [this] { ++closes; }, {}, {}};
        sheet = std::make_unique<RiichiResultSheet>(view, countdown, mySeat, [](int seat) { return GameSeatInfo{QStringLiteral("P%1").arg(seat), {}}; },
                                                    choice, std::move(actions), ticker, &tiles, &f.driver.window());
        sheet->resize(420, 900);
        sheet->show();
        // Handles the events posted by showing and resizing, so the checks see a sheet that is
        // laid out.
        QCoreApplication::processEvents();
        return *sheet;
    }
    // Null means either that no child has the name or that it isn't a T, so a null check on a
    // typed lookup covers both.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        // Looks up by name as a plain QWidget and casts afterwards, which also works for a T
        // without a meta-object of its own.
        return dynamic_cast<T*>(sheet->findChild<QWidget*>(key));
    }
    // The texts shown inside the keyed element (the whole sheet under its own key), joined by "|".
    QString textOf(const QString& key) const
    {
        // findChild searches descendants only and would not find the sheet under its own name.
        QWidget* row = key == sheet->objectName() ? sheet.get() : find(key);
        // A missing element gives an empty string, so a contains check on it fails without a
        // crash.
        if (!row) return {};
        QStringList texts;
        // Labels come first and line texts after them, so the joined order isn't the order on
        // screen. Check with contains, not against the whole string.
        for (QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
        // GameLineText declares no meta-object: told apart by its type.
        for (QWidget* child : row->findChildren<QWidget*>())
            if (auto* line = dynamic_cast<GameLineText*>(child)) texts << line->text();
        // findChildren leaves out the element itself, which may be the text widget that was asked
        // for.
        if (auto* own = qobject_cast<QLabel*>(row)) texts << own->text();
        if (auto* own = dynamic_cast<GameLineText*>(row)) texts << own->text();
        return texts.join(u'|');
    }
};

// Seat 0 deals into seats 1 and 3 at once. One honba is shown as +300 and two sticks as +2000, on
// the first win only.
TEST_F(RiichiResult, TwoWinnersHaveASelectorAndOnlyTheFirstCarriesTheBonuses)
{
    Json result{{"kind", "win"},
                {"honba", 1},
                {"riichi_sticks", 2},
                {"wins", {rsWin(1, 0, Json::array({{{"id", "riichi"}, {"name", "Riichi"}, {"han", 1}}}), 2, 40, 0, 2600),
                          rsWin(3, 0, Json::array({{{"id", "tanyao"}, {"name", "Tanyao"}, {"han", 1}}}), 1, 30, 0, 1000)}},
                {"payments", {-3600, 5500, 0, 1000}}};
    show(rsPosition(result));
    EXPECT_EQ(sheet->title(), QStringLiteral("P1 wins by Ron"));
    // A win on the viewer's own discard: "You dealt in".
    EXPECT_EQ(sheet->subtitle(), QStringLiteral("You dealt in"));
    // The number in the key is the index into "wins", while the label names the seat: index 1 is
    // seat 3.
    ASSERT_NE(find<QPushButton>(QStringLiteral("riichi-result-win-1")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-win-1"))->text(), QStringLiteral("P3"));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-result-sheet")).contains(QStringLiteral("Honba +300")));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-result-sheet")).contains(QStringLiteral("Riichi sticks +2000")));
    EXPECT_NE(find(QStringLiteral("riichi-yaku-riichi")), nullptr);
    // Kept for comparison: the payments cover the whole hand, so choosing another win must not
    // change them.
    const QString payments = textOf(QStringLiteral("riichi-pay-2"));

    // The choice holds the index of the win and whether the last hand is shown in place of the
    // standings.
    show(rsPosition(result), 0, {1, false});
    EXPECT_EQ(sheet->shownWin(), std::optional<int>(1));
    EXPECT_EQ(sheet->title(), QStringLiteral("P3 wins by Ron"));
    EXPECT_FALSE(textOf(QStringLiteral("riichi-result-sheet")).contains(QStringLiteral("Honba +300")));
    EXPECT_NE(find(QStringLiteral("riichi-yaku-tanyao")), nullptr);
    EXPECT_EQ(find(QStringLiteral("riichi-yaku-riichi")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("riichi-pay-2")), payments);
    // An index past the wins shows the last.
    show(rsPosition(result), 0, {7, false});
    // Index 7 with two wins ends at index 1.
    EXPECT_EQ(sheet->shownWin(), std::optional<int>(1));
}

TEST_F(RiichiResult, HeadersYakumanValuesAndThePaymentsTable)
{
    // The viewer's self-drawn yakuman: "You win!" with no subtitle, no han and fu, the limit badge.
    Json yakuman{{"kind", "win"},
                 {"wins", {rsWin(0, std::nullopt, Json::array({{{"id", "daisangen"}, {"name", "Big Three Dragons"}, {"yakuman", 2}}}), 26, 40, 2, 96000)}},
                 {"payments", {96000, -32000, -32000, -32000}}};
    show(rsPosition(yakuman));
    EXPECT_EQ(sheet->title(), QStringLiteral("You win!"));
    EXPECT_TRUE(sheet->subtitle().isEmpty());
    // The text comes from the count of 2 given with the yaku, not from its 26 han.
    EXPECT_TRUE(textOf(QStringLiteral("riichi-yaku-daisangen")).contains(QStringLiteral("2× Yakuman")));
    ASSERT_NE(find(QStringLiteral("riichi-limit")), nullptr);
    // The win does carry 40 fu, so this shows that the sheet leaves it out for a yakuman.
    EXPECT_FALSE(textOf(QStringLiteral("riichi-result-sheet")).contains(QStringLiteral(" fu")));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-points")).contains(QStringLiteral("96000 pts")));

    // Another's self-drawn win; a payment of 0 reads "±0"; a spectator's table starts with seat 0, a
    // player's with their own seat.
    Json tsumo{{"kind", "win"},
               {"wins", {rsWin(2, std::nullopt, Json::array({{{"id", "menzen_tsumo"}, {"han", 1}}}), 1, 30, 0, 1100)}},
               {"payments", {-500, 0, 1100, -600}}};
    show(rsPosition(tsumo), -1);
    EXPECT_EQ(sheet->title(), QStringLiteral("P2 wins by Tsumo"));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-pay-1")).contains(QStringLiteral("±0")));
    // Reads the order of the payment rows from their parent's child list. If the first row is
    // missing the list is empty, so the comparison fails instead of dereferencing null.
    const auto order = [this] {
        std::vector<int> seats;
        QWidget* first = find(QStringLiteral("riichi-pay-0"));
        QWidget* list = first ? first->parentWidget() : nullptr;
        if (!list) return seats;
        for (QObject* child : list->children())
            for (int seat = 0; seat < 4; ++seat)
                if (child->objectName() == QStringLiteral("riichi-pay-") + QString::number(seat)) seats.push_back(seat);
        return seats;
    };
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));
    show(rsPosition(tsumo), 2);
    // The seats run on from the viewer and wrap after 3: 2, 3, 0, 1.
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(riichi::riichiSigned(0), QStringLiteral("±0"));
    EXPECT_EQ(riichi::riichiSigned(1300), QStringLiteral("+1300"));
    EXPECT_EQ(riichi::riichiSigned(-1300), QStringLiteral("-1300"));
    EXPECT_EQ(riichi::riichiSignedPt(12.5), QStringLiteral("+12.5"));
    // Zero differs between the two formats: "±0" for points, a plain "0.0" for pt, which keeps one
    // decimal.
    EXPECT_EQ(riichi::riichiSignedPt(0), QStringLiteral("0.0"));
    EXPECT_EQ(riichi::riichiSignedPt(-8), QStringLiteral("-8.0"));
}

// The payments are the same in all three cases, so only the tenpai flags can decide about the
// line.
TEST_F(RiichiResult, AnExhaustiveDrawShowsTheNotenLineOnlyWhenTenpaiAndNotenMeet)
{
    struct Case {
        Json tenpai;
        bool line;
    };
    for (const Case& c : {Case{{true, true, true, true}, false}, Case{{false, false, false, false}, false}, Case{{true, false, true, false}, true}}) {
        // Only seat 0 has an open hand. The null hands still get their row, which the check on
        // seat 3 covers.
        Json draw{{"kind", "draw"}, {"id", "exhaustive"}, {"tenpai", c.tenpai}, {"payments", {1500, -1500, 1500, -1500}},
                  {"hands", {Json{"m1", "m2", "m3"}, nullptr, nullptr, nullptr}}};
        show(rsPosition(draw));
        EXPECT_EQ(sheet->title(), QStringLiteral("Draw")) << c.tenpai.dump();
        EXPECT_EQ(find(QStringLiteral("riichi-noten-line")) != nullptr, c.line) << c.tenpai.dump();
        EXPECT_TRUE(textOf(QStringLiteral("riichi-draw-seat-0")).contains(c.tenpai[0].get<bool>() ? QStringLiteral("Tenpai") : QStringLiteral("Noten")));
        EXPECT_NE(find(QStringLiteral("riichi-draw-seat-3")), nullptr);
    }
}

TEST_F(RiichiResult, TheNextHandButtonFollowsTheOfferAndItsSecondsStayWithinZeroAndNinetyNine)
{
    Json draw{{"kind", "draw"}, {"id", "exhaustive"}, {"tenpai", {true, false, false, false}}, {"payments", {3000, -1000, -1000, -1000}}};
    struct Case {
        std::int64_t remaining;
        QString label;
    };
    // Seconds are rounded up and then held within 0 and 99: 150000 ms would be 150 and shows 99,
    // -4000 shows 0, 2500 shows 3.
    for (const Case& c : {Case{150'000, QStringLiteral("Next hand  99")}, Case{-4000, QStringLiteral("Next hand  0")},
                          Case{2500, QStringLiteral("Next hand  3")}}) {
        show(rsPosition(draw), 0, {}, riichi::RiichiCountdown{c.remaining, 15000, ticker.now()});
        auto* next = find<QPushButton>(QStringLiteral("riichi-result-next"));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->text(), c.label);
        EXPECT_TRUE(next->isEnabled());
    }
    // The seconds follow the clock.
    ticker.set(Timestamp::fromMillis(1'001'000));
    // Still the sheet of the last case: 2500 ms less the 1000 passed leaves 1500, rounded up to 2.
    // No show() comes between, so the label changes on the open sheet; the order of the cases
    // matters here.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-next"))->text(), QStringLiteral("Next hand  2"));
    find<QPushButton>(QStringLiteral("riichi-result-next"))->click();
    EXPECT_EQ(nexts, 1);
    // Not offered: it waits, disabled; a spectator reads "Next hand" and has "Done".
    Json answered = rsPosition(draw);
    // With no choices the viewer can't go on, and no countdown is passed from here, so the labels
    // carry no seconds.
    answered["choices"] = Json::array();
    show(answered);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-next"))->text(), QStringLiteral("Waiting for the others…"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("riichi-result-next"))->isEnabled());
    show(answered, -1);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-next"))->text(), QStringLiteral("Next hand"));
    find<QPushButton>(QStringLiteral("riichi-result-close"))->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(RiichiResult, FinalStandingsWithReasonsHistoryRematchAndTheSwitch)
{
    show(rsFinished("bust", {30000, 52000, -300, 18300}));
    EXPECT_TRUE(sheet->showsStandings());
    EXPECT_EQ(sheet->title(), QStringLiteral("Final standings"));
    // The name comes from the points: seat 2 is the one below zero, at -300.
    EXPECT_EQ(sheet->subtitle(), QStringLiteral("P2 went below zero · 2 hands"));
    EXPECT_NE(find(QStringLiteral("riichi-rank-1")), nullptr);
    EXPECT_TRUE(textOf(QStringLiteral("riichi-rank-0")).contains(QStringLiteral("+12.5")));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-result-history")).contains(QStringLiteral("East 2 · 1 honba")));
    EXPECT_TRUE(textOf(QStringLiteral("riichi-result-history")).contains(QStringLiteral("+1500")));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-rematch"))->text(), QStringLiteral("Play again"));
    EXPECT_EQ(find(QStringLiteral("riichi-result-toggle")), nullptr);

    // A bust with nobody below zero shows only the hands; the rematch asked waits for the others.
    Json waiting = rsFinished("bust", {30000, 52000, 0, 18000});
    // Seats 0 and 2 have asked, which leaves 4 - 2 = 2 to wait for. The viewer in seat 0 is one of
    // those who asked, hence the disabled button.
    waiting["rematch"] = {true, false, true, false};
    show(waiting);
    EXPECT_EQ(sheet->subtitle(), QStringLiteral("2 hands"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-rematch"))->text(), QStringLiteral("Waiting for 2 more…"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("riichi-result-rematch"))->isEnabled());

    // Someone left: no rematch but the note; version 1: neither.
    Json left = rsFinished("complete", {30000, 52000, 0, 18000});
    left["left"] = {false, true, false, false};
    show(left);
    EXPECT_EQ(find(QStringLiteral("riichi-result-rematch")), nullptr);
    EXPECT_NE(find(QStringLiteral("riichi-result-cant-rematch")), nullptr);
    EXPECT_EQ(sheet->subtitle(), QStringLiteral("The match is over · 2 hands"));
    // Nobody has left in this copy, so the missing version alone takes the rematch away.
    Json v1 = left;
    v1.erase("v");
    v1["left"] = {false, false, false, false};
    show(v1);
    EXPECT_EQ(find(QStringLiteral("riichi-result-rematch")), nullptr);
    EXPECT_EQ(find(QStringLiteral("riichi-result-cant-rematch")), nullptr);

    // Standings and a last hand: the switch names the other view.
    Json both = rsFinished("complete", {30000, 52000, 0, 18000});
    both["result"] = Json{{"kind", "draw"}, {"id", "exhaustive"}, {"tenpai", {true, true, true, true}}, {"payments", {0, 0, 0, 0}}};
    show(both);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-toggle"))->text(), QStringLiteral("Last hand"));
    // The same position with the last hand chosen: the title and the switch's label trade places.
    show(both, 0, {0, true});
    EXPECT_FALSE(sheet->showsStandings());
    EXPECT_EQ(sheet->title(), QStringLiteral("Draw"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("riichi-result-toggle"))->text(), QStringLiteral("Final standings"));
}

// Runs the sheet through showRiichiResult with a live value, where a click or a new value builds a
// new sheet. Each step settles the window and looks the sheet up again, since an earlier pointer
// may belong to a sheet already replaced.
TEST_F(RiichiResult, TheOpenSheetFollowsTheLiveValueKeepsItsChoiceAndClosesWhenAsked)
{
    Json result{{"kind", "win"},
                {"wins", {rsWin(1, 0, Json::array({{{"id", "riichi"}, {"han", 1}}}), 1, 30, 0, 1000),
                          rsWin(3, 0, Json::array({{{"id", "tanyao"}, {"han", 1}}}), 1, 30, 0, 1000)}},
                {"payments", {-2000, 1000, 0, 1000}}};
    const auto viewOf = [](const Json& position) { return riichi::testing::viewOf(position.dump(), 0); };
    riichi::RiichiLive live(viewOf(rsPosition(result)), std::nullopt);
    int nextPressed = 0;
    bool done = false;
    f.driver.window().show();
    QCoro::Task<void> running = rsOpen(&f.driver.window(), &live, &ticker, &nextPressed, &done);
    f.driver.settle();
    // The sheet of the last build (an old one goes with the next turn of the loop).
    const auto shown = [this]() -> RiichiResultSheet* {
        RiichiResultSheet* last = nullptr;
        // Several sheets may match for a moment; the last one found is taken as the current one.
        for (QWidget* one : f.driver.window().findChildren<QWidget*>(QStringLiteral("riichi-result-sheet")))
            if (auto* sheet = dynamic_cast<RiichiResultSheet*>(one)) last = sheet;
        return last;
    };
    ASSERT_NE(shown(), nullptr);
    ASSERT_NE(shown()->findChild<QPushButton*>(QStringLiteral("riichi-result-win-1")), nullptr);
    shown()->findChild<QPushButton*>(QStringLiteral("riichi-result-win-1"))->click();
    f.driver.settle();
    EXPECT_EQ(shown()->shownWin(), std::optional<int>(1));
    // A new value rebuilds the sheet and keeps the chosen win; "next" is gone after it was pressed.
    Json answered = rsPosition(result);
    answered["choices"] = Json::array();
    live.set(viewOf(answered), std::nullopt);
    f.driver.settle();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->shownWin(), std::optional<int>(1));
    EXPECT_FALSE(shown()->findChild<QPushButton*>(QStringLiteral("riichi-result-next"))->isEnabled());
    // Closing the live value is what ends the awaited sheet here; no button is pressed for it.
    live.close();
    (void)f.driver.pumpUntil([&] { return done; });
    EXPECT_TRUE(done);
    // The flag can be set before the widget is gone, so the window settles once more before the
    // lookup.
    f.driver.settle();
    EXPECT_EQ(shown(), nullptr);
    // The next button was never clicked, so neither the new value nor the closing may count as a
    // press.
    EXPECT_EQ(nextPressed, 0);
}


TEST_F(RiichiResult, OnAWideWindowTheCardIsSixHundredWideAndShowsItsBodyWithoutScrolling)
{
    Json result{{"kind", "win"},
                {"wins", {rsWin(0, std::nullopt, Json::array({{{"id", "riichi"}, {"han", 1}}, {{"id", "tanyao"}, {"han", 1}}}), 2, 30, 0, 2000)}},
                {"payments", {3900, -1300, -1300, -1300}}};
    riichi::RiichiLive live(riichi::testing::viewOf(rsPosition(result).dump(), 0), std::nullopt);
    int nextPressed = 0;
    bool done = false;
    // Sized before the sheet opens, so its first layout already has the wide window.
    f.driver.window().resize(1280, 800);
    f.driver.window().show();
    QCoro::Task<void> running = rsOpen(&f.driver.window(), &live, &ticker, &nextPressed, &done);
    f.driver.settle();
    // The sheet of the last build (an old one goes with the next turn of the loop).
    RiichiResultSheet* shown = nullptr;
    for (QWidget* one : f.driver.window().findChildren<QWidget*>(QStringLiteral("riichi-result-sheet")))
        if (auto* sheet = dynamic_cast<RiichiResultSheet*>(one)) shown = sheet;
    ASSERT_NE(shown, nullptr);
    auto* scroll = shown->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(shown->width(), 600);
    // The window has the room: the whole body shows and no scroll bar appears.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    // The header band tops the card flush: the card's round corner shows what lies behind it, not a square
    // of the band.
    const QImage picture = f.driver.window().grab().toImage();
    const QPoint corner = shown->mapTo(&f.driver.window(), QPoint(3, 3));
    // The same height as the corner point but at the middle, x = 300 of 600, where the band is
    // certain to be.
    const QPoint band = shown->mapTo(&f.driver.window(), QPoint(shown->width() / 2, 3));
    EXPECT_NE(picture.pixel(corner), picture.pixel(band));
    // Ends the coroutine while the live value and the flag it points to still exist.
    live.close();
    (void)f.driver.pumpUntil([&] { return done; });
}

} // namespace
} // namespace kavo::test
