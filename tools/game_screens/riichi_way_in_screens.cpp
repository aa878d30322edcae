// Riichi's way in: the waiting room's seat fill on rooms the game server's rooms model makes with the
// riichi referee (the host alone, the host with three computers, a guest), the hall's mode sheet and
// length sheet over an in-process fake game server, and the eight pages of the rules sheet.
#include "game_screens.h"
#include "screen_social.h"

#include "base/async.h"
#include "games/hall/community_game_hall_page.h"
#include "games/riichi/riichi_registration.h"
#include "games/riichi/riichi_room_options.h"
#include "games/riichi/riichi_rules_sheet.h"
#include "games/riichi/riichi_seat_fill.h"
#include "games/room_page/room_seats.h"
#include "games/shell/game_services.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "social/social_controller.h"
#include "tests/support/fake_server.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using namespace std::chrono_literals;

// A waiting riichi room on the rooms model: ana makes it with the computers asked for, the guests join;
// the room as the viewer reads it.
Json riichiWaitingRoom(Clock& clock, int bots, const std::vector<QString>& guests, const QString& viewer)
{
    // The model lives only for this call. The room is returned as a JSON value read from it at the
    // end, so the caller keeps nothing that points into the model.
    gameserver::GameRoomsModel model(clock, 7);
    gameserver::setEveryReferee(model);
    for (const QString& user : {QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai")})
        model.addUser(QStringLiteral("tok-") + user, user, user);
    // Sends a request as the given user. The token is built as "tok-" plus the name, exactly as
    // the users were added above, so only ana, ben and cai can act. If the model gives no reply,
    // the result is status 0 with an empty body.
    const auto call = [&model](const QString& user, const QString& path, const Json& body) {
        return model.handle({"POST", path, {}, "Bearer tok-" + user.toUtf8(), dumpJson(body)}).value_or(gameserver::GameRoomsReply{0, Json()});
    };
    const Json made = call(QStringLiteral("ana"), QStringLiteral("/social/games"),
                           Json{{"game_id", "mahjong_riichi"}, {"options", riichi::riichiRoomOptions(QStringLiteral("east"), bots)}})
                          .body;
    const QString id = jsonString(made["room"]["id"]).value_or(QString());
    for (const QString& guest : guests) {
        // The revision is read again before each join, because a join before it may have changed
        // the room and the action names the revision it was based on. The room must exist by now,
        // since the result is dereferenced directly.
        const Json now = *model.room(id, guest);
        call(guest, QStringLiteral("/social/games/") + id + QStringLiteral("/action"), Json{{"revision", now["revision"]}, {"action", {{"type", "join"}}}});
    }
    return model.room(id, viewer).value_or(Json());
}

// Registers one seat fill screen. The room is made when the screen is built, on that fixture's
// clock, so everything the stored function needs is captured by value.
void addRiichiSeatFillShot(const char* name, int bots, std::vector<QString> guests, QString viewer, QSize size = QSize(440, 300))
{
    GameScreens::add(QString::fromLatin1(name), GameScreen{size, [bots, guests, viewer](QWidget& host, GameScreenFixture& fixture) {
                                                               const Json room = riichiWaitingRoom(fixture.clock, bots, guests, viewer);
                                                               GamePreStartInputs inputs;
                                                               inputs.room = room;
                                                               inputs.seats = room["seats"];
                                                               // ana makes the room in riichiWaitingRoom, so only
                                                               // she is the host.
                                                               inputs.isHost = viewer == u"ana";
                                                               // Reports success without sending anything: pressing
                                                               // a button in the sample leaves the room as it is.
                                                               inputs.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
                                                               AppState& state = fixture.state;
                                                               // The state belongs to the fixture and is held by
                                                               // reference; the room is a local of this function
                                                               // and is copied, since the seat fill may ask for a
                                                               // seat later.
                                                               inputs.seatInfo = [&state, room](int seat) { return roomSeatInfo(state, room, seat); };
                                                               auto* column = new QVBoxLayout(&host);
                                                               column->setContentsMargins(16, 16, 16, 16);
                                                               column->addWidget(new riichi::RiichiSeatFill(riichi::riichiSeatFillInputs(inputs),
                                                                                                            &fixture.feedback, &fixture.clock, &host));
                                                               column->addStretch(1);
                                                           },
                                                           300ms});
}

// The hall over a fake game server serving the server's own catalogue, riichi registered as the program
// registers it; goes with the host.
class RiichiHallServer final : public QObject {
public:
    // The order matters. The controller needs the server's address, and the game and both routes
    // must be in place before the hall page is created and starts loading. The constructor returns
    // only when the page has games and is no longer loading, so a caller can dispatch at once.
    RiichiHallServer(QWidget& host, GameScreenFixture& fixture) : QObject(&host)
    {
        social = screenSocial(fixture, server.origin().toString(QUrl::StripTrailingSlash), http);
        riichi::registerRiichiGame(fixture.games);
        server.route("GET", QStringLiteral("/social/capabilities"),
                     test::FakeReply::json(dumpJson(Json{{"enabled", true}, {"circles", true}, {"game_hall", true}})));
        // The catalogue comes from the rooms model itself, so the hall shows the games the server
        // really lists. There are no open rooms and no realtime.
        server.route("GET", QStringLiteral("/social/games"),
                     test::FakeReply::json(dumpJson(Json{{"games", gameserver::GameRoomsModel::catalogue()},
                                                         {"rooms", Json::array()},
                                                         {"records", true},
                                                         {"realtime", false}})));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(&host);
        layout->addWidget(navigator);
        hall = new CommunityGameHallPage(*social, true);
        navigator->pushPage(hall, QStringLiteral("home"), VeradRouteOptions{.instant = true});
        CommunityGameHallPage* shown = hall;
        waitFor([shown] { return !shown->games().empty() && !shown->loading(); });
    }
    ~RiichiHallServer() override
    {
        // The page in the navigator was given the controller by reference, so the navigator goes
        // first. The controller follows while the server and the network manager it was built with
        // still exist.
        delete navigator;
        social.reset();
    }

    test::FakeServer server;
    QNetworkAccessManager http;
    std::unique_ptr<SocialController> social;
    VeradNavigator* navigator = nullptr;
    CommunityGameHallPage* hall = nullptr;
};

// Opens the mode sheet for riichi and, with friends, goes one step further to the length sheet.
void addRiichiHallShot(const char* name, bool friends)
{
    GameScreens::add(QString::fromLatin1(name), GameScreen{QSize(400, 860), [friends](QWidget& host, GameScreenFixture& fixture) {
                                                               auto* served = new RiichiHallServer(host, fixture);
                                                               served->hall->dispatch(catalogueGame("mahjong_riichi"));
                                                               // The sheet has to be up before its button can be
                                                               // looked for. The search starts at the window, so it
                                                               // also finds a sheet that lies outside the host.
                                                               settle();
                                                               if (!friends) return;
                                                               if (auto* b = host.window()->findChild<QAbstractButton*>(QStringLiteral("game-mode-friends")))
                                                                   b->click();
                                                               settle();
                                                           }});
}

// Pages count from 0 and screen names from 1, so page 0 is "riichi-rules-1".
void addRiichiRulesShot(int page)
{
    GameScreens::add(QStringLiteral("riichi-rules-%1").arg(page + 1), GameScreen{QSize(420, 820), [page](QWidget& host, GameScreenFixture&) {
                                                                                      // The task is not awaited, so the function can go on
                                                                                      // with the sheet open. After settling, the sheet's
                                                                                      // frame is found in the window and turned to the
                                                                                      // page.
                                                                                      fireAndForget(riichi::showRiichiRules(&host), "the riichi rules sample");
                                                                                      settle();
                                                                                      if (auto* sheet = host.window()->findChild<RulesSheetFrame*>()) sheet->turnTo(page);
                                                                                  },
                                                                                  800ms});
}

} // namespace

void addRiichiWayInScreens()
{
    // The number is the count of computers. With ana, 3 fill all four seats; 1 computer with ana
    // and ben leaves one seat open.
    addRiichiSeatFillShot("riichi-seat-fill-host-alone", 0, {}, QStringLiteral("ana"));
    addRiichiSeatFillShot("riichi-seat-fill-host-full", 3, {}, QStringLiteral("ana"));
    addRiichiSeatFillShot("riichi-seat-fill-guest", 1, {QStringLiteral("ben")}, QStringLiteral("ben"));
    // The waiting room's side column beside the cover.
    addRiichiSeatFillShot("riichi-seat-fill-host-full-narrow", 3, {}, QStringLiteral("ana"), QSize(296, 300));
    addRiichiHallShot("riichi-hall-mode-sheet", false);
    addRiichiHallShot("riichi-hall-length-sheet", true);
    for (int page = 0; page < 8; ++page) addRiichiRulesShot(page);
}

} // namespace kavo::tools
