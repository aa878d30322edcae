// The Chinese checkers pages against the computer: the set-up sheet for two and six players, the page at
// the start with one and five computer seats, the wide layout with its seat list, a previewed hop chain,
// a computer thinking, a seat's finishing toast, the ranking of three, the settings sheet, and the
// countdown pieces at 20 s and 4 s.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/chinese_checkers/chinese_checkers_ai_page.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_services.h"
#include "platform/preferences.h"

#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::chinese_checkers;
using std::chrono::milliseconds;

// The computer's moves from a list ("none" plays the first legal one), each after the delay.
CcAiMoveFunction ccScriptedMoves(std::deque<std::pair<int, int>> replies, milliseconds delay, Clock& clock)
{
    // Shared, so that copies of the returned function take from one list and a reply used by one
    // is gone for the others.
    auto list = std::make_shared<std::deque<std::pair<int, int>>>(std::move(replies));
    Clock* held = &clock;
    // A lambda's captures live in the function object and not in the coroutine, so the returned
    // function has to outlive a reply that is still waiting on the clock.
    return [list, delay, held](CcGame, int, int) -> QCoro::Task<std::optional<CcMove>> {
        // With a delay of zero the clock is not involved at all and the reply comes without a
        // wait.
        if (delay.count() > 0) co_await held->delay(delay);
        std::optional<CcMove> reply;
        if (!list->empty()) {
            reply = CcMove{list->front().first, list->front().second, {}};
            list->pop_front();
        }
        co_return reply;
    };
}

// What a page scene sets up. Without from the page gets no prepared match, and replies that run
// out leave the computer to its first legal move, so a scene lists only the moves that matter to
// its picture.
struct CcPageScene {
    int players = 2;
    int level = 2;
    std::optional<CcGame> from;
    std::deque<std::pair<int, int>> replies;
    milliseconds delay{0};
    std::function<void(CcAiPage&, GameFeedback&)> then; // once the player is first to move
};

void playCcScene(QWidget& host, GameScreenFixture& fixture, CcPageScene scene)
{
    screenPreferences().clear();
    CcAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.from = scene.from;
    services.ai = ccScriptedMoves(scene.replies, scene.delay, fixture.clock);
    auto* page = new CcAiPage(scene.players, scene.level, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    auto then = std::make_shared<std::function<void(CcAiPage&, GameFeedback&)>>(scene.then);
    GameFeedback* feedback = &fixture.feedback;
    const QPointer<CcAiPage> shown(page);
    // Runs on each change of the match and once at 40 ms, and does nothing until the player is to
    // move. A scene without then passes through here with no effect, so its match just goes on by
    // itself.
    const auto step = [shown, then, feedback] {
        if (!shown || !shown->game()->humanToMove() || !*then) return;
        // Emptied before the call: then may play a move, and the changes that follow lead back
        // here. Otherwise the same action would be repeated at the player's next turn.
        const auto once = *then;
        *then = {};
        once(*shown, *feedback);
    };
    QObject::connect(page->game(), &LocalCcGame::changed, page, step);
    fixture.clock.schedule(milliseconds(40), step);
}

GameScreen ccPage(QSize size, CcPageScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playCcScene(host, fixture, scene); }, at};
}

// A two-seat match, both seats playing their first legal moves, until seat 0 has a chain of two hops or more.
CcGame ccChainReady()
{
    CcGame game(2, ccComputerSeats(2), 0);
    // Gives up after 80 moves and returns the position reached, even if it holds no chain. The
    // test is made on seat 0's turn, so a match returned early has the player to move and the
    // scene's then can run at once.
    for (int move = 0; move < 80; ++move) {
        if (game.turn() == 0) {
            for (const auto& [from, targets] : game.targets()) {
                for (const auto& [to, path] : targets) {
                    if (path.size() >= 2) return game;
                }
            }
        }
        const int seat = game.turn().value_or(0);
        // The index move * 7, taken modulo the number of legal moves, spreads the choice over the
        // list without a random source, so each run reaches the same match. With 10 moves to
        // choose from, move 3 takes index 1, as 21 % 10 is 1.
        const std::vector<CcMove> moves = game.movesOf(seat);
        // The marble furthest behind steps forward: the camps open up for chains.
        game.play(seat, moves[std::size_t(move * 7) % moves.size()].from, moves[std::size_t(move * 7) % moves.size()].to);
    }
    return game;
}

void previewLongestChain(CcAiPage& page)
{
    // Starting at 0 and comparing with a strict greater-than skips empty paths and keeps the first
    // of equally long ones. With no legal move nothing is chosen and the page stays without a
    // preview.
    int best = 0;
    std::optional<std::tuple<int, int, std::vector<int>>> chosen;
    for (const auto& [from, targets] : page.game()->legal()) {
        for (const auto& [to, path] : targets) {
            if (int(path.size()) > best) {
                best = int(path.size());
                chosen = std::tuple<int, int, std::vector<int>>(from, to, path);
            }
        }
    }
    if (chosen) page.controller()->set(std::get<0>(*chosen), std::get<1>(*chosen), std::get<2>(*chosen));
}

// Seat 1 of three (home camp 2) one step from filling camp 5: the step and the match, seat 1 to move.
std::pair<std::pair<int, int>, CcGame> ccSeatOneNearlyHome()
{
    const CcGeo& geo = CcGeo::instance();
    for (const int hole : geo.camps[5]) {
        for (int d = 0; d < 6; ++d) {
            const int outside = geo.neighbour(hole, d);
            // A negative neighbour lies off the board, and a hole inside a camp will not do
            // either: a neighbour within camp 5 already holds one of the marbles placed below. The
            // marble must wait in the open middle.
            if (outside < 0 || geo.camp[std::size_t(outside)] != -1) continue;
            std::vector<int> seatOne;
            for (const int h : geo.camps[5])
                if (h != hole) seatOne.push_back(h);
            seatOne.push_back(outside);
            // Seat 1 holds camp 5 except for one hole, with its last marble next to that hole.
            // Seat 0 fills camp 0 and seat 2 camp 4. The first fitting hole ends the search.
            return {{outside, hole}, CcGame::arranged(3, ccComputerSeats(3), 1, {geo.camps[0], seatOne, geo.camps[4]}, 140)};
        }
    }
    // Reached only if no hole of camp 5 touches the middle; the step of -1 then stands for none,
    // and the match is an ordinary start.
    return {{-1, -1}, CcGame(3, ccComputerSeats(3), 1)};
}

// The player one step from home, seat 2 with three marbles in its goal ahead of seat 1: a ranking of three.
CcGame ccPlayerNearlyHome()
{
    const CcGeo& geo = CcGeo::instance();
    std::vector<int> mine;
    for (const int h : geo.camps[3])
        if (h != 225) mine.push_back(h);
    // Hole 225 was left out above and 208 takes its place, so the number of marbles stays the
    // same. The cc-ai-result-3 screen plays exactly 208 to 225, so the two places must change
    // together.
    mine.push_back(208);
    // Seven marbles at home in camp 4 and three in the goal, camp 1, make the ten of a seat. Seat
    // 1 has all of its own still in camp 2, which puts seat 2 ahead of it.
    std::vector<int> third(geo.camps[4].begin(), geo.camps[4].begin() + 7);
    third.insert(third.end(), geo.camps[1].begin(), geo.camps[1].begin() + 3);
    return CcGame::arranged(3, ccComputerSeats(3), 0, {mine, geo.camps[2], third}, 211);
}

CcSeatData ccScreenSeat(int seat, int color, QString name, std::optional<CcCountdown> countdown)
{
    CcSeatData data;
    data.seat = seat;
    data.color = color;
    data.home = 3 + seat;
    // Gives each seat a distance of its own: seat 1 is 34 above the full-camp distance, seat 2 is
    // 28 and seat 3 is 22.
    data.distance = kCcFullCampDistance + 40 - 6 * seat;
    // The text is moved here, so the lines below have to read data.name; name no longer holds it.
    data.name = std::move(name);
    // A computer's seat shows its device, a person's (Mia, Leo) the initials of the name.
    const bool computer = data.name.startsWith(QStringLiteral("Computer"));
    data.avatar = computer ? CcAvatar{CcAvatar::Kind::bot, color, {}} : CcAvatar{CcAvatar::Kind::person, color, {}, data.name};
    // A countdown and the turn go together here: a seat given no countdown is shown as not to
    // move.
    data.turn = countdown.has_value();
    data.countdown = countdown;
    return data;
}

} // namespace

void addChineseCheckersAiScreens()
{
    const QSize phone(420, 760);
    const QSize wide(1100, 700);
    GameScreens::add(QStringLiteral("cc-ai-setup-2"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        // Two entries under the same pair of twos that the sheet is opened with, so the sheet for
        // two players has a record to show. The sheet for six is opened over cleared preferences.
        CcAiRecord::add(screenStore(), 2, 2, 1);
        CcAiRecord::add(screenStore(), 2, 2, 2);
        (void)showCcAiSetup(&host, {2, 2}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("cc-ai-setup-6"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        (void)showCcAiSetup(&host, {6, 4}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("cc-ai-start-2"), ccPage(phone, {2, 2, std::nullopt, {}, milliseconds(0), {}}, milliseconds(900)));
    GameScreens::add(QStringLiteral("cc-ai-start-6"), ccPage(phone, {6, 4, std::nullopt, {}, milliseconds(0), {}}, milliseconds(900)));
    GameScreens::add(QStringLiteral("cc-ai-wide-4"), ccPage(wide, {4, 3, std::nullopt, {}, milliseconds(0), {}}, milliseconds(900)));
    // ccChainReady is an argument, so its match is played out now, while the screens are
    // registered, and the builder keeps the result.
    GameScreens::add(QStringLiteral("cc-ai-chain-preview"),
                     ccPage(phone, {2, 2, ccChainReady(), {}, milliseconds(0), [](CcAiPage& page, GameFeedback&) { previewLongestChain(page); }},
                            milliseconds(1200)));
    GameScreens::add(QStringLiteral("cc-ai-thinking"),
                     ccPage(phone, {3, 2, std::nullopt, {}, milliseconds(60000), [](CcAiPage& page, GameFeedback&) {
                                        // The first legal move hands the turn to a computer whose
                                        // reply is 60 s away, far beyond the picture at 2200 ms.
                                        // Taking begin() needs at least one legal move, hence the
                                        // call from then, when the player is to move.
                                        const CcLegal& legal = page.game()->legal();
                                        page.game()->playHuman(legal.begin()->first, legal.begin()->second.begin()->first);
                                    }},
                            milliseconds(2200)));
    {
        // The step is the only scripted reply and seat 1 is to move, so that seat's first move
        // fills its camp. Replies after it find the list empty.
        auto [step, match] = ccSeatOneNearlyHome();
        GameScreens::add(QStringLiteral("cc-ai-finished-toast"), ccPage(phone, {3, 2, match, {step}, milliseconds(0), {}}, milliseconds(1700)));
    }
    GameScreens::add(QStringLiteral("cc-ai-result-3"),
                     ccPage(phone, {3, 3, ccPlayerNearlyHome(), {}, milliseconds(0), [](CcAiPage& page, GameFeedback&) {
                                        page.game()->playHuman(208, 225);
                                    }},
                            milliseconds(3600)));
    GameScreens::add(QStringLiteral("cc-ai-settings"), ccPage(phone, {2, 2, std::nullopt, {}, milliseconds(0), [](CcAiPage& page, GameFeedback& feedback) {
                                                                      (void)showCcSettings(&page, feedback, *page.settings());
                                                                  }},
                                                              milliseconds(1200)));
    GameScreens::add(QStringLiteral("cc-countdown-ring"), {QSize(420, 300), [](QWidget& host, GameScreenFixture& fixture) {
        auto* ticker = new CcTicker(gameNow(fixture.clock), &host);
        // Read once and used for the strip and both bars, so the same seat shows the same
        // countdown in each. All of them also share the one ticker.
        const GameInstant now = gameNow(fixture.clock);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        auto* strip = new CcSeatStrip({ccScreenSeat(1, 2, QStringLiteral("Mia"), CcCountdown{20000, 30000, now}),
                                       ccScreenSeat(2, 4, QStringLiteral("Computer 2"), CcCountdown{4000, 30000, now}),
                                       ccScreenSeat(3, 5, QStringLiteral("Leo"), std::nullopt)},
                                      ticker, &host);
        column->addWidget(strip);
        column->addWidget(new CcMyBar(ccScreenSeat(1, 2, QStringLiteral("Mia"), CcCountdown{20000, 30000, now}), ticker, nullptr, &host));
        column->addWidget(new CcMyBar(ccScreenSeat(2, 4, QStringLiteral("Computer 2"), CcCountdown{4000, 30000, now}), ticker, nullptr, &host));
        column->addStretch(1);
    }, milliseconds(400)});
}

} // namespace kavo::tools
