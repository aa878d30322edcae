// The go online view on the room fixtures of tests/games/go/rooms (the ones the development server's
// "position" command reads too): a player on 19 lines, a stone on its way with its capture, the
// opponent's pass, the counting phase for a player and for a spectator, an estimate, the result, and the
// hall's invite sheet with go's sizes, handicap and colour.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/json.h"
#include "games/go/go_ai.h"
#include "games/go/go_online_view.h"
#include "games/go/go_room_options.h"
#include "games/go/go_strings.h"
#include "games/hall/game_mode_sheet.h"
#include "platform/preferences.h"

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

namespace kavo::tools {
namespace {

using namespace kavo::go;
using std::chrono::milliseconds;

Json goRoomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QStringLiteral("/go/rooms/") + QLatin1String(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json{{"error", "unavailable"}};
    return parseJson(file.readAll());
}

// The estimate of the screens: the engine's own search on this thread with a fixed seed.
QCoro::Task<GoEstimate> goScreenBoardEstimate(GoCells board, int ko, int size, int toMove, double komi)
{
    co_return goEstimateBoardSync(board, ko, size, toMove, komi, 7);
}

struct GoRoomScene {
    const char* fixture;
    int size = 9;
    int seat = 0;
    const char* later = nullptr;                     // served 200 ms after the first
    std::function<void(GoOnlineView&)> then;         // run once the view stands
    bool hold = false;                               // actions never come back
};

GameScreen goRoomScreen(QSize size, GoRoomScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& screen) {
                          screenPreferences().clear();
                          screenPreferences().setBool(QStringLiteral("games.go.tip_seen"), true);
                          GameOnlineContract contract;
                          contract.position = goRoomFixture(scene.fixture);
                          contract.revision = 9;
                          contract.mySeat = scene.seat;
                          contract.seats = {GameSeatInfo{QStringLiteral("Mia"), {}}, GameSeatInfo{QStringLiteral("Jonas"), {}}};
                          contract.title = QStringLiteral("Go");
                          contract.gameId = QStringLiteral("go_%1").arg(scene.size);
                          contract.boardSize = scene.size;
                          Clock* clock = &screen.clock;
                          const bool hold = scene.hold;
                          contract.onAction = [clock, hold](Json) -> QCoro::Task<bool> {
                              if (hold) co_await clock->delay(std::chrono::hours(1));
                              co_return true;
                          };
                          auto* view = new GoOnlineView(contract, {&screen.feedback, screenStore(), &screen.clock}, goScreenBoardEstimate, &host);
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(view);
                          const QPointer<GoOnlineView> shown(view);
                          if (scene.then) {
                              screen.clock.schedule(milliseconds(100), [shown, then = scene.then] {
                                  if (shown) then(*shown);
                              });
                          }
                          if (scene.later == nullptr) return;
                          screen.clock.schedule(milliseconds(200), [shown, contract, later = scene.later]() mutable {
                              if (!shown) return;
                              contract.position = goRoomFixture(later);
                              contract.revision = 10;
                              shown->setContract(contract);
                          });
                      },
                      at};
}

} // namespace

void addGoOnlineScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("go-online-player-19"), goRoomScreen(phone, {"player-19", 19}));
    GameScreens::add(QStringLiteral("go-online-wide"), goRoomScreen(QSize(1000, 680), {"player-19", 19}));
    // Black takes the white stone at (2,5) by playing (2,6): the capture shows while the stone is on its way.
    GameScreens::add(QStringLiteral("go-online-pending"),
                     goRoomScreen(phone, {"player-9", 9, 0, nullptr, [](GoOnlineView& view) { view.board()->inputs().onPlace(2 * 9 + 6); }, true},
                                  milliseconds(600)));
    GameScreens::add(QStringLiteral("go-online-opp-passed"), goRoomScreen(phone, {"player-9", 9, 0, "opp-passed"}, milliseconds(700)));
    GameScreens::add(QStringLiteral("go-online-counting-player"), goRoomScreen(phone, {"counting", 9, 0}));
    GameScreens::add(QStringLiteral("go-online-counting-spectator"), goRoomScreen(phone, {"counting-accepted", 9, -1}));
    GameScreens::add(QStringLiteral("go-online-estimate"),
                     goRoomScreen(phone, {"player-9", 9, 0, nullptr, [](GoOnlineView& view) { (void)view.toggleEstimate(); }},
                                  milliseconds(900)));
    GameScreens::add(QStringLiteral("go-online-result"), goRoomScreen(phone, {"counting", 9, 0, "result"}, milliseconds(1600)));
    GameScreens::add(QStringLiteral("go-online-invite-sheet"), {QSize(420, 1000), [](QWidget& host, GameScreenFixture&) {
        TimeControlSheetOptions options;
        options.variants = goSizeVariants(&host);
        options.initialVariant = QStringLiteral("go_9");
        options.extras = goInviteExtras(&host);
        options.variantTitle = goText(&host, QStringLiteral("board_size"));
        (void)showTimeControlSheet(&host, std::move(options));
    }, {}});
}

} // namespace kavo::tools
