// A whole ludo match in a room of the fake game server with the server's referees: the host asks for the
// room through the hall's ludo card, a friend joins from the invitation her hall shows, a computer fills
// the third seat and plays on the server's clock, a third user watches; both people play every turn with
// the keyboard on their own pages from late in the match, every page shows the same ranking, and both
// rematches begin round 2.
#include "games/hall/community_game_hall_page.h"
#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_registration.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_view.h"
#include "games/ludo/ludo_table.h"
#include "platform/preferences.h"
#include "server/game_referees.h"
#include "social/game_event_watch.h"
#include "verad/verad_animation_scope.h"
#include "tests/games/room_page/room_page_fixture.h"

#include <QPushButton>
#include <QTest>

#include <array>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// One user's window: a themed navigator over a home page, an overlay host and the user's games.
struct UserWindow {
    QWidget* window = nullptr;
    VeradNavigator* navigator = nullptr;
    QWidget* home = nullptr;
    RoomClient* client = nullptr;
    TestGames* games = nullptr;
    std::unique_ptr<Preferences> store;
    CommunityGameRoomPage* page = nullptr;

    [[nodiscard]] ludo::LudoTableView* table() const
    {
        return page != nullptr ? page->findChild<ludo::LudoTableView*>() : nullptr;
    }
    [[nodiscard]] QWidget* resultSheet() const { return window->findChild<QWidget*>(QStringLiteral("ludo-result-sheet")); }
};

class LudoOnline : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        gameserver::setEveryReferee(model);
        // Every window asks for reduced motion, as the system setting does: the flights run at their top
        // speed without lift or spin (the scene's own tests cover the full motion); and an animation frame
        // comes every 64 ms of the clock. Every animation still ends at its time, and the match ticks and
        // paints its three tables some thousands of times fewer.
        driver.reset();
        driver = std::make_unique<VeradClockAnimationDriver>(clock, 64ms);
        reduceMotion(window);
        host.window = &window;
        host.navigator = navigator;
        host.home = home;
        host.client = me;
        host.games = games.get();
        enrol(host);
        for (auto [user, other] : std::array{std::pair<const char*, UserWindow*>{"ana", &guest}, std::pair<const char*, UserWindow*>{"cai", &watcher}}) {
            auto& w = ownWindows.emplace_back(std::make_unique<QWidget>());
            other->window = w.get();
            w->resize(420, 720);
            new VeradThemeScope(w.get(), std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
            other->navigator = new VeradNavigator(w.get());
            other->navigator->setGeometry(w->rect());
            other->home = new QWidget;
            other->navigator->pushPage(other->home, QStringLiteral("home"), VeradRouteOptions{.instant = true});
            new VeradOverlayHost(w.get());
            reduceMotion(*w);
            w->show();
            other->client = &client(QLatin1String(user));
            ownGames.push_back(std::make_unique<TestGames>(*other->client->state));
            other->games = ownGames.back().get();
            enrol(*other);
        }
        addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    }
    void TearDown() override
    {
        for (UserWindow* w : {&guest, &watcher}) delete w->navigator;
        ownWindows.clear();
        // A hall that went while its event socket was still opening ends at its time-out.
        clock.advance(gameEventConnectLimit);
        QCoreApplication::processEvents();
        ownGames.clear();
        RoomPageTest::TearDown();
    }

    static void reduceMotion(QWidget& w) { (new VeradAnimationPreferenceScope(&w))->setSystemDisableAnimations(true); }
    // Registers ludo on the user's games with a store of its own.
    void enrol(UserWindow& user)
    {
        user.store = std::make_unique<Preferences>(file(QStringLiteral("ludo-") + user.client->userId + QStringLiteral(".json")));
        Preferences* store = user.store.get();
        registerLudoGame(**user.games, ludo::LudoAiServices{[store]() -> Preferences& { return *store; }, &clock, {}, nullptr, {}});
    }

    // Lets the event loop and the clock run as on screen, at a coarse frame of 48 ms: the clock moves only
    // while no request is on its way, so that neither a request's time-out nor a turn clock outruns the
    // server. The match itself (some minutes of flights) moves half a second a step: each step paints
    // three tables, and a flight lands in a step or two instead of a few dozen.
    static constexpr int kMostWaits = 40'000;
    bool runUntil(const std::function<bool()>& condition, int frames = 4000, std::chrono::milliseconds step = 48ms)
    {
        // Waiting for the server's answers moves no clock and counts no frame: a loaded machine's slow answers
        // must not use up the frames the match needs. The waits have a bound of their own.
        int waits = 0;
        for (int frame = 0; frame < frames;) {
            if (condition()) return true;
            if (requestsOnTheirWay() && waits < kMostWaits) {
                ++waits;
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                continue;
            }
            ++frame;
            clock.advance(step);
            QCoreApplication::processEvents();
            VeradFrames::pump();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return condition();
    }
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
    // Clicks the element of the window once it is shown and enabled.
    bool tap(QWidget* in, const QString& key)
    {
        QAbstractButton* button = nullptr;
        const bool shown = runUntil([&] {
            button = in->findChild<QAbstractButton*>(key);
            return button != nullptr && button->isVisible() && button->isEnabled();
        }, 400);
        EXPECT_TRUE(shown) << key.toStdString();
        if (!shown) return false;
        button->click();
        QCoreApplication::processEvents();
        return true;
    }
    CommunityGameRoomPage* roomShownBy(VeradNavigator* shown)
    {
        CommunityGameRoomPage* room = nullptr;
        EXPECT_TRUE(runUntil([&] {
            room = shown->currentName() == u"game-room" ? qobject_cast<CommunityGameRoomPage*>(shown->currentPage()) : nullptr;
            return room && room->session().room().has_value() && !shown->isTransitioning();
        }));
        return room;
    }
    // A person's move when the table offers one: R to roll, else the digit of the first choice and Enter.
    static bool playOwnTurn(ludo::LudoTableView& table, int seat)
    {
        if (table.busy() || table.rolling() || table.pendingPiece() || !table.scene().idle()) return false;
        if (table.canRoll()) {
            QTest::keyClick(&table, Qt::Key_R);
            return true;
        }
        const ludo::LudoView& view = table.view();
        if (view.status != "playing" || view.phase != "select" || view.choices.empty() || view.turn != seat)
            return false;
        QTest::keyClick(&table, Qt::Key(Qt::Key_1 + view.choices.front().piece));
        QTest::keyClick(&table, Qt::Key_Return);
        return true;
    }

    [[nodiscard]] Json position(const QString& roomId) const { return model.room(roomId).value_or(Json())["position"]; }

    static constexpr std::chrono::milliseconds matchFrame = 500ms;
    UserWindow host;
    UserWindow guest;
    UserWindow watcher;
    std::array<UserWindow*, 3> all{&host, &guest, &watcher};
    std::vector<std::unique_ptr<QWidget>> ownWindows;
    std::vector<std::unique_ptr<TestGames>> ownGames;
};

TEST_F(LudoOnline, PlaysAMatchInARoom)
{
    // The host's ludo card opens the mode sheet; friends opens the setup: three players, one computer.
    CommunityGameHallPage* hostHall = hallIn(host.home, *host.client->social);
    ASSERT_TRUE(tap(hostHall, QStringLiteral("game-ludo")));
    ASSERT_TRUE(tap(host.window, QStringLiteral("ludo-mode-friends")));
    ASSERT_TRUE(tap(host.window, QStringLiteral("ludo-players-3")));
    ASSERT_TRUE(tap(host.window, QStringLiteral("ludo-bots-1")));
    ASSERT_TRUE(tap(host.window, QStringLiteral("ludo-room-create")));
    host.page = roomShownBy(host.navigator);
    ASSERT_NE(host.page, nullptr);
    ASSERT_EQ(model.roomIds().size(), 1);
    const QString id = model.roomIds().front();
    const Json made = *model.room(id);
    EXPECT_EQ(made["options"], (Json{{"rule", "flight"}, {"players", 3}, {"bots", 1}}));
    EXPECT_TRUE(jsonString(made["seats"][2]).value_or(QString()).startsWith(u"bot:")) << dumpJson(made["seats"]).toStdString();

    // The guest's hall shows the invitation; it opens the room, where she joins and gets ready.
    ASSERT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "invite"}, {"user_id", "ana"}}).status, 200);
    CommunityGameHallPage* guestHall = hallIn(guest.home, *guest.client->social);
    ASSERT_TRUE(runUntil([guestHall] { return !guestHall->invitedRooms().empty(); }));
    ASSERT_TRUE(tap(guestHall, QStringLiteral("game-invites")));
    guest.page = roomShownBy(guest.navigator);
    ASSERT_NE(guest.page, nullptr);
    const auto shows = [this](const UserWindow& w, const char* key, const Json& value) {
        return runUntil([&] { return w.page->session().room().value_or(Json()).value(key, Json()) == value; });
    };
    ASSERT_TRUE(tap(guest.page, QStringLiteral("game-join")));
    ASSERT_TRUE(shows(guest, "my_seat", 1));
    ASSERT_TRUE(tap(guest.page, QStringLiteral("game-ready")));
    ASSERT_TRUE(shows(host, "ready", Json::array({true, true, true})));
    ASSERT_TRUE(tap(host.page, QStringLiteral("game-start")));
    ASSERT_TRUE(runUntil([&] { return host.table() != nullptr && guest.table() != nullptr; }))
        << dumpJson(*model.room(id)).toStdString() << " host " << dumpJson(host.page->session().room().value_or(Json())).toStdString();

    // A third user watches the room from its page.
    watcher.page = new CommunityGameRoomPage(*watcher.client->social, std::nullopt, id);
    watcher.navigator->pushPage(watcher.page, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
    ASSERT_TRUE(runUntil([&] { return watcher.table() != nullptr; }));
    EXPECT_FALSE(watcher.table()->canRoll());

    // The match goes on from late in it, where every seat has two pieces home and two on the track, so
    // that the ending is reached in some dozens of turns rather than hundreds.
    const ludo::LudoView begun = ludo::LudoView::parse(position(id));
    ludo::LudoState late = ludo::ludoNew("flight", 3, {false, false, true}, begun.turn.value_or(0), clock.now().millis(), 1, begun.seq + 1);
    for (auto& own : late.pieces) own = {ludo::kLudoGoal, ludo::kLudoGoal, 40, 44};
    Json stored = ludo::toJson(late);
    stored["family"] = "ludo";
    ASSERT_TRUE(model.setPosition(id, stored));

    // Every turn of a person is played on the person's page with the keyboard; the computer's on the
    // server's clock.
    std::array<int, 2> pressed{0, 0};
    const bool ended = runUntil([&] {
        for (int seat : {0, 1}) {
            ludo::LudoTableView* table = (seat == 0 ? host : guest).table();
            if (table != nullptr && playOwnTurn(*table, seat)) ++pressed[std::size_t(seat)];
        }
        return (*model.room(id))["phase"] == "finished";
    }, 4'000, matchFrame);
    ASSERT_TRUE(ended) << dumpJson(position(id)).toStdString();
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(all.begin(), all.end(), [](const UserWindow* w) { return w->resultSheet() != nullptr; });
    }, 400, matchFrame)) << [&] {
        std::string seen;
        for (const UserWindow* w : all)
            seen += w->client->userId.toStdString() + (w->resultSheet() ? " sheet" : " none") + " status " + w->table()->view().status
                    + " seq " + std::to_string(w->table()->view().seq) + " shown " + std::to_string(w->table()->resultShown()) + "; ";
        return seen;
    }();
    EXPECT_GT(pressed[0], 5);
    EXPECT_GT(pressed[1], 5);

    // The server's ranking, on every page; nobody went on auto-play.
    const ludo::LudoView final = ludo::LudoView::parse(position(id));
    ASSERT_TRUE(final.ranking.has_value());
    EXPECT_EQ(final.ranking->size(), 3u);
    EXPECT_EQ(final.trusted, (std::vector<bool>{false, false, false}));
    EXPECT_EQ((*model.room(id))["phase"], "finished");
    for (const UserWindow* w : all) EXPECT_EQ(w->table()->view().ranking, final.ranking) << w->client->userId.toStdString();

    // Both ask for a rematch from their result sheets: round 2 begins on every page.
    ASSERT_TRUE(tap(host.window, QStringLiteral("ludo-result-rematch")));
    // The guest's card counts the host's wish before she asks (an older revision would be refused).
    ASSERT_TRUE(runUntil([&] { return guest.table()->view().rematch == std::vector<bool>{true, false, true}; }));
    ASSERT_TRUE(tap(guest.window, QStringLiteral("ludo-result-rematch")));
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(all.begin(), all.end(), [](const UserWindow* w) { return w->table() != nullptr && w->table()->view().round == 2; });
    })) << [&] {
        std::string seen = dumpJson((*model.room(id))["phase"]).toStdString() + " rematch " + dumpJson(position(id)["rematch"]).toStdString()
                           + " round " + dumpJson(position(id)["round"]).toStdString() + "; ";
        for (const UserWindow* w : all)
            seen += w->client->userId.toStdString() + " toast " + w->table()->toast().value_or(QString()).toStdString() + " round "
                    + std::to_string(w->table()->view().round) + " busy " + std::to_string(w->page->session().busy()) + "; ";
        return seen;
    }();
    EXPECT_EQ((*model.room(id))["phase"], "playing");
    EXPECT_EQ(host.table()->view().status, "playing");
}

} // namespace
} // namespace kavo::test
