// The online riichi screen on positions of the game server's referee from seeded deals: the own turn,
// auto-play, a spectator and the unavailable page, each at a narrow and a wide size.
#include "game_screens.h"

#include "games/riichi/riichi_online_view.h"
#include "server/riichi_referee.h"

#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using gameserver::GameRandom;
using gameserver::GameTable;
using gameserver::RiichiReferee;

// The first seeded east match with three computer seats in which the person at seat 0 deals.
Json riichiSeeded(std::int64_t now)
{
    for (std::uint64_t seed = 1;; ++seed) {
        GameRandom random(seed);
        Json position = RiichiReferee().startTable(GameTable{{false, true, true, true}, now, 1}, Json{{"length", "east"}}, random);
        if (position.value("dealer", -1) == 0) return position;
    }
}

void riichiOnlineScreen(QWidget& host, GameScreenFixture& fixture, const std::function<Json(Json, int&)>& shape)
{
    const std::int64_t now = fixture.clock.now().millis();
    int seat = 0;
    const Json position = shape(riichiSeeded(now), seat);
    GameOnlineContract contract;
    contract.position = position.contains("error") ? position : RiichiReferee().view(position, seat, now);
    contract.revision = 1;
    contract.mySeat = seat;
    contract.title = QStringLiteral("Riichi");
    for (const char* name : {"Ann", "Bob", "Cai", "Dan"}) contract.seats.push_back(GameSeatInfo{QString::fromLatin1(name), {}});
    contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new riichi::RiichiOnlineView(contract, riichi::RiichiOnlineServices{&fixture.feedback, &fixture.clock}, &host));
}

} // namespace

void addRiichiOnlineScreens()
{
    const struct {
        const char* name;
        std::function<Json(Json, int&)> shape;
    } screens[] = {
        {"own-turn", [](Json position, int&) { return position; }},
        {"trusted",
         [](Json position, int& seat) {
             position["trusted"][std::size_t(seat)] = true;
             return position;
         }},
        {"spectator",
         [](Json position, int& seat) {
             seat = -1;
             return position;
         }},
        {"unavailable", [](Json, int&) { return Json{{"error", "unavailable"}}; }},
    };
    for (const auto& screen : screens) {
        const std::function<Json(Json, int&)> shape = screen.shape;
        GameScreens::add(QStringLiteral("riichi-online-") + QString::fromLatin1(screen.name),
                         {{420, 800}, [shape](QWidget& host, GameScreenFixture& f) { riichiOnlineScreen(host, f, shape); },
                          std::chrono::milliseconds(900)});
        GameScreens::add(QStringLiteral("riichi-online-") + QString::fromLatin1(screen.name) + QStringLiteral("-wide"),
                         {{1280, 800}, [shape](QWidget& host, GameScreenFixture& f) { riichiOnlineScreen(host, f, shape); },
                          std::chrono::milliseconds(900)});
    }
}

} // namespace kavo::tools
