// The ways into a ludo room: the room options, the mode sheet and its three ways on, the room setup's
// chips held in range, and the seat fill by seat lists, host flags and rule sets with its one action in flight.
#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_registration.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/ludo/ludo_setup.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_services.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

// The mode sheet opened on a driver's home page, with what each of its actions saw.
struct ModeRun {
    // Every run opens a sheet of its own, and the three ways on only leave a mark in the fields
    // below, so a test can tell which of them ran.
    ModeRun()
    {
        done = driver.run(showLudoModeSheet(
            driver.home(), [this] { computer = true; },
            [this](Json options) { friends = std::move(options); },
            [this] {
                rules = true;
                // Taken at the moment the action runs, because once everything has settled the
                // sheet would be gone in either order.
                rulesOverSheet = driver.find(QStringLiteral("ludo-mode-sheet")) != nullptr && driver.overlay() != nullptr;
            }));
        // Lets the sheet finish opening, so a test can click right after building a run.
        driver.settle(300ms);
    }
    void click(const QString& key) { driver.click(driver.find<QAbstractButton>(key)); }
    // Looks up each possible chip by name and keeps the numbers found, so the result is the range
    // on offer and not the current choice.
    std::vector<int> botChoices() const
    {
        std::vector<int> shown;
        for (int n = 0; n < 4; ++n)
            if (driver.find<GameChoiceChip>(QStringLiteral("ludo-bots-%1").arg(n)) != nullptr) shown.push_back(n);
        return shown;
    }
    test::VsComputerDriver driver;
    // Turns true when the sheet's task has ended, whether by a choice or by a dismissal.
    std::shared_ptr<bool> done;
    bool computer = false;
    bool rules = false;
    bool rulesOverSheet = false;
    // Stays empty until a room is really created, which keeps a dismissal apart from a room with
    // plain options.
    std::optional<Json> friends;
};

// Keeps the order of buttons(), so comparing the names checks the order as well as the set.
std::vector<QString> buttonNames(const LudoSeatFill& fill)
{
    std::vector<QString> names;
    for (const QAbstractButton* button : fill.buttons()) names.push_back(button->objectName());
    return names;
}

} // namespace

TEST(LudoSetup, RoomOptionsKeepTheirKeyOrderAndLeaveOutNoBots)
{
    // Compared as text, because the order of the keys is part of what is promised.
    EXPECT_EQ(ludoRoomOptions("flight", 4, 0).dump(), R"({"rule":"flight","players":4})");
    EXPECT_EQ(ludoRoomOptions("ludo", 3, 2).dump(), R"({"rule":"ludo","players":3,"bots":2})");
    // A negative count is treated like zero: the key is left out.
    EXPECT_EQ(ludoRoomOptions("ludo", 2, -1).dump(), R"({"rule":"ludo","players":2})");
}

TEST(LudoSetup, FourPlayersWithThreeComputersThenTwoPlayersKeepsOne)
{
    ModeRun run;
    run.click(QStringLiteral("ludo-mode-friends"));
    run.driver.settle(300ms);
    ASSERT_NE(run.driver.find(QStringLiteral("ludo-room-setup")), nullptr);
    // Four players leave three other seats, so zero to three computers can be chosen.
    EXPECT_EQ(run.botChoices(), (std::vector<int>{0, 1, 2, 3}));
    run.click(QStringLiteral("ludo-bots-3"));
    // Two players leave one other seat, so the three computers chosen before drop to one and the
    // chips for two and three disappear. The count is cut to the highest that still fits, not put
    // back to zero.
    run.click(QStringLiteral("ludo-players-2"));
    run.driver.flush();
    auto* setup = run.driver.find<LudoRoomSetup>(QStringLiteral("ludo-room-setup"));
    EXPECT_EQ(setup->bots(), 1);
    EXPECT_EQ(run.botChoices(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(run.driver.find<GameChoiceChip>(QStringLiteral("ludo-bots-1"))->isSelected());
    EXPECT_EQ(run.driver.find<GameChoiceChip>(QStringLiteral("ludo-bots-0"))->text(), QStringLiteral("No bots"));
}

TEST(LudoSetup, CreatingAnswersTheChosenOptions)
{
    // The presses are names of chips, clicked in the order given before the room is created.
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        Json options;
    };
    const std::vector<Case> cases{
        {"the defaults", {}, Json{{"rule", "flight"}, {"players", 4}}},
        {"ludo, three players, two computers", {"ludo-rule-ludo", "ludo-players-3", "ludo-bots-2"}, Json{{"rule", "ludo"}, {"players", 3}, {"bots", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case keeps the chips chosen in one from carrying over into the next.
        ModeRun run;
        run.click(QStringLiteral("ludo-mode-friends"));
        run.driver.settle(300ms);
        for (const char* key : c.presses) run.click(QString::fromLatin1(key));
        run.click(QStringLiteral("ludo-room-create"));
        run.driver.settle(300ms);
        EXPECT_TRUE(*run.done);
        ASSERT_TRUE(run.friends.has_value());
        EXPECT_EQ(*run.friends, c.options);
        // A room without computers must carry no count at all, not a count of zero.
        EXPECT_FALSE(run.friends->contains("bots") && (*run.friends)["bots"] == 0);
    }
}

TEST(LudoSetup, DismissalsCreateNothing)
{
    {
        ModeRun run;
        run.click(QStringLiteral("ludo-mode-friends"));
        run.driver.settle(300ms);
        // The room setup takes the place of the mode sheet instead of lying on top of it.
        EXPECT_EQ(run.driver.find(QStringLiteral("ludo-mode-sheet")), nullptr);
        // One step back from the room setup ends the whole task. It does not return to the mode
        // sheet, and no options are handed on.
        run.driver.overlay()->back();
        run.driver.settle(300ms);
        EXPECT_TRUE(*run.done);
        EXPECT_FALSE(run.friends.has_value());
    }
    {
        // Here the mode sheet itself is dismissed, before any way on was chosen.
        ModeRun run;
        run.driver.overlay()->back();
        run.driver.settle(300ms);
        EXPECT_TRUE(*run.done);
        EXPECT_FALSE(run.friends || run.computer || run.rules);
    }
}

TEST(LudoSetup, EachChoiceClosesTheSheetBeforeItsAction)
{
    {
        ModeRun run;
        run.click(QStringLiteral("ludo-mode-rules"));
        run.driver.settle(300ms);
        // Checked before the next line, since rulesOverSheet is also false when the action never
        // ran.
        EXPECT_TRUE(run.rules);
        EXPECT_FALSE(run.rulesOverSheet);
    }
    {
        ModeRun run;
        auto* ai = run.driver.find<LudoModeTile>(QStringLiteral("ludo-mode-ai"));
        ASSERT_NE(ai, nullptr);
        EXPECT_TRUE(ai->primary());
        EXPECT_FALSE(run.driver.find<LudoModeTile>(QStringLiteral("ludo-mode-friends"))->primary());
        // Reached with the keyboard and pressed with Enter.
        ai->setFocus();
        run.driver.press(ai, Qt::Key_Return);
        run.driver.settle(300ms);
        EXPECT_TRUE(run.computer);
        EXPECT_TRUE(*run.done);
    }
}

TEST(LudoSetup, TheHallEntryOpensTheModeSheetAndAnswersTheRoomOptions)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    // The seeded dice make the game the same on each run. Registering comes first, because the
    // pieces are looked up by the game's name afterwards.
    registerLudoGame(games, LudoAiServices{driver.store(), nullptr, ludoSeededRandom(3)});
    const GamePieces pieces = games.piecesOf(QStringLiteral("ludo"));
    ASSERT_NE(pieces.hallEntry, nullptr);
    ASSERT_TRUE(bool(pieces.hallEntry->ownSheet));
    EXPECT_NE(pieces.preStartPanel, nullptr);
    EXPECT_NE(pieces.onlineView, nullptr);
    // Starts empty, so a value at the end must have come from the sheet. The coroutine below takes
    // what it needs as parameters and not as captures: parameters are copied into its frame, while
    // captures would go with the temporary lambda at the end of the statement, long before the
    // sheet answers.
    auto answer = std::make_shared<std::optional<Json>>();
    (void)driver.run([](GameHallEntry::Setup setup, QWidget* home, std::shared_ptr<std::optional<Json>> answer) -> QCoro::Task<void> {
        *answer = co_await setup(home, Json::object());
    }(pieces.hallEntry->ownSheet, driver.home(), answer));
    driver.settle(300ms);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-mode-friends")));
    driver.settle(300ms);
    // Only the number of computers is changed, so the rule and the four players in the answer are
    // the defaults.
    driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-bots-1")));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-room-create")));
    driver.settle(300ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, (Json{{"rule", "flight"}, {"players", 4}, {"bots", 1}}));
}

TEST(LudoSetup, TheComputerTileOpensTheGameAgainstTheComputerAndAnswersNone)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    registerLudoGame(games, LudoAiServices{driver.store(), nullptr, ludoSeededRandom(3)});
    const GamePieces pieces = games.piecesOf(QStringLiteral("ludo"));
    // Starts with a value, unlike in the test above, so an empty answer at the end proves that the
    // task wrote one.
    auto answer = std::make_shared<std::optional<Json>>(Json::object());
    auto done = driver.run([](GameHallEntry::Setup setup, QWidget* home, std::shared_ptr<std::optional<Json>> answer) -> QCoro::Task<void> {
        *answer = co_await setup(home, Json::object());
    }(pieces.hallEntry->ownSheet, driver.home(), answer));
    driver.settle(300ms);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-mode-ai")));
    driver.settle(300ms);
    EXPECT_TRUE(*done);
    // The hall gets no room options from this way on, as the game is opened on the home page
    // instead.
    EXPECT_FALSE(answer->has_value());
    EXPECT_NE(driver.find(QStringLiteral("ludo-ai-setup")), nullptr);
}

TEST(LudoSeatFill, TilesAndButtonsBySeatsHostAndRule)
{
    // In a seat list null is an open seat, an entry starting with "bot:" is a computer, and other
    // text is a person. The buttons are listed in their expected order: adding first, then one
    // removal for each computer, named by its seat.
    struct Case {
        const char* name;
        Json seats;
        bool host;
        const char* rule;
        int tiles;
        std::vector<const char*> buttons;
        bool hint;
        std::vector<const char*> colours;
    };
    // The number of tiles is held between two and four: five entries give four tiles and one entry
    // gives two. The add button and the hint appear together, for a host with a seat still open; a
    // guest gets neither. The colours depend on both rule and count, so two seats are red and blue
    // in flight but red and yellow in ludo, and an unknown rule takes the colours of flight.
    const std::vector<Case> cases{
        {"host alone of four", Json::parse(R"(["me", null, null, null])"), true, "flight", 4, {"ludo-add-bot"}, true,
         {"red", "yellow", "blue", "green"}},
        {"host, two computers, one open", Json::parse(R"(["me", "bot:1", "bot:2", null])"), true, "flight", 4,
         {"ludo-add-bot", "ludo-remove-bot-1", "ludo-remove-bot-2"}, true, {"red", "yellow", "blue", "green"}},
        {"host, three computers", Json::parse(R"(["me", "bot:1", "bot:2", "bot:3"])"), true, "flight", 4,
         {"ludo-remove-bot-1", "ludo-remove-bot-2", "ludo-remove-bot-3"}, false, {"red", "yellow", "blue", "green"}},
        {"host of two", Json::parse(R"(["me", null])"), true, "flight", 2, {"ludo-add-bot"}, true, {"red", "blue"}},
        {"host of two, full", Json::parse(R"(["me", "bot:1"])"), true, "flight", 2, {"ludo-remove-bot-1"}, false, {"red", "blue"}},
        {"a guest", Json::parse(R"(["me", "bot:1", null, null])"), false, "flight", 4, {}, false, {"red", "yellow", "blue", "green"}},
        {"five entries", Json::parse(R"(["me", null, null, null, null])"), false, "flight", 4, {}, false, {"red", "yellow", "blue", "green"}},
        {"one entry", Json::parse(R"(["me"])"), false, "flight", 2, {}, false, {"red", "blue"}},
        {"ludo with three", Json::parse(R"(["me", null, null])"), false, "ludo", 3, {}, false, {"red", "green", "yellow"}},
        {"ludo with two", Json::parse(R"(["me", null])"), false, "ludo", 2, {}, false, {"red", "yellow"}},
        {"an unknown rule", Json::parse(R"(["me", null])"), false, "chess", 2, {}, false, {"red", "blue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::VsComputerDriver driver;
        auto* fill = new LudoSeatFill(c.seats, c.host, c.rule, {}, [](int) { return GameSeatInfo{QStringLiteral("Ann"), {}}; },
                                      &driver.feedback, driver.home());
        EXPECT_EQ(int(fill->tiles().size()), c.tiles);
        std::vector<QString> wanted;
        for (const char* key : c.buttons) wanted.push_back(QString::fromLatin1(key));
        // An exact comparison, so a button too many fails just as a missing one does.
        EXPECT_EQ(buttonNames(*fill), wanted);
        EXPECT_EQ(fill->findChild<QWidget*>(QStringLiteral("ludo-fill-hint")) != nullptr, c.hint);
        std::vector<QString> colours;
        for (const char* colour : c.colours) colours.push_back(QString::fromLatin1(colour));
        EXPECT_EQ(fill->colourNames(), colours);
        // The view holds a pointer to the driver's feedback, so it goes before the driver does at
        // the end of the case.
        delete fill;
    }
}

TEST(LudoSeatFill, ComputerAndOpenSeatsAreLabelledBySeat)
{
    test::VsComputerDriver driver;
    // The ids end in letters, so the numbers in the labels cannot have been read from them.
    LudoSeatFill fill(Json::parse(R"(["me", "bot:x", "bot:y", null])"), true, "flight", {},
                      [](int) { return GameSeatInfo{QStringLiteral("Ann"), {}}; }, &driver.feedback);
    const auto label = [&fill](int seat) {
        return fill.findChild<GameLineText*>(QStringLiteral("ludo-fill-label-%1").arg(seat))->text();
    };
    EXPECT_EQ(label(0), QStringLiteral("Ann"));
    EXPECT_EQ(label(1), QStringLiteral("Bot 1"));
    EXPECT_EQ(label(2), QStringLiteral("Bot 2"));
    EXPECT_EQ(label(3), QStringLiteral("Open seat"));
    // The prefix alone is enough to make a computer's seat. "robot" merely contains the word, and
    // a number or null is answered with false instead of an error.
    EXPECT_TRUE(ludoIsBotSeat(Json("bot:")));
    EXPECT_FALSE(ludoIsBotSeat(Json("robot")));
    EXPECT_FALSE(ludoIsBotSeat(Json(3)));
    EXPECT_FALSE(ludoIsBotSeat(Json()));
}

TEST(LudoSeatFill, APersonWithoutAPictureShowsInitialsAndAComputerItsRobot)
{
    test::VsComputerDriver driver;
    LudoSeatFill fill(Json::parse(R"(["me", "bot:1", null])"), true, "flight", {},
                      [](int) { return GameSeatInfo{QStringLiteral("Ann Marie"), {}}; }, &driver.feedback);
    auto* person = fill.findChild<QWidget*>(QStringLiteral("ludo-fill-0"));
    auto* computer = fill.findChild<QWidget*>(QStringLiteral("ludo-fill-1"));
    ASSERT_NE(person, nullptr);
    ASSERT_NE(computer, nullptr);
    // By the widgets' own types: the robot is no QObject class of its own.
    const auto robots = [](const QWidget* tile) {
        // Searches all descendants, not only direct children, so a robot nested deeper in the tile
        // is counted too.
        const QList<QWidget*> all = tile->findChildren<QWidget*>();
        return std::ranges::count_if(all, [](const QWidget* w) { return dynamic_cast<const LudoBotAvatar*>(w) != nullptr; });
    };
    auto* initials = person->findChild<GameInitialsFace*>();
    ASSERT_NE(initials, nullptr) << "a person's seat shows a face";
    // One letter from each word of the name: "Ann Marie" gives "AM".
    EXPECT_EQ(initials->initials(), QStringLiteral("AM"));
    EXPECT_EQ(robots(person), 0);
    EXPECT_EQ(robots(computer), 1);
    // The faces exclude each other: a computer's seat must not show initials beside its robot.
    EXPECT_EQ(computer->findChild<GameInitialsFace*>(), nullptr);
}

TEST(LudoSeatFill, APressWhileBusySendsNothingAndARefusalPlaysIllegal)
{
    test::VsComputerDriver driver;
    test::Gate gate;
    std::vector<Json> sent;
    // Records the request and then hangs on the gate, which keeps the view busy for as long as the
    // test likes. The false it returns in the end stands for a refusal.
    const LudoSeatFill::Action action = [&](Json body) -> QCoro::Task<bool> {
        sent.push_back(body);
        co_await gate.wait();
        co_return false;
    };
    auto* fill = new LudoSeatFill(Json::parse(R"(["me", "bot:1", null])"), true, "flight", action, {}, &driver.feedback, driver.home());
    fill->show();
    // Drops any sounds made so far, so the counts below begin with the press.
    driver.clearSounds();
    driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-remove-bot-1")));
    EXPECT_TRUE(fill->busy());
    for (QAbstractButton* button : fill->buttons()) EXPECT_FALSE(button->isEnabled());
    (void)fill->send(Json{{"type", "add_bot"}});
    // The second request, sent just above, is missing from the list. It went straight to send()
    // and not through a disabled button, so send() itself must turn it away while one is in
    // flight.
    EXPECT_EQ(sent, (std::vector<Json>{Json{{"type", "remove_bot"}, {"seat", 1}}}));
    // The accepted press makes one sound, and the request turned away adds none.
    ASSERT_EQ(driver.sounds().size(), 1u);
    gate.open();
    // Opening the gate only allows the action to go on; the flush runs the rest of it, up to the
    // view taking in the refusal.
    driver.flush();
    EXPECT_FALSE(fill->busy());
    EXPECT_EQ(driver.sounds().size(), 2u);
    EXPECT_TRUE(driver.sounds().back().contains(QStringLiteral("illegal"))) << driver.sounds().back().toStdString();
    // A refusal leaves the seats as they were: the computer that was to be removed keeps its tile.
    EXPECT_EQ(fill->tiles().size(), 3u);
}

TEST(LudoSeatFill, AClosedViewIgnoresTheLateAnswer)
{
    test::VsComputerDriver driver;
    test::Gate gate;
    // The answer is false on purpose: a view still open would play the illegal sound for it, so a
    // late reaction could be heard.
    const LudoSeatFill::Action action = [&](Json) -> QCoro::Task<bool> {
        co_await gate.wait();
        co_return false;
    };
    auto* fill = new LudoSeatFill(Json::parse(R"(["me", null])"), true, "flight", action, {}, &driver.feedback, driver.home());
    driver.clearSounds();
    (void)fill->send(Json{{"type", "add_bot"}});
    // Closes the view while its request is still waiting at the gate, so the answer arrives when
    // there is no view left to update.
    delete fill;
    gate.open();
    driver.flush();
    // The one sound belongs to the sending itself. A second would mean that the late refusal was
    // still acted on.
    EXPECT_EQ(driver.sounds().size(), 1u);
}

TEST(LudoSeatFill, TheButtonsAreReachedWithTabPressedWithSpaceAndNamedByTheirTexts)
{
    test::VsComputerDriver driver;
    std::vector<Json> sent;
    const LudoSeatFill::Action action = [&sent](Json body) -> QCoro::Task<bool> {
        sent.push_back(body);
        co_return true;
    };
    auto* fill = new LudoSeatFill(Json::parse(R"(["me", "bot:1", null])"), true, "flight", action, {}, &driver.feedback, driver.home());
    fill->show();
    driver.flush();
    std::vector<QString> names;
    for (QAbstractButton* button : fill->buttons()) {
        // Focus policies are combined bits, so the test masks out the Tab bit and accepts policies
        // that also take focus by click.
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        names.push_back(button->accessibleName());
    }
    // A screen reader gets the buttons' visible words, not the object names used to find them
    // here.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Add bot"), QStringLiteral("Remove")}));
    QAbstractButton* add = fill->buttons().front();
    add->setFocus();
    driver.press(add, Qt::Key_Space);
    driver.flush();
    // Adding names no seat, unlike removing, which has to say which computer goes.
    EXPECT_EQ(sent, (std::vector<Json>{Json{{"type", "add_bot"}}}));
}

TEST(LudoSeatFill, TheWaitingRoomPanelReadsTheRoomsRule)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    registerLudoGame(games, LudoAiServices{driver.store(), nullptr, ludoSeededRandom(3)});
    const GamePieces pieces = games.piecesOf(QStringLiteral("ludo"));
    ASSERT_NE(pieces.preStartPanel, nullptr);
    GamePreStartInputs inputs;
    // The rule is found only inside the room's options, so the panel has to read it from there.
    inputs.room = Json{{"id", "r"}, {"options", {{"rule", "ludo"}, {"players", 3}}}};
    inputs.seats = Json::parse(R"(["me", null, null])");
    inputs.isHost = true;
    // Built without a parent, so the unique_ptr is the sole owner and deletes the panel.
    std::unique_ptr<QWidget> panel((*pieces.preStartPanel)(inputs, nullptr));
    auto* fill = qobject_cast<LudoSeatFill*>(panel.get());
    ASSERT_NE(fill, nullptr);
    // Green in second place is the order of ludo; flight has yellow there, so a rule lost on the
    // way would show.
    EXPECT_EQ(fill->colourNames(), (std::vector<QString>{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow")}));
    // Needs both the host flag and an open seat, and the inputs give both.
    EXPECT_TRUE(fill->canAddBot());
}
