// The hall's screens: the real hall page over an in-process fake game server (its catalogue, rooms and
// records served as the screen writes them) at the three window widths, with its loading, empty and
// unavailable states, a chosen category, a room being created and the mode and time-control sheets; and
// the records page with its list, its empty state and its failure.
#include "game_screens.h"
#include "screen_social.h"

#include "games/chess/chess_ai_page.h"
#include "games/doudizhu/ddz_registration.h"
#include "games/go/go_registration.h"
#include "games/hall/community_game_hall_page.h"
#include "games/hall/game_records_page.h"
#include "games/shell/game_services.h"
#include "games/xiangqi/xiangqi_ai_page.h"
#include "base/async.h"
#include "base/errors.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "tests/support/fake_server.h"
#include "server/game_rooms_model.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using test::FakeReply;
using test::FakeServer;

// The game server's own catalogue, as the development server serves it.
const Json& catalogue() { return gameserver::GameRoomsModel::catalogue(); }

// Four situations: a game in play with my seat taken, a room of mine still waiting, an invitation,
// and a waiting room with no link to me. A null seat is a free one. The order matters, because the
// creation screen answers with rooms()[1], the waiting go_9 room.
Json rooms()
{
    return Json::array({
        Json{{"id", "r1"}, {"game_id", "chess"}, {"phase", "playing"}, {"my_seat", 0}, {"seats", {"me", "c0"}}, {"updated_at", "2026-03-02"}},
        Json{{"id", "r2"}, {"game_id", "go_9"}, {"phase", "waiting"}, {"my_seat", 0}, {"seats", {"me", nullptr}}, {"updated_at", "2026-03-01"}},
        Json{{"id", "r3"}, {"game_id", "doudizhu"}, {"phase", "waiting"}, {"invited", true}, {"seats", {"c0", nullptr, nullptr}}},
        Json{{"id", "r4"}, {"game_id", "reversi"}, {"phase", "waiting"}, {"seats", {"c1", nullptr}}},
    });
}

// The server, its transport, the social hub and the page stack of one screen; goes with the host.
class HallServer final : public QObject {
public:
    // The members exist before this body runs, so the server already has an origin to give the
    // social hub. The routes set here are defaults: a screen's prepare step runs afterwards and
    // may route the same paths again.
    HallServer(QWidget& host, GameScreenFixture& fixture) : QObject(&host)
    {
        social = screenSocial(fixture, server.origin().toString(QUrl::StripTrailingSlash), http);
        registerGames(fixture);
        games = &fixture.games;
        capabilities(true);
        serve(Json{{"games", catalogue()}, {"rooms", rooms()}, {"records", true}, {"realtime", false}});
    }
    // The host deletes its children in the order they were added, so this object goes before the
    // navigator, whose hall page was given *social. The navigator is therefore deleted by hand
    // first, then the hub, while the server and network manager still exist. Last, the hall
    // entries are taken out of the fixture's services, which are not this object's own.
    ~HallServer() override
    {
        delete navigator;
        social.reset();
        for (const char* id : {"go_9", "chess", "xiangqi"}) games->hallEntries.remove(QLatin1String(id));
    }

    // The games the program registers at its start, over this screen's preferences.
    static void registerGames(GameScreenFixture& fixture)
    {
        // The opener is only a way to reach the preferences: requirePreferences() runs when the
        // opener is called, not at registration. It refers to the fixture's state, as the pointers
        // below refer to the fixture's members, so the fixture has to outlive their use by the
        // games.
        const GameAiRecord::StoreOpener store = [&state = fixture.state]() -> Preferences& { return state.requirePreferences(); };
        chess::registerChessGame(fixture.games, chess::ChessAiServices{.feedback = &fixture.feedback, .store = store, .clock = &fixture.clock, .workers = &fixture.games.workers});
        xiangqi::registerXiangqiGame(fixture.games, xiangqi::XiangqiAiServices{.feedback = &fixture.feedback, .store = store, .clock = &fixture.clock, .workers = &fixture.games.workers});
        // The card game of the bots' mode sheet, with its rules.
        doudizhu::registerDoudizhuGame(fixture.games);
    }

    void capabilities(bool hall)
    {
        server.route("GET", QStringLiteral("/social/capabilities"),
                     FakeReply::json(dumpJson(Json{{"enabled", true}, {"circles", true}, {"game_hall", hall}})));
    }
    void serve(const Json& answer) { server.route("GET", QStringLiteral("/social/games"), FakeReply::json(dumpJson(answer))); }

    FakeServer server;
    QNetworkAccessManager http;
    std::unique_ptr<SocialController> social;
    VeradNavigator* navigator = nullptr;
    CommunityGameHallPage* hall = nullptr;
    GameServices* games = nullptr;
};

// The order is fixed: server and default routes, then prepare, then the page. Were prepare to run
// after the page exists, a first request could get the default answer. The returned reference is
// to an object the host owns, so it must not be kept past the host.
HallServer& openHall(QWidget& host, GameScreenFixture& fixture, const std::function<void(HallServer&)>& prepare, bool loaded = true)
{
    auto* served = new HallServer(host, fixture);
    // A caller that wants just the later step passes {} here, which makes an empty function and
    // not the default argument; calling it would throw.
    if (prepare) prepare(*served);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    served->navigator = new VeradNavigator(&host);
    layout->addWidget(served->navigator);
    served->hall = new CommunityGameHallPage(*served->social, true);
    served->navigator->pushPage(served->hall, QStringLiteral("home"), VeradRouteOptions{.instant = true});
    CommunityGameHallPage* hall = served->hall;
    // With a held answer neither games nor an error can arrive, so that screen passes loaded as
    // false and lets events settle instead.
    if (loaded) waitFor([hall] { return !hall->games().empty() || hall->error().has_value(); });
    else settle();
    waitFor([hall] { return !hall->loading(); });
    return *served;
}

GameScreen hallScreen(QSize size, std::function<void(HallServer&)> prepare = [](HallServer&) {},
                      std::function<void(HallServer&)> then = {}, bool loaded = true)
{
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          HallServer& served = openHall(host, fixture, prepare, loaded);
                          if (then) then(served);
                      }};
}

// Feeds the page without a server: the loader is a coroutine that returns whatever answer gives
// and ignores its argument, so each request gets the same records. When answer throws, it does so
// inside the coroutine, and the exception reaches the page through the task.
GameScreen recordsScreen(std::function<Json()> answer)
{
    return GameScreen{QSize(420, 760), [answer](QWidget& host, GameScreenFixture&) {
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          auto* navigator = new VeradNavigator(&host);
                          layout->addWidget(navigator);
                          auto* page = new GameRecordsPage(
                              [answer](std::optional<std::int64_t>) -> QCoro::Task<Json> { co_return answer(); },
                              [](const QString& id) {
                                  const Json g = catalogueGame(id.toUtf8().constData());
                                  return g.contains("title") ? QString::fromStdString(g["title"][0].get<std::string>()) : id;
                              });
                          navigator->pushPage(page, QStringLiteral("game-records"), VeradRouteOptions{.instant = true});
                          // Not loading could also be true before a request has begun, so the wait
                          // asks for records or a failure as well.
                          waitFor([page] { return !page->loading() && (page->records() || page->failed()); });
                      }};
}

} // namespace

void addHallScreens()
{
    const QSize compact(400, 860), medium(720, 900), expanded(1180, 900);
    GameScreens::add(QStringLiteral("hall-loading"),
                     hallScreen(compact, [](HallServer& s) { s.server.hold("GET", QStringLiteral("/social/games")); }, {}, false));
    GameScreens::add(QStringLiteral("hall-empty"), hallScreen(compact, [](HallServer& s) {
                         s.serve(Json{{"games", Json::array()}, {"rooms", Json::array()}});
                     }));
    GameScreens::add(QStringLiteral("hall-unavailable"), hallScreen(compact, [](HallServer& s) { s.capabilities(false); }));
    GameScreens::add(QStringLiteral("hall-compact"), hallScreen(compact));
    GameScreens::add(QStringLiteral("hall-medium"), hallScreen(medium));
    GameScreens::add(QStringLiteral("hall-expanded"), hallScreen(expanded, {}, [](HallServer& s) {
                         // Rooms in view below the grid.
                         s.hall->showRooms(QStringLiteral("all"));
                         settle();
                     }));
    GameScreens::add(QStringLiteral("hall-category-cards"), hallScreen(medium, {}, [](HallServer& s) {
                         s.hall->setCategory(QStringLiteral("card_games"));
                         settle();
                     }));
    GameScreens::add(QStringLiteral("hall-creating"), hallScreen(medium, {}, [](HallServer& s) {
                         // Held on a served creation: a hold on a path nobody serves holds nothing.
                         s.server.route("POST", QStringLiteral("/social/games"),
                                        FakeReply::json(dumpJson(Json{{"room", rooms()[1]}})));
                         s.server.hold("POST", QStringLiteral("/social/games"));
                         // The creation cannot finish while its reply is held, so it is set going
                         // without being awaited, and settle() gives the page a chance to show it
                         // under way.
                         fireAndForget(s.hall->create(catalogueGame("gomoku")), "a creation");
                         settle();
                     }));
    GameScreens::add(QStringLiteral("hall-mode-sheet"), hallScreen(compact, {}, [](HallServer& s) {
                         s.hall->dispatch(catalogueGame("chess"));
                         settle();
                     }));
    GameScreens::add(QStringLiteral("hall-mode-sheet-bots"), hallScreen(compact, {}, [](HallServer& s) {
                         s.hall->dispatch(catalogueGame("doudizhu"));
                         settle();
                     }));
    // The go game is not among those registerGames adds, so this screen registers it before the
    // page opens.
    GameScreens::add(QStringLiteral("hall-time-control-go"), hallScreen(QSize(420, 1000), [](HallServer& s) { go::registerGoGame(*s.games); },
                                                                        [](HallServer& s) {
                                                                            s.hall->dispatch(catalogueGame("go_9"));
                                                                            settle();
                                                                            // The next button may not exist until the last step
                                                                            // has been handled, so settle() has to run before
                                                                            // each search. The search starts at the window
                                                                            // because a sheet need not sit under the navigator.
                                                                            // A button that is not found is passed over, and the
                                                                            // screen shows the state reached so far.
                                                                            if (auto* b = s.navigator->window()->findChild<QAbstractButton*>(
                                                                                    QStringLiteral("game-mode-friends")))
                                                                                b->click();
                                                                            settle();
                                                                            if (auto* b = s.navigator->window()->findChild<QAbstractButton*>(
                                                                                    QStringLiteral("game-extra-handicap-2")))
                                                                                b->click();
                                                                            settle();
                                                                        }));
    GameScreens::add(QStringLiteral("records"), recordsScreen([] {
                         // Times are in milliseconds from a base that falls on midnight UTC:
                         // ended(1, 20) adds 86,400,000 and 72,000,000 and gives 1773000000000.
                         // The LL suffixes keep the products in 64 bits; in a 32-bit int, 25 days
                         // would already overflow.
                         const auto ended = [](int day, int hour) { return std::int64_t(1772841600000) + day * 86400000LL + hour * 3600000LL; };
                         // The figures agree and have to be changed together: 7 + 5 wins make 12,
                         // 3 + 4 losses make 7, 1 + 1 draws make 2, and 11 + 10 games make 21.
                         return Json{{"summary", {{"wins", 12}, {"losses", 7}, {"draws", 2}, {"total", 21}}},
                                     {"by_game", {{{"game_id", "chess"}, {"total", 11}, {"wins", 7}, {"losses", 3}, {"draws", 1}},
                                                  {{"game_id", "doudizhu"}, {"total", 10}, {"wins", 5}, {"losses", 4}, {"draws", 1}}}},
                                     {"recent", {{{"game_id", "chess"}, {"my_outcome", "win"}, {"ended_at", ended(0, 9)}},
                                                 {{"game_id", "doudizhu"}, {"my_outcome", "loss"}, {"ended_at", ended(1, 20)},
                                                  {"seats", {{{"bot", true}}}}},
                                                 {{"game_id", "chess"}, {"my_outcome", "draw"}, {"ended_at", ended(2, 7)}},
                                                 {{"game_id", "hex"}, {"my_outcome", "abandoned"}, {"ended_at", ended(3, 12)}}}},
                                     {"next_before", 40}};
                     }));
    GameScreens::add(QStringLiteral("records-empty"), recordsScreen([] { return Json::object(); }));
    // The return type is spelled out because the body just throws: it would otherwise be deduced
    // as void and not fit a function that returns Json.
    GameScreens::add(QStringLiteral("records-error"), recordsScreen([]() -> Json { throw StateError("The server is busy"); }));
}

} // namespace kavo::tools
