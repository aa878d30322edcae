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

// Seat 3 discards a five that seat 0, on its right, may chi twice or pon.
Json riichiCallWindow(Json position)
{
    position["hands"][0] = {"m3", "m4", "m5", "m5", "m6", "p1", "p2", "p3", "s7", "s8", "s9", "z1", "z1"};
    position["hand_counts"][0] = 13;
    Json hand = position["hands"][3];
    hand.push_back("m5");
    position["hands"][3] = hand;
    position["hand_counts"][3] = int(hand.size());
    position["turn"] = 3;
    position["phase"] = "zimo";
    position["draw_tile"] = "m5";
    GameRandom random(3);
    const auto outcome = RiichiReferee().applyAt(position, 3, Json{{"type", "discard"}, {"tile", "m5_"}},
                                                 gameserver::GameMoment{position.value("moved_at", std::int64_t(0)), random});
    return outcome.position.value_or(position);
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
        {"call-window", [](Json position, int&) { return riichiCallWindow(std::move(position)); }},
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
