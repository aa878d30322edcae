// The online riichi screen's regions (offscreen, on the virtual clock): the subtitle, the spectator's seat
// 0, the hint panel and the call prompt, a pending discard in the hand and the own river, the waits chip
// with its furiten tag, the auto-play banner, and the table going while its result sheet is open.
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_river.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"
#include "tests/games/shell/game_robot_glyph.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

namespace kavo::test {
namespace {

using riichi::RiichiOnlineView;

// One empty list for each seat, shared by rivers and melds. Tests that fill a seat write into
// their own copy of the position.
const Json kRsNoTiles = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});

// The viewer at seat 0 on turn with the drawn tile z1; hints for two of its discards.
Json rsOwnTurn()
{
    // The order of the hand matters, as the tests tap by index: m1 is 0, m4 is 3, p9 is 12 and the
    // drawn z1 is 13. m1 and m4 may be discarded but have no hint, and only z1_ can declare
    // riichi. The deadline leaves 108000 - 100000 = 8000 ms.
    return Json{{"v", 2},
                {"status", "playing"},
                {"stage", "play"},
                {"rules", "riichi_east"},
                {"phase", "zimo"},
                {"turn", 0},
                {"deadline_at", 108000},
                {"server_now", 100000},
                {"hand", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "p1", "p2", "p3", "p9", "z1"}},
                {"drawn", "z1"},
                {"hand_counts", {14, 13, 13, 13}},
                {"rivers", kRsNoTiles},
                {"melds", kRsNoTiles},
                {"round", {{"wind", 0}, {"number", 1}, {"honba", 0}, {"riichi_sticks", 0}, {"index", 0}}},
                {"match", 1},
                {"tenpai_hints", Json::array({Json{{"discard", "z1_"}, {"riichi", true}, {"waits", Json::array({Json{{"tile", "p9"}, {"left", 2}}})}},
                                              Json{{"discard", "p9"}, {"furiten", true}, {"waits", Json::array({Json{{"tile", "z1"}, {"left", 0}}})}}})},
                {"choices", Json::array({Json{{"type", "discard"}, {"tile", "m1"}}, Json{{"type", "discard"}, {"tile", "m4"}},
                                         Json{{"type", "discard"}, {"tile", "p9"}}, Json{{"type", "discard"}, {"tile", "z1_"}},
                                         Json{{"type", "riichi"}, {"tile", "z1_"}}})}};
}

class RiichiScreen : public ::testing::Test {
protected:
    // Declared before the view so that it is destroyed after it: the view holds pointers to the
    // driver's clock and feedback and has the driver's window as its parent.
    OnlineContractFixture f;
    std::unique_ptr<RiichiOnlineView> view;

    // Builds a new screen and drops the previous one, so pointers and references taken from an
    // earlier view end here. The seat is -1 for a spectator.
    RiichiOnlineView& open(const Json& position, int seat = 0, QSize size = QSize(420, 760))
    {
        view = std::make_unique<RiichiOnlineView>(
            f.contract(position, 1, seat),
            riichi::RiichiOnlineServices{&f.driver.feedback, &f.driver.clock, [this]() -> Preferences& { return f.driver.preferences(); }},
            &f.driver.window());
        view->resize(size);
        view->show();
        // Delivers queued events so that the table exists and is laid out before a test looks for
        // its parts.
        QCoreApplication::processEvents();
        return *view;
    }
    // Searches anew on each call and gives null when there is no table or no such part. Tests
    // should not keep the result across a change, since panels come and go with the state.
    QWidget* inTable(const QString& key) const { return view->table() ? view->table()->findChild<QWidget*>(key) : nullptr; }
    // Joins the texts of the labels inside one part with "|". A missing part also gives an empty
    // text, so absence is checked with inTable instead.
    QString textsOf(const QString& key) const
    {
        QWidget* box = inTable(key);
        if (!box) return {};
        QStringList texts;
        for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
        return texts.join(u'|');
    }
};

TEST_F(RiichiScreen, TheSubtitleNamesTheLengthTheHandTheMatchAndAWatcher)
{
    // Each change is laid over rsOwnTurn, where a null value means that the key is taken out of
    // the position. That is how the version 1 case loses "v" and "rules", and with them the name
    // of the hand.
    struct Case {
        const char* name;
        Json change;
        int seat;
        QString subtitle;
    };
    const std::vector<Case> cases{
        {"first match", Json::object(), 0, QStringLiteral("East-only · East 1")},
        {"second match", Json{{"match", 2}}, 0, QStringLiteral("East-only · East 1 · Match 2")},
        {"half, south 3", Json{{"rules", "riichi_half"}, {"round", {{"wind", 1}, {"number", 3}, {"index", 6}}}}, 0, QStringLiteral("Half game · South 3")},
        {"watching", Json::object(), -1, QStringLiteral("East-only · East 1 · Watching")},
        {"version 1", Json{{"v", nullptr}, {"rules", nullptr}}, 0, QStringLiteral("Single hand")},
    };
    for (const Case& c : cases) {
        Json position = rsOwnTurn();
        for (const auto& [key, value] : c.change.items()) {
            if (value.is_null()) position.erase(key);
            else position[key] = value;
        }
        open(position, c.seat);
        EXPECT_EQ(view->subtitle(), c.subtitle) << c.name;
    }
}

TEST_F(RiichiScreen, ASpectatorSeesSeatZeroFromItsPlaceWithItsBacks)
{
    // The position still carries a full hand and discard choices, so this shows that seat -1 alone
    // decides: seat 0 is drawn as an opponent's hand, with no auto-play button and no hint panel.
    open(rsOwnTurn(), -1);
    ASSERT_NE(view->table(), nullptr);
    EXPECT_EQ(view->table()->handView()->objectName(), QStringLiteral("riichi-spectator-hand"));
    EXPECT_NE(dynamic_cast<riichi::RiichiOpponentHand*>(view->table()->handView()), nullptr);
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-trust")), nullptr);
    EXPECT_EQ(inTable(QStringLiteral("riichi-hint")), nullptr);
}

TEST_F(RiichiScreen, TheHintPanelOfTheChosenTileAndWhenThereIsNone)
{
    open(rsOwnTurn());
    // With this off, a tap only chooses a tile and its hint can be read. Otherwise the tap would
    // send the discard at once, as the pending discard test relies on.
    view->state().prefs().setTapOnce(false);
    // The drawn tile (index 13) looks its hint up as "z1_": one wait with two left, and the riichi badge.
    view->state().tapTile(13);
    QCoreApplication::processEvents();
    const QString drawn = textsOf(QStringLiteral("riichi-hint"));
    EXPECT_TRUE(drawn.contains(QStringLiteral("2 left"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("Riichi"))) << drawn.toStdString();
    EXPECT_EQ(inTable(QStringLiteral("riichi-furiten")), nullptr);
    // p9 (index 12) keeps a furiten wait.
    view->state().tapTile(12);
    QCoreApplication::processEvents();
    EXPECT_NE(inTable(QStringLiteral("riichi-furiten")), nullptr);
    EXPECT_TRUE(textsOf(QStringLiteral("riichi-hint")).contains(QStringLiteral("0 left")));
    // m1 has no hint while others do.
    view->state().tapTile(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(textsOf(QStringLiteral("riichi-hint")), QStringLiteral("This discard does not keep you tenpai"));
    // Hints off: no panel; no tenpai hints at all: none either.
    view->state().prefs().setHints(false);
    // A tile that does have a hint is tapped, so the missing panel can only come from the setting.
    view->state().tapTile(13);
    QCoreApplication::processEvents();
    EXPECT_EQ(inTable(QStringLiteral("riichi-hint")), nullptr);
    // The preferences belong to the driver and outlast the view. Were hints left off, the next
    // check would pass whatever the position said.
    view->state().prefs().setHints(true);
    Json plain = rsOwnTurn();
    plain.erase("tenpai_hints");
    open(plain);
    view->state().tapTile(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(inTable(QStringLiteral("riichi-hint")), nullptr);
}

TEST_F(RiichiScreen, TheCallPromptNamesTheDiscardOrTheAddedKan)
{
    // The same call window in two phases: "dapai" names the last tile of the river of the seat on
    // turn, "gang" the tile of the kan being extended.
    for (const auto& [phase, text] : {std::pair{"dapai", "Ann discarded 5p"}, std::pair{"gang", "Ann added a Kan with 5p"}}) {
        Json window = rsOwnTurn();
        window["phase"] = phase;
        // The turn stays with seat 0, whose tile is on offer, while the viewer sits at seat 1 and
        // may answer. The prompt takes the name Ann from seat 0.
        window["turn"] = 0;
        window["hand"] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "p1", "p2", "p3", "p9"};
        window.erase("drawn");
        window.erase("tenpai_hints");
        window["rivers"][0] = {"p5"};
        window["melds"][0] = std::string(phase) == "gang" ? Json{"p555+5"} : Json::array();
        // The choices are needed for the prompt, as the called tile is only read when the viewer
        // has something to choose.
        window["choices"] = Json::array({Json{{"type", "ron"}}, Json{{"type", "pass"}}});
        open(window, 1);
        EXPECT_EQ(textsOf(QStringLiteral("riichi-call-prompt")), QString::fromUtf8(text)) << phase;
    }
}

TEST_F(RiichiScreen, APendingDiscardLeavesTheHandAndShowsInTheOwnRiver)
{
    // Until release the action gets no answer, so the discard stays pending while the hand and the
    // river are examined.
    f.hold();
    open(rsOwnTurn());
    // m4 (index 3) goes while the drawn z1 is sorted into the hand.
    view->state().tapTile(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->state().pendingDiscard().has_value());
    auto* hand = dynamic_cast<riichi::RiichiHandView*>(view->table()->handView());
    ASSERT_NE(hand, nullptr);
    // Fourteen tiles less m4 leave thirteen. The drawn z1 loses its separate place and goes last,
    // and nothing is playable, so no second discard can follow before the answer.
    EXPECT_EQ(hand->config().heldTiles.size(), 13);
    EXPECT_FALSE(hand->config().heldTiles.contains(QStringLiteral("m4")));
    EXPECT_EQ(hand->config().heldTiles.last(), QStringLiteral("z1"));
    EXPECT_FALSE(hand->config().drawnTile.has_value());
    EXPECT_FALSE(hand->config().playable.has_value());
    const std::vector<riichi::RiichiPlacedTile>& river = view->table()->river(0)->placed();
    ASSERT_EQ(river.size(), 1u);
    EXPECT_EQ(river[0].look.tile, std::optional<QString>(QStringLiteral("m4")));
    EXPECT_FALSE(river[0].look.sideways);
    // The held action is let through before the next screen replaces this one.
    f.release();
    QCoreApplication::processEvents();

    // A pending riichi discard is sideways.
    f.hold();
    open(rsOwnTurn());
    // Arming turns the next tap into the riichi choice, which this position offers for z1_ only,
    // hence the tap on index 13.
    view->state().armRiichi(true);
    view->state().tapTile(13);
    QCoreApplication::processEvents();
    // The river is fetched again because open has replaced the view that the first reference
    // belonged to.
    const std::vector<riichi::RiichiPlacedTile>& riichiRiver = view->table()->river(0)->placed();
    ASSERT_EQ(riichiRiver.size(), 1u);
    EXPECT_EQ(riichiRiver[0].look.tile, std::optional<QString>(QStringLiteral("z1")));
    EXPECT_TRUE(riichiRiver[0].look.sideways);
    f.release();
    QCoreApplication::processEvents();
}

TEST_F(RiichiScreen, TheWaitsChipReplacesTheWaitingStatusWithHintsOnAndShowsFuriten)
{
    // Another seat is on turn and the viewer holds thirteen tiles with no choices, the case in
    // which waits take the place of hints for each discard.
    Json waiting = rsOwnTurn();
    waiting["turn"] = 2;
    waiting["hand"] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "p1", "p2", "p3", "p9"};
    waiting.erase("drawn");
    waiting.erase("tenpai_hints");
    waiting["choices"] = Json::array();
    waiting["waits"] = Json::array({Json{{"tile", "p9"}, {"left", 2}}});
    waiting["furiten"] = true;
    open(waiting);
    ASSERT_NE(inTable(QStringLiteral("riichi-waits")), nullptr);
    EXPECT_NE(inTable(QStringLiteral("riichi-furiten")), nullptr);
    EXPECT_EQ(inTable(QStringLiteral("riichi-status")), nullptr);
    // The preference alone swaps the chip for the status line, with no new position arriving. Seat
    // 2 has no known name, so the text says Opponent.
    view->state().prefs().setHints(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(inTable(QStringLiteral("riichi-waits")), nullptr);
    EXPECT_EQ(view->status(), QStringLiteral("Waiting for Opponent…"));
}

TEST_F(RiichiScreen, AutoPlayShowsTheBannerWhoseButtonTakesOver)
{
    Json trusted = rsOwnTurn();
    // One flag for each seat, and the viewer's is the first. While it is set, the button to start
    // auto-play gives way to the one that ends it.
    trusted["trusted"] = {true, false, false, false};
    open(trusted);
    ASSERT_NE(inTable(QStringLiteral("riichi-banner")), nullptr);
    EXPECT_TRUE(gameBannerShowsARobot(*inTable(QStringLiteral("riichi-banner"))));
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-trust")), nullptr);
    auto* takeOver = qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-untrust")));
    ASSERT_NE(takeOver, nullptr);
    takeOver->click();
    QCoreApplication::processEvents();
    // Exactly one action must go out for one click, and it carries nothing but its type.
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "untrust"}}));
    // Without auto-play the top row offers it.
    open(rsOwnTurn());
    EXPECT_EQ(inTable(QStringLiteral("riichi-banner")), nullptr);
    EXPECT_NE(view->keyed(QStringLiteral("riichi-trust")), nullptr);
}

TEST_F(RiichiScreen, TheTableMayGoWhileItsResultSheetIsOpen)
{
    // An exhaustive draw with one tenpai seat: it receives 3000 and the others pay 1000 each, so
    // the payments add up to zero. The deadline is 12 s away, so the sheet is still counting down
    // when the table goes.
    Json result = rsOwnTurn();
    result["stage"] = "result";
    result["phase"] = "";
    result["deadline_at"] = 112000;
    result["result"] = Json{{"kind", "draw"}, {"id", "exhaustive"}, {"tenpai", {true, false, false, false}}, {"payments", {3000, -1000, -1000, -1000}}};
    result["choices"] = Json::array({Json{{"type", "next"}}});
    // The sheet is looked up in the window rather than in the view, so it can outlive the view.
    f.driver.window().show();
    open(result);
    // A screen that opens at a result waits 400 ms before showing the sheet, so 800 ms is enough.
    f.driver.settle(std::chrono::milliseconds(800));
    ASSERT_TRUE(view->state().resultOpen());
    ASSERT_NE(f.driver.window().findChild<QWidget*>(QStringLiteral("riichi-result-sheet")), nullptr);
    // The sheet's seconds listen to the table's clock: the view goes first, then the clock moves on.
    view.reset();
    // The clock passes more than a second, enough for the sheet's countdown to move after its
    // table is gone. Reaching the end without a crash is the whole check.
    f.driver.settle(std::chrono::milliseconds(1500));
    SUCCEED();
}

} // namespace
} // namespace kavo::test
