// The reversi pages against the computer: the set-up sheet, the page at the start, with a previewed
// move, the computer's pass, a hint, the result after a wipe-out, the settings sheet, and the page wide
// and narrow.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/reversi/reversi_ai_page.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"

#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>
#include <set>
#include <sstream>

namespace kavo::tools {
namespace {

using namespace kavo::reversi;
using std::chrono::milliseconds;

// Point names ("d3") to points.
std::deque<int> reversiPoints(const char* names)
{
    // Reads the names in written order, so the front of the deque is the first move.
    std::deque<int> points;
    std::istringstream in(names);
    // Row times eight plus column: "d3" gives ('3' - '1') * 8 + ('d' - 'a') = 16 + 3 = 19. Nothing
    // checks the range, so a name must be a small letter a to h followed by a digit 1 to 8.
    for (std::string name; in >> name;) points.push_back((name[1] - '1') * 8 + (name[0] - 'a'));
    return points;
}

// The computer's points from a list; none once it is empty (the match then plays its first legal move).
ReversiAiMoveFunction reversiScripted(std::deque<int> replies)
{
    // The list sits behind a shared pointer so that copies of the returned function use up one and
    // the same list; with a list per copy, a reply could be given twice.
    auto list = std::make_shared<std::deque<int>>(std::move(replies));
    return [list](ReversiBoard, int, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
        // Stays without a value when the list has run out.
        std::optional<int> reply;
        if (!list->empty()) {
            reply = list->front();
            list->pop_front();
        }
        co_return reply;
    };
}

// Scenes are written below as positional braces, so a new field belongs at the end or the lists
// there shift.
struct ReversiScene {
    int human = kReversiBlack;
    // A game written as point names: the user plays its moves as soon as it is the user's turn, the
    // computer answers with the others.
    const char* game = "";
    // False marks the tip as already seen before the page is built.
    bool tip = false;
    bool confirm = false;
    // Runs once, at the first user turn after the user's own moves are used up.
    std::function<void(ReversiAiPage&, GameFeedback&)> then;
    // Answers after the game's own, for a hint.
    const char* extra = "";
};

// Replays the written game on a plain position to split it into the user's moves and the
// computer's replies, then opens the page and lets its change signal drive the user's side.
void playReversiScene(QWidget& host, GameScreenFixture& fixture, ReversiScene scene)
{
    // The store is shared between screens, so it is emptied before this scene writes its own
    // values.
    screenPreferences().clear();
    if (!scene.tip) screenPreferences().setBool(QStringLiteral("games.tip.reversi"), true);
    screenPreferences().setBool(QStringLiteral("games.reversi.confirm"), scene.confirm);
    const std::deque<int> all = reversiPoints(scene.game);
    std::deque<int> replies;
    auto mine = std::make_shared<std::deque<int>>();
    ReversiPosition position;
    // The side is asked before the move is played, because playing changes it. With black as the
    // user, "f5 d6 c3 d3" gives the user f5 and c3 and the computer d6 and d3.
    for (const int point : all) {
        (position.toMove() == scene.human ? *mine : replies).push_back(point);
        (void)position.play(point);
    }
    // Added last, so the game's own replies are taken first.
    for (const int point : reversiPoints(scene.extra)) replies.push_back(point);
    ReversiAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.aiMove = reversiScripted(std::move(replies));
    auto* page = new ReversiAiPage(3, scene.human, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // Shared because the signal connection and the clock hold separate copies of the step below;
    // once one copy clears the function, the other finds it empty too.
    auto then = std::make_shared<std::function<void(ReversiAiPage&, GameFeedback&)>>(scene.then);
    GameFeedback* feedback = &fixture.feedback;
    // The clock's callback is not tied to the page, so the step has to notice a page that is
    // already gone.
    const QPointer<ReversiAiPage> shown(page);
    const auto step = [shown, mine, then, feedback] {
        if (!shown || !shown->game()->humanToMove()) return;
        if (!mine->empty()) {
            const int point = mine->front();
            // Taken off before the move is played: if the change signal comes from within
            // playHuman, the step runs again and must find the next move.
            mine->pop_front();
            shown->game()->playHuman(point);
            return;
        }
        if (*then) {
            // Copied out and cleared before the call for the same reason, so a change caused by
            // the action cannot start it again.
            const auto once = *then;
            *then = {};
            once(*shown, *feedback);
        }
    };
    QObject::connect(page->game(), &LocalReversiGame::changed, page, step);
    // Gives the first step a start of its own, without relying on a change signal from a game
    // nobody has moved in yet.
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen reversiPage(QSize size, ReversiScene scene, std::optional<milliseconds> at = std::nullopt)
{
    // The scene is captured by value, since the builder runs after this function has returned.
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playReversiScene(host, fixture, scene); }, at};
}

// Its last move, black's h8, leaves white without a move.
const char* const kScreenPassGame = "f5 d6 c6 f6 c4 f4 e6 c5 g4 f3 g6 f7 b6 h5 g8 c3 h6 d7 e7 f8 g7 b3 c7 c8 h4 a6 g5 h7 h8";
// Three moves a side. With the user as white, the script gives the computer f5, c3 and c4 and is
// then empty at its fourth turn.
const char* const kScreenOpening = "f5 d6 c3 d3 c4 f4";

} // namespace

void addReversiAiScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("reversi-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Written after the clear, which would wipe it, and under the same 3 that the choice below
        // carries.
        screenPreferences().setStringList(ReversiAiRecord::key(3), {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")});
        (void)showGameAiSetup(&host, reversiAiDescription(), GameAiChoice{3, QStringLiteral("black")}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("reversi-ai-start"), reversiPage(phone, {kReversiBlack, "", true, false, {}}));
    GameScreens::add(QStringLiteral("reversi-ai-preview"),
                     reversiPage(phone, {kReversiBlack, kScreenOpening, false, true, [](ReversiAiPage& page, GameFeedback&) {
                                            // The set is ordered, so its last element is the legal
                                            // point with the highest index; the check matters
                                            // because an empty set has no last element.
                                            const std::set<int> legal = page.game()->legal();
                                            if (!legal.empty()) page.controller()->setPreview(*legal.rbegin());
                                        }},
                                 milliseconds(2400)));
    // The late moment leaves time for 29 moves, 15 by the user and 14 by the computer.
    GameScreens::add(QStringLiteral("reversi-ai-pass"), reversiPage(phone, {kReversiBlack, kScreenPassGame, false, false, {}}, milliseconds(8200)));
    GameScreens::add(QStringLiteral("reversi-ai-hint"),
                     reversiPage(phone, {kReversiBlack, "f5 d6 c3 d3", false, false, [](ReversiAiPage& page, GameFeedback&) {
                                            (void)page.game()->requestHint();
                                        }, "c4"},
                                 milliseconds(1800)));
    GameScreens::add(QStringLiteral("reversi-ai-result"),
                     reversiPage(phone, {kReversiBlack, "d3 c3 b3 d2 e1 d6 d7 e3 f4", false, false, {}}, milliseconds(4200)));
    // With no game to play, the settings sheet opens at the first step, 40 ms in.
    GameScreens::add(QStringLiteral("reversi-ai-settings"),
                     reversiPage(phone, {kReversiBlack, "", false, false, [](ReversiAiPage& page, GameFeedback& feedback) {
                                            (void)showReversiSettings(&page, feedback, *page.settings());
                                        }}));
    GameScreens::add(QStringLiteral("reversi-ai-wide"), reversiPage(QSize(1000, 680), {kReversiWhite, kScreenOpening, false, false, {}}, milliseconds(3200)));
    GameScreens::add(QStringLiteral("reversi-ai-narrow"), reversiPage(QSize(340, 620), {kReversiBlack, kScreenOpening, false, false, {}}, milliseconds(3200)));
}

} // namespace kavo::tools
