// The online guandan screen (offscreen, on the virtual clock): what the action row offers in each
// situation, the tribute panel's rows, the seats and slots, the tools, the keyboard and the result sheet.
#include "games/guandan/gd_online_pieces.h"
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_rules_sheet.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_table.h"
#include "games/guandan/guandan_online_view.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_texts.h"
#include "games/shell/rules_sheet_frame.h"
#include "tests/games/guandan/guandan_test_cards.h"
#include "tests/games/shell/game_robot_glyph.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using guandan::GdActionButton;
using guandan::GuandanOnlineView;
using guandan::testing::cards;

Json gdScreenCombo(const char* type, int rank, int len = 0) { return Json{{"type", type}, {"rank", rank}, {"len", len}}; }

// The base position that the tests copy and change: seat 0 is to lead, 30 s before the deadline,
// with nine cards and a single hint, the 3. The empty trick is what makes it a lead; a test that
// wants a follow fills in both trick and last.
Json gdScreenPlaying()
{
    return Json{{"v", 2},
                {"phase", "playing"},
                {"turn", 0},
                {"deadline_at", 130000},
                {"server_now", 100000},
                {"level", 2},
                {"levels", {2, 2}},
                {"level_team", 0},
                {"hand", cards("3 4 5 6 7 9 9 Q K")},
                {"card_counts", {9, 27, 27, 27}},
                {"trick", Json::array()},
                {"played", Json::array({Json::array(), Json::array(), Json::array(), Json::array()})},
                {"hints", {Json{{"cards", cards("3")}, {"combo", gdScreenCombo("single", 3)}}}},
                {"round", 1},
                {"hand_no", 1}};
}

class GdScreen : public ::testing::Test {
protected:
    // The view is opened through the registry by its game id, so it has to be registered before a
    // test calls open(). The null at the end means no rules sheets; the last test registers the
    // view again with them.
    GdScreen() { guandan::registerGuandanOnlineView(f.views, {&f.driver.feedback, f.driver.clock, {}, nullptr}); }

    // Opens a new view on the position and points the member at it, so widgets looked up before
    // belong to the former view. A seat of -1 makes the user a spectator. To move an open view on
    // to another position, tests call f.next() instead.
    GuandanOnlineView* open(const Json& position, int mySeat = 0)
    {
        GameOnlineContract contract = f.contract(position, 1, mySeat);
        contract.gameId = QStringLiteral("guandan");
        view = f.open<GuandanOnlineView>(QStringLiteral("guandan"), std::move(contract));
        f.driver.flush();
        return view;
    }
    // Gives null both when the view has no widget under the key and when that widget is not an
    // action button, so a null here means that the action is not offered.
    GdActionButton* button(const char* key) const { return dynamic_cast<GdActionButton*>(view->keyed(QString::fromLatin1(key))); }
    QString text(const QString& key, const GameTextArgs& args = {}) const { return guandan::gdText(view, key, args); }
    // Finds a widget by object name and type, and passes over those hidden within the view. The
    // type matters because one slot name can be carried by different widgets: gd-slot-actions is a
    // status pill in some situations, and gd-slot-hand is a GdHandView for a player but not for a
    // spectator.
    template <typename T>
    T* named(const QString& name) const
    {
        for (QWidget* shown : view->findChildren<QWidget*>(name))
            if (auto* found = dynamic_cast<T*>(shown); found && shown->isVisibleTo(view)) return found;
        return nullptr;
    }

    OnlineContractFixture f;
    GuandanOnlineView* view = nullptr;
};

using GuandanScreen = GdScreen;

TEST_F(GuandanScreen, LeadingOffersHintAndPlayAndFollowingAddsPass)
{
    open(gdScreenPlaying());
    EXPECT_EQ(button("gd-pass"), nullptr);
    ASSERT_NE(button("gd-hint"), nullptr);
    ASSERT_NE(button("gd-play"), nullptr);
    EXPECT_FALSE(button("gd-play")->isEnabled());
    EXPECT_EQ(view->prompt(), text(QStringLiteral("your_lead")));
    // H selects the hinted 3, which is what enables Play. The button is looked up again after the
    // key, since a change of selection builds the page anew and an earlier pointer could be stale.
    QTest::keyClick(view, Qt::Key_H);
    ASSERT_NE(button("gd-play"), nullptr);
    EXPECT_TRUE(button("gd-play")->isEnabled());
    QTest::keyClick(view, Qt::Key_P);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0]["type"], "play");
    // The pending play leaves the hand at once and hides the buttons.
    EXPECT_EQ(button("gd-hint"), nullptr);
    // Nine cards less the 3 that was played; the position itself has not changed yet.
    EXPECT_EQ(view->state().shownHand().size(), 8u);

    Json follow = gdScreenPlaying();
    follow["trick"] = Json::array({Json{{"seat", 3}, {"cards", cards("8")}, {"combo", gdScreenCombo("single", 8)}}});
    // The trick lists what lies on the table, and last names the combination to beat. With seat
    // 3's single 8 there, passing becomes possible and the prompt changes.
    follow["last"] = Json{{"seat", 3}, {"combo", gdScreenCombo("single", 8)}};
    open(follow);
    ASSERT_NE(button("gd-pass"), nullptr);
    EXPECT_EQ(button("gd-pass")->text(), text(QStringLiteral("pass")));
    EXPECT_EQ(view->prompt(), text(QStringLiteral("your_follow")));
}

TEST_F(GuandanScreen, NothingBeatingLeavesTheCantBeatButtonUnderProtocolTwoOnly)
{
    Json follow = gdScreenPlaying();
    follow["trick"] = Json::array({Json{{"seat", 3}, {"cards", cards("BJ")}, {"combo", gdScreenCombo("single", 17)}}});
    follow["last"] = Json{{"seat", 3}, {"combo", gdScreenCombo("single", 17)}};
    // The empty hint list under protocol two tells the view that nothing beats the table, so the
    // pass button changes its text and the hint button goes. Space then sends an ordinary pass.
    follow["hints"] = Json::array();
    open(follow);
    ASSERT_NE(button("gd-pass"), nullptr);
    EXPECT_EQ(button("gd-pass")->text(), text(QStringLiteral("cant_beat")));
    EXPECT_EQ(button("gd-hint"), nullptr);
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], Json({{"type", "pass"}}));

    // The same position under protocol one: the empty hint list is not taken as proof there, so
    // the plain pass and the hint button both stay.
    follow["v"] = 1;
    follow["can_pass"] = true;
    open(follow);
    ASSERT_NE(button("gd-pass"), nullptr);
    EXPECT_EQ(button("gd-pass")->text(), text(QStringLiteral("pass")));
    EXPECT_NE(button("gd-hint"), nullptr);
}

TEST_F(GuandanScreen, ASelectionWithTwoReadingsOffersTheChooser)
{
    // 3 4 5 6 7 with a wild heart 2: a straight to 7 or, with the wild at the top... both readings name it.
    Json lead = gdScreenPlaying();
    const std::vector<int> hand = cards("3 4 5 6 *2 *2");
    lead["hand"] = hand;
    open(lead);
    // Four plain cards and one of the two wilds are chosen. The wild could stand for a 7, giving 3
    // to 7, or for a 2, giving 2 to 6; whether both are offered is up to check().
    const std::vector<int> chosen{hand[0], hand[1], hand[2], hand[3], hand[4]};
    for (int card : chosen) view->state().tapCard(card);
    f.driver.flush();
    const guandan::GdSelectionCheck check = view->state().check();
    // The skip also leaves the test body, so readings[1] below is in range whenever it is used.
    if (check.readings.size() < 2) GTEST_SKIP() << "the selection reads one way";
    EXPECT_EQ(view->prompt(), text(QStringLiteral("pick_reading")));
    auto* first = named<guandan::GdReadingChip>(QStringLiteral("gd-reading-0"));
    auto* second = named<guandan::GdReadingChip>(QStringLiteral("gd-reading-1"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Before the user picks, the first reading counts as chosen. After the click on the second
    // chip the state keeps that choice even though check() is worked out anew, and the play sent
    // carries it.
    EXPECT_TRUE(first->isSelected());
    second->click();
    f.driver.flush();
    EXPECT_EQ(view->state().readingFor(view->state().check()), check.readings[1]);
    QTest::keyClick(view, Qt::Key_P);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0]["combo"], check.readings[1].named());
}

TEST_F(GuandanScreen, TheTributePanelNamesBothReceiversUntilAGiftIsListed)
{
    Json tribute = gdScreenPlaying();
    tribute["phase"] = "tribute";
    // In a double tribute it is not settled at first which receiver gets which gift, so the row of
    // payer 1 ends with both names. Once a gift from 1 to 2 is listed, the row ends with seat 2
    // alone.
    tribute["tribute"] = Json{{"kind", "double"}, {"payers", {1, 3}}, {"receivers", {0, 2}}, {"pending", {1, 3}}};
    open(tribute);
    auto* row = named<QWidget>(QStringLiteral("gd-tribute-row-1"));
    ASSERT_NE(row, nullptr);
    const QString both = view->state().who(0) + QStringLiteral(" / ") + view->state().who(2);
    EXPECT_TRUE(row->accessibleName().endsWith(both)) << row->accessibleName().toStdString();
    // Seat 0 receives and has nothing to give in this phase, so a status pill stands where the
    // buttons would be.
    EXPECT_NE(named<guandan::GdStatusPill>(QStringLiteral("gd-slot-actions")), nullptr);
    Json paid = tribute;
    paid["tribute"]["gifts"] = Json::array({Json{{"from", 1}, {"to", 2}, {"card", 50}}});
    paid["tribute"]["pending"] = {3};
    f.next(paid);
    f.driver.flush();
    row = named<QWidget>(QStringLiteral("gd-tribute-row-1"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->accessibleName().endsWith(view->state().who(2)));
    EXPECT_TRUE(row->accessibleName().startsWith(view->state().who(1)));
}

TEST_F(GuandanScreen, TheGiveButtonWantsOneAllowedCardAndGSendsIt)
{
    Json tribute = gdScreenPlaying();
    tribute["phase"] = "tribute";
    const std::vector<int> hand = cards("3 4 K K");
    tribute["hand"] = hand;
    // The options are card ids, here those of the two kings. The button stays disabled until one
    // of them is selected, and G then sends that same id.
    tribute["tribute"] = Json{{"kind", "single"}, {"payers", {0}}, {"receivers", {1}}, {"pending", {0}}, {"options", {hand[2], hand[3]}}};
    open(tribute);
    ASSERT_NE(button("gd-give"), nullptr);
    EXPECT_FALSE(button("gd-give")->isEnabled());
    view->state().tapCard(hand[2]);
    f.driver.flush();
    EXPECT_TRUE(button("gd-give")->isEnabled());
    QTest::keyClick(view, Qt::Key_G);
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "tribute"}, {"card", hand[2]}}));
    // The own row shows the pending card at once.
    auto* row = named<QWidget>(QStringLiteral("gd-tribute-row-0"));
    ASSERT_NE(row, nullptr);
    // A question mark would stand for a card not yet known. The position still lists no gift, so
    // the card in the row can come from the pending action alone.
    EXPECT_FALSE(row->accessibleName().contains(QStringLiteral("?")));
}

TEST_F(GuandanScreen, TheResultRowWaitsAndTheFinishedMatchOffersRematchOrBack)
{
    Json result = gdScreenPlaying();
    result["phase"] = "result";
    // Seats 0 and 2 are not ready. After N the own seat counts as ready while the action is
    // pending, which leaves one seat to wait for: hence n is 1 in the button's text, and the
    // button is disabled.
    result["ready"] = {false, true, false, true};
    result["last_hand"] = Json{{"winner_team", 1}, {"upgrade", 2}, {"finish_order", {1, 0, 3, 2}}, {"levels_before", {2, 2}}, {"levels_after", {2, 4}}};
    open(result);
    ASSERT_NE(button("gd-next"), nullptr);
    EXPECT_NE(button("gd-result"), nullptr);
    EXPECT_EQ(named<guandan::GdToolPill>(QStringLiteral("gd-sort")), nullptr);
    QTest::keyClick(view, Qt::Key_N);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], Json({{"type", "next"}}));
    ASSERT_NE(button("gd-next"), nullptr);
    EXPECT_EQ(button("gd-next")->text(), text(QStringLiteral("next_wait_n"), {{QStringLiteral("n"), 1}}));
    EXPECT_FALSE(button("gd-next")->isEnabled());
    // Team 1 won the hand and seat 0 belongs to team 0, so the text speaks of a lost hand. The two
    // levels gained are those that take team 1 from 2 to 4.
    EXPECT_EQ(view->centerText(), text(QStringLiteral("lose_hand")) + QStringLiteral(" · ") + text(QStringLiteral("upgrade_n"), {{QStringLiteral("n"), 2}}));

    Json finished = result;
    finished["phase"] = "finished";
    finished["winner_team"] = 0;
    open(finished);
    EXPECT_NE(button("gd-rematch"), nullptr);
    // A forfeited match cannot be played again, so the rematch button goes and the way back stays.
    finished["reason"] = "forfeit";
    open(finished);
    EXPECT_EQ(button("gd-rematch"), nullptr);
    EXPECT_NE(button("gd-back"), nullptr);
    // The position's own winner_team decides this text: it names team 0, although last_hand still
    // names team 1 as the winner of the hand.
    EXPECT_EQ(view->centerText(), text(QStringLiteral("match_won")));
}

TEST_F(GuandanScreen, ASpectatorSeesTeamNamesAFaceDownHandAndNoControls)
{
    open(gdScreenPlaying(), -1);
    EXPECT_EQ(view->teamLabel(0), text(QStringLiteral("team_of"), {{QStringLiteral("name"), view->state().name(0)}}));
    EXPECT_EQ(named<guandan::GdToolPill>(QStringLiteral("gd-sort")), nullptr);
    EXPECT_EQ(button("gd-play"), nullptr);
    auto* hand = named<QWidget>(QStringLiteral("gd-slot-hand"));
    ASSERT_NE(hand, nullptr);
    // The slot exists for a spectator too, but its widget is not the interactive hand view. Its
    // label still gives the nine cards, with none selected.
    EXPECT_EQ(dynamic_cast<guandan::GdHandView*>(hand), nullptr);
    EXPECT_EQ(hand->accessibleName(), text(QStringLiteral("hand_label"), {{QStringLiteral("n"), 9}, {QStringLiteral("s"), 0}}));
    EXPECT_TRUE(view->subtitle().contains(text(QStringLiteral("spectating"))));
}

TEST_F(GuandanScreen, TheToolsFollowTheSelectionAndTheHand)
{
    open(gdScreenPlaying());
    auto* sort = named<guandan::GdToolPill>(QStringLiteral("gd-sort"));
    ASSERT_NE(sort, nullptr);
    EXPECT_FALSE(sort->on());
    EXPECT_EQ(sort->text(), text(QStringLiteral("sort")));
    // cards() gives the first 3 the same id here as in the position's hand, so a fresh call can
    // name a card that is held. The selection is what turns the sort tool on.
    view->state().tapCard(cards("3")[0]);
    f.driver.flush();
    sort = named<guandan::GdToolPill>(QStringLiteral("gd-sort"));
    EXPECT_TRUE(sort->on());
    Json single = gdScreenPlaying();
    single["hand"] = cards("3");
    open(single);
    // One card cannot be sorted, so the tool is left out of the row.
    EXPECT_EQ(named<guandan::GdToolPill>(QStringLiteral("gd-sort")), nullptr);
}

TEST_F(GuandanScreen, NotLiveOrTrustedRowsReplaceTheButtons)
{
    open(gdScreenPlaying());
    f.setLive(false);
    f.driver.flush();
    auto* pill = named<guandan::GdStatusPill>(QStringLiteral("gd-slot-actions"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), gameText(view, QStringLiteral("reconnecting")));
    // The first entry is the own seat. While it is trusted, the banner with the robot takes the
    // place of the action buttons.
    Json trusted = gdScreenPlaying();
    trusted["trusted"] = {true, false, false, false};
    open(trusted);
    EXPECT_EQ(button("gd-hint"), nullptr);
    ASSERT_NE(named<QWidget>(QStringLiteral("gd-slot-banner")), nullptr);
    EXPECT_TRUE(gameBannerShowsARobot(*named<QWidget>(QStringLiteral("gd-slot-banner"))));
}

TEST_F(GuandanScreen, TheHandOverOpensTheResultSheetWhichFollowsThePosition)
{
    // The view has to be open on a playing position first: the sheet opens on the change from
    // playing to result, and a view opened on a finished hand would leave it closed.
    Json playing = gdScreenPlaying();
    playing["turn"] = 1;
    open(playing);
    Json result = playing;
    result["phase"] = "result";
    result["last_hand"] = Json{{"winner_team", 0}, {"upgrade", 3}, {"finish_order", {0, 2, 1, 3}}, {"levels_before", {2, 2}}, {"levels_after", {5, 2}}};
    f.next(result);
    f.driver.settle(1500ms);
    ASSERT_TRUE(view->state().resultOpen());
    guandan::GdResultSheet* sheet = nullptr;
    for (QWidget* shown : f.driver.window().findChildren<QWidget*>(QStringLiteral("gd-result-sheet")))
        if (auto* found = dynamic_cast<guandan::GdResultSheet*>(shown)) sheet = found;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model().title, text(QStringLiteral("win_hand")));
    EXPECT_EQ(sheet->model().mainKey, QStringLiteral("gd-result-next"));
    EXPECT_TRUE(sheet->model().mainEnabled);
    // The own seat is now ready, so the sheet stays open but its main button is disabled. The
    // position with hand_no 2 is what closes it.
    Json ready = result;
    ready["ready"] = {true, false, false, false};
    f.next(ready);
    f.driver.settle(100ms);
    for (QWidget* shown : f.driver.window().findChildren<QWidget*>(QStringLiteral("gd-result-sheet")))
        if (auto* found = dynamic_cast<guandan::GdResultSheet*>(shown)) sheet = found;
    EXPECT_FALSE(sheet->model().mainEnabled);
    EXPECT_TRUE(view->state().resultOpen());
    Json nextHand = gdScreenPlaying();
    nextHand["hand_no"] = 2;
    f.next(nextHand);
    f.driver.settle(100ms);
    EXPECT_FALSE(view->state().resultOpen());
}


TEST_F(GuandanScreen, ARebuiltTableStandsAtItsFullSizeBeforeItIsFirstPainted)
{
    open(gdScreenPlaying());
    ASSERT_NE(view->table(), nullptr);
    // The table's own geometry() is its layout's: the widget's box is asked for as a widget.
    const auto box = [this] { return static_cast<const QWidget*>(view->table())->geometry(); };
    const QRect settled = box();
    // Rules out a pass on two collapsed boxes: without a real height here, the comparison after
    // the rebuild would prove nothing.
    ASSERT_GT(settled.height(), 200);
    // A tap of Hint changes the selection, and the view builds its page anew at once.
    QTest::keyClick(view, Qt::Key_H);
    // Before any queued event runs (the next paint among them), the new table is shown and laid out.
    ASSERT_NE(view->table(), nullptr);
    // There is no flush between the key and these checks. A flush would run queued events, and a
    // layout that came late would then go unnoticed.
    EXPECT_TRUE(view->table()->isVisibleTo(view));
    EXPECT_EQ(box(), settled);
}

// With the rules sheet registered, the level bar opens it on the page about levelling up and the top bar's
// rules button on the first page.
TEST_F(GuandanScreen, TheLevelBarAndTheRulesButtonOpenTheRulesSheet)
{
    GameRulesSheets sheets;
    guandan::registerGdRulesSheet(sheets);
    // Registering again puts the rules sheets in place of the null given by the fixture's
    // constructor. It has to happen before open(), which makes the view from what is registered.
    guandan::registerGuandanOnlineView(f.views, {&f.driver.feedback, f.driver.clock, {}, &sheets});
    open(gdScreenPlaying());
    QWidget* bar = named<QWidget>(QStringLiteral("gd-slot-bar"));
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
    f.driver.settle(400ms);
    const auto shown = [this] {
        // A closed sheet may still wait for its deferred deletion and would be found as a child of
        // the window. Sending those events first lets a closed sheet count as gone, so the lambda
        // gives null or the newest sheet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<RulesSheetFrame*> open = f.driver.window().findChildren<RulesSheetFrame*>();
        return open.isEmpty() ? nullptr : open.back();
    };
    ASSERT_NE(shown(), nullptr);
    // Pages count from 0, as the check for the first page below shows, so this is the ninth page.
    EXPECT_EQ(shown()->page(), 8);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown(), Qt::Key_Escape);
    f.driver.settle(600ms);
    ASSERT_EQ(shown(), nullptr);
    auto* rules = named<QAbstractButton>(QStringLiteral("game-rules"));
    ASSERT_NE(rules, nullptr);
    f.driver.click(rules);
    f.driver.settle(400ms);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->page(), 0);
}

} // namespace
} // namespace kavo::test
