// The draughts online view over the room fixtures of tests/games/draughts/rooms/: a player at the start,
// the second hop of an own capture on its way, the opponent's capture under way, a spectator in the wide
// shape, the result, and the opponent's rematch request, after the game and while the result sheet is open.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/json.h"
#include "games/draughts/draughts_online_view.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "platform/preferences.h"
#include "tests/support/gate.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::draughts;
using std::chrono::milliseconds;

int at8(int row, int col) { return row * 8 + col; }

// A russian room of the fixtures (seat 0 plays White and moves first), as the development server's
// "position" command reads them too.
Json draughtsRoomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QStringLiteral("/draughts/rooms/") + QLatin1String(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json{{"error", "unavailable"}};
    return parseJson(file.readAll());
}

// White's man on a1 of the "chain" room takes three.
const DraughtsMove kScreenChain{at8(7, 0), {at8(5, 2), at8(3, 4), at8(1, 2)}, {at8(6, 1), at8(4, 3), at8(2, 3)}, false};

struct DraughtsRoomScene {
    Json position;
    int seat = 0;
    // Answers true this many times, then holds the next action for good.
    int accepted = 1000;
    std::function<void(DraughtsOnlineView&, GameScreenFixture&)> then;
};

GameScreen draughtsRoom(QSize size, DraughtsRoomScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size,
                      [scene](QWidget& host, GameScreenFixture& fixture) {
                          screenPreferences().clear();
                          auto gate = std::make_shared<test::Gate>();
                          auto answered = std::make_shared<int>(0);
                          GameOnlineContract contract;
                          contract.position = scene.position;
                          contract.revision = 1;
                          contract.mySeat = scene.seat;
                          contract.seats = {GameSeatInfo{QStringLiteral("Ann"), {}}, GameSeatInfo{QStringLiteral("Bob"), {}}};
                          const int accepted = scene.accepted;
                          // The view keeps its contract, and with it the gate of a held action.
                          contract.onAction = [gate, answered, accepted](Json) -> QCoro::Task<bool> {
                              if ((*answered)++ >= accepted) co_await gate->wait();
                              co_return true;
                          };
                          // Named after its game, as the other board games' rooms are: the subtitle says more.
                          contract.title = QStringLiteral("Draughts");
                          contract.gameId = QStringLiteral("draughts_russian");
                          contract.variant = DraughtsVariant::russian;
                          auto* view = new DraughtsOnlineView(contract, {&fixture.feedback, screenStore(), &fixture.clock}, &host);
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(view);
                          if (scene.then) {
                              const QPointer<DraughtsOnlineView> shown(view);
                              auto then = scene.then;
                              GameScreenFixture* where = &fixture;
                              fixture.clock.schedule(milliseconds(120), [shown, then, where] {
                                  if (shown) then(*shown, *where);
                              });
                          }
                      },
                      at};
}

// The next state of the room, as the room page hands it over.
void nextState(DraughtsOnlineView& view, Json position, int revision)
{
    GameOnlineContract contract = view.contract();
    contract.position = std::move(position);
    contract.revision = revision;
    view.setContract(contract);
}

} // namespace

void addDraughtsOnlineScreens()
{
    const QSize phone(420, 760);
    const QSize wide(1000, 680);
    GameScreens::add(QStringLiteral("draughts-online-player"), draughtsRoom(phone, {draughtsRoomFixture("player"), 0}));
    GameScreens::add(QStringLiteral("draughts-online-sending-chain"),
                     draughtsRoom(phone, {draughtsRoomFixture("chain"), 0, 1,
                                          [](DraughtsOnlineView& view, GameScreenFixture&) { (void)view.play(kScreenChain); }},
                                  milliseconds(1400)));
    GameScreens::add(QStringLiteral("draughts-online-opp-capturing"),
                     draughtsRoom(phone, {draughtsRoomFixture("chain"), 1, 1000, [](DraughtsOnlineView& view, GameScreenFixture&) {
                                              nextState(view, draughtsRoomFixture("opp_capturing"), 2);
                                          }},
                                  milliseconds(1400)));
    GameScreens::add(QStringLiteral("draughts-online-spectator"), draughtsRoom(wide, {draughtsRoomFixture("watching"), -1}));
    GameScreens::add(QStringLiteral("draughts-online-result"),
                     draughtsRoom(phone, {draughtsRoomFixture("chain"), 0, 1000, [](DraughtsOnlineView& view, GameScreenFixture&) {
                                              nextState(view, draughtsRoomFixture("result"), 2);
                                          }},
                                  milliseconds(2400)));
    GameScreens::add(QStringLiteral("draughts-online-rematch"), draughtsRoom(phone, {draughtsRoomFixture("rematch"), 0}));
    // The opponent asks for a rematch while the result sheet is open: the banner waits behind it.
    GameScreens::add(QStringLiteral("draughts-online-result-rematch-asked"),
                     draughtsRoom(phone, {draughtsRoomFixture("chain"), 0, 1000, [](DraughtsOnlineView& view, GameScreenFixture& fixture) {
                                              nextState(view, draughtsRoomFixture("result"), 2);
                                              const QPointer<DraughtsOnlineView> shown(&view);
                                              fixture.clock.schedule(milliseconds(900), [shown] {
                                                  if (shown) nextState(*shown, draughtsRoomFixture("rematch"), 3);
                                              });
                                          }},
                                  milliseconds(2400)));
}

} // namespace kavo::tools
