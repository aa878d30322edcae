// The go pages against the computer: the set-up sheet on 9 lines and on 19 with a handicap, the page at
// the start, with a previewed stone, while the computer thinks, with a hint, with an estimate, after the
// computer passed, counting with the proposal marked, the computer disagreeing, the result, the settings
// sheet, and the wide and narrow layouts. Without scripted answers the page plays the real computer, so
// `--window go-ai-start` is a game to play by hand.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/go/go_ai_page.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>
#include <stdexcept>

namespace kavo::tools {
namespace {

using namespace kavo::go;
using std::chrono::milliseconds;

// Points are numbered row by row, so goAt(4, 2) is 4 * 9 + 2 = 38. Pass the board's size for
// anything but 9 lines: goAt(2, 13, 19) is 51, while the default size would give 31, a different
// point.
constexpr int goAt(int row, int col, int size = 9) { return row * size + col; }

// The queue is shared, not copied, so successive calls take successive answers. All parameters are
// taken by value, which keeps the queue alive in the coroutine's frame while it waits on the
// clock.
QCoro::Task<GoAiReply> goScreenReply(std::shared_ptr<std::deque<int>> list, milliseconds delay, Clock* clock)
{
    // A zero delay skips the clock, so the answer needs no clock step.
    if (delay.count() > 0) co_await clock->delay(delay);
    // Running out of answers surfaces as an exception in whoever awaits the task. The check comes
    // after the wait, so a delayed call fails late too.
    if (list->empty()) throw std::runtime_error("no reply");
    GoAiReply reply;
    reply.move = list->front();
    list->pop_front();
    co_return reply;
}

// Each request uses up one estimate, so a scene with a single scripted estimate supports a single
// request.
QCoro::Task<GoEstimate> goScreenEstimate(std::shared_ptr<std::deque<GoEstimate>> list)
{
    if (list->empty()) throw std::runtime_error("no estimate");
    GoEstimate estimate = list->front();
    list->pop_front();
    co_return estimate;
}

// Each point leans to the side of the column it stands on: Black's left of the split, White's right.
GoEstimate goSidesEstimate(int size, double split, std::vector<int> dead)
{
    // Positive ownership is Black's. With split 4.5, columns 0 to 3 clamp to 1, column 4 gets 0.5
    // / 0.8 = 0.625, column 5 gets -0.625 and columns 6 to 8 clamp to -1.
    GoEstimate estimate;
    estimate.ownership.resize(std::size_t(size * size));
    for (int p = 0; p < size * size; ++p) {
        const double lean = (split - p % size) / 0.8;
        estimate.ownership[std::size_t(p)] = float(std::clamp(lean, -1.0, 1.0));
    }
    // The dead stones are only passed along; they change neither the ownership nor the lead.
    estimate.dead = std::move(dead);
    double sum = 0;
    for (const float o : estimate.ownership) sum += o;
    // For size 9 and split 4.5 each row sums to 1, so the lead is 9 - 6.5 = 2.5 for Black.
    estimate.lead = sum - 6.5;
    return estimate;
}

// The endgame of the counting screens: Black walls the fifth column, White the sixth, and White has three
// stones left inside Black's side. The user plays Black's stones, the computer White's, then both pass.
const std::deque<int> kGoScreenBlack{goAt(0, 4), goAt(1, 4), goAt(2, 4), goAt(3, 4), goAt(4, 4), goAt(5, 4),
                                     goAt(6, 4), goAt(7, 4), goAt(8, 4), goAt(0, 0), goAt(8, 0), goAt(4, 2), kGoPass};
// Entry n answers entry n of the user's list. Both lists hold twelve stones and a pass, so the two
// passes meet; keep the lengths equal when editing, or the game does not reach its count.
const std::deque<int> kGoScreenWhite{goAt(0, 5), goAt(1, 5), goAt(2, 5), goAt(3, 5), goAt(4, 5), goAt(5, 5), goAt(6, 5),
                                     goAt(7, 5), goAt(8, 5), goAt(2, 1), goAt(6, 1), goAt(6, 2), kGoPass};
// These must stay the same three points as the last stones White plays above.
const std::vector<int> kGoScreenDead{goAt(2, 1), goAt(6, 1), goAt(6, 2)};
// About when the endgame reaches its count: thirteen computer replies 450 ms apart.
constexpr milliseconds kGoCounted{6200};

struct GoScene {
    int size = 9;
    int human = kGoBlack;
    int handicap = 0;
    std::optional<std::deque<int>> replies; // none: the real computer
    milliseconds replyDelay{0};
    std::deque<int> stones; // the user's (-1 passes), played as soon as it is the user's turn
    std::optional<std::deque<GoEstimate>> estimates; // none: the real estimate
    bool tip = false;
    // Runs once, after the last of the stones is played and the game waits for the user or has its
    // scoring estimate.
    std::function<void(GoAiPage&, GameFeedback&)> then;
};

void playGoScene(QWidget& host, GameScreenFixture& fixture, GoScene scene)
{
    // Preferences are shared between screens, so what an earlier one stored is dropped first. The
    // tip flag has to be written after this, or it would be lost.
    screenPreferences().clear();
    if (!scene.tip) screenPreferences().setBool(QStringLiteral("games.go.tip_seen"), true);
    GoAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    if (scene.replies) {
        // A fresh queue is filled for each build, so building the same screen again starts from
        // the first answer.
        auto list = std::make_shared<std::deque<int>>(*scene.replies);
        Clock* clock = &fixture.clock;
        const milliseconds delay = scene.replyDelay;
        // The lambda is a plain function that hands its captures over as arguments. Were it a
        // coroutine itself, its captures would live in the lambda object and could be gone when
        // the wait ends.
        services.aiMove = [list, delay, clock](int, std::vector<int>, int, int, double, bool) { return goScreenReply(list, delay, clock); };
    }
    if (scene.estimates) {
        auto list = std::make_shared<std::deque<GoEstimate>>(*scene.estimates);
        services.estimate = [list](int, std::vector<int>, int, double, int) { return goScreenEstimate(list); };
    }
    auto* page = new GoAiPage(scene.size, 3, scene.human, scene.handicap, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The step below is copied into the connection and into each timer, so the remaining stones
    // and the closing action sit behind shared pointers that all copies see.
    auto stones = std::make_shared<std::deque<int>>(scene.stones);
    auto then = std::make_shared<std::function<void(GoAiPage&, GameFeedback&)>>(scene.then);
    GameFeedback* feedback = &fixture.feedback;
    // Timers on the clock are not tied to the page's lifetime; this pointer turns null when the
    // page is destroyed, and a late step then does nothing.
    const QPointer<GoAiPage> shown(page);
    Clock* clock = &fixture.clock;
    // Steps run a moment after the change that asked for them, outside the game's own notification.
    const auto step = [shown, stones, then, feedback] {
        if (!shown) return;
        LocalGoGame* game = shown->game();
        // One stone per step: playing it changes the game, and that change schedules the next
        // step.
        if (game->humanToMove() && !stones->empty()) {
            const int p = stones->front();
            stones->pop_front();
            if (p < 0) game->passHuman();
            else game->playHuman(p);
            return;
        }
        // While the computer thinks or the estimate is pending nothing is ready, and a later
        // change brings the step back.
        const bool ready = game->humanToMove() || (game->phase() == GoPhase::scoring && !game->estimating());
        if (stones->empty() && ready && *then) {
            // The action is taken out before it runs, because it may change the game and so
            // schedule another step, which must find nothing left to do.
            const auto once = *then;
            *then = {};
            once(*shown, *feedback);
        }
    };
    QObject::connect(page->game(), &LocalGoGame::changed, page, [clock, step] { clock->schedule(milliseconds(20), step); });
    // The first step is scheduled by hand, since the game may already be waiting for the user with
    // no change to announce it.
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen goPage(QSize size, GoScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playGoScene(host, fixture, scene); }, at};
}

// A short opening: the user's stones and the computer's answers.
const std::deque<int> kGoOpeningUser{goAt(2, 2), goAt(6, 6), goAt(2, 6), goAt(4, 3)};
const std::deque<int> kGoOpeningComputer{goAt(6, 2), goAt(3, 6), goAt(5, 5), goAt(4, 5)};

// The split of 4.5 falls between the walls on columns 4 and 5, so the estimate agrees with the
// stones played.
GoScene goCountingScene(std::function<void(GoAiPage&, GameFeedback&)> then)
{
    GoScene scene;
    scene.replies = kGoScreenWhite;
    scene.stones = kGoScreenBlack;
    scene.estimates = std::deque<GoEstimate>{goSidesEstimate(9, 4.5, kGoScreenDead)};
    scene.then = std::move(then);
    return scene;
}

} // namespace

void addGoAiScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("go-ai-setup-9"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        screenPreferences().setStringList(GoAiRecord::key(9, 3), {QStringLiteral("4"), QStringLiteral("2")});
        (void)showGoAiSetup(&host, {}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("go-ai-setup-19-handicap"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        GoAiChoice choice;
        choice.size = 19;
        choice.level = 4;
        choice.handicap = 4;
        choice.side = QStringLiteral("random");
        (void)showGoAiSetup(&host, choice, screenStore());
    }, {}});
    GoScene start;
    start.tip = true;
    GameScreens::add(QStringLiteral("go-ai-start"), goPage(phone, start, milliseconds(600)));
    GoScene preview;
    preview.replies = kGoOpeningComputer;
    preview.stones = kGoOpeningUser;
    // Row 6, column 4 is left empty by both opening lists.
    preview.then = [](GoAiPage& page, GameFeedback&) { page.controller()->setPreview(goAt(6, 4)); };
    GameScreens::add(QStringLiteral("go-ai-preview"), goPage(phone, preview, milliseconds(2600)));
    GoScene thinking;
    thinking.replies = kGoOpeningComputer;
    // Ten minutes, far beyond the picture at 900 ms, so the answer is still pending there.
    thinking.replyDelay = milliseconds(600'000);
    thinking.stones = {goAt(4, 4)};
    GameScreens::add(QStringLiteral("go-ai-thinking"), goPage(phone, thinking, milliseconds(900)));
    GoScene hint;
    hint.replies = kGoOpeningComputer;
    // The opening uses four answers; this fifth one is left for the hint.
    hint.replies->push_back(goAt(6, 4));
    hint.stones = kGoOpeningUser;
    hint.then = [](GoAiPage& page, GameFeedback&) { (void)page.game()->requestHint(); };
    GameScreens::add(QStringLiteral("go-ai-hint"), goPage(phone, hint, milliseconds(2700)));
    GoScene estimate;
    estimate.replies = kGoOpeningComputer;
    estimate.stones = kGoOpeningUser;
    estimate.estimates = std::deque<GoEstimate>{goSidesEstimate(9, 4.2, {})};
    estimate.then = [](GoAiPage& page, GameFeedback&) { (void)page.game()->requestEstimate(); };
    GameScreens::add(QStringLiteral("go-ai-estimate"), goPage(phone, estimate, milliseconds(2600)));
    GoScene passed;
    // The third answer is the pass, and no user stone follows it, so the game stays at the user's
    // turn.
    passed.replies = std::deque<int>{goAt(6, 2), goAt(3, 6), kGoPass};
    passed.stones = {goAt(2, 2), goAt(6, 6), goAt(2, 6)};
    GameScreens::add(QStringLiteral("go-ai-computer-passed"), goPage(phone, passed, milliseconds(2000)));
    GameScreens::add(QStringLiteral("go-ai-counting"), goPage(phone, goCountingScene([](GoAiPage& page, GameFeedback&) {
                                                                  page.scoringPanel()->regionChip()->click();
                                                              }),
                                                              kGoCounted + milliseconds(400)));
    GameScreens::add(QStringLiteral("go-ai-disagrees"), goPage(phone, goCountingScene([](GoAiPage& page, GameFeedback&) {
                                                                   // This point belongs to White's wall and is not
                                                                   // among the estimate's dead stones, so the user's
                                                                   // count departs from the proposal. It has to change
                                                                   // before the accept.
                                                                   page.game()->toggleDead(goAt(0, 5), false);
                                                                   page.accept();
                                                               }),
                                                               kGoCounted + milliseconds(600)));
    GameScreens::add(QStringLiteral("go-ai-result"), goPage(phone, goCountingScene([](GoAiPage& page, GameFeedback&) { page.accept(); }),
                                                            kGoCounted + milliseconds(1800)));
    GoScene settings;
    // With no stones to play, the sheet opens on the first step that finds the user to move.
    settings.then = [](GoAiPage& page, GameFeedback& feedback) { (void)showGoSettings(&page, feedback, *page.settings()); };
    GameScreens::add(QStringLiteral("go-ai-settings"), goPage(phone, settings, milliseconds(1000)));
    GoScene wide;
    wide.size = 19;
    wide.handicap = 4;
    wide.replies = std::deque<int>{goAt(2, 13, 19), goAt(16, 5, 19), goAt(13, 16, 19)};
    wide.stones = {goAt(2, 5, 19), goAt(15, 13, 19), goAt(9, 15, 19)};
    GameScreens::add(QStringLiteral("go-ai-wide"), goPage(QSize(1000, 600), wide, milliseconds(1800)));
    GoScene narrow;
    narrow.size = 13;
    narrow.human = kGoWhite;
    // The computer has Black and opens, hence three answers to the user's two stones.
    narrow.replies = std::deque<int>{goAt(3, 3, 13), goAt(9, 9, 13), goAt(3, 9, 13)};
    narrow.stones = {goAt(9, 3, 13), goAt(6, 6, 13)};
    GameScreens::add(QStringLiteral("go-ai-narrow"), goPage(QSize(360, 640), narrow, milliseconds(1800)));
}

} // namespace kavo::tools
