// The room page's screens: rooms served by an in-process fake game server to the real page on a page
// stack, in the moments the waiting room shows (loading, failed, waiting as host or invited, six seats on a
// narrow window, the split layout, pending invitations, a failed action kept for Retry, a dropped socket,
// a retired game, an unavailable position, a game that needs an update, the video picker).
#include "game_screens.h"
#include "screen_social.h"

#include "games/room_page/community_game_room_page.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_online_views.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/game_rooms_model.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using test::FakeReply;
using test::FakeRequest;
using test::FakeServer;

// The server, its transport and the social hub of one screen; goes with the host.
class RoomServer final : public QObject {
public:
    RoomServer(QWidget& host, GameScreenFixture& fixture) : QObject(&host), model(fixture.clock, 7), routes(server, model, fixture.clock)
    {
        social = screenSocial(fixture, server.origin().toString(QUrl::StripTrailingSlash), http);
    }
    ~RoomServer() override
    {
        // The page goes first: it talks to the hub.
        delete navigator;
        social.reset();
    }

    // Serves the room as it stands under the id; actions answer with the room, or with the status given.
    void serve(const QString& id, Json room, bool realtime = false, int actionStatus = 200)
    {
        room["id"] = id;
        const QByteArray body = dumpJson(Json{{"room", room}, {"realtime", realtime}});
        const QString path = QStringLiteral("/social/games/") + id;
        server.route("GET", path, FakeReply::json(body));
        server.route("POST", path + QStringLiteral("/action"),
                     actionStatus == 200 ? FakeReply::json(dumpJson(Json{{"room", room}}))
                                         : FakeReply::json(R"({"detail":"The server is busy"})", actionStatus));
    }

    FakeServer server;
    gameserver::GameRoomsModel model;
    test::FakeGameRoutes routes;
    QNetworkAccessManager http;
    std::unique_ptr<SocialController> social;
    VeradNavigator* navigator = nullptr;
    CommunityGameRoomPage* page = nullptr;
};

// Runs the event loop (and frames) until the condition holds or a few seconds passed.
void waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        VeradFrames::pump();
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        VeradFrames::pump();
    }
}

// Opens the room page on a stack above a first page, and waits for its first load.
RoomServer& openRoom(QWidget& host, GameScreenFixture& fixture, const QString& roomId,
                     const std::function<void(RoomServer&)>& prepare, bool waitForRoom = true)
{
    auto* served = new RoomServer(host, fixture);
    prepare(*served);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    served->navigator = new VeradNavigator(&host);
    layout->addWidget(served->navigator);
    served->navigator->pushPage(new QWidget, QStringLiteral("hall"), VeradRouteOptions{.instant = true});
    served->page = new CommunityGameRoomPage(*served->social, std::nullopt, roomId);
    served->navigator->pushPage(served->page, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
    CommunityGameRoomPage* page = served->page;
    if (waitForRoom)
        waitFor([page] { return (page->session().room() || page->session().failures() > 0 || page->session().gone()) &&
                                !page->session().loading(); });
    else
        waitFor([] { return false; });
    return *served;
}

Json gameOf(const char* id, const char* en)
{
    return Json{{"id", id}, {"title", {en, en, en}}, {"mode", "versus"}};
}

Json waitingRoom(const char* gameId, const char* title, Json extra = Json::object())
{
    Json room{{"game", gameOf(gameId, title)},
              {"game_id", gameId},
              {"phase", "waiting"},
              {"revision", 4},
              {"my_seat", 0},
              {"host_id", "me"},
              {"seats", {"me", "c0"}},
              {"ready", {false, true}},
              {"position", nullptr}};
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

GameScreen roomScreen(QSize size, QString roomId, std::function<void(RoomServer&)> prepare,
                      std::function<void(RoomServer&)> then = {}, bool waitForRoom = true)
{
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          RoomServer& served = openRoom(host, fixture, roomId, prepare, waitForRoom);
                          if (then) then(served);
                      }};
}

void press(QWidget* root, const QString& key)
{
    if (auto* button = root->findChild<QAbstractButton*>(key)) button->click();
    waitFor([] { return false; });
}

// A stand-in board for the picker's screen: a game top bar over an empty board.
class DemoOnlineView final : public GameOnlineView {
public:
    DemoOnlineView(const GameOnlineContract& contract, QWidget* parent) : GameOnlineView(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new GameTopBar(contract.title, QString(), [] {}, {}, this));
        column->addStretch(1);
    }
    void setContract(const GameOnlineContract&) override {}
};

} // namespace

void addRoomScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("room-loading"),
                     roomScreen(phone, QStringLiteral("slow"),
                                [](RoomServer& s) {
                                    s.serve(QStringLiteral("slow"), waitingRoom("reversi", "Reversi"));
                                    s.server.hold("GET", QStringLiteral("/social/games/slow"));
                                }, {}, false));
    GameScreens::add(QStringLiteral("room-error"), roomScreen(phone, QStringLiteral("gone"), [](RoomServer& s) {
                         s.server.route("GET", QStringLiteral("/social/games/gone"), FakeReply::json(R"({"detail":"Not found"})", 404));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-host"), roomScreen(phone, QStringLiteral("host"), [](RoomServer& s) {
                         s.serve(QStringLiteral("host"), waitingRoom("connect_four", "Connect Four", Json{{"can_start", true}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-invited"), roomScreen(phone, QStringLiteral("inv"), [](RoomServer& s) {
                         s.serve(QStringLiteral("inv"),
                                 waitingRoom("reversi", "Reversi",
                                             Json{{"my_seat", -1}, {"invited", true}, {"host_id", "c0"}, {"seats", {"c0", nullptr}},
                                                  {"ready", {true, false}}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-six-narrow"), roomScreen(QSize(320, 760), QStringLiteral("six"), [](RoomServer& s) {
                         s.serve(QStringLiteral("six"),
                                 waitingRoom("chinese_checkers", "Chinese Checkers",
                                             Json{{"seats", {"me", "c0", "c1", "bot:1", nullptr, nullptr}},
                                                  {"ready", {true, true, false, true, false, false}}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-split"), roomScreen(QSize(1000, 764), QStringLiteral("wide"), [](RoomServer& s) {
                         s.serve(QStringLiteral("wide"), waitingRoom("go_9", "Go 9×9", Json{{"can_start", true}}), true);
                     }));
    GameScreens::add(QStringLiteral("room-pending-invites"), roomScreen(phone, QStringLiteral("pend"), [](RoomServer& s) {
                         const Json invites{{{"user_id", "c1"}, {"inviter_id", "me"}}, {{"user_id", "u9"}, {"inviter_id", "c0"}}};
                         s.serve(QStringLiteral("pend"),
                                 waitingRoom("hex", "Hex", Json{{"host_id", "c0"}, {"pending_invites", invites}}));
                     }));
    GameScreens::add(QStringLiteral("room-retry"), roomScreen(
                                                       phone, QStringLiteral("retry"),
                                                       [](RoomServer& s) {
                                                           s.serve(QStringLiteral("retry"), waitingRoom("reversi", "Reversi"), false, 503);
                                                       },
                                                       [](RoomServer& s) {
                                                           s.server.route("GET", QStringLiteral("/social/games/retry"),
                                                                          FakeReply::json(R"({"detail":"The server is busy"})", 503));
                                                           press(s.page, QStringLiteral("game-ready"));
                                                           CommunityGameRoomPage* page = s.page;
                                                           waitFor([page] { return !page->session().busy() && page->session().error(); });
                                                       }));
    GameScreens::add(QStringLiteral("room-live-reconnecting"), roomScreen(phone, QStringLiteral("sock"), [](RoomServer& s) {
                         s.serve(QStringLiteral("sock"), waitingRoom("doudizhu", "Doudizhu", Json{{"seats", {"me", "c0", "bot:2"}},
                                                                                                  {"ready", {true, true, true}}}),
                                 true);
                     }));
    GameScreens::add(QStringLiteral("room-delisted"), roomScreen(phone, QStringLiteral("old"), [](RoomServer& s) {
                         s.serve(QStringLiteral("old"), waitingRoom("halma", "Halma", Json{{"phase", "playing"}, {"position", {{"board", 1}}}}));
                     }));
    GameScreens::add(QStringLiteral("room-unavailable"), roomScreen(phone, QStringLiteral("na"), [](RoomServer& s) {
                         s.serve(QStringLiteral("na"),
                                 waitingRoom("reversi", "Reversi", Json{{"phase", "playing"}, {"position", {{"error", "unavailable"}}}}));
                     }));
    GameScreens::add(QStringLiteral("room-update-required"), roomScreen(phone, QStringLiteral("new"), [](RoomServer& s) {
                         s.serve(QStringLiteral("new"), waitingRoom("space_race", "Space Race",
                                                                    Json{{"phase", "playing"}, {"position", {{"family", "orbit"}, {"turn", 1}}}}));
                     }));
    GameScreens::add(QStringLiteral("room-video-picker"), roomScreen(
                                                              phone, QStringLiteral("vid"),
                                                              [](RoomServer& s) {
                                                                  GameOnlineViews::instance().add(
                                                                      QStringLiteral("ReversiOnlineView"),
                                                                      [](const GameOnlineContract& contract, QWidget* parent) {
                                                                          return new DemoOnlineView(contract, parent);
                                                                      });
                                                                  s.serve(QStringLiteral("vid"),
                                                                          waitingRoom("reversi", "Reversi",
                                                                                      Json{{"phase", "playing"},
                                                                                           {"seats", {"me", "c0", "c1", "u9"}},
                                                                                           {"position", {{"board", 1}}}}));
                                                              },
                                                              [](RoomServer& s) {
                                                                  press(s.page, QStringLiteral("game-video"));
                                                                  GameOnlineViews::instance().remove(QStringLiteral("ReversiOnlineView"));
                                                              }));
}

} // namespace kavo::tools
