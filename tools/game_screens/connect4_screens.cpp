// The connect four screens: the set-up sheet, the page against the computer at the start, aiming with the
// Drop button, two discs of one update mid-fall, a refused full column, a won game with its line, wide and
// narrow; the five rules pages; and the online view of a player, of an older 7 × 7 room, of a spectator
// and of a result.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/json.h"
#include "games/connect4/connect4_ai_page.h"
#include "games/connect4/connect4_online_view.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_services.h"
#include "games/shell/rules_sheet_frame.h"
#include "platform/preferences.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::connect4;
using std::chrono::milliseconds;

// The computer's columns from a list, at once.
Connect4AiMoveFunction scriptedColumns(std::deque<int> replies)
{
    // The queue sits behind a shared_ptr because the returned function gets copied and its call
    // operator is const: copies draw from one queue, and pop_front needs no mutable lambda. The
    // arguments are ignored, so a scripted column has to be playable in the position it meets. The
    // body has no co_await; with one ahead of the queue access, the captured pointer would depend
    // on the closure outliving the suspension.
    auto list = std::make_shared<std::deque<int>>(std::move(replies));
    return [list](int, std::vector<int>, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
        std::optional<int> reply;
        // A script that has run out answers with an empty optional; front() on an empty deque
        // would be undefined.
        if (!list->empty()) {
            reply = list->front();
            list->pop_front();
        }
        co_return reply;
    };
}

// An aggregate that the scenes below fill by position, so adding or moving a field shifts the
// meaning of their braces. Drops and replies interleave: first drop, first reply, second drop and
// so on.
struct Connect4Scene {
    std::deque<int> replies;
    std::deque<int> drops; // the user's, played as soon as it is the user's turn
    // True leaves games.tip.connect4 cleared; false sets it before the page is built.
    bool tip = false;
    bool confirm = false;
    // Runs once, on the first turn of the user that finds the drops used up; may be empty.
    std::function<void(Connect4AiPage&)> then;
};

// Builds the page and then drives it from its own changed signal: step makes at most one move per
// call, and the change that gives the turn back to the user brings the next one.
void playConnect4Scene(QWidget& host, GameScreenFixture& fixture, Connect4Scene scene)
{
    // Clearing comes before the scene's own settings, which it would otherwise wipe, and keeps
    // preferences of an earlier scene out of this one.
    screenPreferences().clear();
    if (!scene.tip) screenPreferences().setBool(QStringLiteral("games.tip.connect4"), true);
    screenPreferences().setBool(QStringLiteral("games.connect4.confirm"), scene.confirm);
    Connect4AiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.aiMove = scriptedColumns(scene.replies);
    auto* page = new Connect4AiPage(3, kConnect4Red, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // Shared because step is copied twice, into the connection and into the clock. With a queue in
    // each copy, the first column would be played once by each of them.
    auto drops = std::make_shared<std::deque<int>>(scene.drops);
    auto then = std::make_shared<std::function<void(Connect4AiPage&)>>(scene.then);
    // The clock's callback is not tied to the page's lifetime, so step has to notice that the page
    // is gone.
    const QPointer<Connect4AiPage> shown(page);
    const auto step = [shown, drops, then] {
        // A call during the computer's turn leaves the script untouched; a later change resumes
        // it.
        if (!shown || !shown->game()->humanToMove()) return;
        if (!drops->empty()) {
            const int column = drops->front();
            // Removed before playHuman, so that a changed signal sent from inside that call finds
            // the next column and not this one again.
            drops->pop_front();
            shown->game()->playHuman(column);
            return;
        }
        if (*then) {
            // The callback may itself cause a change and re-enter step. Emptying the shared slot
            // first keeps it to one run, and the local copy keeps the function alive while it
            // runs.
            const auto once = *then;
            *then = {};
            once(*shown);
        }
    };
    // The page is the context object, so the connection ends with it.
    QObject::connect(page->game(), &LocalConnect4Game::changed, page, step);
    // The first push: nothing has been dropped since the connection was made, so a scene with the
    // user to start can't count on a changed signal to set it going.
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen connect4Page(QSize size, Connect4Scene scene, std::optional<milliseconds> at = std::nullopt)
{
    // The stored builder keeps its own scene and hands out a copy, so building the screen again
    // starts with full queues.
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playConnect4Scene(host, fixture, scene); }, at};
}

Json connect4RoomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QStringLiteral("/connect4/rooms/") + QLatin1String(name) + QStringLiteral(".json"));
    // A fixture that can't be opened becomes an object with an error field, which the view then
    // receives as its position.
    if (!file.open(QIODevice::ReadOnly)) return Json{{"error", "unavailable"}};
    return parseJson(file.readAll());
}

// The online view on a fixture, the user on the seat (negative: watching); `later` is served after it.
GameScreen connect4RoomScreen(QSize size, const char* fixture, int seat, const char* later = nullptr,
                              std::optional<milliseconds> at = std::nullopt)
{
    // The capture copies the pointers fixture and later, not their text, so the names must outlive
    // the registered screen. String literals do.
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& screen) {
                          screenPreferences().clear();
                          screenPreferences().setBool(QStringLiteral("games.tip.connect4"), true);
                          GameOnlineContract contract;
                          contract.position = connect4RoomFixture(fixture);
                          contract.revision = 9;
                          contract.mySeat = seat;
                          contract.seats = {GameSeatInfo{QStringLiteral("Mia"), {}}, GameSeatInfo{QStringLiteral("Jonas"), {}}};
                          contract.title = QStringLiteral("Connect Four");
                          contract.gameId = QStringLiteral("connect_four");
                          // Accepts any action and changes nothing: the position moves on only
                          // through the later fixture.
                          contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
                          auto* view = new Connect4OnlineView(contract, {&screen.feedback, screenStore(), &screen.clock}, &host);
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(view);
                          if (later == nullptr) return;
                          const QPointer<Connect4OnlineView> shown(view);
                          // Mutable because the callback edits its own copy of the contract.
                          // Seats, title and handlers stay as they were; the position is replaced
                          // and the revision goes from 9 to 10.
                          screen.clock.schedule(milliseconds(200), [shown, contract, later]() mutable {
                              if (!shown) return;
                              contract.position = connect4RoomFixture(later);
                              contract.revision = 10;
                              shown->setContract(contract);
                          });
                      },
                      at};
}

void connect4RulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)showConnect4Rules(&host);
    // The frame is looked up when the callback runs, and without one the page is simply not
    // turned. The host is held by reference and must still exist 300 ms later.
    fixture.clock.schedule(milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

void addConnect4Screens()
{
    const QSize phone(420, 760);
    const QSize wide(1000, 640);
    GameScreens::add(QStringLiteral("connect4-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Written after the clear and before the sheet opens, under the key for 3, the same number
        // the sheet is opened with.
        screenPreferences().setStringList(Connect4AiRecord::key(3), {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")});
        (void)showGameAiSetup(&host, connect4AiDescription(), {3, QStringLiteral("red")}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("connect4-ai-start"), connect4Page(phone, {{}, {}, true, false, {}}));
    // With the drops below this gives Red 3, Yellow 3, Red 3, Yellow 4, Red 4, Yellow 2. Columns
    // count from 0, so 3 is the middle of seven. Six discs lie on the board and it is the user's
    // turn again.
    const std::deque<int> replies{3, 4, 2};
    const std::deque<int> drops{3, 3, 4};
    GameScreens::add(QStringLiteral("connect4-ai-aim"), connect4Page(phone, {replies, drops, false, true, [](Connect4AiPage& page) {
                                                             // Reached after the third reply; column 2 then holds
                                                             // one yellow disc, and the preview is left
                                                             // unconfirmed.
                                                             page.controller()->setPreview(2);
                                                         }}));
    // The user's disc and the computer's arrive in one update: both fall, the right-hand one first.
    GameScreens::add(QStringLiteral("connect4-ai-falling"),
                     connect4Page(phone, {{3}, {3}, false, false, [](Connect4AiPage& page) {
                                      // After the page has drawn the computer's reply.
                                      const QPointer<Connect4BoardView> board(page.board());
                                      // The board is the timer's context object, so the call is
                                      // dropped if the board goes first.
                                      QTimer::singleShot(0, board, [board] {
                                          Connect4BoardInputs inputs = board->inputs();
                                          // Cells are indexed row * 7 + column, so these two are
                                          // 36 and 40. Both are free, since the scene's two discs
                                          // went into column 3. Only the board view gets them; the
                                          // game itself is not told.
                                          inputs.cells[std::size_t(5 * 7 + 1)] = kConnect4Red;
                                          inputs.cells[std::size_t(5 * 7 + 5)] = kConnect4Yellow;
                                          board->setInputs(std::move(inputs));
                                      });
                                  }},
                                  milliseconds(1040)));
    GameScreens::add(QStringLiteral("connect4-ai-full-column"),
                     connect4Page(phone, {{3, 3, 3}, {3, 3, 3}, false, false, [](Connect4AiPage& page) {
                                      // Three drops and three replies have filled the six cells of
                                      // column 3, with colours alternating so that no four meet.
                                      // Previewing and confirming it once more brings the refusal.
                                      page.controller()->setPreview(3);
                                      page.controller()->confirm();
                                  }},
                                  milliseconds(2600)));
    // Red takes columns 2, 3, 4 and 5 while Yellow stacks three discs in column 0. The fourth drop
    // completes the line, so three replies are enough.
    GameScreens::add(QStringLiteral("connect4-ai-win"), connect4Page(phone, {{0, 0, 0}, {2, 3, 4, 5}, false, false, {}}, milliseconds(3450)));
    GameScreens::add(QStringLiteral("connect4-ai-wide"), connect4Page(wide, {replies, drops, false, false, {}}));
    GameScreens::add(QStringLiteral("connect4-ai-narrow"), connect4Page(QSize(340, 620), {replies, drops, false, false, {}}));
    // The page index is captured by value, as the builder outlives the loop. Names run from 1 to
    // 5, turnTo gets 0 to 4.
    for (int page = 0; page < 5; ++page)
        GameScreens::add(QStringLiteral("connect4-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { connect4RulesPage(host, fixture, page); }, {}});
    GameScreens::add(QStringLiteral("connect4-online-player"), connect4RoomScreen(phone, "player", 0));
    GameScreens::add(QStringLiteral("connect4-online-classic"), connect4RoomScreen(phone, "classic", 1));
    GameScreens::add(QStringLiteral("connect4-online-spectator"), connect4RoomScreen(wide, "watching", -1));
    // Starts as the player screen and receives the result 200 ms later, so the view goes through
    // the change instead of opening on a finished game.
    GameScreens::add(QStringLiteral("connect4-online-result"), connect4RoomScreen(phone, "player", 0, "result", milliseconds(2600)));
}

} // namespace kavo::tools
