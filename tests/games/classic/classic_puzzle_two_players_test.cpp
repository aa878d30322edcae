// Two people finish a classic puzzle room together: the host's and the guest's room pages on the fake
// game server, joining and getting ready through their buttons, the host starting, and the two swapping
// in turn by clicking cells until both pages show the joint completion with Play again.
#include "games/classic/classic_games.h"
#include "games/classic/puzzle_stage.h"
#include "games/shell/game_registries.h"
#include "home/home_views.h"
#include "tests/games/classic/classic_stage_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

class ClassicPuzzleTwoPlayers : public ClassicStageTest {
protected:
    void SetUp() override
    {
        ClassicStageTest::SetUp();
        registerClassicGames(state(), {});
        guestWindow.resize(420, 720);
        new VeradThemeScope(&guestWindow, std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
        guestNavigator = new VeradNavigator(&guestWindow);
        guestNavigator->setGeometry(guestWindow.rect());
        guestNavigator->pushPage(new QWidget, QStringLiteral("home"), VeradRouteOptions{.instant = true});
        new VeradOverlayHost(&guestWindow);
        guestWindow.show();
    }
    void TearDown() override
    {
        delete guestNavigator;
        guestWindow.hide();
        GameClassicStages::instance().remove(QStringLiteral("match"));
        GameClassicStages::instance().remove(QStringLiteral("puzzle"));
        HomeViews::shared().gameTurnPushTile = {};
        ClassicStageTest::TearDown();
    }

    // Both pages load the room as it now stands and draw it.
    void both()
    {
        for (CommunityGameRoomPage* p : {page.data(), guestPage}) {
            EXPECT_TRUE(pumpUntil([p] { return !p->session().loading() && !p->session().busy(); }));
            runSync(p->session().load());
        }
        for (int i = 0; i < 4; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void click(CommunityGameRoomPage* p, const QString& key)
    {
        auto* button = p->findChild<QAbstractButton*>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
        EXPECT_TRUE(pumpUntil([p] { return !p->session().busy(); }));
    }
    static std::vector<int> tilesOn(CommunityGameRoomPage* p)
    {
        const Json& room = *p->session().room();
        return puzzleTilesOf(room["position"]["tiles"]);
    }

    QWidget guestWindow;
    VeradNavigator* guestNavigator = nullptr;
    CommunityGameRoomPage* guestPage = nullptr;
};

TEST_F(ClassicPuzzleTwoPlayers, HostAndGuestSolveThePuzzleTogether)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    const auto call = [this](const QString& user, const QString& path, const Json& body) {
        return *model.handle({"POST", path, {}, "Bearer tok-" + user.toUtf8(), dumpJson(body)});
    };
    const Json created = call(QStringLiteral("me"), QStringLiteral("/social/games"), Json{{"game_id", gameserver::classicPuzzleGameId}}).body;
    const QString id = jsonString(created["room"]["id"]).value();
    ASSERT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "invite"}, {"user_id", "ana"}}).status, 200);

    openPage(id);
    guestPage = new CommunityGameRoomPage(*guest.social, std::nullopt, id);
    guestNavigator->pushPage(guestPage, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
    // The page's first load waits for its first frame.
    ASSERT_TRUE(pumpUntil([this] {
        VeradFrames::pump();
        return guestPage->session().room().has_value();
    }));
    both();

    click(guestPage, QStringLiteral("game-join"));
    both();
    click(guestPage, QStringLiteral("game-ready"));
    both();
    // The host is ready from the room's making; with the guest ready too the host may start.
    EXPECT_EQ((*page->session().room())["ready"], Json::array({true, true}));
    click(page, QStringLiteral("game-start"));
    both();
    ASSERT_NE(page->findChild<KavoPuzzleStage*>(), nullptr);
    ASSERT_NE(guestPage->findChild<KavoPuzzleStage*>(), nullptr);

    // In turn: the player whose turn it is puts the first misplaced piece where it belongs.
    int turns = 0;
    for (; turns < 12 && tilesOn(page) != std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}; ++turns) {
        CommunityGameRoomPage* player = turns % 2 == 0 ? page.data() : guestPage;
        const std::vector<int> tiles = tilesOn(player);
        ASSERT_EQ(tiles.size(), 9u);
        int cell = 0;
        while (tiles[std::size_t(cell)] == cell) ++cell;
        const int home = int(std::find(tiles.begin(), tiles.end(), cell) - tiles.begin());
        click(player, QStringLiteral("game-cell-%1").arg(cell));
        click(player, QStringLiteral("game-cell-%1").arg(home));
        both();
        EXPECT_EQ(tilesOn(guestPage), tilesOn(page));
    }
    EXPECT_GT(turns, 1); // both played
    for (CommunityGameRoomPage* p : {page.data(), guestPage}) {
        auto* title = p->findChild<QLabel*>(QStringLiteral("puzzle-result-title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Together, complete!"));
        auto* again = p->findChild<QPushButton*>(QStringLiteral("puzzle-again"));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isEnabled());
    }
}

} // namespace
} // namespace kavo::test
