// The ludo table and the game against the computer: the set-up sheet, the page on the user's roll (wide)
// and preview (compact), a computer thinking, a toast, an online countdown, auto-play (on its own turn and while another seat's runs), a finished match
// and a spectator's table, from local matches on a scripted die; the seat panels, avatars, settings and
// result sheets; and the page to play by hand in a window ("ludo-ai").
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_result_sheet.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_setup.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_seat_face.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::ludo;
using std::chrono::milliseconds;

// Draws from the script first (each clamped into the bound), then from a seeded generator.
LudoLocalGame::Random scriptedDie(std::deque<std::int64_t> script, std::uint64_t seed = 9)
{
    auto left = std::make_shared<std::deque<std::int64_t>>(std::move(script));
    auto rest = std::make_shared<LudoLocalGame::Random>(ludoSeededRandom(seed));
    return [left, rest](std::int64_t bound) {
        if (left->empty()) return (*rest)(bound);
        const std::int64_t next = left->front();
        left->pop_front();
        return std::min(next, bound - 1);
    };
}

LudoAiPage* aiPage(QWidget& host, GameScreenFixture& fixture, const char* rule, int computers, LudoLocalGame::Random die)
{
    auto* page = new LudoAiPage(rule, computers, LudoAiPage::kDelay, fixture.clock, std::move(die), &host,
                                std::make_shared<LudoSettings>(GameAiRecord::StoreOpener{}), &fixture.feedback);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

// The named people of a room whose other seats are computers: Mira on the first seat (the user's own seat
// is the table's "You").
std::vector<GameSeatInfo> roomPeople()
{
    GameSeatInfo mira;
    mira.label = QStringLiteral("Mira");
    return {mira};
}

// The computers' flags of a four-seat room: Mira's seat and the user's are people.
Json roomBots(int user)
{
    Json bots = Json::array({false, true, true, true});
    if (user > 0) bots[std::size_t(user)] = false;
    return bots;
}

// A table over one view of a match that the first seat auto-played to its end: the user's own local match,
// or, for a watcher (a negative seat), the same match as a room of Mira and three computers.
void finishedTable(QWidget& host, GameScreenFixture& fixture, int mySeat)
{
    LudoLocalGame game(3, "flight", fixture.clock, ludoSeededRandom(21));
    game.act(Json{{"type", "trust"}});
    for (int i = 0; i < 8000 && game.state().status == "playing" && game.step(); ++i) {
    }
    LudoTableInputs in;
    in.position = game.view();
    in.mySeat = mySeat;
    in.title = ludoText(&host, QStringLiteral("ludo")); // the game's name, as the room names it
    if (mySeat < 0) {
        in.online = true;
        in.seats = roomPeople();
        in.position["bots"] = roomBots(mySeat);
    }
    auto* table = new LudoTableView(std::move(in), fixture.clock, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
}

LudoTableView* tableOn(QWidget& host, GameScreenFixture& fixture, Json position, int mySeat, bool online,
                       std::vector<GameSeatInfo> seats = {})
{
    LudoTableInputs in;
    in.position = std::move(position);
    in.mySeat = mySeat;
    in.online = online;
    in.seats = std::move(seats);
    in.title = ludoText(&host, QStringLiteral("ludo")); // the game's name, as the room names it
    in.feedback = &fixture.feedback;
    auto* table = new LudoTableView(std::move(in), fixture.clock, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    return table;
}

// A match played by the computers until the person is to roll.
std::unique_ptr<LudoLocalGame> toOwnRoll(GameScreenFixture& fixture, std::uint64_t seed = 4)
{
    auto game = std::make_unique<LudoLocalGame>(3, "flight", fixture.clock, ludoSeededRandom(seed));
    for (int i = 0; i < 400 && game->computerToMove(); ++i) game->step();
    return game;
}

// A finished four-seat match as the result sheet reads it.
LudoView resultView(std::vector<bool> rematch = {false, false, false, false})
{
    LudoView view;
    view.isV2 = true;
    view.rule = "flight";
    view.players = 4;
    view.status = "finished";
    view.colours = {"red", "yellow", "blue", "green"};
    view.seatColours = {0, 1, 2, 3};
    view.ranking = std::vector<LudoRankEntry>{{0, 1, "finished", 4, 228}, {2, 2, "active", 3, 190}, {1, 3, "active", 1, 84},
                                              {3, 4, "active", 0, 12}};
    view.winner = 0;
    view.reason = "finish";
    view.rolls = 143;
    view.rematch = std::move(rematch);
    view.round = 1;
    return view;
}

void resultOn(QWidget& host, int mySeat, LudoView view)
{
    auto* live = new LudoLiveView(&host);
    live->set(std::move(view));
    // Mira and the player are people (their initials, as the table gives them); the other seats are the room's
    // computers, named as the room names them.
    const Json room{{"seats", Json::array({"mira", "ana", "bot:2", "bot:3"})}, {"options", {{"rule", "flight"}}}};
    (void)showLudoResult(&host, mySeat, {}, {}, [&host, mySeat, room](int seat) {
        if (seat != 0 && seat != mySeat) return ludoComputerSeat(&host, room, seat);
        GameSeatInfo person{seat == 0 ? QStringLiteral("Mira") : QStringLiteral("Ana"), {}};
        person.avatar = gameSeatFaceMaker(person);
        return person;
    }, *live);
}

void pressOn(QWidget* target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
}

} // namespace

void addLudoTableScreens()
{
    const QSize phone(420, 780);
    const QSize wide(1100, 720);
    GameScreens::add(QStringLiteral("ludo-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        (void)showLudoAiSetup(&host, LudoAiChoice{"flight", 3});
    }, {}});
    // The user moves first (seat 0 drawn) and rolls a six.
    GameScreens::add(QStringLiteral("ludo-table-wide-roll"), {wide, [](QWidget& host, GameScreenFixture& f) {
        aiPage(host, f, "flight", 3, scriptedDie({0, 5}));
    }, milliseconds(1200)});
    GameScreens::add(QStringLiteral("ludo-table-compact-preview"), {phone, [](QWidget& host, GameScreenFixture& f) {
        // Two sixes: the first takes a plane off by itself, the second offers it and a plane in the base.
        LudoAiPage* page = aiPage(host, f, "flight", 3, scriptedDie({0, 5, 5}));
        const QPointer<LudoAiPage> shown(page);
        f.clock.schedule(milliseconds(200), [shown] { if (shown) pressOn(&shown->table(), Qt::Key_R); });
        f.clock.schedule(milliseconds(3000), [shown] { if (shown) pressOn(&shown->table(), Qt::Key_R); });
        f.clock.schedule(milliseconds(5500), [shown] {
            if (shown && !shown->table().view().choices.empty()) shown->table().tapPiece(shown->table().view().choices.back().piece);
        });
    }, milliseconds(6000)});
    // A computer is drawn to start: the table waits on it.
    GameScreens::add(QStringLiteral("ludo-table-computer-thinking"), {phone, [](QWidget& host, GameScreenFixture& f) {
        aiPage(host, f, "ludo", 3, scriptedDie({1}));
    }, milliseconds(300)});
    GameScreens::add(QStringLiteral("ludo-table-finished"), {phone, [](QWidget& host, GameScreenFixture& f) {
        finishedTable(host, f, 0);
    }, milliseconds(400)});
    GameScreens::add(QStringLiteral("ludo-table-spectator"), {phone, [](QWidget& host, GameScreenFixture& f) {
        finishedTable(host, f, -1);
    }, milliseconds(400)});
    GameScreens::add(QStringLiteral("ludo-table-toast"), {phone, [](QWidget& host, GameScreenFixture& f) {
        // In a room, seated on seat 1 while Mira on seat 0 is to roll: a tap on an own plane says it is not
        // the turn.
        auto game = toOwnRoll(f);
        Json position = game->view();
        position["bots"] = roomBots(1);
        LudoTableView* table = tableOn(host, f, std::move(position), 1, true, roomPeople());
        const QPointer<LudoTableView> shown(table);
        f.clock.schedule(milliseconds(300), [shown] {
            if (!shown) return;
            for (const auto& [key, spot] : shown->scene().spots())
                if (key / 4 == 1) {
                    shown->tapBoard(spot.row, spot.col);
                    return;
                }
        });
    }, milliseconds(600)});
    GameScreens::add(QStringLiteral("ludo-table-countdown"), {phone, [](QWidget& host, GameScreenFixture& f) {
        // Online, the own roll with 4 s left on the server's clock: the ring and the seconds pill turn red.
        auto game = toOwnRoll(f);
        Json view = game->view();
        view["deadline_at"] = 5'000'000;
        view["server_now"] = 5'000'000 - 4'000;
        tableOn(host, f, view, 0, true);
    }, milliseconds(300)});
    GameScreens::add(QStringLiteral("ludo-table-trusted"), {phone, [](QWidget& host, GameScreenFixture& f) {
        auto game = toOwnRoll(f);
        game->act(Json{{"type", "trust"}});
        tableOn(host, f, game->view(), 0, false);
    }, milliseconds(300)});
    // On auto-play while a computer's turn runs: the banner over the prompt's "Waiting for …".
    GameScreens::add(QStringLiteral("ludo-table-trusted-waiting"), {phone, [](QWidget& host, GameScreenFixture& f) {
        auto game = toOwnRoll(f);
        game->act(Json{{"type", "trust"}});
        for (int i = 0; i < 40 && game->state().turn == std::optional<int>(0); ++i) game->step();
        tableOn(host, f, game->view(), 0, false);
    }, milliseconds(2500)});
    GameScreens::add(QStringLiteral("ludo-table-trusted-wide"), {wide, [](QWidget& host, GameScreenFixture& f) {
        auto game = toOwnRoll(f);
        game->act(Json{{"type", "trust"}});
        tableOn(host, f, game->view(), 0, false);
    }, milliseconds(300)});
    GameScreens::add(QStringLiteral("ludo-seat-panels"), {QSize(760, 560), [](QWidget& host, GameScreenFixture& f) {
        auto* scene = new LudoScene(&host);
        for (int seat = 0; seat < 4; ++seat) scene->setDie(seat, seat + 2);
        auto* ticker = new LudoNowNotifier(f.clock, &host);
        auto* grid = new QGridLayout(&host);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(10);
        const char* hues[] = {"red", "yellow", "blue", "green", "red", "blue"};
        const LudoSeatMood moods[] = {LudoSeatMood::idle, LudoSeatMood::turn, LudoSeatMood::thinking, LudoSeatMood::autoPlay,
                                      LudoSeatMood::finished, LudoSeatMood::retired};
        const char* statuses[] = {"2 home", "Your move", "Thinking…", "Auto", "1st", "Retired"};
        for (int row = 0; row < 6; ++row)
            for (int size = 0; size < 3; ++size) {
                LudoSeatPanelInputs in;
                in.name = row == 1 ? QStringLiteral("You") : QStringLiteral("Computer %1").arg(row);
                in.hue = &ludoHue(QString::fromLatin1(hues[row]));
                in.die = &scene->die(row % 4);
                in.ticker = ticker;
                in.status = QString::fromUtf8(statuses[row]);
                in.mood = moods[row];
                in.big = size == 0;
                in.compact = size == 2;
                in.mirror = size == 2 && row % 2 == 1;
                in.showDie = row != 1;
                if (row == 1) in.countdown = LudoCountdown{7000, 15000, gameNow(f.clock)};
                if (row >= 2) in.rank = row - 1;
                grid->addWidget(new LudoSeatPanel(std::move(in), &host), row, size, Qt::AlignLeft | Qt::AlignVCenter);
            }
    }, milliseconds(400)});
    GameScreens::add(QStringLiteral("ludo-avatars"), {QSize(520, 220), [](QWidget& host, GameScreenFixture& f) {
        auto* grid = new QGridLayout(&host);
        grid->setContentsMargins(16, 16, 16, 16);
        int column = 0;
        auto* ticker = new LudoNowNotifier(f.clock, &host);
        for (const char* hue : {"red", "yellow", "blue", "green"}) {
            const LudoHue& shade = ludoHue(QString::fromLatin1(hue));
            auto* bot = new LudoBotAvatar(shade, &host);
            bot->setFixedSize(64, 64);
            auto* pilot = new LudoPilotAvatar(shade, &host);
            pilot->setFixedSize(64, 64);
            grid->addWidget(bot, 0, column);
            grid->addWidget(pilot, 1, column);
            grid->addWidget(ludoPlaneIcon(shade, 32, 0.5 * column, column == 3, &host), 2, column);
            ++column;
        }
        grid->addWidget(new LudoSecondsPill(LudoCountdown{12000, 15000, gameNow(f.clock)}, *ticker, &host), 0, column);
        grid->addWidget(new LudoSecondsPill(LudoCountdown{7000, 15000, gameNow(f.clock)}, *ticker, &host), 1, column);
        grid->addWidget(new LudoSecondsPill(LudoCountdown{4001, 15000, gameNow(f.clock)}, *ticker, &host), 2, column);
    }, milliseconds(100)});
    GameScreens::add(QStringLiteral("ludo-settings"), {phone, [](QWidget& host, GameScreenFixture& f) {
        auto* settings = new LudoSettings({}, &host);
        settings->setQuickMove(true);
        (void)showLudoSettings(&host, f.feedback, *settings);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-result-won"), {phone, [](QWidget& host, GameScreenFixture&) {
        resultOn(host, 0, resultView());
    }, milliseconds(660)});
    GameScreens::add(QStringLiteral("ludo-result-third"), {phone, [](QWidget& host, GameScreenFixture&) {
        resultOn(host, 1, resultView());
    }, {}});
    GameScreens::add(QStringLiteral("ludo-result-spectator"), {phone, [](QWidget& host, GameScreenFixture&) {
        resultOn(host, -1, resultView());
    }, {}});
    GameScreens::add(QStringLiteral("ludo-result-rematch-wait"), {phone, [](QWidget& host, GameScreenFixture&) {
        resultOn(host, 1, resultView({false, true, false, false}));
    }, {}});
    // To play by hand: three computers on flying chess, on the screen's clock with seeded dice, so the
    // rendered page is the same on every run.
    GameScreens::add(QStringLiteral("ludo-ai"), {wide, [](QWidget& host, GameScreenFixture& f) {
        LudoAiPage* page = aiPage(host, f, "flight", 3, ludoSeededRandom(9));
        page->setFocus();
    }, {}});
}

} // namespace kavo::tools
