// The waiting room's riichi seat fill (offscreen, on the virtual clock): who sees which buttons, the count,
// the length chip, computer seats' names, one action in flight, refusals, the keyboard and the names read
// out, the waiting room's registry, and an add and a remove on the rooms model of the game server.
#include "games/riichi/riichi_room_options.h"
#include "games/riichi/riichi_seat_fill.h"
#include "games/riichi/riichi_strings.h"
#include "games/shell/game_line_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_color.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QTest>

#include <memory>
#include <set>

using namespace kavo;
using kavo::test::OnlineContractFixture;
namespace mj = kavo::riichi;

namespace {

// Shows the riichi seat panel with chosen seats and checks its buttons, texts and the actions it
// sends. There are two ways in: open builds the panel straight from a seat list and lets the
// contract fixture record and answer the actions, while showRoom builds it through the registry
// and sends the actions to a real rooms model. Both replace the single current panel, so a widget
// found earlier must not be used after either call. Answers and repaints arrive only once the
// driver is flushed, which is why checks on results follow a flush.
class RiichiSeatFillFixture : public ::testing::Test {
protected:
    RiichiSeatFillFixture() : model(f.driver.clock, 7)
    {
        // The token added here is the one call sends in its Bearer header; the two must stay the
        // same for requests to count as ana's.
        model.addUser(QStringLiteral("tok-ana"), QStringLiteral("ana"), QStringLiteral("ana"));
        gameserver::setEveryReferee(model);
    }
    mj::RiichiSeatFill* open(Json seats, bool host, std::optional<QString> length = QStringLiteral("east"))
    {
        mj::RiichiSeatFillInputs inputs;
        inputs.seats = std::move(seats);
        inputs.isHost = host;
        inputs.length = std::move(length);
        inputs.onAction = f.contract(Json::object()).onAction;
        // Names are made from the zero-based seat index, so the first seat reads User 0 whatever
        // the seat list holds.
        inputs.seatInfo = [](int seat) { return GameSeatInfo{QStringLiteral("User %1").arg(seat), {}}; };
        return show(std::move(inputs));
    }
    mj::RiichiSeatFill* show(mj::RiichiSeatFillInputs inputs)
    {
        // Deleting the old panel first keeps a single panel under the home widget; on the first
        // call the pointer is null and the delete does nothing.
        delete panel;
        panel = new mj::RiichiSeatFill(std::move(inputs), &f.driver.feedback, &f.driver.clock, f.driver.home());
        panel->resize(420, 260);
        panel->show();
        f.driver.flush();
        return panel;
    }
    template <typename T = QWidget>
    T* find(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Visibility is asked relative to the panel, so a button hidden inside it counts as absent
        // even though the widget still exists.
        for (T* found : panel->findChildren<T*>(name))
            if (found->isVisibleTo(panel)) return found;
        return nullptr;
    }
    int count(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget* found : panel->findChildren<QWidget*>(name)) n += found->isVisibleTo(panel) ? 1 : 0;
        return n;
    }
    // Texts are looked up through the panel, so one must have been opened before this is called.
    QString text(const char* key, const GameTextArgs& args = {}) const { return mj::riichiText(panel, QString::fromLatin1(key), args); }
    bool shows(const QString& accessible)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* child : panel->findChildren<QWidget*>())
            if (child->isVisibleTo(panel) && child->accessibleName() == accessible) return true;
        return false;
    }

    // The room page on the game server's rooms model: the room's seats, posted actions.
    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json())
    {
        // A null body is sent as no bytes at all, not as the word null.
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-ana"), body.is_null() ? QByteArray() : dumpJson(body)};
        // A request the model does not handle becomes status 0, which sendAs then treats as
        // refused like any status other than 200.
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    Json room() const { return model.room(roomId, QStringLiteral("ana")).value_or(Json()); }
    // Being static with its arguments by value, this coroutine keeps what it needs in its own
    // frame and does not lean on the lambda that started it.
    static QCoro::Task<bool> sendAs(RiichiSeatFillFixture* test, Json action)
    {
        // The revision is read from the room at the moment of posting, so a second action carries
        // the number the first one left behind.
        const bool accepted =
            test->call("POST", QStringLiteral("/social/games/") + test->roomId + QStringLiteral("/action"),
                       Json{{"revision", test->room()["revision"]}, {"action", action}})
                .status == 200;
        co_return accepted;
    }
    // The panel as the waiting room builds it from the room the server holds now.
    void showRoom()
    {
        GamePreStartPanels panels;
        mj::registerRiichiSeatFill(panels, &f.driver.feedback, &f.driver.clock);
        // A copy of the room as it is now: later changes on the server do not reach it, so a test
        // calls showRoom again to see them.
        const Json now = room();
        GamePreStartInputs inputs;
        inputs.room = now;
        inputs.seats = now["seats"];
        inputs.mySeat = now["my_seat"].get<int>();
        inputs.isHost = true;
        inputs.onAction = [this](Json action) { return sendAs(this, std::move(action)); };
        delete panel;
        // The registry hands out a general widget, and the cast restores the panel type the
        // helpers use. It holds only while this game id is registered to RiichiSeatFill.
        panel = static_cast<mj::RiichiSeatFill*>((*panels.find(QStringLiteral("mahjong_riichi")))(inputs, f.driver.home()));
        panel->resize(420, 260);
        panel->show();
        f.driver.flush();
    }

    // Must stay declared before model, whose construction takes the clock inside f. Members are
    // built in declaration order and destroyed in reverse, so the clock also outlives the model.
    OnlineContractFixture f;
    gameserver::GameRoomsModel model;
    QString roomId;
    // Starts as null so that the first delete is harmless; afterwards it points to the panel shown
    // last.
    mj::RiichiSeatFill* panel = nullptr;
};

using RiichiSeatFill = RiichiSeatFillFixture;

TEST_F(RiichiSeatFill, TheHostAloneSeesOnePlayerTheAddButtonUnderSeatOneAndTheHint)
{
    open(Json::array({"ana", nullptr, nullptr, nullptr}), true);
    EXPECT_EQ(find<GameLineText>(QStringLiteral("riichi-seats-title"))->text(), QStringLiteral("Players 1/4"));
    QAbstractButton* add = find<QAbstractButton>(QStringLiteral("riichi-add-bot"));
    ASSERT_NE(add, nullptr);
    // Seat keys count from zero, so this is the second seat, the first open one here.
    EXPECT_TRUE(find(QStringLiteral("riichi-seat-1"))->isAncestorOf(add));
    // Three seats are open, yet only the first of them offers the button.
    EXPECT_EQ(count(QStringLiteral("riichi-add-bot")), 1);
    EXPECT_TRUE(shows(text("seat_fill_hint")));
    EXPECT_FALSE(shows(text("host_only_bots")));
    // Anybody else in the same room sees no buttons and the host-only hint.
    open(Json::array({"ana", nullptr, nullptr, nullptr}), false);
    EXPECT_EQ(count(QStringLiteral("riichi-add-bot")), 0);
    EXPECT_TRUE(shows(text("host_only_bots")));
    EXPECT_FALSE(shows(text("seat_fill_hint")));
}

TEST_F(RiichiSeatFill, AFullTableHasNoAddButtonAndOnlyTheHostSeesRemove)
{
    open(Json::array({"ana", "bot:1", "ben", "bot:3"}), true);
    EXPECT_EQ(find<GameLineText>(QStringLiteral("riichi-seats-title"))->text(), QStringLiteral("Players 4/4"));
    EXPECT_EQ(count(QStringLiteral("riichi-add-bot")), 0);
    // The number in the key is the seat, not a running count of computers: seats 1 and 3 have a
    // button, while 0 and 2 hold people and have none.
    EXPECT_NE(find(QStringLiteral("riichi-remove-bot-1")), nullptr);
    EXPECT_NE(find(QStringLiteral("riichi-remove-bot-3")), nullptr);
    EXPECT_EQ(find(QStringLiteral("riichi-remove-bot-0")), nullptr);
    EXPECT_EQ(find(QStringLiteral("riichi-remove-bot-2")), nullptr);
    open(Json::array({"ana", "bot:1", "ben", "bot:3"}), false);
    EXPECT_EQ(find(QStringLiteral("riichi-remove-bot-1")), nullptr);
    EXPECT_EQ(find(QStringLiteral("riichi-remove-bot-3")), nullptr);
    EXPECT_EQ(mj::RiichiSeatFill::firstOpenSeat(Json::array({"a", "b", "c", "d"})), std::nullopt);
    // Entries past the fourth do not count; a short list leaves the missing seats open.
    EXPECT_EQ(mj::RiichiSeatFill::takenSeats(Json::array({"a", "b", "c", "d", "e"})), 4);
    EXPECT_EQ(mj::RiichiSeatFill::firstOpenSeat(Json::array({"a", "b"})), std::optional<int>(2));
}

TEST_F(RiichiSeatFill, AComputerIsNamedByItsSeatNumberAndEverySeatIsReadOut)
{
    open(Json::array({"ana", nullptr, "bot:2"}), true);
    EXPECT_EQ(text("bot_n", {{QStringLiteral("n"), 2}}), QStringLiteral("Bot 2"));
    EXPECT_EQ(find<GameLineText>(QStringLiteral("riichi-seat-label-2"))->text(), QStringLiteral("Bot 2"));
    // Two countings meet here: the seat is read out from one and the computer is named by its
    // zero-based index, so index 2 gives Seat 3, Bot 2.
    EXPECT_EQ(find(QStringLiteral("riichi-seat-2"))->accessibleName(), QStringLiteral("Seat 3, Bot 2"));
    EXPECT_EQ(find(QStringLiteral("riichi-seat-0"))->accessibleName(), QStringLiteral("Seat 1, User 0"));
    // The list has only three entries; the fourth seat is still shown, as open.
    EXPECT_EQ(find(QStringLiteral("riichi-seat-3"))->accessibleName(), QStringLiteral("Seat 4, Open seat"));
    EXPECT_EQ(find<GameLineText>(QStringLiteral("riichi-seat-label-1"))->text(), QStringLiteral("Open seat"));
}

TEST_F(RiichiSeatFill, TheLengthChipReadsHalfGameForHalfAndEastOnlyForAnythingElse)
{
    // Only a missing length leaves the chip out. Of the lengths present only half gets its own
    // text, so an unknown one such as south still shows a chip.
    const struct {
        std::optional<QString> length;
        std::optional<QString> chip;
    } cases[] = {{std::nullopt, std::nullopt},
                 {QStringLiteral("half"), QStringLiteral("Half game")},
                 {QStringLiteral("east"), QStringLiteral("East-only")},
                 {QStringLiteral("south"), QStringLiteral("East-only")},
                 {QString(), QStringLiteral("East-only")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length.value_or(QStringLiteral("(none)")).toStdString());
        open(Json::array({"ana"}), true, c.length);
        QWidget* chip = find(QStringLiteral("riichi-length-chip"));
        if (!c.chip) {
            EXPECT_EQ(chip, nullptr);
            continue;
        }
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->accessibleName(), *c.chip);
    }
}

TEST_F(RiichiSeatFill, BothButtonsWaitForTheAnswerAndARefusalPlaysTheIllegalCue)
{
    open(Json::array({"ana", nullptr, "bot:2", nullptr}), true);
    // Holding the answer keeps the action in flight, so the disabled state can be looked at before
    // release.
    f.hold();
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-add-bot")));
    EXPECT_TRUE(panel->busy());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("riichi-add-bot"))->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-2"))->isEnabled());
    // This click lands on a disabled button and must send nothing; the single recorded action
    // below proves it.
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-2")));
    f.release();
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    // Adding names no seat, while removing sends the seat whose button was pressed.
    EXPECT_EQ(f.actions[0], (Json{{"type", "add_bot"}}));
    EXPECT_FALSE(panel->busy());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("riichi-add-bot"))->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-2"))->isEnabled());
    // A refusal gives the buttons back too, with the illegal cue (later than the repeat window of a cue).
    f.driver.clock.advance(std::chrono::milliseconds(100));
    // Clears the cues of the first round, so those found below come from the refused action alone.
    f.clearCues();
    // The answer has to be queued before the click that will use it.
    f.answers.push_back(OnlineContractFixture::Answer::refuse);
    f.hold();
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-2")));
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("riichi-add-bot"))->isEnabled());
    f.release();
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 2u);
    EXPECT_EQ(f.actions[1], (Json{{"type", "remove_bot"}, {"seat", 2}}));
    const std::vector<GameCue> cues = f.cueNames();
    // The press still gives its select cue, and the refusal adds the illegal one. Only their
    // presence is checked, not their order.
    EXPECT_NE(std::find(cues.begin(), cues.end(), GameCue::select), cues.end());
    EXPECT_NE(std::find(cues.begin(), cues.end(), GameCue::illegal), cues.end());
    // The refusal's message shows at the bottom of the screen.
    EXPECT_NE(f.driver.window().findChild<QWidget*>(QStringLiteral("verad-snack-bar")), nullptr);
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-2"))->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("riichi-add-bot"))->isEnabled());
    // A callback that throws counts as a refusal.
    f.driver.clock.advance(std::chrono::milliseconds(100));
    f.clearCues();
    f.answers.push_back(OnlineContractFixture::Answer::raise);
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-add-bot")));
    f.driver.flush();
    // The busy state has to end on the throwing path as well, or both buttons would stay disabled.
    EXPECT_FALSE(panel->busy());
    const std::vector<GameCue> raised = f.cueNames();
    EXPECT_NE(std::find(raised.begin(), raised.end(), GameCue::illegal), raised.end());
}

// While an action is in flight both buttons are disabled, quieter but still read: the label stands out from
// what is drawn behind it as text must, in the light theme and the dark.
TEST_F(RiichiSeatFill, DisabledButtonsKeepTheirLabelsReadableInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(Json::array({"ana", nullptr, "bot:2", nullptr}), true);
        // The dark theme is laid over the panel alone after it opens; the light pass uses the
        // theme already in force.
        if (dark) new VeradThemeScope(panel, std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
        f.hold();
        f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-add-bot")));
        f.driver.flush();
        for (const QString& key : {QStringLiteral("riichi-add-bot"), QStringLiteral("riichi-remove-bot-2")}) {
            auto* button = find<QAbstractButton>(key);
            ASSERT_NE(button, nullptr);
            ASSERT_FALSE(button->isEnabled());
            // The button alone on the panel's surface, as the panel paints behind it.
            QImage shot(button->size(), QImage::Format_ARGB32_Premultiplied);
            // The colour is taken from the theme in force at the button, so the dark pass gets the
            // dark surface.
            shot.fill(QColor::fromRgba(VeradThemeScope::tokensOf(button).surface));
            // Drawing only the children leaves out the window background, which would otherwise
            // paint over the surface filled in above.
            button->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
            // Taken near the left edge at half height, beside the label, as the colour the text
            // stands on.
            const QRgb behind = shot.pixel(4, shot.height() / 2);
            double strongest = 1;
            // Only the middle half of the width is searched, and four pixels at top and bottom are
            // skipped, so the outline is not taken for the label. The strongest contrast counts
            // because the edges of letters blend into the background.
            for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
                for (int y = 4; y < shot.height() - 4; ++y) strongest = std::max(strongest, veradContrast(shot.pixel(x, y), behind));
            // 4.5 to 1 is the usual accessibility minimum for text of normal size.
            EXPECT_GE(strongest, 4.5) << key.toStdString();
        }
        // Ends the held action, so the next theme starts with enabled buttons.
        f.release();
        f.driver.flush();
    }
}

TEST_F(RiichiSeatFill, TheButtonsAreReachedWithTabAndNamedByTheirTexts)
{
    open(Json::array({"ana", "bot:1", nullptr, nullptr}), true);
    auto* remove = find<QAbstractButton>(QStringLiteral("riichi-remove-bot-1"));
    auto* add = find<QAbstractButton>(QStringLiteral("riichi-add-bot"));
    ASSERT_TRUE(remove && add);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("Remove"));
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Add bot"));
    panel->activateWindow();
    std::set<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        // Each Tab goes to the widget that has the focus now, so the presses walk along the chain;
        // the panel takes the first if nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    // Only reachability is checked, not the order, so other widgets may lie between the two
    // buttons.
    EXPECT_TRUE(reached.contains(add));
    EXPECT_TRUE(reached.contains(remove));
    // The walk may have ended anywhere, so the focus is set before Space is pressed.
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Space);
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "add_bot"}}));
}

TEST_F(RiichiSeatFill, RoomOptionsCarryTheLengthAndTheComputers)
{
    EXPECT_EQ(mj::riichiRoomOptions(QStringLiteral("east"), 3), (Json{{"length", "east"}, {"bots", 3}}));
    // Leaving the number out must still write bots as 0 rather than drop the key.
    EXPECT_EQ(mj::riichiRoomOptions(QStringLiteral("half")), (Json{{"length", "half"}, {"bots", 0}}));
}

// On the game server's rooms model: the host adds a computer and takes it away again; the waiting room's
// panel reads the length from the room's options.
TEST_F(RiichiSeatFill, AnAddAndARemoveOnTheServerChangeTheRoomsSeats)
{
    const Json made =
        call("POST", QStringLiteral("/social/games"), Json{{"game_id", "mahjong_riichi"}, {"options", mj::riichiRoomOptions(QStringLiteral("half"))}})
            .body;
    // Every later helper reads roomId, so it is set before the first showRoom; a failed creation
    // leaves it empty and stops the test.
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_FALSE(roomId.isEmpty());
    showRoom();
    EXPECT_EQ(find(QStringLiteral("riichi-length-chip"))->accessibleName(), QStringLiteral("Half game"));
    ASSERT_TRUE(room()["seats"][1].is_null());
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-add-bot")));
    f.driver.flush();
    const Json seated = room()["seats"];
    ASSERT_TRUE(seated[1].is_string());
    // Searching backwards from position 0 tests the start of the text only, so the rest of the
    // computer's id is left open.
    EXPECT_EQ(seated[1].get<std::string>().rfind("bot:", 0), 0u);
    // The panel is rebuilt from the changed room to bring up the new count and the remove button
    // for seat 1.
    showRoom();
    EXPECT_EQ(find<GameLineText>(QStringLiteral("riichi-seats-title"))->text(), QStringLiteral("Players 2/4"));
    f.driver.click(find<QAbstractButton>(QStringLiteral("riichi-remove-bot-1")));
    f.driver.flush();
    EXPECT_TRUE(room()["seats"][1].is_null());
}

} // namespace

namespace {

// The waiting room's side column: every seat's button keeps its label whole, at a smaller size if need be.
TEST_F(RiichiSeatFill, ANarrowPanelKeepsTheButtonsLabelsWhole)
{
    for (const int width : {264, 420}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", "bot:2", nullptr}), true);
        panel->resize(width, 260);
        // Applies the new width to the children now, so the button widths measured below belong to
        // this pass.
        panel->layout()->activate();
        f.driver.flush();
        for (const QString& key : {QStringLiteral("riichi-remove-bot-1"), QStringLiteral("riichi-remove-bot-2"), QStringLiteral("riichi-add-bot")}) {
            auto* button = find<QAbstractButton>(key);
            ASSERT_NE(button, nullptr);
            // Width of the label at 9.5, the smallest size allowed, so a shrunken label passes but
            // a cut one does not.
            const int smallest = QFontMetrics(veradPlainFont(9.5, 700)).horizontalAdvance(button->text());
            // The label's room inside the stadium: 1 and 2 on each side, the pill's 1 and 5.
            const int inside = key == u"riichi-add-bot" ? 12 : 6;
            // The padding is 6 a side on the add button and 3 a side on the others: a label 40
            // wide needs a button of at least 52 or 46.
            EXPECT_GE(button->width(), smallest + inside) << key.toStdString() << " " << button->width() << " of column "
                                                    << button->parentWidget()->parentWidget()->width();
        }
    }
}

} // namespace
