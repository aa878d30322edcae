// The ludo table and the game against the computer: the set-up sheet, the page on the user's roll (wide)
// and preview (compact), a computer thinking, a finished match and a spectator's table, from local
// matches on a scripted die; and the page to play by hand in a window ("ludo-ai").
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_table.h"
#include "games/shell/game_feedback.h"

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
    auto* page = new LudoAiPage(rule, computers, LudoAiPage::kDelay, fixture.clock, std::move(die), &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

// A table over one view of a local match that the user's seat auto-played to its end.
void finishedTable(QWidget& host, GameScreenFixture& fixture, int mySeat)
{
    LudoLocalGame game(3, "flight", fixture.clock, ludoSeededRandom(21));
    game.act(Json{{"type", "trust"}});
    for (int i = 0; i < 8000 && game.state().status == "playing" && game.step(); ++i) {
    }
    LudoTableInputs in;
    in.position = game.view();
    in.mySeat = mySeat;
    in.title = QStringLiteral("Flying Chess");
    auto* table = new LudoTableView(std::move(in), fixture.clock, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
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
    // To play by hand: three computers on flying chess.
    GameScreens::add(QStringLiteral("ludo-ai"), {wide, [](QWidget& host, GameScreenFixture& f) {
        LudoAiPage* page = aiPage(host, f, "flight", 3, {});
        page->setFocus();
    }, {}});
}

} // namespace kavo::tools
