// Two people finish a classic puzzle room together: the host's and the guest's room pages on the fake
// game server, joining and getting ready through their buttons, the host starting, and the two swapping
// in turn by clicking cells until both pages show the joint completion with Play again; and the same
// from the halls, the host creating the room from its card and inviting from the waiting room, the guest
// opening it from the invitation her hall shows.
#include "games/classic/classic_games.h"
#include "games/hall/community_game_hall_page.h"
#include "games/classic/puzzle_stage.h"
#include "games/shell/game_registries.h"
#include "tests/games/classic/classic_stage_fixture.h"
#include "social/game_event_watch.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

class ClassicPuzzleTwoPlayers : public ClassicStageTest {
protected:
    void SetUp() override
    {
        ClassicStageTest::SetUp();
        registerClassicGames(**games, state(), {});
        guestWindow.resize(420, 720);
        new VeradThemeScope(&guestWindow, std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
        guestNavigator = new VeradNavigator(&guestWindow);
        guestNavigator->setGeometry(guestWindow.rect());
        guestHome = new QWidget;
        guestNavigator->pushPage(guestHome, QStringLiteral("home"), VeradRouteOptions{.instant = true});
        new VeradOverlayHost(&guestWindow);
        guestWindow.show();
    }
    void TearDown() override
    {
        delete guestNavigator;
        guestWindow.hide();
        // A hall that went while its event socket was still opening: the opening ends at its time-out, as
        // it would on screen, instead of waiting on this clock for good.
        clock.advance(gameEventConnectLimit);
        QCoreApplication::processEvents();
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
    // In turn: the player whose turn it is puts the first misplaced piece where it belongs, until both pages
    // show the joint completion with Play again.
    void solveInTurns()
    {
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
    // A hall page in the first route of a window, selected and loaded.
    static CommunityGameHallPage* hallIn(QWidget* home, SocialController& social)
    {
        auto* hall = new CommunityGameHallPage(social, true, home);
        hall->setGeometry(home->rect());
        hall->show();
        EXPECT_TRUE(pumpUntil([hall] {
            VeradFrames::pump();
            return !hall->loading() && !hall->games().empty();
        }));
        return hall;
    }
    // Clicks the hall's element once the hall shows it.
    static void tapInHall(CommunityGameHallPage* hall, const QString& key)
    {
        ASSERT_TRUE(pumpUntil([&] {
            VeradFrames::pump();
            auto* shown = hall->findChild<QAbstractButton*>(key);
            return shown && shown->isVisible() && shown->isEnabled();
        })) << key.toStdString();
        hall->findChild<QAbstractButton*>(key)->click();
    }
    // The room page the navigator shows once its room is loaded.
    static CommunityGameRoomPage* roomShownBy(VeradNavigator* shown)
    {
        CommunityGameRoomPage* room = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            VeradFrames::pump();
            room = shown->currentName() == u"game-room" ? qobject_cast<CommunityGameRoomPage*>(shown->currentPage()) : nullptr;
            return room && room->session().room().has_value();
        }));
        return room;
    }

    // Lets only the event loop and the virtual clock run, as on screen: no frame is ended by hand. The
    // clock moves 2 s at most, enough for transitions and debounces, never as far as a request's time-out.
    bool onScreenUntil(const std::function<bool()>& condition)
    {
        int moved = 0;
        return pumpUntil([&] {
            if (moved < 2000) {
                clock.advance(std::chrono::milliseconds(16));
                moved += 16;
            }
            return condition();
        });
    }
    // The guest's hall, its socket ready, and the host's room inviting her.
    CommunityGameHallPage* guestHallWithInvitation(RoomClient& guest)
    {
        CommunityGameHallPage* hall = hallIn(guestHome, *guest.social);
        EXPECT_TRUE(onScreenUntil([hall] { return hall->events() != nullptr && hall->events()->connected() && !hall->loading(); }));
        EXPECT_TRUE(hall->invitedRooms().empty());
        const Json created = model.handle({"POST", QStringLiteral("/social/games"), {}, "Bearer tok-me",
                                            dumpJson(Json{{"game_id", gameserver::classicPuzzleGameId}})})->body;
        invitedRoom = jsonString(created["room"]["id"]).value();
        EXPECT_EQ(serverAct(QStringLiteral("me"), invitedRoom, Json{{"type", "invite"}, {"user_id", "ana"}}).status, 200);
        return hall;
    }
    static bool showsInvitation(CommunityGameHallPage* hall)
    {
        auto* card = hall->findChild<QAbstractButton*>(QStringLiteral("game-invites"));
        return !hall->invitedRooms().empty() && card != nullptr && card->isVisible();
    }

    QWidget guestWindow;
    VeradNavigator* guestNavigator = nullptr;
    QWidget* guestHome = nullptr;
    CommunityGameRoomPage* guestPage = nullptr;
    QString invitedRoom;
};

TEST_F(ClassicPuzzleTwoPlayers, HostAndGuestSolveThePuzzleTogether)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    TestGames guestGames(*guest.state);
    registerClassicGames(*guestGames, *guest.state, {});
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

    solveInTurns();
}

TEST_F(ClassicPuzzleTwoPlayers, TheHostCreatesTheRoomInTheHallAndTheGuestAcceptsTheInvitationItShowsHer)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    TestGames guestGames(*guest.state);
    registerClassicGames(*guestGames, *guest.state, {});
    addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    CommunityGameHallPage* hostHall = hallIn(home, *me->social);
    CommunityGameHallPage* guestHall = hallIn(guestHome, *guest.social);

    // The host's card of the puzzle creates the room and opens its waiting room.
    tapInHall(hostHall, QStringLiteral("game-") + QString::fromLatin1(gameserver::classicPuzzleGameId));
    page = roomShownBy(navigator);
    ASSERT_NE(page, nullptr);
    navigator->finishTransition();
    ASSERT_EQ(model.roomIds().size(), 1);
    const QString id = model.roomIds().front();
    EXPECT_EQ((*page->session().room())["phase"], "waiting");

    // The host invites Ana from the waiting room's member picker.
    click(page, QStringLiteral("game-invite"));
    ASSERT_TRUE(pumpUntil([this] { return host->findChild<QAbstractButton*>(QStringLiteral("social-member-ana")) != nullptr; }));
    host->findChild<QAbstractButton*>(QStringLiteral("social-member-ana"))->click();
    ASSERT_TRUE(pumpUntil([this, &id] {
        const std::optional<Json> room = model.room(id, QStringLiteral("ana"));
        return room && (*room)["invited"] == true;
    }));

    // Her hall, refreshed with F5, shows the invitation, and the invitation opens the room.
    QTest::keyClick(guestHall, Qt::Key_F5);
    tapInHall(guestHall, QStringLiteral("game-invites"));
    guestPage = roomShownBy(guestNavigator);
    ASSERT_NE(guestPage, nullptr);
    guestNavigator->finishTransition();
    EXPECT_EQ((*guestPage->session().room())["id"], id.toStdString());
    both();

    click(guestPage, QStringLiteral("game-join"));
    both();
    click(guestPage, QStringLiteral("game-ready"));
    both();
    click(page, QStringLiteral("game-start"));
    both();
    ASSERT_NE(guestPage->findChild<KavoPuzzleStage*>(), nullptr);
    solveInTurns();
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// The room page is made before it has a place in the window and asks then for its first frame: the
// window's own frames must bring its first load, or the page waits with "Waiting" and no seats.
TEST_F(ClassicPuzzleTwoPlayers, TheRoomPageTheHallOpensLoadsItsRoomOnTheWindowsOwnFrames)
{
    client(QStringLiteral("ana"));
    addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    CommunityGameHallPage* hall = hallIn(home, *me->social);
    tapInHall(hall, QStringLiteral("game-") + QString::fromLatin1(gameserver::classicPuzzleGameId));

    CommunityGameRoomPage* room = nullptr;
    ASSERT_TRUE(onScreenUntil([&] {
        room = qobject_cast<CommunityGameRoomPage*>(navigator->currentPage());
        return room != nullptr && room->session().room().has_value();
    }));
    ASSERT_TRUE(onScreenUntil([&] {
        auto* invite = room->findChild<QAbstractButton*>(QStringLiteral("game-invite"));
        return invite != nullptr && invite->isVisible() && invite->isEnabled();
    }));
    EXPECT_EQ(room->findChild<QLabel*>(QStringLiteral("game-room-status")), nullptr);
    EXPECT_NE(room->findChild<QWidget*>(QStringLiteral("game-room-seats")), nullptr);
}

TEST_F(ClassicPuzzleTwoPlayers, TheGuestsHallShowsTheInvitationWhenItsSocketTellsOfIt)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    TestGames guestGames(*guest.state);
    registerClassicGames(*guestGames, *guest.state, {});
    CommunityGameHallPage* hall = guestHallWithInvitation(guest);
    // The notice's debounce and one load: within the 2 s the clock moves here, far from the 60 s refresh.
    ASSERT_TRUE(onScreenUntil([hall] { return showsInvitation(hall); }));
    EXPECT_EQ(jsonString(hall->invitedRooms().front()["id"]), invitedRoom);
}

TEST_F(ClassicPuzzleTwoPlayers, TheGuestsHallShowsTheInvitationAtItsNextRefreshWhenTheSocketStaysSilent)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    TestGames guestGames(*guest.state);
    registerClassicGames(*guestGames, *guest.state, {});
    routes.setSocketFault(GameSocketFault::silence);
    CommunityGameHallPage* hall = guestHallWithInvitation(guest);
    ASSERT_EQ(hall->refreshDelay(), std::chrono::seconds(60));
    clock.advance(std::chrono::seconds(59));
    QCoreApplication::processEvents();
    EXPECT_FALSE(showsInvitation(hall));
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(onScreenUntil([hall] { return showsInvitation(hall); }));
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// A desktop window that is shown but not focused is out of front (inactive): the hall neither listens
// nor refreshes then, and loads at once when its window is in front again.
TEST_F(ClassicPuzzleTwoPlayers, AGuestWhoseWindowIsOutOfFrontSeesTheInvitationTheMomentItIsInFrontAgain)
{
    RoomClient& guest = client(QStringLiteral("ana"));
    TestGames guestGames(*guest.state);
    registerClassicGames(*guestGames, *guest.state, {});
    CommunityGameHallPage* hall = hallIn(guestHome, *guest.social);
    ASSERT_TRUE(onScreenUntil([hall] { return hall->events() != nullptr && hall->events()->connected() && !hall->loading(); }));
    guest.state->updateLifecycleState(AppLifecycleState::inactive);
    EXPECT_EQ(hall->events(), nullptr);
    EXPECT_EQ(hall->refreshDelay(), std::nullopt);

    const Json created = model.handle({"POST", QStringLiteral("/social/games"), {}, "Bearer tok-me",
                                       dumpJson(Json{{"game_id", gameserver::classicPuzzleGameId}})})->body;
    const QString id = jsonString(created["room"]["id"]).value();
    ASSERT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "invite"}, {"user_id", "ana"}}).status, 200);
    clock.advance(std::chrono::seconds(61));
    QCoreApplication::processEvents();
    EXPECT_FALSE(showsInvitation(hall));

    // Within the 2 s the clock moves here: the return loads, no refresh timer.
    guest.state->updateLifecycleState(AppLifecycleState::resumed);
    ASSERT_TRUE(onScreenUntil([hall] { return showsInvitation(hall); }));
    EXPECT_EQ(jsonString(hall->invitedRooms().front()["id"]), id);
}

} // namespace
} // namespace kavo::test
