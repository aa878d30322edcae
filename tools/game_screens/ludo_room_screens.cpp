// The ludo rooms: the mode sheet and the room setup of the hall's ludo card, the seat fill of a waiting
// room for the host and a guest, and the online view on the user's turn, for a spectator, while the room
// reconnects and when the game cannot be shown; the rules sheet on every page of both sets; the positions come from seeded runs of the ludo referee.
#include "game_screens.h"

#include "games/ludo/ludo_online_view.h"
#include "games/ludo/ludo_rules_sheet.h"
#include "games/ludo/ludo_setup.h"
#include "games/shell/game_feedback.h"
#include "server/ludo_referee.h"

#include "games/shell/rules_sheet_frame.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace kavo::tools {
namespace {

constexpr std::int64_t kRoomStart = 1'800'000'000'000;

// A three-seat room (seat 2 a computer) started by the referee on the first seed that gives seat 0 the
// first roll, and what a viewer sees 4 s into that turn.
Json ludoRoomView(int viewer)
{
    const gameserver::LudoReferee referee;
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        gameserver::GameRandom random(seed);
        const Json position = referee.startTable(gameserver::GameTable{{false, false, true}, kRoomStart, 1}, Json{{"rule", "flight"}, {"players", 3}, {"bots", 1}}, random);
        const Json mine = referee.view(position, 0, kRoomStart + 11'000);
        if (mine.value("can_roll", false)) return viewer == 0 ? mine : referee.view(position, viewer, kRoomStart + 11'000);
    }
    return Json::object();
}

void fill(QWidget& host, QWidget* child)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void onlineView(QWidget& host, GameScreenFixture& f, Json position, int mySeat, bool live)
{
    GameOnlineContract contract;
    contract.position = std::move(position);
    contract.revision = 7;
    contract.mySeat = mySeat;
    contract.seats = {GameSeatInfo{QStringLiteral("Ann"), {}}, GameSeatInfo{QStringLiteral("Bob"), {}}, GameSeatInfo{}};
    contract.title = QStringLiteral("Flying Chess");
    contract.live = live;
    contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    fill(host, new ludo::LudoOnlineView(contract, {&f.clock, &f.feedback, nullptr}, &host));
}

void seatFill(QWidget& host, const char* seats, bool isHost)
{
    auto* page = new QWidget(&host);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 24, 16, 16);
    column->addWidget(new ludo::LudoSeatFill(Json::parse(seats), isHost, "flight", {},
                                             [](int seat) { return GameSeatInfo{seat == 0 ? QStringLiteral("Ann") : QStringLiteral("Bob"), {}}; },
                                             nullptr, page));
    column->addStretch(1);
    fill(host, page);
}

} // namespace

void addLudoRoomScreens()
{
    const QSize phone(420, 780);
    GameScreens::add(QStringLiteral("ludo-mode-sheet"), {phone, [](QWidget& host, GameScreenFixture&) {
        (void)ludo::showLudoModeSheet(&host, {}, {}, {});
    }, {}});
    GameScreens::add(QStringLiteral("ludo-room-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        (void)ludo::showLudoRoomSetup(&host);
        for (const char* key : {"ludo-players-4", "ludo-bots-2"})
            if (auto* chip = host.window()->findChild<QAbstractButton*>(QString::fromLatin1(key))) chip->click();
    }, {}});
    GameScreens::add(QStringLiteral("ludo-seat-fill-host"), {phone, [](QWidget& host, GameScreenFixture&) {
        seatFill(host, R"(["u1", "bot:1", "bot:2", null])", true);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-seat-fill-guest"), {phone, [](QWidget& host, GameScreenFixture&) {
        seatFill(host, R"(["u1", "u2", "bot:2", null])", false);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-online-my-turn"), {phone, [](QWidget& host, GameScreenFixture& f) {
        onlineView(host, f, ludoRoomView(0), 0, true);
    }, std::chrono::milliseconds(600)});
    GameScreens::add(QStringLiteral("ludo-online-spectator"), {phone, [](QWidget& host, GameScreenFixture& f) {
        onlineView(host, f, ludoRoomView(-1), -1, true);
    }, std::chrono::milliseconds(600)});
    GameScreens::add(QStringLiteral("ludo-online-reconnecting"), {phone, [](QWidget& host, GameScreenFixture& f) {
        onlineView(host, f, ludoRoomView(1), 1, false);
    }, std::chrono::milliseconds(600)});
    GameScreens::add(QStringLiteral("ludo-online-unavailable"), {phone, [](QWidget& host, GameScreenFixture& f) {
        onlineView(host, f, Json{{"error", "unavailable"}}, 0, true);
    }, {}});
    // The rules sheet on each page of both sets.
    for (const char* rule : {"flight", "ludo"}) {
        const int pages = int(ludo::ludoRulesPages(rule).size());
        for (int page = 0; page < pages; ++page) {
            GameScreens::add(QStringLiteral("ludo-rules-%1-%2").arg(QLatin1String(rule)).arg(page + 1),
                             {phone, [rule, page](QWidget& host, GameScreenFixture&) {
                                 (void)ludo::showLudoRules(&host, QString::fromLatin1(rule));
                                 if (auto* sheet = host.window()->findChild<RulesSheetFrame*>(QStringLiteral("rules-sheet"))) sheet->turnTo(page);
                             }, std::chrono::milliseconds(900)});
        }
    }
}

} // namespace kavo::tools
