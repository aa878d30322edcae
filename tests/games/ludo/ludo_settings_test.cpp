// The ludo switch holder and its sheet: one read per holder, listeners told before the write, failing
// stores, and quick move switched in the sheet taking a shown preview off the table at once.
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "platform/preferences.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_switch.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

// The tests read the store by this key directly, so they see what was saved and not what a holder
// keeps in memory.
const QString kQuickKey = QStringLiteral("games.ludo.quick_move");

} // namespace

TEST(LudoSettings, ReadsOnceTellsBeforeWritingAndSurvivesFailingStores)
{
    test::VsComputerDriver driver;
    int opened = 0;
    Preferences* store = &driver.preferences();
    // Counts each time a holder asks for the store. It hands out the same preferences every time,
    // so a second holder finds what the first one wrote.
    const GameAiRecord::StoreOpener counting = [&opened, store]() -> Preferences& {
        ++opened;
        return *store;
    };
    {
        LudoSettings first(counting);
        int told = 0;
        std::optional<bool> storedWhenTold;
        QObject::connect(&first, &GameSwitchSettings::changed, [&] {
            ++told;
            // Reading the store from inside the listener shows the order of steps: a value still
            // absent here means the write had not happened yet.
            storedWhenTold = store->getBool(kQuickKey);
        });
        // The first load tells the listener even though the value stays false, so the count is 1
        // after two loads and 2 after the change below.
        first.load();
        first.load();
        EXPECT_FALSE(first.quickMove());
        EXPECT_EQ(told, 1) << "the second load tells nobody";
        EXPECT_EQ(opened, 1);
        first.setQuickMove(true);
        EXPECT_EQ(told, 2);
        EXPECT_EQ(storedWhenTold, std::nullopt) << "the listeners hear of it before the write";
        EXPECT_EQ(store->getBool(kQuickKey), std::optional(true));
    }
    // A new holder has nothing but the store to go on, so a true here can only come from the write
    // above.
    LudoSettings restarted(counting);
    restarted.load();
    EXPECT_TRUE(restarted.quickMove());

    // The throw comes from opening the store, so the load and the later write both fail before any
    // preference is touched.
    const GameAiRecord::StoreOpener failing = []() -> Preferences& { throw std::runtime_error("no store"); };
    LudoSettings unreadable(failing);
    unreadable.load();
    EXPECT_FALSE(unreadable.quickMove());
    EXPECT_TRUE(unreadable.loaded()) << "no second attempt";
    unreadable.setQuickMove(true);
    EXPECT_TRUE(unreadable.quickMove()) << "a failed write holds for this run";
}

TEST(LudoSettings, TheSheetSwitchesQuickMoveAndTheTableDropsItsPreviewAtOnce)
{
    test::VsComputerDriver driver;
    LudoSettings settings(driver.store());
    LudoLocalGame game(3, "flight", driver.clock, ludoSeededRandom(4));
    LudoTableInputs in;
    in.title = QStringLiteral("Flying Chess");
    in.settings = &settings;
    in.feedback = &driver.feedback;
    auto* table = new LudoTableView(in, driver.clock, driver.home());
    table->resize(420, 700);
    table->show();
    // The game does not push its moves to the table. The steps played below reach the view only
    // when this hands it a fresh position.
    const auto sync = [&] {
        in.position = game.view();
        table->setInputs(in);
    };
    // Play until the person picks among the offered planes.
    for (int i = 0; i < 600 && !(game.state().turn == 0 && game.state().phase == "select"); ++i) {
        // Seat 0 never needs anything but a roll here, because the loop ends as soon as that seat
        // has a choice to make. The limit of 600 steps keeps a game without such a choice from
        // running on, and the assertion after the loop reports it.
        if (game.computerToMove()) game.step();
        else game.act(Json{{"type", "ludo_roll"}});
    }
    ASSERT_EQ(game.state().phase, "select");
    sync();
    ASSERT_TRUE(driver.pumpUntil([&] { return table->scene().idle(); }));
    // Takes whichever piece is offered first, so the test does not depend on which one the seeded
    // dice bring up.
    const int piece = table->view().choices.front().piece;
    // With quick move off, a tap only previews the piece, and the move waits for its own button.
    table->tapPiece(piece);
    ASSERT_EQ(table->preview(), std::optional(piece));
    EXPECT_NE(table->findChild<QPushButton*>(QStringLiteral("ludo-move")), nullptr);

    auto* gear = table->findChild<QWidget*>(QStringLiteral("ludo-settings"));
    ASSERT_NE(gear, nullptr);
    EXPECT_FALSE(gear->isHidden());
    (void)driver.run(showLudoSettings(driver.home(), driver.feedback, settings));
    driver.settle(300ms);
    for (const char* name : {"ludo-quick-move-switch", "game-sound-switch", "game-haptics-switch"})
        EXPECT_NE(driver.find(QString::fromLatin1(name)), nullptr) << name;
    auto* quick = driver.find<VeradSwitch>(QStringLiteral("ludo-quick-move-switch"));
    ASSERT_NE(quick, nullptr);
    // Nothing is pumped between the toggle and the checks: the holder, the store and the table
    // must all have followed within this one call.
    quick->toggle();
    EXPECT_TRUE(quick->value());
    EXPECT_TRUE(settings.quickMove());
    EXPECT_EQ(driver.preferences().getBool(kQuickKey), std::optional(true));
    EXPECT_EQ(table->preview(), std::nullopt);
    EXPECT_EQ(table->promptText(), ludoTextFor(u"en", QStringLiteral("pick_plane")));
    // The button may stay on as a hidden child or be gone altogether; both satisfy the loop.
    for (QPushButton* button : table->findChildren<QPushButton*>(QStringLiteral("ludo-move")))
        EXPECT_TRUE(button->isHidden());
}
