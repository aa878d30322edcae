// The waiting room's guandan seat fill (offscreen, on the virtual clock): the two team boxes, who sees
// which buttons, the team tip, seat names, one action in flight, refusals, the keyboard, and an add and a
// remove on the rooms model of the game server.
#include "games/cards/cards_seat_button.h"
#include "games/guandan/gd_seat_fill.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_room_options.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLayout>
#include <QTest>

#include <memory>

using namespace kavo;
using kavo::test::OnlineContractFixture;
namespace gd = kavo::guandan;

namespace {

// The tests show a seat fill panel for a given list of seats and find its parts by object name, as
// a user would see them. Most go through open(), where posted actions land in the contract
// fixture, which records them and can hold or refuse the answer. The last test goes through
// showRoom() instead, where the same actions are posted to a real rooms model and the seats are
// read back from it. Both ways end in show(), which replaces the panel, so widgets found earlier
// must not be used afterwards.
class GuandanSeatFillFixture : public ::testing::Test {
protected:
    GuandanSeatFillFixture() : model(f.driver.clock, 7)
    {
        // The token must match the bearer token that call() sends, or the model could not tell who
        // is asking.
        model.addUser(QStringLiteral("tok-ana"), QStringLiteral("ana"), QStringLiteral("ana"));
        gameserver::setEveryReferee(model);
    }
    gd::GuandanSeatFill* open(Json seats, bool host, int mySeat = 0)
    {
        GamePreStartInputs inputs;
        inputs.seats = std::move(seats);
        inputs.isHost = host;
        inputs.mySeat = mySeat;
        // Only the action callback of the contract is used here. What the panel posts can then be
        // read from f.actions in order.
        inputs.onAction = f.contract(Json::object()).onAction;
        // Names are built from the seat index, so a person on seat 0 is shown as "User 0" and not
        // by the id in the seats list.
        inputs.seatInfo = [](int seat) { return GameSeatInfo{QStringLiteral("User %1").arg(seat), {}}; };
        return show(inputs);
    }
    gd::GuandanSeatFill* show(const GamePreStartInputs& inputs)
    {
        // A test may open several panels in a row. The old one goes first, so that its widgets
        // cannot be found in place of the new ones; on the first call the pointer is null and the
        // delete does nothing.
        delete panel;
        panel = new gd::GuandanSeatFill(inputs, &f.driver.feedback, &f.driver.clock, f.driver.home());
        panel->resize(440, 320);
        panel->show();
        // Flushing lets queued work finish before a test looks at the panel.
        f.driver.flush();
        return panel;
    }
    // Returns the first match that is visible within the panel, or null. A hidden button therefore
    // counts as missing, which is how the tests check who may see what.
    template <typename T = QWidget>
    T* find(const QString& name)
    {
        // Widgets already given up with deleteLater would still be listed as children, so they are
        // removed before the search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (T* found : panel->findChildren<T*>(name))
            if (found->isVisibleTo(panel)) return found;
        return nullptr;
    }
    QString text(const char* key, const GameTextArgs& args = {}) const { return gd::gdText(panel, QString::fromLatin1(key), args); }
    // Looks for a text by accessible name on any visible child, for labels that the tests do not
    // know by object name.
    bool shows(const QString& accessible)
    {
        for (QWidget* child : panel->findChildren<QWidget*>())
            if (child->isVisibleTo(panel) && child->accessibleName() == accessible) return true;
        return false;
    }

    // The room page on the game server's rooms model: the room's seats, posted actions.
    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json())
    {
        // A null body is sent as no bytes at all; dumping it would send the word null.
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-ana"), body.is_null() ? QByteArray() : dumpJson(body)};
        // A request that the model does not handle becomes status 0, which can never pass for the
        // 200 that sendAs() expects.
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    // The room as this user sees it, read afresh on every call. It is null if the model gives no
    // room for the id.
    Json room() const { return model.room(roomId, QStringLiteral("ana")).value_or(Json()); }
    // A static coroutine with the fixture as a parameter: its arguments are copied into its own
    // frame, so it needs nothing from the lambda that starts it.
    static QCoro::Task<bool> sendAs(GuandanSeatFillFixture* test, Json action)
    {
        // The room's current revision goes along with the action and is read at the moment of
        // sending, so an earlier action does not make it stale.
        const bool accepted =
            test->call("POST", QStringLiteral("/social/games/") + test->roomId + QStringLiteral("/action"),
                       Json{{"revision", test->room()["revision"]}, {"action", action}})
                .status == 200;
        co_return accepted;
    }
    // The panel gets a snapshot of the room. After an action changes the seats, this has to be
    // called again before the new buttons can be found.
    void showRoom()
    {
        const Json now = room();
        GamePreStartInputs inputs;
        inputs.room = now;
        inputs.seats = now["seats"];
        inputs.mySeat = now["my_seat"].get<int>();
        inputs.isHost = true;
        inputs.onAction = [this](Json action) { return sendAs(this, std::move(action)); };
        show(inputs);
    }


    // Members are built in the order they are declared. The rooms model takes its clock from f, so
    // f must stay above it; it is then also destroyed after the model.
    OnlineContractFixture f;
    gameserver::GameRoomsModel model;
    // Empty until a test has created a room; room() and sendAs() depend on it.
    QString roomId;
    // Null until the first open() or show(). The search helpers use it without a check, so a test
    // has to show a panel first.
    gd::GuandanSeatFill* panel = nullptr;
};

using GuandanSeatFill = GuandanSeatFillFixture;

TEST_F(GuandanSeatFill, TheAddButtonStandsUnderTheLowestOpenSeatOnly)
{
    // The lowest open seat is on the other team.
    open(Json::array({"ana", nullptr, nullptr, "bot:3"}), true);
    QAbstractButton* add = find<QAbstractButton>(QStringLiteral("gd-add-bot"));
    ASSERT_NE(add, nullptr);
    // Seat 1 is the lowest open one, although seat 2 is open too and would be the host's partner.
    // Odd seats belong to team 1.
    EXPECT_TRUE(find(QStringLiteral("gd-seat-1"))->isAncestorOf(add));
    EXPECT_TRUE(find(QStringLiteral("gd-team-1"))->isAncestorOf(find(QStringLiteral("gd-seat-1"))));
    // Counts hidden buttons as well, so a second one cannot hide behind the first match of find().
    EXPECT_EQ(panel->findChildren<QAbstractButton*>(QStringLiteral("gd-add-bot")).size(), 1);
    EXPECT_NE(find(QStringLiteral("gd-remove-bot-3")), nullptr);
    EXPECT_EQ(find(QStringLiteral("gd-remove-bot-0")), nullptr);
    // With no null entry there is no open seat, and the answer is empty rather than an index.
    EXPECT_EQ(gd::GuandanSeatFill::firstOpenSeat(Json::array({"a", "b", "c", "d"})), std::nullopt);
}

TEST_F(GuandanSeatFill, OthersSeeNoButtonsAndTheHostOnlyHint)
{
    // The viewer sits on seat 1 and is not the host, with both an open seat and a computer in the
    // room. Each button would have a reason to show for a host.
    open(Json::array({"ana", "ben", "bot:2", nullptr}), false, 1);
    EXPECT_EQ(find(QStringLiteral("gd-add-bot")), nullptr);
    EXPECT_EQ(find(QStringLiteral("gd-remove-bot-2")), nullptr);
    EXPECT_TRUE(shows(text("host_only_bots")));
    EXPECT_FALSE(shows(text("seat_fill_hint")));
}

TEST_F(GuandanSeatFill, AFullTableHasNoAddButtonButTheHostStillRemovesComputers)
{
    open(Json::array({"ana", "bot:1", "ben", "bot:3"}), true);
    EXPECT_EQ(find(QStringLiteral("gd-add-bot")), nullptr);
    EXPECT_NE(find(QStringLiteral("gd-remove-bot-1")), nullptr);
    EXPECT_NE(find(QStringLiteral("gd-remove-bot-3")), nullptr);
    EXPECT_TRUE(shows(text("guandan") + QStringLiteral(" · ") + text("seats_title", {{QStringLiteral("n"), 4}})));
    EXPECT_TRUE(shows(text("seat_fill_hint")));
}

TEST_F(GuandanSeatFill, TheTeamTipShowsOnlyWhileTheHostSitsAlone)
{
    open(Json::array({"ana", nullptr, nullptr, nullptr}), true);
    EXPECT_NE(find(QStringLiteral("gd-team-tip")), nullptr);
    // One computer is enough to end the tip, even on the other team; a person on the partner's
    // seat ends it as well.
    open(Json::array({"ana", "bot:1", nullptr, nullptr}), true);
    EXPECT_EQ(find(QStringLiteral("gd-team-tip")), nullptr);
    open(Json::array({"ana", nullptr, "ben", nullptr}), true);
    EXPECT_EQ(find(QStringLiteral("gd-team-tip")), nullptr);
    // Not for a guest, nor for a host who is not on the first seat.
    open(Json::array({"ana", nullptr, nullptr, nullptr}), false, 0);
    EXPECT_EQ(find(QStringLiteral("gd-team-tip")), nullptr);
    open(Json::array({nullptr, "ana", nullptr, nullptr}), true, 1);
    EXPECT_EQ(find(QStringLiteral("gd-team-tip")), nullptr);
}

TEST_F(GuandanSeatFill, SeatsAreNamedWithTheirNumberTeamAndWhoSitsThere)
{
    // Fewer than four entries: the missing seats are open; a computer on index 2 is the third bot.
    open(Json::array({"ana", nullptr, "bot:2"}), true);
    // Texts count seats from 1 while object names count from 0: index 2 is read out as seat 3 and,
    // being even, as team A.
    const QString seat = text("seat_n", {{QStringLiteral("n"), 3}});
    EXPECT_EQ(find(QStringLiteral("gd-seat-2"))->accessibleName(),
              seat + QStringLiteral(", ") + text("team_a") + QStringLiteral(", ") + text("bot_n", {{QStringLiteral("n"), 3}}));
    EXPECT_EQ(text("bot_n", {{QStringLiteral("n"), 3}}), QStringLiteral("Bot 3"));
    EXPECT_EQ(find(QStringLiteral("gd-seat-3"))->accessibleName(),
              text("seat_n", {{QStringLiteral("n"), 4}}) + QStringLiteral(", ") + text("team_b") + QStringLiteral(", ") + text("seat_empty"));
    // A person is named through seatInfo, unlike a computer, whose name is made from its seat
    // number.
    EXPECT_EQ(find(QStringLiteral("gd-seat-0"))->accessibleName(),
              text("seat_n", {{QStringLiteral("n"), 1}}) + QStringLiteral(", ") + text("team_a") + QStringLiteral(", User 0"));
    // The own seat carries a star.
    EXPECT_TRUE(shows(QStringLiteral("User 0 ★")));
}

TEST_F(GuandanSeatFill, TheViewersTeamIsUsWhicheverSideItSits)
{
    // Seats 0 and 1 look at the same room in turn. The letters A and B stay with their boxes; only
    // "our" and "their" change sides.
    open(Json::array({"ana", "ben", nullptr, nullptr}), false, 0);
    EXPECT_EQ(find(QStringLiteral("gd-team-0"))->accessibleName(), text("team_a") + QStringLiteral(" · ") + text("our_team"));
    EXPECT_EQ(find(QStringLiteral("gd-team-1"))->accessibleName(), text("team_b") + QStringLiteral(" · ") + text("their_team"));
    // On an odd seat the right-hand box is ours, and gold.
    open(Json::array({"ana", "ben", nullptr, nullptr}), false, 1);
    EXPECT_EQ(find(QStringLiteral("gd-team-1"))->accessibleName(), text("team_b") + QStringLiteral(" · ") + text("our_team"));
    EXPECT_EQ(find(QStringLiteral("gd-team-0"))->accessibleName(), text("team_a") + QStringLiteral(" · ") + text("their_team"));
    QWidget* right = find(QStringLiteral("gd-team-1"));
    // A position is relative to the direct parent, so both boxes are mapped to the panel before
    // they are compared.
    EXPECT_GT(right->mapTo(panel, QPoint()).x(), find(QStringLiteral("gd-team-0"))->mapTo(panel, QPoint()).x());
    const QImage shown = right->grab().toImage();
    // Samples the middle of the top edge one pixel down, away from the corners.
    const QColor edge = shown.pixelColor(shown.width() / 2, 1);
    // The gold border (0xFFFFC23D at 55 %) leans to red and green, not to blue.
    EXPECT_GT(edge.red(), edge.blue());
}

TEST_F(GuandanSeatFill, OneActionAtATimeAndARefusalPlaysTheIllegalCue)
{
    open(Json::array({"ana", nullptr, "bot:2", nullptr}), true);
    // Holding the answer keeps the first action in flight, so that the busy state can be seen. It
    // ends with release().
    f.hold();
    f.driver.click(find<QAbstractButton>(QStringLiteral("gd-add-bot")));
    EXPECT_TRUE(panel->busy());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("gd-remove-bot-2"))->isEnabled());
    // The button is disabled at this point, so the click must post nothing; the single recorded
    // action below confirms it.
    f.driver.click(find<QAbstractButton>(QStringLiteral("gd-remove-bot-2")));
    f.release();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "add_bot"}}));
    EXPECT_FALSE(panel->busy());
    // Cues from the first action are dropped, so an illegal cue found later can only come from the
    // refusal.
    f.clearCues();
    // The queued answer is used for the next action, the removal on seat 2.
    f.answers.push_back(OnlineContractFixture::Answer::refuse);
    f.driver.click(find<QAbstractButton>(QStringLiteral("gd-remove-bot-2")));
    ASSERT_EQ(f.actions.size(), 2u);
    EXPECT_EQ(f.actions[1], (Json{{"type", "remove_bot"}, {"seat", 2}}));
    const std::vector<GameCue> cues = f.cueNames();
    EXPECT_NE(std::find(cues.begin(), cues.end(), GameCue::illegal), cues.end());
    // A refusal leaves the computer seated, so its button must be usable for another try.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("gd-remove-bot-2"))->isEnabled());
}

TEST_F(GuandanSeatFill, TheButtonsAreReachedWithTabAndNamedByTheirTexts)
{
    open(Json::array({"ana", "bot:1", nullptr, nullptr}), true);
    auto* remove = find<QAbstractButton>(QStringLiteral("gd-remove-bot-1"));
    auto* add = find<QAbstractButton>(QStringLiteral("gd-add-bot"));
    ASSERT_TRUE(remove && add);
    EXPECT_EQ(remove->accessibleName(), text("remove_bot"));
    EXPECT_EQ(add->accessibleName(), text("add_bot"));
    // Keyboard focus needs an active window; without it the Tab presses have no focus to move.
    panel->activateWindow();
    // The focused widget is collected after each of six Tabs. The test asks only that both buttons
    // are reached, not in which order.
    std::set<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.contains(add));
    EXPECT_TRUE(reached.contains(remove));
    add->setFocus();
    // Space presses the focused button, so the keyboard path must post the same action as a click.
    QTest::keyClick(add, Qt::Key_Space);
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "add_bot"}}));
}


// A narrow waiting room puts one team above the other, every seat's button whole inside its seat.
TEST_F(GuandanSeatFill, ANarrowPanelStacksTheTeams)
{
    for (const int width : {340, 520}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", nullptr, "bot:3"}), true);
        // show() gives every panel 440 by 320, so the width under test is set afterwards and the
        // layout is activated before any geometry is read.
        panel->resize(width, 600);
        panel->layout()->activate();
        f.driver.flush();
        QWidget* left = find(QStringLiteral("gd-team-0"));
        QWidget* right = find(QStringLiteral("gd-team-1"));
        const QPoint a = left->mapTo(panel, QPoint());
        const QPoint b = right->mapTo(panel, QPoint());
        // The panel's own limit decides which arrangement is expected. Below it the right box must
        // start under the last pixel row of the left one; otherwise it must start past its last
        // column.
        if (width < gd::GuandanSeatFill::kStackBelow) EXPECT_GT(b.y(), a.y() + left->height() - 1);
        else EXPECT_GT(b.x(), a.x() + left->width() - 1);
        for (const QString& key : {QStringLiteral("gd-remove-bot-1"), QStringLiteral("gd-add-bot")}) {
            auto* button = find<QAbstractButton>(key);
            ASSERT_NE(button, nullptr);
            QWidget* seat = button->parentWidget();
            // The button's rectangle is moved into the seat's coordinates. Contained whole means
            // that no edge is cut off by the seat.
            EXPECT_TRUE(seat->rect().contains(QRect(button->mapTo(seat, QPoint()), button->size()))) << key.toStdString();
            // Half the width of the text is the least allowed here, which leaves room for a label
            // on two lines.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) / 2);
        }
    }
}

// "Remove bot" and "Add a bot" keep one line at every width: where two boxes side by side leave a seat too
// narrow for its button's label, the teams stand one above the other instead.
TEST_F(GuandanSeatFill, TheSeatButtonsKeepTheirLabelOnOneLineAtEveryWidth)
{
    for (const int width : {340, 380, 408, 440, 520}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", nullptr, "bot:3"}), true);
        panel->resize(width, 600);
        panel->layout()->activate();
        f.driver.flush();
        for (const QString& key : {QStringLiteral("gd-remove-bot-1"), QStringLiteral("gd-remove-bot-3"), QStringLiteral("gd-add-bot")}) {
            SCOPED_TRACE(key.toStdString());
            // Searching by the concrete button type gives access to fitsOneLine(), which a plain
            // abstract button does not have.
            auto* button = find<cards::DdzSeatButton>(key);
            ASSERT_NE(button, nullptr);
            // On a failure the message gives the button's width next to the width its label needs
            // on one line.
            EXPECT_TRUE(button->fitsOneLine()) << button->width() << " for " << QFontMetrics(button->font()).horizontalAdvance(button->text());
        }
    }
}

TEST_F(GuandanSeatFill, TheWaitingRoomFindsThePanelUnderTheGamesId)
{
    GamePreStartPanels panels;
    gd::registerGuandanSeatFill(panels, &f.driver.feedback, &f.driver.clock);
    const GamePreStartPanel* found = panels.find(QStringLiteral("guandan"));
    ASSERT_NE(found, nullptr);
    GamePreStartInputs inputs;
    // A list with a single entry is accepted; the other seats count as open.
    inputs.seats = Json::array({"ana"});
    // The panel is built without a parent, so the unique_ptr is its only owner and deletes it.
    std::unique_ptr<QWidget> built((*found)(inputs, nullptr));
    EXPECT_NE(dynamic_cast<gd::GuandanSeatFill*>(built.get()), nullptr);
    // Registering one game must not answer for another id.
    EXPECT_EQ(panels.find(QStringLiteral("paodekuai")), nullptr);
}

// On the game server's rooms model: the host adds a computer and takes it away again.
TEST_F(GuandanSeatFill, AnAddAndARemoveOnTheServerChangeTheRoomsSeats)
{
    const Json made = call("POST", QStringLiteral("/social/games"), Json{{"game_id", "guandan"}, {"options", gd::guandanRoomOptions(0)}}).body;
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_FALSE(roomId.isEmpty());
    // The room id has to be set first, since the panel's seats are read through it.
    showRoom();
    // Seat 1 must be open at the start, or the change checked after the click would prove nothing.
    ASSERT_TRUE(room()["seats"][1].is_null());
    f.driver.click(find<QAbstractButton>(QStringLiteral("gd-add-bot")));
    f.driver.flush();
    const Json seated = room()["seats"];
    ASSERT_TRUE(seated[1].is_string());
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // seat's text begins with "bot:".
    EXPECT_EQ(seated[1].get<std::string>().rfind("bot:", 0), 0u);
    // The first panel was built while seat 1 was open, so the remove button for that seat comes
    // with a panel made from the new seats.
    showRoom();
    f.driver.click(find<QAbstractButton>(QStringLiteral("gd-remove-bot-1")));
    f.driver.flush();
    // The removal makes the seat null again, the same state as before the add.
    EXPECT_TRUE(room()["seats"][1].is_null());
}

} // namespace
