// The Chinese checkers seat fill and invitation sheet: the tiles, buttons and hint by host and seat list,
// the colours of a table size, one action in flight with its cues and notice, the room options, the
// sheet's buttons by player count, and the computer seats told from the rest.
#include "games/chinese_checkers/chinese_checkers_seat_fill.h"

#include "games/chinese_checkers/chinese_checkers_ai_setup.h"
#include "games/chinese_checkers/chinese_checkers_registration.h"
#include "games/shell/game_services.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;

namespace {

// Exercises the seat panel and the invite sheet through a VsComputerDriver, which supplies
// feedback, clock, a home widget and the record of sounds. Where the pending state matters, the
// action callback is a coroutine held at a test::Gate: the case reads the panel while the request
// is open, then opens the gate, flushes the driver and reads the outcome. The busy flag can live
// in a CcSeatFillState shared by successive panels, and the registered factory is held to the same
// behaviour per room id. The helper below reduces buttons to their object names, so a single
// comparison covers both presence and order.
std::vector<QString> seatFillNames(const std::vector<QAbstractButton*>& buttons)
{
    std::vector<QString> names;
    for (const QAbstractButton* button : buttons) names.push_back(button->objectName());
    return names;
}

TEST(CcSeatFillTest, TilesButtonsAndHintBySeatsAndHost)
{
    struct Case {
        const char* name;
        Json seats;
        bool host;
        int width;
        const char* header;
        std::vector<const char*> buttons;
        const char* hint;
    };
    // Buttons come in seat order with the start button last. In the first case the single add
    // button stands for open seat 1, before the remove button of the bot in seat 2, whose name
    // carries the seat index. The header counts the non-null entries over the list length, here 2
    // of 6. A full table offers neither adding nor starting, and a guest gets no buttons at all.
    const std::vector<Case> cases = {
        {"six seats, two taken", Json::parse(R"(["u1", null, "bot:a", null, null, null])"), true, 84, "Chinese Checkers · Seats 2/6",
         {"cc-add-bot", "cc-remove-bot-2", "cc-start-now"}, "Open seats are filled with bots when you start."},
        {"a guest", Json::parse(R"(["u1", null, "bot:a", null, null, null])"), false, 84, "Chinese Checkers · Seats 2/6", {},
         "Only the host can add bots or start."},
        {"a full table", Json::parse(R"(["u1", "bot:a", "bot:b"])"), true, 96, "Chinese Checkers · Seats 3/3",
         {"cc-remove-bot-1", "cc-remove-bot-2"}, "Open seats are filled with bots when you start."},
        {"two open seats", Json::parse(R"([null, null])"), true, 96, "Chinese Checkers · Seats 0/2", {"cc-add-bot", "cc-start-now"},
         "Open seats are filled with bots when you start."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::VsComputerDriver driver;
        // The action is left empty because this case reads what the panel shows and sends nothing.
        CcSeatFill fill(c.seats, c.host, {}, [](int) { return GameSeatInfo{QStringLiteral("Ann"), {}}; }, {&driver.feedback, &driver.clock});
        EXPECT_EQ(fill.tileWidth(), c.width);
        EXPECT_EQ(fill.headerText(), QString::fromUtf8(c.header));
        EXPECT_EQ(fill.hintText(), QString::fromUtf8(c.hint));
        std::vector<QString> wanted;
        for (const char* key : c.buttons) wanted.push_back(QString::fromUtf8(key));
        EXPECT_EQ(seatFillNames(fill.buttons()), wanted);
        // Open seats get a tile too, so the tile count equals the length of the seat list.
        EXPECT_EQ(fill.tiles().size(), c.seats.size());
    }
}

TEST(CcSeatFillTest, TheColoursOfATableSize)
{
    test::VsComputerDriver driver;
    // The auto return type copies the colour list out before the temporary panel is destroyed.
    const auto colours = [&driver](const char* seats) {
        return CcSeatFill(Json::parse(seats), true, {}, {}, {&driver.feedback, &driver.clock}).colors();
    };
    // With five seats the colours 0 and 3 repeat, so a colour does not identify a seat. The
    // smaller tables below have distinct colours but skip some: three seats take 0, 2 and 4.
    EXPECT_EQ(colours("[null, null, null, null, null]"), (std::vector<int>{0, 3, 0, 3, 0}));
    EXPECT_EQ(colours("[null, null, null]"), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(colours("[null, null, null, null]"), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(colours("[null, null, null, null, null, null]"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(CcSeatFillTest, OneActionInFlightWithItsCuesAndNotice)
{
    test::VsComputerDriver driver;
    test::Gate gate;
    std::vector<Json> sent;
    // Stays false for the whole case, so the action reports a refusal once the gate opens. That
    // refusal is what leads to the second sound and the notice.
    bool answer = false;
    const CcSeatFill::Action action = [&](Json body) -> QCoro::Task<bool> {
        // Recorded before the wait, so a request shows up in the list even while it is still
        // pending.
        sent.push_back(body);
        co_await gate.wait();
        co_return answer;
    };
    auto* fill = new CcSeatFill(Json::parse(R"(["u1", null, null])"), true, action, {}, {&driver.feedback, &driver.clock}, nullptr, driver.home());
    fill->show();
    auto* add = driver.find<QAbstractButton>(QStringLiteral("cc-add-bot"));
    ASSERT_NE(add, nullptr);
    // Drops the sounds made so far, so the counts of 1 and 2 below belong to this action alone.
    driver.clearSounds();
    driver.click(add);
    EXPECT_TRUE(fill->busy());
    EXPECT_FALSE(add->isEnabled());
    // A second tap while the first is in flight does nothing.
    (void)fill->send(Json{{"type", "add_bot"}});
    // The second request was a direct call that bypassed the disabled button, so send() itself has
    // to refuse while an action is pending.
    EXPECT_EQ(sent, (std::vector<Json>{Json{{"type", "add_bot"}}}));
    EXPECT_EQ(driver.sounds().size(), 1u);
    gate.open();
    driver.flush();
    EXPECT_FALSE(fill->busy());
    // A refusal must release the button again, or the host could not retry.
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(driver.sounds().size(), 2u); // select, then illegal
    // The notice is an overlay on the home widget, so it is looked up there and not in the panel.
    EXPECT_NE(VeradOverlayHost::of(driver.home())->top(), nullptr);
}

TEST(CcSeatFillTest, TheBusyFlagOutlivesARebuild)
{
    test::VsComputerDriver driver;
    test::Gate gate;
    const CcSeatFill::Action action = [&](Json) -> QCoro::Task<bool> {
        co_await gate.wait();
        co_return true;
    };
    // Held by shared pointer, so the flag survives the panel that set it.
    auto state = std::make_shared<CcSeatFillState>();
    auto* first = new CcSeatFill(Json::parse(R"(["u1", null])"), true, action, {}, {&driver.feedback, &driver.clock}, state, driver.home());
    (void)first->send(Json{{"type", "start"}});
    // The first panel goes away while its action is still waiting at the gate.
    delete first;
    CcSeatFill second(Json::parse(R"(["u1", null])"), true, action, {}, {&driver.feedback, &driver.clock}, state);
    EXPECT_TRUE(second.busy());
    EXPECT_FALSE(second.buttons().front()->isEnabled());
    // The action started by the deleted panel finishes now. It must clear the shared flag, and the
    // second panel must react by enabling its button without being rebuilt.
    gate.open();
    driver.flush();
    EXPECT_FALSE(second.busy());
    EXPECT_TRUE(second.buttons().front()->isEnabled());
}

TEST(CcSeatFillTest, TheGameRegistersItsViewPanelAndSheet)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    registerChineseCheckersGame(games, driver.store());
    const GamePieces pieces = games.piecesOf(QStringLiteral("chinese_checkers"));
    EXPECT_NE(pieces.onlineView, nullptr);
    ASSERT_NE(pieces.preStartPanel, nullptr);
    ASSERT_NE(pieces.hallEntry, nullptr);
    EXPECT_TRUE(bool(pieces.hallEntry->ownSheet));
    // The room page builds the panel anew for each state of one room: the action in flight outlives it.
    test::Gate gate;
    GamePreStartInputs inputs;
    // The room id decides which panels share a busy flag. It stays the same for the first two
    // panels and changes for the third.
    inputs.room = Json{{"id", "room-1"}};
    inputs.seats = Json::parse(R"(["me", null])");
    inputs.isHost = true;
    inputs.onAction = [&gate](Json) -> QCoro::Task<bool> {
        co_await gate.wait();
        co_return true;
    };
    auto* first = qobject_cast<CcSeatFill*>((*pieces.preStartPanel)(inputs, driver.home()));
    ASSERT_NE(first, nullptr);
    (void)first->send(Json{{"type", "add_bot"}});
    delete first;
    // Built without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<QWidget> second((*pieces.preStartPanel)(inputs, nullptr));
    EXPECT_TRUE(qobject_cast<CcSeatFill*>(second.get())->busy());
    // Another room must not inherit the pending action, so its panel starts free while the one for
    // room-1 is still busy.
    inputs.room = Json{{"id", "room-2"}};
    std::unique_ptr<QWidget> other((*pieces.preStartPanel)(inputs, nullptr));
    EXPECT_FALSE(qobject_cast<CcSeatFill*>(other.get())->busy());
    gate.open();
    driver.flush();
    EXPECT_FALSE(qobject_cast<CcSeatFill*>(second.get())->busy());
}

TEST(CcSeatFillTest, TheButtonsAreReachedWithTabAndPressedWithEnter)
{
    test::VsComputerDriver driver;
    std::vector<Json> sent;
    const CcSeatFill::Action action = [&sent](Json body) -> QCoro::Task<bool> {
        sent.push_back(body);
        co_return true;
    };
    auto* fill = new CcSeatFill(Json::parse(R"(["u1", "bot:a", null])"), true, action, {}, {&driver.feedback, &driver.clock}, nullptr,
                                driver.home());
    fill->show();
    driver.flush();
    std::vector<QString> names;
    for (QAbstractButton* button : fill->buttons()) {
        // Masking with Qt::TabFocus accepts policies that also allow focus by click.
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        names.push_back(button->accessibleName());
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Remove"), QStringLiteral("Add bot"), QStringLiteral("Start now")}));
    // Index 1 is the add button: the bot in seat 1 puts its remove button first, and the open seat
    // 2 follows.
    QAbstractButton* add = fill->buttons()[1];
    add->setFocus();
    driver.press(add, Qt::Key_Return);
    driver.flush();
    EXPECT_EQ(sent, (std::vector<Json>{Json{{"type", "add_bot"}}}));
}

TEST(CcSeatFillTest, RoomOptions)
{
    EXPECT_EQ(ccRoomOptions(4), (Json{{"players", 4}}));
    EXPECT_EQ(ccRoomOptions(4, 3), (Json{{"players", 4}, {"bots", 3}}));
    // The bot count is held at one below the player count, leaving a seat for a person: 7 bots for
    // 3 players become 2.
    EXPECT_EQ(ccRoomOptions(3, 7), (Json{{"players", 3}, {"bots", 2}}));
    // With zero or negative bots the key is left out altogether, not written as 0.
    EXPECT_EQ(ccRoomOptions(6, 0), (Json{{"players", 6}}));
    EXPECT_EQ(ccRoomOptions(6, -2), (Json{{"players", 6}}));
    EXPECT_EQ(ccRoomOptions(4).dump(), R"({"players":4})");
}

TEST(CcSeatFillTest, BotSeats)
{
    EXPECT_TRUE(ccIsBotSeat(Json("bot:x")));
    // The test is a case-sensitive match of the prefix at the start of the string. Nothing needs
    // to follow the colon, "robot:x" fails because the match is not at the start, and numbers and
    // null give false instead of throwing.
    EXPECT_TRUE(ccIsBotSeat(Json("bot:")));
    EXPECT_FALSE(ccIsBotSeat(Json("Bot:x")));
    EXPECT_FALSE(ccIsBotSeat(Json(7)));
    EXPECT_FALSE(ccIsBotSeat(Json(nullptr)));
    EXPECT_FALSE(ccIsBotSeat(Json("robot:x")));
}

TEST(CcSeatFillTest, TheInvitationSheetsButtonsByPlayerCount)
{
    struct Case {
        int players;
        const char* button;
        // No value means that the button must be hidden for this player count.
        std::optional<Json> options;
    };
    const std::vector<Case> cases = {
        {2, "cc-create-room", Json{{"players", 2}}},
        {2, "cc-create-bots", std::nullopt},
        {6, "cc-create-room", Json{{"players", 6}}},
        {6, "cc-create-bots", Json{{"players", 6}, {"bots", 5}}},
        {3, "cc-create-bots", Json{{"players", 3}, {"bots", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.players));
        test::VsComputerDriver driver;
        auto answer = std::make_shared<std::optional<Json>>();
        // The context and the result holder are passed as parameters, not captured: the lambda is
        // a temporary that dies with this statement, while the coroutine frame keeps its own
        // copies of the parameters. The shared holder also stays valid when a case leaves the loop
        // body with the sheet still open.
        auto done = driver.run([](QWidget* context, std::shared_ptr<std::optional<Json>> into) -> QCoro::Task<void> {
            *into = co_await showCcInviteSheet(context);
        }(driver.home(), answer));
        driver.settle(400ms);
        auto* picker = driver.find<CcPlayersPicker>(QStringLiteral("cc-invite-players"));
        ASSERT_NE(picker, nullptr);
        // Two players is the choice the sheet opens with, so that case needs no click.
        if (c.players != 2) driver.click(picker->tile(c.players));
        driver.flush();
        auto* button = driver.find<QPushButton>(QString::fromUtf8(c.button));
        ASSERT_NE(button, nullptr);
        if (!c.options) {
            EXPECT_FALSE(button->isVisible());
            continue;
        }
        ASSERT_TRUE(button->isVisible());
        driver.click(button);
        driver.settle(400ms);
        // Checked besides the answer to show that the coroutine ran to its end and the sheet did
        // not stay open.
        EXPECT_TRUE(*done);
        EXPECT_EQ(*answer, c.options);
    }
}

} // namespace
