// The room page's screens: rooms served by an in-process fake game server to the real page on a page
// stack, in the moments the waiting room shows (loading, failed, waiting as host or invited, six seats on a
// narrow window, the split layout, pending invitations, a failed action kept for Retry, a dropped socket,
// a retired game, an unavailable position, a game that needs an update, the video picker), and the chess
// and xiangqi online views over the room fixtures of tests/games/<game>/rooms/.
#include "game_screens.h"
#include "screen_social.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_online_view.h"
#include "games/gomoku/gomoku_online_view.h"
#include "games/reversi/reversi_online_view.h"
#include "games/room_page/community_game_room_page.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_services.h"
#include "games/shell/game_online_views.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "server/game_rooms_model.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "vs_computer_screens.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_online_view.h"
#include "games/xiangqi/xiangqi_views.h"
#include "platform/preferences.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace kavo::tools {
namespace {

using test::FakeReply;
using test::FakeRequest;
using test::FakeServer;

// The page's transport, counting the requests that have not been answered yet.
class CountedAccess final : public QNetworkAccessManager {
public:
    // Counts held requests as well as those on their way. The fixture's answering test therefore
    // compares it with the server's openHeld(): one open request that is held gives 1 > 1, which
    // is false, while a second, ordinary one gives 2 > 1 and counts as an answer still due.
    [[nodiscard]] int open() const { return open_; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override
    {
        // The base class makes the real request, so traffic goes over HTTP to the fake server.
        // This override only adds the counting around it.
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, body);
        ++open_;
        // finished comes for failed and aborted replies too, so an error answer such as a 404 also
        // brings the count down. Passing this as the context ends the connection if the access
        // manager is destroyed before the reply.
        connect(reply, &QNetworkReply::finished, this, [this] { --open_; });
        return reply;
    }

private:
    int open_ = 0;
};

// The server, its transport and the social hub of one screen; goes with the host.
class RoomServer final : public QObject {
public:
    // Parented to the host, so the host's destruction frees it. Members are built in the order
    // they are declared, not in the order of this list: server and model must stay declared above
    // routes, which takes both.
    RoomServer(QWidget& host, GameScreenFixture& fixture) : QObject(&host), games(fixture.games), model(fixture.clock, 7), routes(server, model, fixture.clock)
    {
        // The trailing slash is stripped because the paths served here, such as
        // /social/games/host, begin with one. The hub uses http, so http is declared before it and
        // outlives it.
        social = screenSocial(fixture, server.origin().toString(QUrl::StripTrailingSlash), http);
        // A request the server holds on purpose is no answer on its way.
        fixture.answering = [this] { return http.open() > server.openHeld(); };
    }
    // As a child of the host made before the navigator, this object is destroyed first and deletes
    // its sibling itself. The navigator then leaves the host's list of children, so the host does
    // not delete it again. A null navigator, when openRoom has not yet set it, is harmless.
    ~RoomServer() override
    {
        // The page goes first: it talks to the hub.
        delete navigator;
        social.reset();
    }

    // Serves the room as it stands under the id; actions answer with the room, or with the status given.
    void serve(const QString& id, Json room, bool realtime = false, int actionStatus = 200)
    {
        // The id overrides whatever the room held, so the body agrees with the path it is served
        // under. The room is taken by value, which leaves the caller's copy as it was.
        room["id"] = id;
        // The realtime flag stands beside the room in the answer, not inside it, and the action
        // answer below does not carry it.
        const QByteArray body = dumpJson(Json{{"room", room}, {"realtime", realtime}});
        const QString path = QStringLiteral("/social/games/") + id;
        server.route("GET", path, FakeReply::json(body));
        // The answer is fixed when the route is set: a move posted with status 200 gets the same
        // room back, position and revision unchanged. Nothing is played on this route, so a screen
        // that needs a later position serves it through serveLater. Another status, such as 409 or
        // 503, swaps the room for an error detail.
        server.route("POST", path + QStringLiteral("/action"),
                     actionStatus == 200 ? FakeReply::json(dumpJson(Json{{"room", room}}))
                                         : FakeReply::json(R"({"detail":"The server is busy"})", actionStatus));
    }

    // A reference to the fixture's own services, so a view added or removed through it changes
    // what the fixture holds after this screen as well.
    GameServices& games;
    FakeServer server;
    gameserver::GameRoomsModel model;
    test::FakeGameRoutes routes;
    CountedAccess http;
    // Declared after http so that it would be destroyed before it in any case; the destructor
    // resets it by hand, right after the navigator.
    std::unique_ptr<SocialController> social;
    // Stays null until openRoom sets it, after prepare has run. The same holds for page, so a
    // prepare function must not touch either of them.
    VeradNavigator* navigator = nullptr;
    CommunityGameRoomPage* page = nullptr;
};

// Opens the room page on a stack above a first page, and waits for its first load.
RoomServer& openRoom(QWidget& host, GameScreenFixture& fixture, const QString& roomId,
                     const std::function<void(RoomServer&)>& prepare, bool waitForRoom = true)
{
    // Owned by the host through its parent, which is why a plain reference can be returned at the
    // end.
    auto* served = new RoomServer(host, fixture);
    // Routes and holds have to be in place before the page exists, because the page's first load
    // asks for the room. A view swapped in the registry, as the video picker does, is also in
    // place by then.
    prepare(*served);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    served->navigator = new VeradNavigator(&host);
    layout->addWidget(served->navigator);
    // The instant option is given for both pushes, so no page transition is under way when the
    // room page is waited for.
    served->navigator->pushPage(new QWidget, QStringLiteral("hall"), VeradRouteOptions{.instant = true});
    served->page = new CommunityGameRoomPage(*served->social, std::nullopt, roomId);
    served->navigator->pushPage(served->page, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
    CommunityGameRoomPage* page = served->page;
    // The wait ends on a room, on a failure or on a room that is gone, so the error screens get
    // through it as well as the good ones. It also asks that loading is over, since a first result
    // may come while a load still runs. A screen that holds the GET would meet none of these and
    // passes false to settle instead.
    if (waitForRoom)
        waitFor([page] { return (page->session().room() || page->session().failures() > 0 || page->session().gone()) &&
                                !page->session().loading(); });
    else
        settle();
    return *served;
}

Json gameOf(const char* id, const char* en)
{
    // One name fills the three title entries. The entry has just an id, a title and a mode;
    // screens that need more of the game's data put catalogueGame in its place.
    return Json{{"id", id}, {"title", {en, en, en}}, {"mode", "versus"}};
}

Json waitingRoom(const char* gameId, const char* title, Json extra = Json::object())
{
    // The defaults are a two-seat room where the user sits on seat 0 as host, not ready, across
    // from a ready c0. Entry i of ready belongs to entry i of seats, so an override of one with
    // another length needs the other too.
    Json room{{"game", gameOf(gameId, title)},
              {"game_id", gameId},
              {"phase", "waiting"},
              {"revision", 4},
              {"my_seat", 0},
              {"host_id", "me"},
              {"seats", {"me", "c0"}},
              {"ready", {false, true}},
              {"position", nullptr}};
    // Extras replace whole top-level values and are not merged: a "seats" override of six entries
    // drops the default two, and a "position" object takes the place of the null. Keys the
    // defaults lack, such as can_start, are added.
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

// Two hooks around the page's life: prepare runs before the page is made and sets up the server,
// then runs once the first load has been waited for and acts on the page.
GameScreen roomScreen(QSize size, QString roomId, std::function<void(RoomServer&)> prepare,
                      std::function<void(RoomServer&)> then = {}, bool waitForRoom = true)
{
    // Captured by value, because the screen is built after this function has returned and its
    // arguments are gone.
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          RoomServer& served = openRoom(host, fixture, roomId, prepare, waitForRoom);
                          if (then) then(served);
                      }};
}

void press(QWidget* root, const QString& key)
{
    // Looks the button up by object name at any depth. When there is none, nothing is clicked and
    // the call just settles; a disabled button ignores the click as well.
    if (auto* button = root->findChild<QAbstractButton*>(key)) button->click();
    settle();
}

// A stand-in board for the picker's screen: a game top bar over an empty board.
class DemoOnlineView final : public GameOnlineView {
public:
    DemoOnlineView(const GameOnlineContract& contract, QWidget* parent) : GameOnlineView(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new GameTopBar(contract.title, QString(), [] {}, {}, this));
        // Takes up the height below the bar, which keeps the bar at the top.
        column->addStretch(1);
    }
    // Later contracts are ignored: the title stays the one read in the constructor.
    void setContract(const GameOnlineContract&) override {}
};

// A position of the room fixtures, as the development server's "position" command reads it.
Json roomFixture(const char* game, const char* name)
{
    // KAVO_ROOM_FIXTURES is the root folder, set at compile time. For "chess" and "player" the
    // path is that root followed by /chess/rooms/player.json.
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QLatin1Char('/') + QLatin1String(game) + QStringLiteral("/rooms/") +
               QLatin1String(name) + QStringLiteral(".json"));
    // A file that cannot be opened gives the same position object as the room-unavailable screen,
    // so a wrong fixture name does not stop the build of the screen; it shows up in the picture.
    if (!file.open(QIODevice::ReadOnly)) return Json{{"error", "unavailable"}};
    return parseJson(file.readAll());
}

// A chess or xiangqi room in play around a fixture position, the user on the seat (negative: watching).
Json playingRoom(const char* game, const char* title, const char* fixture, int seat)
{
    // Revision 9 is above the waiting room's 4 and below the 10 that serveLater sets, so a page
    // can tell the later state from this one.
    return waitingRoom(game, title, Json{{"phase", "playing"}, {"my_seat", seat}, {"seats", {"me", "c0"}}, {"ready", {true, true}},
                                         {"revision", 9}, {"position", roomFixture(game, fixture)}});
}

// The two online views on the screens' feedback; the tips have been read, so the board gets the room.
void registerBoardViews(GameScreenFixture& fixture)
{
    // Must come before the setBool calls, or it would wipe the tip flags they set. Clearing also
    // keeps what an earlier screen stored from showing in this one.
    screenPreferences().clear();
    screenPreferences().setBool(QStringLiteral("games.tip.chess"), true);
    screenPreferences().setBool(QString::fromLatin1(xiangqi::XiangqiFirstHint::kPreference), true);
    // Holds pointers into the fixture, so the fixture has to outlive the views made with these
    // services.
    const BoardRoomFrame::Services services{&fixture.feedback, screenStore(), &fixture.clock};
    chess::registerChessOnlineView(fixture.games.onlineViews, services);
    xiangqi::registerXiangqiOnlineView(fixture.games.onlineViews, services);
    // This key has another form than the chess and reversi ones; the flag has to be set under the
    // exact name given here.
    screenPreferences().setBool(QStringLiteral("games.gomoku.tip_seen"), true);
    gomoku::registerGomokuOnlineView(fixture.games.onlineViews, services);
    screenPreferences().setBool(QStringLiteral("games.tip.reversi"), true);
    reversi::registerReversiOnlineView(fixture.games.onlineViews, services);
}

// Filled by position in the tables below, so the order of the fields matters: {"xiangqi", "Chinese
// Chess", "player", 0, false, 409} means seat 0, not realtime, actions refused with 409. The
// pointers are to string literals, which stay valid when the struct is copied into a screen's
// function.
struct BoardRoom {
    const char* game;
    const char* title;
    const char* fixture;
    int seat = 0;
    bool realtime = false;
    int actionStatus = 200;
};

GameScreen boardRoomScreen(QSize size, BoardRoom room, std::function<void(RoomServer&)> then = {},
                           std::optional<std::chrono::milliseconds> at = std::nullopt)
{
    // The game and the fixture joined by a dash, as in "chess-player". The holds and serveLater
    // calls below spell this id out by hand, so a change to its form or to a fixture's name must
    // be made there too.
    const QString id = QString::fromLatin1(room.game) + QStringLiteral("-") + QString::fromLatin1(room.fixture);
    GameScreen screen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          // Comes before openRoom, so the factories are registered when the page
                          // loads its room.
                          registerBoardViews(fixture);
                          // This inner function captures by reference, which is fine because
                          // openRoom calls it before returning. The outer one captures by value
                          // since it runs later.
                          RoomServer& served = openRoom(host, fixture, id, [&](RoomServer& s) {
                              s.serve(id, playingRoom(room.game, room.title, room.fixture, room.seat), room.realtime, room.actionStatus);
                          });
                          if (then) then(served);
                      }};
    screen.at = at;
    return screen;
}

// A later state of the room, loaded by the page as after an event.
void serveLater(RoomServer& s, const QString& id, Json room)
{
    // One above playingRoom's 9. The wait below looks for exactly this number, so it cannot be
    // satisfied by the room the page already has.
    room["revision"] = 10;
    // Leaves realtime and the action status at their defaults: whatever the screen was opened
    // with, from here on the room is not realtime and actions answer 200.
    s.serve(id, std::move(room));
    CommunityGameRoomPage* page = s.page;
    (void)page->session().load();
    waitFor([page] { return page->session().room() && jsonInt64((*page->session().room())["revision"]) == 10; });
}

} // namespace

// Only puts the screens in the register; their functions run when a screen is built. That is why
// the small view finders below are captured by value and not by reference.
void addBoardRoomScreens()
{
    const QSize phone(420, 760);
    const QSize wide(1000, 680);
    // Finds the view the page made for its room. It is for use in a then function, after openRoom
    // has waited for the load.
    const auto chessView = [](RoomServer& s) { return s.page->findChild<chess::ChessOnlineView*>(); };
    const auto xiangqiView = [](RoomServer& s) { return s.page->findChild<xiangqi::XiangqiOnlineView*>(); };
    GameScreens::add(QStringLiteral("chess-online-player"), boardRoomScreen(phone, {"chess", "Chess", "player"}));
    GameScreens::add(QStringLiteral("chess-online-pending"),
                     boardRoomScreen(phone, {"chess", "Chess", "player"}, [chessView](RoomServer& s) {
                         // Held before the taps, so the move they send stays unanswered and the
                         // board keeps showing it as pending. The held request does not count as
                         // an answer due, so settle is not kept waiting for it.
                         s.server.hold("POST", QStringLiteral("/social/games/chess-player/action"));
                         chess::ChessBoardView* board = chessView(s)->board();
                         // The first tap picks the piece on f3 and the second names its target e5;
                         // together they make the one move that is sent.
                         board->tapSquare(chess::parseSquare("f3"));
                         board->tapSquare(chess::parseSquare("e5"));
                         settle();
                     }, std::chrono::milliseconds(400)));
    GameScreens::add(QStringLiteral("chess-online-draw-offer"), boardRoomScreen(phone, {"chess", "Chess", "draw_offer"}));
    GameScreens::add(QStringLiteral("chess-online-rematch"), boardRoomScreen(phone, {"chess", "Chess", "rematch"}));
    GameScreens::add(QStringLiteral("chess-online-spectator"), boardRoomScreen(wide, {"chess", "Chess", "watching", -1}));
    // Seat 0 and realtime true: the flag is the one difference from chess-online-player.
    GameScreens::add(QStringLiteral("chess-online-reconnecting"), boardRoomScreen(phone, {"chess", "Chess", "player", 0, true}));
    GameScreens::add(QStringLiteral("chess-online-result"),
                     boardRoomScreen(phone, {"chess", "Chess", "player"}, [](RoomServer& s) {
                         // Opens on the position in play and then loads the finished one under the
                         // same id, so the page goes through the end of the game instead of
                         // starting after it. The id keeps the first fixture's name although the
                         // position is now "result".
                         serveLater(s, QStringLiteral("chess-player"), playingRoom("chess", "Chess", "result", 0));
                     }));
    const auto gomokuView = [](RoomServer& s) { return s.page->findChild<gomoku::GomokuOnlineView*>(); };
    GameScreens::add(QStringLiteral("gomoku-online-player"), boardRoomScreen(phone, {"gomoku", "Gomoku", "player"}));
    GameScreens::add(QStringLiteral("gomoku-online-pending"),
                     boardRoomScreen(phone, {"gomoku", "Gomoku", "player"}, [gomokuView](RoomServer& s) {
                         s.server.hold("POST", QStringLiteral("/social/games/gomoku-player/action"));
                         // Cells count from 0 along rows of 15, so this is 9 * 15 + 6 = 141: row
                         // 9, column 6.
                         gomokuView(s)->board()->inputs().onPlace(9 * 15 + 6);
                         settle();
                     }, std::chrono::milliseconds(400)));
    GameScreens::add(QStringLiteral("gomoku-online-spectator"), boardRoomScreen(wide, {"gomoku", "Gomoku", "watching", -1}));
    GameScreens::add(QStringLiteral("gomoku-online-result"),
                     boardRoomScreen(phone, {"gomoku", "Gomoku", "player"}, [](RoomServer& s) {
                         serveLater(s, QStringLiteral("gomoku-player"), playingRoom("gomoku", "Gomoku", "result", 0));
                     }));
    const auto reversiView = [](RoomServer& s) { return s.page->findChild<reversi::ReversiOnlineView*>(); };
    GameScreens::add(QStringLiteral("reversi-online-player"), boardRoomScreen(phone, {"reversi", "Reversi", "player"}));
    GameScreens::add(QStringLiteral("reversi-online-pending"),
                     boardRoomScreen(phone, {"reversi", "Reversi", "player"}, [reversiView](RoomServer& s) {
                         s.server.hold("POST", QStringLiteral("/social/games/reversi-player/action"));
                         reversi::ReversiOnlineView* view = reversiView(s);
                         const std::set<int> legal = view->legal();
                         // The set is ordered, so the lowest legal cell is taken and the picture
                         // is the same on each run. With no legal cell nothing is placed.
                         if (!legal.empty()) view->board()->inputs().onPlace(*legal.begin());
                         settle();
                     }, std::chrono::milliseconds(400)));
    // The user's h8 leaves the opponent without a move: the next state gives the user the turn again.
    GameScreens::add(QStringLiteral("reversi-online-pass-opp"),
                     boardRoomScreen(phone, {"reversi", "Reversi", "pass_before"}, [reversiView](RoomServer& s) {
                         // The last cell of the 8 by 8 board counted from 0: 7 * 8 + 7 = 63. The
                         // move is made on the board first, so the later state arrives as the
                         // outcome of it.
                         reversiView(s)->board()->inputs().onPlace(63);
                         serveLater(s, QStringLiteral("reversi-pass_before"), playingRoom("reversi", "Reversi", "pass_after", 0));
                     }, std::chrono::milliseconds(900)));
    GameScreens::add(QStringLiteral("reversi-online-spectator"), boardRoomScreen(wide, {"reversi", "Reversi", "watching", -1}));
    GameScreens::add(QStringLiteral("reversi-online-result"),
                     boardRoomScreen(phone, {"reversi", "Reversi", "player"}, [](RoomServer& s) {
                         serveLater(s, QStringLiteral("reversi-player"), playingRoom("reversi", "Reversi", "result", 0));
                     }));
    GameScreens::add(QStringLiteral("xiangqi-online-player"), boardRoomScreen(phone, {"xiangqi", "Chinese Chess", "player"}));
    GameScreens::add(QStringLiteral("xiangqi-online-refused"),
                     boardRoomScreen(phone, {"xiangqi", "Chinese Chess", "player", 0, false, 409}, [xiangqiView](RoomServer& s) {
                         xiangqi::XiangqiOnlineView* view = xiangqiView(s);
                         view->board()->tapSquare(xiangqi::parseSquare("e2"));
                         view->board()->tapSquare(xiangqi::parseSquare("e6"));
                         // The refusal has to reach the view before the picture is taken; busy
                         // turning false marks that the action has been answered.
                         waitFor([view] { return !view->busy(); });
                     }, std::chrono::milliseconds(300)));
    GameScreens::add(QStringLiteral("xiangqi-online-spectator"),
                     boardRoomScreen(phone, {"xiangqi", "Chinese Chess", "watching", -1}, [xiangqiView](RoomServer& s) {
                         // The seat is -1, so this is a watcher's tap on a piece, not the start of
                         // a move.
                         xiangqiView(s)->board()->tapSquare(xiangqi::parseSquare("e2"));
                     }, std::chrono::milliseconds(400)));
    GameScreens::add(QStringLiteral("xiangqi-online-result"),
                     boardRoomScreen(wide, {"xiangqi", "Chinese Chess", "player"}, [](RoomServer& s) {
                         serveLater(s, QStringLiteral("xiangqi-player"), playingRoom("xiangqi", "Chinese Chess", "result", 0));
                     }));
}

// These screens do not call registerBoardViews: they use the views the fixture already has, except
// for the video picker, which swaps one.
void addRoomScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("room-loading"),
                     roomScreen(phone, QStringLiteral("slow"),
                                [](RoomServer& s) {
                                    s.serve(QStringLiteral("slow"), waitingRoom("reversi", "Reversi"));
                                    // The route exists but its answer is kept back, so the page
                                    // stays in its first load. The false in the last argument goes
                                    // with this: waiting for a room would not end here.
                                    s.server.hold("GET", QStringLiteral("/social/games/slow"));
                                }, {}, false));
    GameScreens::add(QStringLiteral("room-error"), roomScreen(phone, QStringLiteral("gone"), [](RoomServer& s) {
                         // Just the GET is routed, with a 404. openRoom's wait ends on the failure
                         // or the gone state, not on a room.
                         s.server.route("GET", QStringLiteral("/social/games/gone"), FakeReply::json(R"({"detail":"Not found"})", 404));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-host"), roomScreen(phone, QStringLiteral("host"), [](RoomServer& s) {
                         // can_start comes from the server's room and is not worked out from the
                         // ready flags here: the user's own flag is still false.
                         s.serve(QStringLiteral("host"), waitingRoom("connect_four", "Connect Four", Json{{"can_start", true}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-invited"), roomScreen(phone, QStringLiteral("inv"), [](RoomServer& s) {
                         // A seat of -1 along with invited makes the user a guest who has not sat
                         // down, and the null seat is the one left free.
                         s.serve(QStringLiteral("inv"),
                                 waitingRoom("reversi", "Reversi",
                                             Json{{"my_seat", -1}, {"invited", true}, {"host_id", "c0"}, {"seats", {"c0", nullptr}},
                                                  {"ready", {true, false}}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-six-narrow"), roomScreen(QSize(320, 760), QStringLiteral("six"), [](RoomServer& s) {
                         // Seats and flags run side by side: a person ready, two more of whom c1
                         // is not, a bot that is ready, and two empty seats whose flags are false.
                         s.serve(QStringLiteral("six"),
                                 waitingRoom("chinese_checkers", "Chinese Checkers",
                                             Json{{"seats", {"me", "c0", "c1", "bot:1", nullptr, nullptr}},
                                                  {"ready", {true, true, false, true, false, false}}}));
                     }));
    GameScreens::add(QStringLiteral("room-waiting-split"), roomScreen(QSize(1000, 764), QStringLiteral("wide"), [](RoomServer& s) {
                         s.serve(QStringLiteral("wide"), waitingRoom("go_9", "Go 9×9", Json{{"can_start", true}}), true);
                     }));
    // The invitation's person picker over a room with a free seat, its game from the server's catalogue.
    GameScreens::add(QStringLiteral("room-invite-picker"), roomScreen(phone, QStringLiteral("pick"), [](RoomServer& s) {
                         Json room = waitingRoom("reversi", "Reversi", Json{{"seats", {"me", nullptr}}, {"ready", {false, false}}});
                         room["game"] = catalogueGame("reversi");
                         s.serve(QStringLiteral("pick"), room);
                     }, [](RoomServer& s) {
                         // Called after the load, since the picker needs the room and its game.
                         s.page->invite();
                         settle();
                     }));
    GameScreens::add(QStringLiteral("room-pending-invites"), roomScreen(phone, QStringLiteral("pend"), [](RoomServer& s) {
                         // One invitation was sent by the user and one by c0. With c0 as host, the
                         // user's own can be told apart from one that belongs to someone else.
                         const Json invites{{{"user_id", "c1"}, {"inviter_id", "me"}}, {{"user_id", "u9"}, {"inviter_id", "c0"}}};
                         s.serve(QStringLiteral("pend"),
                                 waitingRoom("hex", "Hex", Json{{"host_id", "c0"}, {"pending_invites", invites}}));
                     }));
    GameScreens::add(QStringLiteral("room-retry"), roomScreen(
                                                       phone, QStringLiteral("retry"),
                                                       [](RoomServer& s) {
                                                           // The room loads normally; just the action is set to
                                                           // fail, with 503.
                                                           s.serve(QStringLiteral("retry"), waitingRoom("reversi", "Reversi"), false, 503);
                                                       },
                                                       [](RoomServer& s) {
                                                           // Changed after the first load and before the press:
                                                           // from here a reload fails too, so it cannot bring a
                                                           // fresh room in place of the failed action.
                                                           s.server.route("GET", QStringLiteral("/social/games/retry"),
                                                                          FakeReply::json(R"({"detail":"The server is busy"})", 503));
                                                           press(s.page, QStringLiteral("game-ready"));
                                                           CommunityGameRoomPage* page = s.page;
                                                           // Both halves are needed: not busy is also true
                                                           // before the action starts, and the error shows that
                                                           // it ran and failed.
                                                           waitFor([page] { return !page->session().busy() && page->session().error(); });
                                                       }));
    GameScreens::add(QStringLiteral("room-live-reconnecting"), roomScreen(phone, QStringLiteral("sock"), [](RoomServer& s) {
                         // The game from the server's catalogue, whose family gives a card game its cover.
                         Json room = waitingRoom("doudizhu", "Doudizhu", Json{{"seats", {"me", "c0", "bot:2"}}, {"ready", {true, true, true}}});
                         room["game"] = catalogueGame("doudizhu");
                         s.serve(QStringLiteral("sock"), room, true);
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
    // The stand-in takes reversi's place for this screen only; the real view comes back after it.
    const auto realReversi = std::make_shared<std::optional<GameOnlineViewFactory>>();
    GameScreens::add(QStringLiteral("room-video-picker"), roomScreen(
                                                              phone, QStringLiteral("vid"),
                                                              [realReversi](RoomServer& s) {
                                                                  // The factory is copied before add takes its name.
                                                                  // The holder is shared by both functions because one
                                                                  // saves and the other restores; if no view was
                                                                  // registered it stays empty and nothing is put back.
                                                                  if (const GameOnlineViewFactory* real = s.games.onlineViews.find(QStringLiteral("reversi")))
                                                                      *realReversi = *real;
                                                                  s.games.onlineViews.add(
                                                                      QStringLiteral("reversi"),
                                                                      [](const GameOnlineContract& contract, QWidget* parent) {
                                                                          return new DemoOnlineView(contract, parent);
                                                                      });
                                                                  s.serve(QStringLiteral("vid"),
                                                                          waitingRoom("reversi", "Reversi",
                                                                                      Json{{"phase", "playing"},
                                                                                           {"seats", {"me", "c0", "c1", "u9"}},
                                                                                           {"position", {{"board", 1}}}}));
                                                              },
                                                              [realReversi](RoomServer& s) {
                                                                  press(s.page, QStringLiteral("game-video"));
                                                                  s.games.onlineViews.remove(QStringLiteral("reversi"));
                                                                  if (*realReversi) s.games.onlineViews.add(QStringLiteral("reversi"), **realReversi);
                                                              }));
}

} // namespace kavo::tools
