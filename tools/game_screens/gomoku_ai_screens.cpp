// The gomoku pages against the computer: the set-up sheet, the page at the start, with a previewed stone,
// a refused double three, a forced pass, a hint, the result after a five, and the settings sheet.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/gomoku/gomoku_ai_page.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"
#include "tests/games/gomoku/gomoku_test_boards.h"

#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::gomoku;
using std::chrono::milliseconds;

// The computer's points from a list, each after the delay on the stepped clock.
GomokuAiMoveFunction scriptedPoints(std::deque<int> replies, milliseconds delay, Clock& clock)
{
    // The queue sits behind a shared pointer because the returned function may be copied: every
    // copy then takes the next reply from one list instead of starting over at the first.
    auto list = std::make_shared<std::deque<int>>(std::move(replies));
    Clock* held = &clock;
    return [list, delay, held](GomokuRule, std::vector<int>, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
        // With a delay of zero the coroutine never suspends, so the reply is ready as soon as the
        // call returns. With a longer one the clock must outlive the wait, since just a pointer to
        // it is held.
        if (delay.count() > 0) co_await held->delay(delay);
        // A used-up list answers with no point at all, not with an error. Scenes count on this
        // when they give fewer replies than the game could ask for.
        std::optional<int> reply;
        if (!list->empty()) {
            reply = list->front();
            list->pop_front();
        }
        co_return reply;
    };
}

// The scenes below fill this by position, so a field that is added or moved shifts the values in
// each of those lists.
struct GomokuScene {
    GomokuRule rule = GomokuRule::freestyle;
    int human = kGomokuBlack;
    std::deque<int> replies;
    std::deque<int> stones; // the user's, played as soon as it is the user's turn
    // Handed to the page's services before the page is built. The forced pass is the one scene
    // that fills it.
    std::vector<int> record;
    // False marks the tip as already seen, which keeps it off the page.
    bool tip = false;
    // Runs once, on the user's first turn after the last of the stones has been played.
    std::function<void(GomokuAiPage&, GameFeedback&)> then;
};

// Plays a scene without any tapping: a step function runs whenever the game changes, places one of
// the user's stones per turn, and lets the scripted replies fill the turns between.
void playGomokuScene(QWidget& host, GameScreenFixture& fixture, GomokuScene scene)
{
    // The clearing has to come before the flag is written, or it would wipe the flag. It also
    // removes what an earlier screen stored.
    screenPreferences().clear();
    if (!scene.tip) screenPreferences().setBool(QStringLiteral("games.gomoku.tip_seen"), true);
    GomokuAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.record = scene.record;
    services.aiMove = scriptedPoints(scene.replies, milliseconds(0), fixture.clock);
    auto* page = new GomokuAiPage(scene.rule, 3, scene.human, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The step is copied into both the signal connection and the clock. Sharing the stones and the
    // closing action keeps both copies at the same place in the script.
    auto stones = std::make_shared<std::deque<int>>(scene.stones);
    auto then = std::make_shared<std::function<void(GomokuAiPage&, GameFeedback&)>>(scene.then);
    GameFeedback* feedback = &fixture.feedback;
    const QPointer<GomokuAiPage> shown(page);
    const auto step = [shown, stones, then, feedback] {
        // A change can also arrive on the computer's turn. Such a call does nothing, and the
        // change that follows the computer's reply brings the step back.
        if (!shown || !shown->game()->humanToMove()) return;
        if (!stones->empty()) {
            const int p = stones->front();
            // The stone leaves the queue before it is played: if the move announces its change
            // from inside the call, the step runs again and must not find the same stone.
            stones->pop_front();
            shown->game()->playHuman(p);
            return;
        }
        if (*then) {
            // Copied and emptied before the call, because the action may itself change the game.
            // The nested step would otherwise start the action a second time.
            const auto once = *then;
            *then = {};
            once(*shown, *feedback);
        }
    };
    QObject::connect(page->game(), &LocalGomokuGame::changed, page, step);
    // The first push. Without it a scene would wait for a change that nobody makes when the user
    // is the one to open.
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen gomokuPage(QSize size, GomokuScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playGomokuScene(host, fixture, scene); }, at};
}

// Points are numbered row by row from zero, so on 15 lines (7, 7) is 7 * 15 + 7 = 112.
constexpr int pointAt(int row, int col) { return row * kGomokuSize + col; }

} // namespace

void addGomokuAiScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("gomoku-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Stored before the sheet opens, so that the sheet finds a record under this rule and
        // level.
        screenPreferences().setStringList(GomokuAiRecord::key(GomokuRule::freestyle, 3),
                                          {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("1")});
        (void)showGomokuAiSetup(&host, {}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("gomoku-ai-start"), gomokuPage(phone, {GomokuRule::freestyle, kGomokuBlack, {}, {}, {}, true, {}}));
    // Stones and replies alternate: (7, 7), (6, 6), (7, 8), (8, 8), (8, 7), (6, 8). The user is
    // then to move with nothing left to play, and the closing action runs.
    const std::deque<int> replies{pointAt(6, 6), pointAt(8, 8), pointAt(6, 8)};
    const std::deque<int> stones{pointAt(7, 7), pointAt(7, 8), pointAt(8, 7)};
    GameScreens::add(QStringLiteral("gomoku-ai-preview"),
                     gomokuPage(phone, {GomokuRule::freestyle, kGomokuBlack, replies, stones, {}, false, [](GomokuAiPage& page, GameFeedback& feedback) {
                                            (void)feedback;
                                            // Continues the diagonal of the user's stones at (7,
                                            // 8) and (8, 7).
                                            page.controller()->setPreview(pointAt(9, 6));
                                        }}));
    // Black to move with two open twos crossing at J8 (I8 and K8 across, J7 and J9 down).
    GameScreens::add(QStringLiteral("gomoku-ai-forbidden-toast"),
                     gomokuPage(phone, {GomokuRule::renju, kGomokuBlack, {pointAt(2, 2), pointAt(2, 4), pointAt(12, 12), pointAt(12, 10)},
                                        {pointAt(7, 7), pointAt(7, 9), pointAt(6, 8), pointAt(8, 8)}, {}, false, [](GomokuAiPage& page, GameFeedback& feedback) {
                                            (void)feedback;
                                            // Calls the board's own rejection handler directly, so
                                            // the page reacts as it would to a refused tap,
                                            // without a mouse event.
                                            page.board()->inputs().onRejected(pointAt(7, 8), GomokuTapRejection::forbidden);
                                        }},
                                milliseconds(2400)));
    // The user has White and the script holds no replies, so the position comes from the record
    // alone.
    GameScreens::add(QStringLiteral("gomoku-ai-forced-pass"),
                     gomokuPage(phone, {GomokuRule::renju, kGomokuWhite, {}, {},
                                        gomoku::testing::movesFor(gomoku::testing::boardFromRows(gomoku::testing::onlyOverlineLeftRows())),
                                        false, {}},
                                milliseconds(600)));
    // Two stones use up two of the three replies. The point (7, 9), which would lengthen the
    // user's row, is still in the list when the hint is requested.
    GameScreens::add(QStringLiteral("gomoku-ai-hint"),
                     gomokuPage(phone, {GomokuRule::freestyle, kGomokuBlack, {pointAt(6, 6), pointAt(8, 8), pointAt(7, 9)},
                                        {pointAt(7, 7), pointAt(7, 8)}, {}, false, [](GomokuAiPage& page, GameFeedback& feedback) {
                                            (void)feedback;
                                            (void)page.game()->requestHint();
                                        }}));
    // Four replies are enough for five stones: the fifth, at (7, 7), completes columns 3 to 7 of
    // the row and ends the game before White's four in the top row can grow.
    GameScreens::add(QStringLiteral("gomoku-ai-result"),
                     gomokuPage(phone, {GomokuRule::freestyle, kGomokuBlack, {pointAt(0, 0), pointAt(0, 1), pointAt(0, 2), pointAt(0, 3)},
                                        {pointAt(7, 3), pointAt(7, 4), pointAt(7, 5), pointAt(7, 6), pointAt(7, 7)}, {}, false, {}},
                                milliseconds(3200)));
    GameScreens::add(QStringLiteral("gomoku-ai-settings"),
                     gomokuPage(phone, {GomokuRule::freestyle, kGomokuBlack, {}, {}, {}, false, [](GomokuAiPage& page, GameFeedback& feedback) {
                                            (void)showGomokuSettings(&page, feedback, *page.settings());
                                        }}));
}

} // namespace kavo::tools
