// The chess screens: the set-up sheet, the page against the computer in its states and layouts, and the
// four pages of the rules sheet.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/chess/chess_ai_page.h"
#include "games/chess/chess_board.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"

#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::chess;
using std::chrono::milliseconds;

// What a screen sets up: where the match starts, what the computer answers (and after how long on the
// stepped clock), the user's moves once it is the user's turn, and what is done once they are played.
struct Scene {
    std::string start;
    std::deque<std::string> replies;
    std::deque<std::string> human;
    milliseconds replyDelay{0};
    std::function<void(ChessAiPage&)> then;
    int side = kWhite;
};

// Drives the page by events: step runs on each change of the match and plays one scripted move
// when it is the user's turn. With the script used up, it runs then a single time. The scene comes
// by value, so a builder that runs again starts with its script whole.
void playScene(QWidget& host, GameScreenFixture& fixture, Scene scene)
{
    // Clearing has to come before the tip is marked as read, or it would wipe that flag again.
    screenPreferences().clear();
    // The coach tip has been read: the board gets the room.
    screenPreferences().setBool(QStringLiteral("games.tip.chess"), true);
    ChessAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.start = scene.start;
    services.moves = scriptedComputer(scene.replies, scene.replyDelay, fixture.clock);
    auto* page = new ChessAiPage(3, scene.side, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The signal connection and the scheduled first call each hold a copy of step. The shared
    // pointers make both copies work on one queue and one then, so no move is played twice.
    auto human = std::make_shared<std::deque<std::string>>(scene.human);
    const QPointer<ChessAiPage> shown(page);
    auto then = std::make_shared<std::function<void(ChessAiPage&)>>(scene.then);
    const auto step = [shown, human, then] {
        if (!shown) return;
        LocalChessGame* game = shown->game();
        if (!game->humanToMove()) return;
        if (!human->empty()) {
            ChessPosition position = game->position().copy();
            // The text is read against a copy, which leaves the match's own position alone. The
            // move leaves the queue before it is played, because playing it can bring on changed
            // and so step again, which must then find the following move.
            const std::optional<Move> move = parseUci(position, human->front());
            human->pop_front();
            if (move) game->playHuman(*move);
            return;
        }
        if (*then) {
            // Taken out and emptied before the call, since then may itself change the match, and a
            // step that follows must not run it again.
            const auto once = *then;
            *then = {};
            once(*shown);
        }
    };
    QObject::connect(page->game(), &LocalChessGame::changed, page, step);
    // Starts the first turn without relying on a changed signal; later turns come through the
    // connection above.
    fixture.clock.schedule(std::chrono::milliseconds(20), step);
}

GameScreen pageScreen(QSize size, Scene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playScene(host, fixture, scene); }, at};
}

void selectSquare(ChessAiPage& page, const char* name) { page.board()->tapSquare(parseSquare(name)); }

void rulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)showChessRules(&host);
    // The frame is looked up among the host's children only after 300 ms on the fixture's clock.
    // Page counts from 0, and if no frame is found nothing is turned.
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

void addChessScreens()
{
    const QSize phone(400, 780);
    GameScreens::add(QStringLiteral("chess-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Stored under the same 3 that the choice below passes to the sheet, and after the
        // clearing, which would remove it.
        screenPreferences().setStringList(ChessAiRecord::key(3), {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")});
        (void)showGameAiSetup(&host, chessAiDescription(), GameAiChoice{3, QStringLiteral("white")}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("chess-ai-start"), pageScreen(phone, {}));
    GameScreens::add(QStringLiteral("chess-ai-selected"),
                     pageScreen(phone, {{}, {"e7e5"}, {"e2e4"}, milliseconds(0), [](ChessAiPage& p) { selectSquare(p, "g1"); }}));
    // After e2e4 d7d5 b1c3 b8c6 the pawn on e4 has both kinds of target: the free square e5 and a
    // capture on d5.
    GameScreens::add(QStringLiteral("chess-ai-capture-targets"),
                     pageScreen(phone, {{}, {"d7d5", "b8c6"}, {"e2e4", "b1c3"}, milliseconds(0), [](ChessAiPage& p) { selectSquare(p, "e4"); }}));
    GameScreens::add(QStringLiteral("chess-ai-promotion"),
                     pageScreen(phone, {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", {}, {}, milliseconds(0), [](ChessAiPage& p) {
                         selectSquare(p, "a7");
                         selectSquare(p, "a8");
                     }}));
    // Black, the computer's side, is to move here. The queen goes from d8 to h4 and gives check
    // along g3 and f2, both empty, to the king on e1.
    GameScreens::add(QStringLiteral("chess-ai-check"),
                     pageScreen(phone, {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5P2/PPPP2PP/RNBQKBNR b KQkq - 0 2", {"d8h4"}, {}}));
    GameScreens::add(QStringLiteral("chess-ai-flipped"),
                     pageScreen(phone, {{}, {"e7e5", "b8c6"}, {"e2e4", "g1f3"}, milliseconds(0), [](ChessAiPage& p) { p.flip(); }}));
    // The reply is due 100 s after the user's move at about 20 ms, so at 1200 ms the computer is
    // still thinking.
    GameScreens::add(QStringLiteral("chess-ai-thinking"),
                     pageScreen(phone, {{}, {"e7e5"}, {"e2e4"}, milliseconds(100'000)}, milliseconds(1200)));
    // The scholar's mate played from the start, so the board's four moves and the sheet's count agree.
    GameScreens::add(QStringLiteral("chess-ai-result"),
                     pageScreen(phone, {{}, {"e7e5", "b8c6", "g8f6"}, {"e2e4", "f1c4", "d1h5", "h5f7"}}, milliseconds(4200)));
    GameScreens::add(QStringLiteral("chess-ai-wide"),
                     pageScreen(QSize(1040, 640), {{}, {"c7c5", "d7d6", "c5d4"}, {"e2e4", "g1f3", "d2d4"}}));
    GameScreens::add(QStringLiteral("chess-ai-narrow"),
                     pageScreen(QSize(340, 640), {{}, {"c7c5", "d7d6", "c5d4"}, {"e2e4", "g1f3", "d2d4"}}));
    for (int page = 0; page < 4; ++page) {
        GameScreens::add(QStringLiteral("chess-rules-%1").arg(page + 1),
                         {QSize(420, 820), [page](QWidget& host, GameScreenFixture& fixture) { rulesPage(host, fixture, page); }, {}});
    }
}

} // namespace kavo::tools
