// The draughts online view over room states built here: a player at the start, the second hop of an own
// capture on its way, the opponent's capture under way, a spectator in the wide shape, and the result.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/draughts/draughts_move_match.h"
#include "games/draughts/draughts_online_view.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "platform/preferences.h"
#include "tests/support/gate.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::draughts;
using std::chrono::milliseconds;

int at8(int row, int col) { return row * 8 + col; }

DraughtsBoard russianBoard(std::initializer_list<std::tuple<int, int, std::uint8_t>> pieces)
{
    DraughtsBoard board(64, 0);
    for (const auto& [row, col, code] : pieces) board[std::size_t(at8(row, col))] = code;
    return board;
}

// A russian room state: seat 0 plays White and moves first.
Json russianRoom(const DraughtsBoard& board, int turn, Json last = Json(), const char* status = "playing")
{
    Json cells = Json::array();
    Json kings = Json::array();
    for (std::size_t i = 0; i < board.size(); ++i) {
        cells.push_back(board[i] & 3);
        if ((board[i] & kKingBit) != 0) kings.push_back(int(i));
    }
    return Json{{"v", 2},           {"status", status},   {"turn", turn},   {"white_seat", 0},
                {"seat_stones", Json::array({"white", "black"})}, {"board", cells}, {"kings", kings},
                {"moves", Json::array()}, {"last", std::move(last)}, {"clock", Json{{"left", Json::array({183000, 171000})}, {"running", turn}}}};
}

Json whiteHop(int from, int to, int captured)
{
    Json taken = Json::array();
    if (captured >= 0) taken.push_back(captured);
    return Json{{"row", to / 8}, {"col", to % 8}, {"from", Json{{"row", from / 8}, {"col", from % 8}}}, {"captured", taken},
                {"stone", "white"}, {"capturedWasKing", false}, {"crowned", false}};
}

DraughtsBoard chainStart()
{
    return russianBoard({{7, 0, kWhite}, {6, 1, kBlack}, {4, 3, kBlack}, {2, 3, kBlack}, {0, 7, kBlack}, {0, 5, kBlack}, {7, 6, kWhite}});
}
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
                          contract.title = QStringLiteral("Room");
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
    GameScreens::add(QStringLiteral("draughts-online-player"),
                     draughtsRoom(phone, {russianRoom(draughtsStartBoard(DraughtsVariant::russian), 0), 0}));
    GameScreens::add(QStringLiteral("draughts-online-sending-chain"),
                     draughtsRoom(phone, {russianRoom(chainStart(), 0), 0, 1,
                                          [](DraughtsOnlineView& view, GameScreenFixture&) { (void)view.play(kScreenChain); }},
                                  milliseconds(1400)));
    GameScreens::add(QStringLiteral("draughts-online-opp-capturing"),
                     draughtsRoom(phone, {russianRoom(chainStart(), 0), 1, 1000, [](DraughtsOnlineView& view, GameScreenFixture&) {
                                              const DraughtsBoard after = draughtsAfterHops(DraughtsVariant::russian, chainStart(), kScreenChain, 1);
                                              nextState(view, russianRoom(after, 0, whiteHop(at8(7, 0), at8(5, 2), at8(6, 1))), 2);
                                          }},
                                  milliseconds(1400)));
    GameScreens::add(QStringLiteral("draughts-online-spectator"),
                     draughtsRoom(wide, {russianRoom(draughtsAfterHops(DraughtsVariant::russian, chainStart(), kScreenChain, 2), 0,
                                                     whiteHop(at8(5, 2), at8(3, 4), at8(4, 3))),
                                         -1}));
    GameScreens::add(QStringLiteral("draughts-online-result"),
                     draughtsRoom(phone, {russianRoom(chainStart(), 0), 0, 1000, [](DraughtsOnlineView& view, GameScreenFixture&) {
                                              Json over = russianRoom(russianBoard({{3, 4, kWhite}, {7, 6, kWhite}, {0, 5, kBlack}}), 1,
                                                                      whiteHop(at8(5, 2), at8(3, 4), at8(4, 3)), "finished");
                                              over["winner"] = 0;
                                              over["reason"] = "resign";
                                              nextState(view, std::move(over), 2);
                                          }},
                                  milliseconds(2400)));
}

} // namespace kavo::tools
