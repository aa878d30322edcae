// The draughts pages against the computer: the set-up sheet, the page at the start and turned for Black,
// a capture duty and the majority rule, a route choice and a pending move, the crown toast, a hint, the
// result, and the wide and narrow shapes.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/draughts/draughts_ai_page.h"
#include "games/draughts/draughts_page_controls.h"
#include "games/draughts/draughts_settings.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"
#include "tests/games/draughts/draughts_test_support.h"

#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::draughts;
using std::chrono::milliseconds;
namespace dt = kavo::draughts::testing;

// Filled by position in the scenes below, so the order of the fields matters. The defaults alone
// give an international game with the user as White and no scripted moves.
struct DraughtsAiScene {
    DraughtsVariant variant = DraughtsVariant::international;
    int human = kWhite;
    // A position to start from; left empty, the services get no board either.
    std::optional<DraughtsBoard> board;
    std::deque<DraughtsMove> replies;
    std::deque<DraughtsMove> moves; // the user's, played as soon as it is the user's turn
    bool confirm = false;
    std::function<void(DraughtsAiPage&)> then;
};

// The request is ignored, so each reply must suit the position and side to move it will meet. When
// the queue is empty the answer is an empty optional.
DraughtsAiMoveFunction scriptedDraughtsReplies(std::deque<DraughtsMove> replies)
{
    auto list = std::make_shared<std::deque<DraughtsMove>>(std::move(replies));
    return [list](DraughtsAiRequest) -> QCoro::Task<std::optional<DraughtsMove>> {
        std::optional<DraughtsMove> reply;
        if (!list->empty()) {
            reply = list->front();
            list->pop_front();
        }
        co_return reply;
    };
}

// Plays the user's moves from the page's changed signal, one per call, and hands over to the
// scene's callback when they are used up.
void playDraughtsScene(QWidget& host, GameScreenFixture& fixture, const DraughtsAiScene& scene)
{
    screenPreferences().clear();
    screenPreferences().setBool(QStringLiteral("games.draughts.confirm"), scene.confirm);
    DraughtsAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.board = scene.board;
    // The script is copied out of the const scene, which therefore stays whole for another build.
    services.aiMove = scriptedDraughtsReplies(scene.replies);
    auto* page = new DraughtsAiPage(scene.variant, 2, scene.human, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // One queue for the signal and for both clock calls; separate copies would play the first move
    // again.
    auto moves = std::make_shared<std::deque<DraughtsMove>>(scene.moves);
    auto then = std::make_shared<std::function<void(DraughtsAiPage&)>>(scene.then);
    const QPointer<DraughtsAiPage> shown(page);
    const auto step = [shown, moves, then] {
        // Besides the turn, the board must be at rest: a move or tap in the middle of an animation
        // is put off, not queued, so some later call has to pick it up.
        if (!shown || !shown->game()->humanToMove() || shown->board()->animating()) return;
        if (!moves->empty()) {
            const DraughtsMove move = moves->front();
            // Taken off before the move is played, since playing it may bring step back in through
            // the changed signal.
            moves->pop_front();
            shown->game()->playHuman(move);
            return;
        }
        if (*then) {
            // Copied and cleared before the call, so that a change caused by the callback can't
            // start it a second time.
            const auto once = *then;
            *then = {};
            once(*shown);
        }
    };
    QObject::connect(page->game(), &LocalDraughtsGame::changed, page, step);
    fixture.clock.schedule(milliseconds(40), step);
    // A second push for the case where the last change arrived while a piece was still moving:
    // step returned then, and no further change need follow. The first push at 40 ms starts the
    // script.
    fixture.clock.schedule(milliseconds(900), step);
}

GameScreen draughtsPage(QSize size, DraughtsAiScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playDraughtsScene(host, fixture, scene); }, at};
}

// Rows count from 0 at the top, Black's side, so White moves towards row 0 and (9, 0) is the
// bottom left corner of the ten by ten board.
int isq(int row, int col) { return dt::squareAt(DraughtsVariant::international, row, col); }
// One landing square, nothing captured and no crowning; captures and crownings in the scenes are
// written out in full.
DraughtsMove plain(int from, int to) { return DraughtsMove{from, {to}, {}, false}; }

} // namespace

void addDraughtsAiScreens()
{
    const QSize phone(420, 760);
    GameScreens::add(QStringLiteral("draughts-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Stored under the international variant and level 2, the level the pages here are built
        // with. It has to be in place before the sheet opens.
        screenPreferences().setStringList(DraughtsAiRecord::key(DraughtsVariant::international, 2),
                                          {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")});
        (void)showDraughtsAiSetup(&host, {}, screenStore());
    }, {}});
    // Empty braces take all defaults: international, the user as White, no scripted moves.
    GameScreens::add(QStringLiteral("draughts-ai-international"), draughtsPage(phone, {}));
    GameScreens::add(QStringLiteral("draughts-ai-english-black"),
                     draughtsPage(phone, {DraughtsVariant::english, kBlack, {}, {plain(dt::sq8(5, 0), dt::sq8(4, 1))},
                                          {plain(dt::sq8(2, 1), dt::sq8(3, 2))}, false, {}}));
    // White must take the black man next to it.
    GameScreens::add(QStringLiteral("draughts-ai-duty"),
                     draughtsPage(phone, {DraughtsVariant::russian, kWhite,
                                          dt::boardOf(DraughtsVariant::russian, {{5, 2, dt::W}, {4, 3, dt::B}, {7, 0, dt::W}, {7, 4, dt::W},
                                                                                  {6, 5, dt::W}, {1, 2, dt::B}, {0, 5, dt::B}, {1, 6, dt::B}}),
                                          {}, {}, false, {}}));
    // One man takes one, another takes two: only the double may play.
    GameScreens::add(QStringLiteral("draughts-ai-most"),
                     draughtsPage(phone, {DraughtsVariant::international, kWhite,
                                          dt::boardOf(DraughtsVariant::international, {{9, 0, dt::W}, {8, 1, dt::B}, {9, 6, dt::W}, {8, 5, dt::B},
                                                                                        {6, 5, dt::B}, {0, 1, dt::B}, {0, 9, dt::B}}),
                                          {}, {}, false, [](DraughtsAiPage& page) { page.board()->tapSquare(isq(9, 0)); }},
                                  milliseconds(1300)));
    // Two routes of the man on d2 take the four men either way round and both come home to d2.
    GameScreens::add(QStringLiteral("draughts-ai-routes"),
                     draughtsPage(phone, {DraughtsVariant::russian, kWhite,
                                          dt::boardOf(DraughtsVariant::russian, {{6, 3, dt::W}, {7, 0, dt::W}, {5, 2, dt::B}, {5, 4, dt::B},
                                                                                  {3, 2, dt::B}, {3, 4, dt::B}, {0, 7, dt::B}}),
                                          {}, {}, false, [](DraughtsAiPage& page) {
                                              // The man stands on row 6, column 3. One route lands
                                              // on (4, 5), (2, 3), (4, 1) and (6, 3), the other
                                              // runs through the same squares in reverse, so the
                                              // final square alone can't tell them apart.
                                              page.board()->tapSquare(dt::sq8(6, 3));
                                          }}));
    GameScreens::add(QStringLiteral("draughts-ai-pending"),
                     draughtsPage(phone, {DraughtsVariant::international, kWhite, {}, {}, {}, true, [](DraughtsAiPage& page) {
                                              // The first tap picks the man, the second names its
                                              // target (5, 4). With the confirm preference on, the
                                              // move waits there instead of being played.
                                              page.board()->tapSquare(isq(6, 3));
                                              page.board()->tapSquare(isq(5, 4));
                                          }}));
    // White steps from (6, 1) to (5, 0), then Black's scripted reply takes the man on (8, 5) to
    // (9, 4). Row 9 is the last one for Black, hence the crowning flag on that move.
    GameScreens::add(QStringLiteral("draughts-ai-crown-toast"),
                     draughtsPage(phone, {DraughtsVariant::international, kWhite,
                                          dt::boardOf(DraughtsVariant::international, {{6, 1, dt::W}, {6, 7, dt::W}, {8, 5, dt::B}, {1, 4, dt::B}}),
                                          {DraughtsMove{isq(8, 5), {isq(9, 4)}, {}, true}}, {plain(isq(6, 1), isq(5, 0))}, false, {}},
                                  milliseconds(2200)));
    // Two replies for one user move: Black answers (6, 3) to (5, 4) with (3, 2) to (4, 1). The
    // second, (6, 1) to (5, 0), is a move for White and remains in the queue when the hint is
    // requested.
    GameScreens::add(QStringLiteral("draughts-ai-hint"),
                     draughtsPage(phone, {DraughtsVariant::international, kWhite, {}, {plain(isq(3, 2), isq(4, 1)), plain(isq(6, 1), isq(5, 0))},
                                          {plain(isq(6, 3), isq(5, 4))}, false, [](DraughtsAiPage& page) { (void)page.game()->requestHint(); }},
                                  milliseconds(2600)));
    // White's capture takes Black's last man.
    GameScreens::add(QStringLiteral("draughts-ai-result"),
                     draughtsPage(phone, {DraughtsVariant::russian, kWhite,
                                          dt::boardOf(DraughtsVariant::russian, {{5, 2, dt::W}, {4, 3, dt::B}, {7, 4, dt::W}}), {},
                                          {DraughtsMove{dt::sq8(5, 2), {dt::sq8(3, 4)}, {dt::sq8(4, 3)}, false}}, false, {}},
                                  milliseconds(2600)));
    GameScreens::add(QStringLiteral("draughts-ai-wide"), draughtsPage(QSize(1000, 640), {}));
    // Differs from the wide screen in variant as well as in size, so the two don't show the same
    // board.
    GameScreens::add(QStringLiteral("draughts-ai-narrow"), draughtsPage(QSize(340, 600), {DraughtsVariant::brazilian, kWhite, {}, {}, {}, false, {}}));
}

} // namespace kavo::tools
