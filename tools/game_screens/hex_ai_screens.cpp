// The hex pages against the computer and the hex online view: the set-up sheet, the page at the start,
// with the swap offer, the swap hint, after a swap, with a previewed stone, the result, the first-play tip,
// wide and narrow; and the online view of a player, of the swap offer, of a spectator and of a result.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/clock.h"
#include "base/json.h"
#include "games/hex/hex_ai_async.h"
#include "games/hex/hex_ai_page.h"
#include "games/hex/hex_online_view.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::hex;
using std::chrono::milliseconds;

// The computer's cells from a list (-1 the swap), each after the delay on the stepped clock; on the real
// clock of a window the computer itself plays.
HexAiMoveFunction scriptedHexCells(std::deque<int> replies, Clock& clock)
{
    if (&clock == &systemClock()) return {};
    auto list = std::make_shared<std::deque<int>>(std::move(replies));
    return [list](int, std::vector<int>, int, bool, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
        std::optional<int> reply;
        if (!list->empty()) {
            reply = list->front();
            list->pop_front();
        }
        co_return reply;
    };
}

struct HexScene {
    bool red = true;
    std::deque<int> replies;
    std::deque<int> moves; // the user's (-1 the swap), played as soon as it is the user's turn
    bool tip = false;
    std::function<void(HexAiPage&, GameFeedback&)> then;
};

void playHexScene(QWidget& host, GameScreenFixture& fixture, HexScene scene)
{
    screenPreferences().clear();
    if (!scene.tip) screenPreferences().setBool(QStringLiteral("games.hex.tip_seen"), true);
    HexAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.aiMove = scriptedHexCells(scene.replies, fixture.clock);
    auto* page = new HexAiPage(11, 3, scene.red, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    auto moves = std::make_shared<std::deque<int>>(scene.moves);
    auto then = std::make_shared<std::function<void(HexAiPage&, GameFeedback&)>>(scene.then);
    GameFeedback* feedback = &fixture.feedback;
    const QPointer<HexAiPage> shown(page);
    const auto step = [shown, moves, then, feedback] {
        if (!shown || !shown->game()->humanToMove()) return;
        if (!moves->empty()) {
            const int move = moves->front();
            moves->pop_front();
            if (move == kHexSwap) (void)shown->game()->swapHuman();
            else (void)shown->game()->playHuman(move);
            return;
        }
        if (*then) {
            const auto once = *then;
            *then = {};
            once(*shown, *feedback);
        }
    };
    QObject::connect(page->game(), &LocalHexGame::changed, page, step);
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen hexPage(QSize size, HexScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playHexScene(host, fixture, scene); }, at};
}

constexpr int cellAt(int row, int col) { return row * 11 + col; }

// A room state of the hex fixtures, as the development server's "position" command reads it.
Json hexRoomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QStringLiteral("/hex/rooms/") + QLatin1String(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json{{"error", "unavailable"}};
    return parseJson(file.readAll());
}

// The online view on a fixture, the user on the seat (negative: watching); `later` is served after it.
GameScreen hexRoomScreen(QSize size, const char* fixture, int seat, const char* later = nullptr,
                         std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& screen) {
                          screenPreferences().clear();
                          screenPreferences().setBool(QStringLiteral("games.hex.tip_seen"), true);
                          GameOnlineContract contract;
                          contract.position = hexRoomFixture(fixture);
                          contract.revision = 9;
                          contract.mySeat = seat;
                          contract.seats = {GameSeatInfo{QStringLiteral("Mia"), {}}, GameSeatInfo{QStringLiteral("Jonas"), {}}};
                          contract.title = QStringLiteral("Hex");
                          contract.gameId = QStringLiteral("hex");
                          contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
                          auto* view = new HexOnlineView(contract, {&screen.feedback, screenStore(), &screen.clock}, &host);
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(view);
                          if (later == nullptr) return;
                          const QPointer<HexOnlineView> shown(view);
                          screen.clock.schedule(milliseconds(200), [shown, contract, later]() mutable {
                              if (!shown) return;
                              contract.position = hexRoomFixture(later);
                              contract.revision = 10;
                              shown->setContract(contract);
                          });
                      },
                      at};
}

} // namespace

void addHexAiScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("hex-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        screenPreferences().setStringList(HexAiRecord::key(11, 3), {QStringLiteral("4"), QStringLiteral("6")});
        (void)showHexAiSetup(&host, {}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("hex-ai-start"), hexPage(phone, {true, {}, {}, false, {}}));
    GameScreens::add(QStringLiteral("hex-ai-first-tip"), hexPage(phone, {true, {}, {}, true, {}}));
    // The user plays blue: the computer's first stone stands near the centre and the banner offers the swap.
    GameScreens::add(QStringLiteral("hex-ai-swap-offer"), hexPage(phone, {false, {cellAt(5, 5)}, {}, false, {}}, milliseconds(1200)));
    GameScreens::add(QStringLiteral("hex-ai-swap-hint"),
                     hexPage(phone, {false, {cellAt(5, 5), kHexSwap}, {}, false, [](HexAiPage& page, GameFeedback&) {
                                         (void)page.game()->requestHint();
                                     }},
                             milliseconds(1400)));
    GameScreens::add(QStringLiteral("hex-ai-after-swap"),
                     hexPage(phone, {false, {cellAt(5, 5), cellAt(4, 6)}, {kHexSwap}, false, {}}, milliseconds(1600)));
    GameScreens::add(QStringLiteral("hex-ai-preview"),
                     hexPage(phone, {true, {cellAt(4, 6), cellAt(6, 3)}, {cellAt(5, 5), cellAt(3, 6)}, false, [](HexAiPage& page, GameFeedback&) {
                                         page.controller()->setPreview(cellAt(6, 5));
                                     }}));
    // The user joins the top and bottom edges down column 5 while the computer fills column 1.
    std::deque<int> column;
    std::deque<int> answers;
    for (int row = 0; row < 11; ++row) column.push_back(cellAt(row, 5));
    for (int row = 0; row < 10; ++row) answers.push_back(cellAt(row, 1));
    GameScreens::add(QStringLiteral("hex-ai-result"), hexPage(phone, {true, answers, column, false, {}}, milliseconds(7000)));
    const std::deque<int> midReplies{cellAt(4, 6), cellAt(6, 3), cellAt(3, 7), cellAt(7, 4)};
    const std::deque<int> midMoves{cellAt(5, 5), cellAt(3, 6), cellAt(6, 4), cellAt(4, 4)};
    GameScreens::add(QStringLiteral("hex-ai-wide"), hexPage(QSize(1000, 700), {true, midReplies, midMoves, false, {}}, milliseconds(3000)));
    GameScreens::add(QStringLiteral("hex-ai-wide-short"), hexPage(QSize(1000, 300), {true, midReplies, midMoves, false, {}}, milliseconds(3000)));
    GameScreens::add(QStringLiteral("hex-ai-narrow"), hexPage(QSize(340, 700), {true, midReplies, midMoves, false, {}}, milliseconds(3000)));

    GameScreens::add(QStringLiteral("hex-online-player"), hexRoomScreen(phone, "player", 0));
    GameScreens::add(QStringLiteral("hex-online-swap-banner"), hexRoomScreen(phone, "swap", 1));
    GameScreens::add(QStringLiteral("hex-online-spectator"), hexRoomScreen(QSize(1000, 680), "watching", -1));
    GameScreens::add(QStringLiteral("hex-online-result"), hexRoomScreen(phone, "player", 0, "result", milliseconds(2200)));
}

} // namespace kavo::tools
