// The tacit quiz online: the setup sheet, the waiting panel, the online view over positions of seeded runs
// of the server's referee (answering, a refused answer's toast, the reveal, the async cursor, the
// unavailable page) and the four rules pages.
#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_online_view.h"
#include "games/tacit_quiz/tacit_quiz_rules_sheet.h"
#include "games/tacit_quiz/tacit_quiz_setup.h"
#include "games/tacit_quiz/tacit_quiz_waiting_panel.h"
#include "server/tacit_quiz_referee.h"
#include "tools/game_screens/game_screens.h"
#include "verad/verad_overlay_host.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using namespace std::chrono_literals;
using namespace kavo::tacit;

// Registers the online quiz screens by name, each with a size, a builder and an optional time. The
// online screens, except the unavailable one, play a few steps on a TacitRun, take one seat's view
// of the resulting position and hand it to a TacitQuizOnlineView. The run keeps its own time,
// starting from this value and moved only by after, so the order of after and act in a builder
// decides what the referee sees. Sheets open through the overlay host, while the waiting panel
// goes straight into a layout.
constexpr std::int64_t kTacitScreenStart = 1'000'000;

// A seeded run of the referee: the quiz started with the options, moved by the steps.
struct TacitRun {
    gameserver::TacitQuizReferee referee;
    // The fixed seed keeps a run repeatable. The start, each advance and each action are handed
    // this one generator, so adding or reordering steps in a builder can change what is drawn.
    gameserver::GameRandom random{2026};
    std::int64_t now = kTacitScreenStart;
    // Has to stay below the other members: its initializer calls referee and reads now and random,
    // and members are initialized in the order they are declared.
    Json position;

    // The table gets one false flag per seat, so seats alone sets its size. The count is cast to
    // an unsigned type and must not be negative.
    TacitRun(const Json& options, int seats) : position(referee.startTable(gameserver::GameTable{std::vector<bool>(std::size_t(seats), false), now, 1}, options, random)) {}
    void after(std::int64_t millis)
    {
        // Time jumps once and the referee then catches up at that moment: after(3'000) on a new
        // run asks it at 1'003'000.
        now += millis;
        // One step can make the next one due at the same moment, so advance is asked again until
        // it returns nothing. The bound of 20 ends the loop even if the referee has a new position
        // each time.
        for (int step = 0; step < 20; ++step) {
            std::optional<Json> next = referee.advance(position, gameserver::GameMoment{now, random});
            if (!next) break;
            position = std::move(*next);
        }
    }
    void act(int seat, const Json& action)
    {
        // The action is judged at the current now and time does not move, so several calls in a
        // row all happen at the same moment.
        gameserver::GameReferee::Outcome outcome = referee.applyAt(position, seat, action, gameserver::GameMoment{now, random});
        // An outcome without a position leaves the run as it was and reports nothing. A mistaken
        // action in a builder therefore shows up only as an unexpected screen.
        if (outcome.position) position = std::move(*outcome.position);
    }
    // Gives the referee's view for one seat, not the raw position, and leaves the run unchanged.
    [[nodiscard]] Json seen(int seat) const { return referee.view(position, seat, now); }
};

Json tacitAnswer(std::int64_t q, std::int64_t choice) { return Json{{"type", "answer"}, {"q", q}, {"choice", choice}}; }

// The view on the host for the seat's position; actions answer as told.
TacitQuizOnlineView* tacitOnline(QWidget& host, GameScreenFixture& fixture, Json position, int seat, bool accept = true)
{
    GameOnlineContract contract;
    contract.position = std::move(position);
    contract.revision = 3;
    contract.mySeat = seat;
    // Three names cover the largest run used here; the two-seat runs are given the same list.
    contract.seats = {GameSeatInfo{QStringLiteral("Mia"), {}}, GameSeatInfo{QStringLiteral("Leo"), {}}, GameSeatInfo{QStringLiteral("Ava"), {}}};
    // The action itself is ignored and the contract's position stays at revision 3. The view
    // learns only whether it was accepted, so anything shown after an answer comes from the view's
    // own state.
    contract.onAction = [accept](Json) -> QCoro::Task<bool> { co_return accept; };
    contract.title = QStringLiteral("Friday quiz");
    contract.gameId = QStringLiteral("tacit_quiz");
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The host owns the view as its parent. The returned pointer is for driving the view's state
    // afterwards and must not be deleted by the caller.
    auto* view = new TacitQuizOnlineView(contract, TacitOnlineServices{&fixture.feedback, &fixture.clock, {}}, &host);
    layout->addWidget(view);
    return view;
}

void tacitOverlay(QWidget& host, VeradOverlay* overlay)
{
    // Host and overlay are passed as parameters because a coroutine copies its parameters into its
    // frame, whereas captures would stay in the temporary lambda, which is gone after this
    // statement. The builder does not wait for the sheet's result.
    [](QWidget* on, VeradOverlay* shown) -> QCoro::Task<void> { (void)co_await VeradOverlayHost::of(on)->open(shown); }(&host, overlay);
}

GameScreen tacitSetupScreen(std::optional<Json> chat, std::function<void(TacitQuizSetup&)> tweak = {})
{
    // The captures are copies because the builder runs only after this function has returned.
    return GameScreen{QSize(420, 860), [chat, tweak](QWidget& host, GameScreenFixture& fixture) {
                          auto* sheet = new TacitQuizSetup(chat, std::nullopt, nullptr);
                          // Runs before the sheet is opened, so the sheet already has its changes
                          // when it is handed to the overlay. The test is needed because calling
                          // an empty std::function throws.
                          if (tweak) tweak(*sheet);
                          tacitOverlay(host, sheet);
                          static_cast<void>(fixture);
                      },
                      std::nullopt};
}

GameScreen tacitWaitingScreen(Json seats, std::vector<bool> ready, bool host, int mySeat)
{
    return GameScreen{QSize(420, 520), [seats, ready, host, mySeat](QWidget& page, GameScreenFixture&) {
                          auto* layout = new QVBoxLayout(&page);
                          layout->setContentsMargins(16, 16, 16, 16);
                          TacitWaitingInputs in{Json{{"theme", "friends"}, {"mode", "match"}, {"pace", "live"}, {"count", 10},
                                                     {"custom", Json::array({Json::object()})}},
                                                seats, ready, host, mySeat, [](int seat) {
                                                    // The clamp keeps the index inside the three names
                                                    // whatever seat is asked for: -1 gives the first
                                                    // name and 5 gives the last.
                                                    static const std::array<const char*, 3> names{"Mia", "Leo", "Ava"};
                                                    return GameSeatInfo{QString::fromLatin1(names[std::size_t(std::clamp(seat, 0, 2))]), {}};
                                                }};
                          layout->addWidget(new TacitQuizWaitingPanel(std::move(in), &page));
                          // Takes up the spare height, so the panel sits at the top of the page
                          // and is not stretched over it.
                          layout->addStretch(1);
                      },
                      std::nullopt};
}

} // namespace

void addTacitOnlineScreens()
{
    GameScreens::add(QStringLiteral("tacit-setup-hall"), tacitSetupScreen(std::nullopt));
    GameScreens::add(QStringLiteral("tacit-setup-guess-async"), tacitSetupScreen(std::nullopt, [](TacitQuizSetup& sheet) {
                         sheet.tap([](TacitSetupChoices& c) {
                             c.mode = "guess";
                             c.pace = "async";
                             c.theme = "family";
                         });
                     }));
    GameScreens::add(QStringLiteral("tacit-setup-chat-direct"), tacitSetupScreen(Json{{"type", "direct"}, {"user_id", "c0"}}));
    // Three drafts after a create attempt: a duplicate option, an empty option and a link in a question of
    // two lines; scrolled to them.
    GameScreens::add(QStringLiteral("tacit-setup-custom-problems"), tacitSetupScreen(std::nullopt, [](TacitQuizSetup& sheet) {
                         sheet.tapCustom([](bool& open, std::vector<TacitCustomQuestion>& drafts) {
                             open = true;
                             // These two options differ by a leading space and a capital letter,
                             // so they are duplicates only once both are disregarded.
                             drafts = {TacitCustomQuestion{"Cats or dogs?", {"Cats", " cats"}},
                                       TacitCustomQuestion{"Morning or night?", {"Morning", ""}},
                                       TacitCustomQuestion{"Which quiz site is the best one? Mine is quiz.com", {"This", "That"}}};
                         });
                         (void)sheet.submit();
                         if (auto* area = sheet.findChild<QScrollArea*>()) {
                             // The scroll bar's maximum follows from the height of the laid-out
                             // content. Without activating the layout first, it could still be
                             // that of the sheet before the drafts were added, and the scroll
                             // would stop short.
                             area->widget()->layout()->activate();
                             area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                         }
                     }));
    // The two lists run in parallel by seat: seat 1 is null and its ready flag is false.
    GameScreens::add(QStringLiteral("tacit-waiting-host"), tacitWaitingScreen(Json::array({"me", nullptr, "c0"}), {true, false, true}, true, 0));
    // No entry is "me" here, and mySeat is -1 to agree with that.
    GameScreens::add(QStringLiteral("tacit-waiting-guest"), tacitWaitingScreen(Json::array({"c0", nullptr}), {true, false}, false, -1));

    GameScreens::add(QStringLiteral("tacit-online-answering"), GameScreen{QSize(420, 860), [](QWidget& host, GameScreenFixture& fixture) {
                                                                              // Seat 1 answers at 1'003'000 and the view is taken
                                                                              // at 1'009'000 for seat 0, which has not answered.
                                                                              // The screen so has another player's answer in and
                                                                              // the viewer's still open.
                                                                              TacitRun run(Json{{"theme", "friends"}, {"count", 5}}, 3);
                                                                              run.after(3'000);
                                                                              run.act(1, tacitAnswer(0, 1));
                                                                              run.after(6'000);
                                                                              tacitOnline(host, fixture, run.seen(0), 0);
                                                                          },
                                                                          1200ms});
    GameScreens::add(QStringLiteral("tacit-online-refused-toast"), GameScreen{QSize(420, 860), [](QWidget& host, GameScreenFixture& fixture) {
                                                                                  TacitRun run(Json{{"theme", "bestie"}, {"count", 5}}, 2);
                                                                                  run.after(3'000);
                                                                                  // With false for accept, the contract turns down the
                                                                                  // answer given below.
                                                                                  TacitQuizOnlineView* view = tacitOnline(host, fixture, run.seen(0), 0, false);
                                                                                  // The question is dereferenced, so the position has
                                                                                  // to hold one by now. Its q is read from the view,
                                                                                  // which ties the answer to the question on show.
                                                                                  const std::int64_t q = view->state().view().question->q;
                                                                                  view->state().answer(q, 0);
                                                                              },
                                                                              800ms});
    GameScreens::add(QStringLiteral("tacit-online-reveal"), GameScreen{QSize(420, 860), [](QWidget& host, GameScreenFixture& fixture) {
                                                                           TacitRun run(Json{{"theme", "couple"}, {"count", 5}}, 3);
                                                                           run.after(3'000);
                                                                           // All three seats answer at 1'003'000 with choices
                                                                           // 1, 1 and 0, so two agree and one differs. No time
                                                                           // passes after the last answer, and the view shows
                                                                           // the position just as that answer left it.
                                                                           run.act(0, tacitAnswer(0, 1));
                                                                           run.act(1, tacitAnswer(0, 1));
                                                                           run.act(2, tacitAnswer(0, 0));
                                                                           tacitOnline(host, fixture, run.seen(0), 0);
                                                                       },
                                                                       std::nullopt});
    GameScreens::add(QStringLiteral("tacit-online-async-cursor"), GameScreen{QSize(420, 860), [](QWidget& host, GameScreenFixture& fixture) {
                                                                                 TacitRun run(Json{{"pace", "async"}, {"theme", "whatif"}, {"count", 5}}, 2);
                                                                                 // Unlike in the live runs, no time has to pass
                                                                                 // before the first answers.
                                                                                 run.act(0, tacitAnswer(0, 2));
                                                                                 run.act(1, tacitAnswer(0, 1));
                                                                                 // One hour, in milliseconds.
                                                                                 run.after(3'600'000);
                                                                                 TacitQuizOnlineView* view = tacitOnline(host, fixture, run.seen(0), 0);
                                                                                 // This goes through the view and not the run: the
                                                                                 // referee never sees it, and the position behind the
                                                                                 // view still lacks seat 0's answer to question 1.
                                                                                 view->state().answer(1, 0);
                                                                             },
                                                                             1000ms});
    GameScreens::add(QStringLiteral("tacit-online-unavailable"), GameScreen{QSize(420, 760), [](QWidget& host, GameScreenFixture& fixture) {
                                                                                // No run is needed, as the error object takes the
                                                                                // place of a position.
                                                                                tacitOnline(host, fixture, Json{{"error", "unavailable"}}, 0);
                                                                            },
                                                                            std::nullopt});
    // Pages count from 0 and screen names from 1, so page 3 is registered as tacit-rules-4.
    for (int page = 0; page < 4; ++page)
        GameScreens::add(QStringLiteral("tacit-rules-%1").arg(page + 1), GameScreen{QSize(420, 860), [page](QWidget& host, GameScreenFixture&) {
                                                                                  auto* sheet = new RulesSheetFrame(&host, tacitRulesPages(&host), tacitRulesOptions());
                                                                                  tacitOverlay(host, sheet);
                                                                                  // The sheet is turned only after it has been handed
                                                                                  // to the overlay; page 0 needs no turn.
                                                                                  if (page > 0) sheet->turnTo(page);
                                                                              },
                                                                              std::nullopt});
}

} // namespace kavo::tools
