// The games module over the production root: it registers every landed game once, the screens find the
// registries through the state, the games run on the installation's clock, and the game sound and vibration switches are kept in the installation's
// preferences, so a second start over them reads what the first one set.
#include "games/chat/game_chat_registries.h"
#include "games/shell/game_services.h"
#include "tests/entry/production_root_fixture.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using GamesModuleTest = ProductionRootFixture;

TEST_F(GamesModuleTest, TheGamesAreRegisteredOnceInTheInstallationsRegistries)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    GameServices* games = gameServicesOf(root.state());
    ASSERT_NE(games, nullptr);
    // The games run on the installation's clock and read the calls through the port the module holds.
    EXPECT_EQ(&games->clock, &root.state().clock());
    EXPECT_NE(games->calls, nullptr);
    for (const QString& game : {QStringLiteral("chess"), QStringLiteral("xiangqi")}) {
        SCOPED_TRACE(game.toStdString());
        const GamePieces pieces = games->piecesOf(game);
        ASSERT_NE(pieces.hallEntry, nullptr);
        EXPECT_TRUE(pieces.hallEntry->computerPage);
        EXPECT_NE(pieces.rulesSheet, nullptr);
        EXPECT_NE(pieces.onlineView, nullptr);
    }
    EXPECT_TRUE(games->classicStages.contains(QStringLiteral("match")));
    EXPECT_TRUE(games->classicStages.contains(QStringLiteral("puzzle")));
    EXPECT_EQ(games->roomObservers.names(), QStringList{QStringLiteral("gameChat")});
    const GameChatRegistries* chat = gameChatRegistriesOf(root.state());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->cardBodies.keys(), (QStringList{QStringLiteral("jigsaw"), QStringLiteral("tacit_quiz"), QStringLiteral("match3")}));
}

TEST_F(GamesModuleTest, TheGameSoundSwitchesSurviveARestart)
{
    {
        KavoPrivateChatApp& root = makeProductionRoot();
        GameFeedback& feedback = gameServicesOf(root.state())->feedback;
        runSync(feedback.load());
        EXPECT_TRUE(feedback.sound());
        EXPECT_TRUE(feedback.haptics());
        runSync(feedback.setSound(false));
        runSync(feedback.setHaptics(false));
        runSync(root.shutdown());
        root_.reset();
    }
    KavoPrivateChatApp& again = makeProductionRoot();
    GameFeedback& feedback = gameServicesOf(again.state())->feedback;
    EXPECT_FALSE(feedback.loaded());
    runSync(feedback.load());
    EXPECT_FALSE(feedback.sound());
    EXPECT_FALSE(feedback.haptics());
    runSync(feedback.setSound(true));
    EXPECT_TRUE(again.state().requirePreferences().getBool(QStringLiteral("games.sound")).value_or(false));
}

} // namespace
} // namespace kavo::test
