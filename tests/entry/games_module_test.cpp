// The games module over the production root: it registers every landed game once, the screens find the
// registries through the state, the games run on the installation's clock, and the game sound and vibration switches are kept in the installation's
// preferences, so a second start over them reads what the first one set.
#include "base/async.h"
#include "games/chat/game_chat_registries.h"
#include "games/hall/hall_lists.h"
#include "games/room_page/community_game_room_page.h"
#include "games/shell/game_services.h"
#include "home/home_ports.h"
#include "home/home_views.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"
#include "tests/entry/production_root_fixture.h"
#include "tests/support/run_sync.h"

#include <QPointer>

#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using GamesModuleTest = ProductionRootFixture;

// How the hall lets a person play a game without friends.
enum class Alone {
    computerPage, // a page against the computer
    botsRoom,     // an online room whose other seats the server's computers take
    hallTable,    // the hall's own table of computer seats or friends, named by the mode sheet
    solo,         // a solo page
    none,         // friends only
};

struct RegisteredGame {
    Alone alone;
    bool ownSheet = false; // the game's own invite, mode or setup sheet
    bool seatFill = false; // a panel of its own in the waiting room before the start
    // How its table names a computer on the third seat of a waiting room (none: it seats no computers).
    std::optional<QString> thirdSeatComputer;
};

// Every game of the hall, by what the person who opens it finds.
std::map<QString, RegisteredGame> registeredGames()
{
    return {
        {QStringLiteral("chess"), {Alone::computerPage}},
        {QStringLiteral("xiangqi"), {Alone::computerPage}},
        {QStringLiteral("gomoku"), {Alone::computerPage}},
        {QStringLiteral("go_9"), {Alone::computerPage}},
        {QStringLiteral("reversi"), {Alone::computerPage}},
        {QStringLiteral("connect_four"), {Alone::computerPage}},
        {QStringLiteral("draughts_10"), {Alone::computerPage}},
        {QStringLiteral("hex"), {Alone::computerPage}},
        {QStringLiteral("chinese_checkers"), {Alone::computerPage, true, true, QStringLiteral("Bot 3")}},
        {QStringLiteral("ludo"), {Alone::computerPage, true, true, QStringLiteral("Bot 2")}},
        {QStringLiteral("guandan"), {Alone::botsRoom, false, true, QStringLiteral("Bot 3")}},
        {QStringLiteral("mahjong_riichi"), {Alone::botsRoom, false, true, QStringLiteral("Bot 2")}},
        {QStringLiteral("doudizhu"), {Alone::hallTable, false, true, QStringLiteral("Bot 2")}},
        {QStringLiteral("paodekuai"), {Alone::hallTable, false, true, QStringLiteral("Bot 2")}},
        {QStringLiteral("match3"), {Alone::solo}},
        {QStringLiteral("jigsaw"), {Alone::solo, true}},
        {QStringLiteral("tacit_quiz"), {Alone::none, true, true}},
    };
}

TEST_F(GamesModuleTest, TheGamesAreRegisteredOnceInTheInstallationsRegistries)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    GameServices* games = gameServicesOf(root.state());
    ASSERT_NE(games, nullptr);
    // The games run on the installation's clock and the program's worker pools, and read the calls through
    // the port the module holds.
    EXPECT_EQ(&games->clock, &root.state().clock());
    EXPECT_EQ(&games->workers, &root.state().workers());
    EXPECT_NE(games->calls, nullptr);
    // Every game the hall lists, and every variant through its family, finds its pieces.
    QStringList ids = hallGameOrder();
    ids << hallVariantGameIds();
    const std::map<QString, RegisteredGame> registered = registeredGames();
    EXPECT_EQ(std::size_t(hallGameOrder().size()), registered.size());
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const GamePieces pieces = games->piecesOf(id);
        const auto expected = registered.find(pieces.game.piece);
        ASSERT_NE(expected, registered.end()) << "no such game in the hall: " << pieces.game.piece.toStdString();
        const RegisteredGame& game = expected->second;
        ASSERT_NE(pieces.hallEntry, nullptr);
        EXPECT_NE(pieces.rulesSheet, nullptr);
        EXPECT_NE(pieces.onlineView, nullptr);
        const GameHallEntry& entry = *pieces.hallEntry;
        EXPECT_EQ(bool(entry.computerPage), game.alone == Alone::computerPage);
        EXPECT_EQ(entry.computerAsBots, game.alone == Alone::botsRoom);
        if (game.alone == Alone::botsRoom) {
            EXPECT_TRUE(entry.botOptions.has_value());
        }
        if (game.alone == Alone::hallTable) {
            EXPECT_TRUE(entry.modeTitle);
        }
        EXPECT_EQ(bool(entry.soloPage), game.alone == Alone::solo);
        EXPECT_EQ(bool(entry.ownSheet), game.ownSheet);
        EXPECT_EQ(pieces.preStartPanel != nullptr, game.seatFill);
        // The waiting room's players panel names and pictures a computer as the game's table does.
        ASSERT_EQ(pieces.computerSeat != nullptr, game.thirdSeatComputer.has_value());
        if (pieces.computerSeat != nullptr) {
            QWidget context;
            const Json room{{"seats", Json{"me", nullptr, "bot:1", nullptr}}};
            const GameSeatInfo computer = (*pieces.computerSeat)(&context, room, 2);
            EXPECT_EQ(computer.label, *game.thirdSeatComputer);
            ASSERT_TRUE(computer.avatar);
            EXPECT_NE(computer.avatar(&context), nullptr);
        }
    }
    // A game nobody registered finds nothing of its own.
    const GamePieces unknown = games->piecesOf(QStringLiteral("halma"));
    EXPECT_EQ(unknown.hallEntry, nullptr);
    EXPECT_EQ(unknown.onlineView, nullptr);
    EXPECT_TRUE(games->classicStages.contains(QStringLiteral("match")));
    EXPECT_TRUE(games->classicStages.contains(QStringLiteral("puzzle")));
    EXPECT_EQ(games->roomObservers.names(), QStringList{QStringLiteral("gameChat")});
    const GameChatRegistries* chat = gameChatRegistriesOf(root.state());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->cardBodies.keys(), (QStringList{QStringLiteral("jigsaw"), QStringLiteral("tacit_quiz"), QStringLiteral("match3")}));
}

TEST_F(GamesModuleTest, AGameInvitationOpensItsRoomFromANotificationAndFromAChatCard)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    // The notification's deep open: the real room page for the invitation's room.
    const auto& openRoom = HomeViews::of(root.state()).deepOpens.communityGameRoomPage;
    ASSERT_TRUE(openRoom);
    std::unique_ptr<HomeSocialController> social = HomePorts::of(root.state()).makeSocial(root.state());
    ASSERT_NE(social, nullptr);
    const ScreenContext context{root.state(), root.state().clock(), *root.navigator(), {}};
    std::unique_ptr<QWidget> page(openRoom(context, social.get(), QStringLiteral("r1")));
    auto* room = qobject_cast<CommunityGameRoomPage*>(page.get());
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->session().path().endsWith(QStringLiteral("/r1"))) << room->session().path().toStdString();
    // Without a social client there is no room to open: a keyed empty page, never a crash.
    std::unique_ptr<QWidget> none(openRoom(context, nullptr, QStringLiteral("r1")));
    EXPECT_EQ(qobject_cast<CommunityGameRoomPage*>(none.get()), nullptr);
    EXPECT_EQ(none->objectName(), QStringLiteral("game-room"));

    // The chat card's tap pushes the same page on the conversation's navigator.
    const GameChatRegistries* chat = gameChatRegistriesOf(root.state());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->posting.openRoom);
    auto* host = new QWidget;
    (void)root.navigator()->pushPage(host, QStringLiteral("card-host"));
    root.navigator()->finishTransition();
    fireAndForget(chat->posting.openRoom(host, root.state(), QStringLiteral("r2"), std::nullopt), "test");
    root.navigator()->finishTransition();
    EXPECT_EQ(root.navigator()->currentName(), QStringLiteral("game-room"));
    QPointer<CommunityGameRoomPage> pushed = root.navigator()->findChild<CommunityGameRoomPage*>();
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->session().path().endsWith(QStringLiteral("/r2")));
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
