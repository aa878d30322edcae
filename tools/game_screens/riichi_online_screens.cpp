// The online riichi screen on positions of the game server's referee from seeded deals: the own turn,
// confirm mode, riichi armed, a tsumo offered, auto-play, a spectator, a call window and its chi options, waiting for the answers, a pending discard,
// reconnecting and the unavailable page, each at a narrow and a wide size; the settings sheet; and the
// result sheet of a tsumo, a double ron, a yakuman, a draw, the final standings and a spectator's hand.
#include "game_screens.h"

#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_prefs.h"
#include "server/riichi_referee.h"

#include <QCoroTimer>
#include <QTimer>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using gameserver::GameRandom;
using gameserver::GameTable;
using gameserver::RiichiReferee;

// The first seeded east match with three computer seats in which the person at seat 0 deals.
Json riichiSeeded(std::int64_t now)
{
    // The search has no upper bound and ends at the first fitting deal. Starting from 1 each time
    // makes it find the same seed on every run, so the pictures keep their tiles.
    for (std::uint64_t seed = 1;; ++seed) {
        GameRandom random(seed);
        Json position = RiichiReferee().startTable(GameTable{{false, true, true, true}, now, 1}, Json{{"length", "east"}}, random);
        // The default of -1 makes a position without a dealer count as no match.
        if (position.value("dealer", -1) == 0) return position;
    }
}

// Seat 3 discards a five that seat 0, on its right, may chi twice or pon.
Json riichiCallWindow(Json position)
{
    // Thirteen tiles around the five of characters: m3 m4 and m4 m6 are the two chi, the pair of
    // m5 is the pon.
    position["hands"][0] = {"m3", "m4", "m5", "m5", "m6", "p1", "p2", "p3", "s7", "s8", "s9", "z1", "z1"};
    position["hand_counts"][0] = 13;
    // The seat's dealt hand is kept and a drawn m5 added, so that there is a five to discard.
    Json hand = position["hands"][3];
    hand.push_back("m5");
    position["hands"][3] = hand;
    position["hand_counts"][3] = int(hand.size());
    // Turn, phase and drawn tile are set together with the hand, so the referee meets a seat that
    // has just drawn the m5 it discards.
    position["turn"] = 3;
    position["phase"] = "zimo";
    position["draw_tile"] = "m5";
    // A fixed seed keeps the outcome repeatable.
    GameRandom random(3);
    const auto outcome = RiichiReferee().applyAt(position, 3, Json{{"type", "discard"}, {"tile", "m5_"}},
                                                 gameserver::GameMoment{position.value("moved_at", std::int64_t(0)), random});
    // If the referee refuses the discard there is no new position, and the screen then shows seat
    // 3 still holding its fourteen tiles, without a call window.
    return outcome.position.value_or(position);
}

// Seat 0 on turn with a closed hand of four sets but one and a pair, having drawn `drawn`: "z3" makes a
// riichi discard, "m7" completes the hand for a tsumo.
Json riichiOwnDraw(Json position, const char* drawn)
{
    // Three full sets (m1 m2 m3, p4 p5 p6, s7 s8 s9), the open run m5 m6 and the pair z1. Drawing
    // m7 closes the run to m5 m6 m7; drawing z3 leaves the hand waiting for m4 or m7 once z3 is
    // discarded.
    Json hand{"m1", "m2", "m3", "m5", "m6", "p4", "p5", "p6", "s7", "s8", "s9", "z1", "z1"};
    hand.push_back(drawn);
    position["hands"][0] = hand;
    // Thirteen tiles and the drawn one; the count has to follow the hand when that changes.
    position["hand_counts"][0] = 14;
    position["turn"] = 0;
    position["phase"] = "zimo";
    position["draw_tile"] = drawn;
    return position;
}

// How a screen is set: the position from the seeded one and the seat, the contract's last touches, and
// what is done on the open view.
struct RiichiShot {
    // Gets the seat by reference, with 0 in it, and may change it; -1 makes the viewer a
    // spectator.
    std::function<Json(Json, int&)> shape;
    // Called before the view is built, so its changes are in the contract the view receives.
    std::function<void(GameOnlineContract&)> contract = {};
    // Called from the event loop after the view has been put into the host's layout, not while the
    // screen is being built.
    std::function<void(riichi::RiichiOnlineView&, QWidget& host, GameScreenFixture&)> after = {};
    bool seen = false; // the shape already gives the seat's view
};

// Runs a shot in a fixed order: seeded deal, shape, the referee's view for the seat, the contract
// and its last touches, the view, and then the action on it.
void riichiOnlineScreen(QWidget& host, GameScreenFixture& fixture, const RiichiShot& shot)
{
    const std::int64_t now = fixture.clock.now().millis();
    int seat = 0;
    // The shape has to run first, because the seat it may set is used for the referee's view and
    // for the contract.
    const Json position = shot.shape(riichiSeeded(now), seat);
    GameOnlineContract contract;
    // An error or a ready seat's view goes in as it is; only a full table position can be put
    // through the referee's view.
    contract.position = position.contains("error") || shot.seen ? position : RiichiReferee().view(position, seat, now);
    contract.revision = 1;
    contract.mySeat = seat;
    contract.title = QStringLiteral("Riichi");
    for (const char* name : {"Ann", "Bob", "Cai", "Dan"}) contract.seats.push_back(GameSeatInfo{QString::fromLatin1(name), {}});
    // Accepts an action at once. It is set before the shot's own touches so that a shot can
    // replace it with a slow answer.
    contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    if (shot.contract) shot.contract(contract);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new riichi::RiichiOnlineView(contract, riichi::RiichiOnlineServices{&fixture.feedback, &fixture.clock}, &host);
    layout->addWidget(view);
    if (shot.after) {
        const QPointer<riichi::RiichiOnlineView> held(view);
        // The view as context drops the call if the view is destroyed first. The action is copied,
        // since `shot` is only a reference, while host and fixture are held by reference and must
        // still exist when it runs.
        QTimer::singleShot(0, view, [held, &host, &fixture, after = shot.after] {
            if (held) after(*held, host, fixture);
        });
    }
}

// An answer that takes a minute: the screen shows the action in flight.
QCoro::Task<bool> riichiSlowAnswer(Json)
{
    // Far longer than the 900 ms after which these screens are taken, so the answer is still
    // outstanding in the picture.
    co_await QCoro::sleepFor(std::chrono::seconds(60));
    co_return true;
}

// The seat's view of the seeded deal at a hand's end with the result given; "next" offered to a player.
Json riichiAtResult(Json seeded, int seat, Json result, std::int64_t now)
{
    // Starts from a real view of the deal and overwrites only what a finished hand changes, so the
    // other fields keep the form the referee gives them.
    Json shown = RiichiReferee().view(seeded, seat, now);
    shown["stage"] = "result";
    shown["phase"] = "";
    shown["result"] = std::move(result);
    // A spectator, seat -1, gets an empty list rather than no list.
    shown["choices"] = seat >= 0 ? Json::array({Json{{"type", "next"}}}) : Json::array();
    // Both times come from the same `now`, which leaves exactly 12 seconds on the countdown.
    shown["deadline_at"] = now + 12000;
    shown["server_now"] = now;
    return shown;
}

// The hand is the thirteen tiles without the winning one, which is given apart. Dora and melds are
// the same for every win built here: m1 and none.
Json riichiWinOf(int seat, std::optional<int> from, Json yaku, int han, int fu, int yakuman, int points, Json hand, const char* winTile)
{
    Json win{{"seat", seat}, {"hand", std::move(hand)}, {"win_tile", winTile}, {"yaku", std::move(yaku)}, {"han", han}, {"fu", fu},
             {"yakuman", yakuman}, {"points", points}, {"dora", {"m1"}}, {"melds", Json::array()}};
    // Present only for a win on another seat's discard; a tsumo has no such key at all, rather
    // than a null.
    if (from) win["from"] = *from;
    return win;
}

void openResult(riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) { view.state().reopenResult(); }

} // namespace

void addRiichiOnlineScreens()
{
    // Makes a shape that ignores the state of play and puts the given result on the seeded deal.
    // Result and seat are captured by value, as the shape runs long after this function has ended.
    const auto seenAt = [](Json result, int seat = 0) {
        return [result, seat](Json position, int& shownSeat) {
            // Also tells the caller the seat: with -1 the contract must say spectator too, or it
            // would keep the 0 it started with.
            shownSeat = seat;
            // Read before the position moves into the call: the order of arguments is not fixed.
            const std::int64_t movedAt = position.value("moved_at", std::int64_t(0));
            return riichiAtResult(std::move(position), seat, result, movedAt);
        };
    };
    // The losers pay 2100 + 1100 + 1100 = 4300, which is the 4000 points and 100 from each for the
    // one honba. The winner's 5300 adds the riichi stick of 1000, so the payments do not sum to
    // zero.
    const Json tsumo{{"kind", "win"},
                     {"honba", 1},
                     {"riichi_sticks", 1},
                     {"wins", {riichiWinOf(0, std::nullopt,
                                           Json::array({{{"id", "riichi"}, {"name", "Riichi"}, {"han", 1}},
                                                        {{"id", "menzen_tsumo"}, {"name", "Menzen Tsumo"}, {"han", 1}},
                                                        {{"id", "tanyao"}, {"name", "Tanyao"}, {"han", 1}}}),
                                           3, 30, 0, 4000, Json{"m2", "m3", "m4", "p3", "p4", "p5", "s4", "s5", "s6", "s6", "s7", "p8", "p8"}, "s8")}},
                     {"payments", {5300, -2100, -1100, -1100}}};
    // Seat 2 discarded the m5 and pays both winners: 2000 to seat 1 and 1300 to seat 0, 3300
    // together. Payments go by seat, while the wins are listed with seat 1 first.
    const Json doubleRon{{"kind", "win"},
                         {"wins", {riichiWinOf(1, 2, Json::array({{{"id", "pinfu"}, {"name", "Pinfu"}, {"han", 1}}, {{"id", "tanyao"}, {"name", "Tanyao"}, {"han", 1}}}),
                                               2, 30, 0, 2000, Json{"m2", "m3", "m4", "p3", "p4", "p5", "s4", "s5", "s6", "m6", "m7", "p8", "p8"}, "m5"),
                                   riichiWinOf(0, 2, Json::array({{{"id", "riichi"}, {"name", "Riichi"}, {"han", 1}}}), 1, 40, 0, 1300,
                                               Json{"m3", "m4", "p2", "p3", "p4", "s2", "s3", "s4", "z1", "z1", "z1", "s9", "s9"}, "m5")}},
                         {"payments", {1300, 2000, -3300, 0}}};
    // The yaku entry carries "yakuman" where the others carry "han". The z7 completes the third
    // dragon triplet, and seat 3, who discarded it, pays the whole 48000.
    const Json yakuman{{"kind", "win"},
                       {"wins", {riichiWinOf(0, 3, Json::array({{{"id", "daisangen"}, {"name", "Big Three Dragons"}, {"yakuman", 1}}}), 13, 40, 1, 48000,
                                             Json{"z5", "z5", "z5", "z6", "z6", "z6", "z7", "z7", "m2", "m3", "m4", "p9", "p9"}, "z7")}},
                       {"payments", {48000, 0, 0, -48000}}};
    // Three lists run by seat and must stay in step: seats 0 and 2 are tenpai, so they have a hand
    // to show and receive 1500, while the other two have null and pay 1500.
    const Json draw{{"kind", "draw"},
                    {"id", "exhaustive"},
                    {"tenpai", {true, false, true, false}},
                    {"payments", {1500, -1500, 1500, -1500}},
                    {"hands", {Json{"m2", "m3", "m4", "p3", "p4", "p5", "s4", "s5", "s6", "s6", "s7", "p8", "p8"}, nullptr,
                               Json{"m1", "m1", "m1", "p2", "p3", "p4", "s7", "s8", "s9", "z2", "z2", "z3", "z3"}, nullptr}}};
    // Each entry is a name and a shot in field order: shape, contract, after, seen. The name
    // becomes part of the screen's name, and its beginning also decides when the picture is taken.
    const std::vector<std::pair<const char*, RiichiShot>> screens{
        {"online-own-turn", {[](Json position, int&) { return position; }}},
        {"online-confirm-mode",
         {[](Json position, int&) { return position; }, {},
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) {
              // Switched before the tap, so that the tap is already handled in confirm mode.
              view.state().prefs().setTapOnce(false);
              view.state().tapTile(2);
          }}},
        {"online-confirm-unchosen",
         {[](Json position, int&) { return position; }, {},
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) { view.state().prefs().setTapOnce(false); }}},
        {"online-trusted",
         {[](Json position, int& seat) {
             // The index is the seat as it stands here, still 0; a shape that set it to -1 first
             // could not use it this way.
             position["trusted"][std::size_t(seat)] = true;
             return position;
         }}},
        {"online-spectator",
         {[](Json position, int& seat) {
             // Only the seat changes; the referee's view then decides what a spectator gets to see
             // of the same deal.
             seat = -1;
             return position;
         }}},
        {"online-reconnecting", {[](Json position, int&) { return position; }, [](GameOnlineContract& contract) { contract.live = false; }}},
        {"online-unavailable", {[](Json, int&) { return Json{{"error", "unavailable"}}; }}},
        {"online-riichi-armed",
         {[](Json position, int&) { return riichiOwnDraw(std::move(position), "z3"); }, {},
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) { view.state().armRiichi(true); }}},
        {"online-tsumo-offered", {[](Json position, int&) { return riichiOwnDraw(std::move(position), "m7"); }}},
        {"online-call-window", {[](Json position, int&) { return riichiCallWindow(std::move(position)); }}},
        {"online-chi-options",
         {[](Json position, int&) { return riichiCallWindow(std::move(position)); }, {},
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) { view.state().callButton("chi"); }}},
        {"online-waiting-calls",
         {[](Json position, int&) { return riichiCallWindow(std::move(position)); },
          [](GameOnlineContract& contract) { contract.onAction = riichiSlowAnswer; },
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) {
              // Returns in the first round, so at most one pass is sent, and nothing happens if
              // the seat has no pass to choose.
              for (const riichi::RiichiChoice& pass : view.state().view().of("pass")) return view.state().send(pass);
          }}},
        {"online-pending-discard",
         {[](Json position, int&) { return position; }, [](GameOnlineContract& contract) { contract.onAction = riichiSlowAnswer; },
          [](riichi::RiichiOnlineView& view, QWidget&, GameScreenFixture&) { view.state().discard(3, false, false); }}},
        {"settings",
         {[](Json position, int&) { return position; }, {},
          [](riichi::RiichiOnlineView& view, QWidget& host, GameScreenFixture& fixture) {
              // The sheet gets the view's own preferences, not a copy made here. The task is named
              // and then discarded because nothing waits for the sheet to close.
              QCoro::Task<void> opening = riichi::showRiichiSettings(&host, fixture.feedback, view.state().prefs());
              static_cast<void>(opening);
          }}},
        {"result-tsumo", {seenAt(tsumo), {}, openResult, true}},
        {"result-double-ron", {seenAt(doubleRon), {}, openResult, true}},
        {"result-yakuman", {seenAt(yakuman), {}, openResult, true}},
        {"result-draw", {seenAt(draw), {}, openResult, true}},
        {"result-spectator", {seenAt(tsumo, -1), {}, openResult, true}},
        {"result-final",
         {[](Json position, int&) {
             // Already a seat's view, which is why this shot sets `seen`; the end of the match is
             // written over it.
             Json shown = RiichiReferee().view(position, 0, position.value("moved_at", std::int64_t(0)));
             shown["status"] = "finished";
             shown["stage"] = "finished";
             shown["reason"] = "complete";
             shown["choices"] = Json::array();
             // The same four numbers stand again under "final" and have to be changed together;
             // they add up to 100000, and the "pt" values add up to zero.
             shown["scores"] = {41200, 28300, 18800, 11700};
             shown["final"] = Json{{"ranks", {1, 2, 3, 4}}, {"points", {41200, 28300, 18800, 11700}}, {"pt", {51.2, 8.3, -11.2, -48.3}}};
             // One entry a hand, with payments by seat that sum to zero: in the third, seat 0 pays
             // 5200, of which 2000 goes to seat 1 and 3200 to seat 2. The draw has an "id" in
             // place of winners.
             shown["history"] = Json::array({Json{{"round", {{"wind", 0}, {"number", 1}, {"honba", 0}}}, {"kind", "win"}, {"winners", {0}}, {"payments", {7700, -7700, 0, 0}}},
                                             Json{{"round", {{"wind", 0}, {"number", 1}, {"honba", 1}}}, {"kind", "draw"}, {"id", "exhaustive"}, {"payments", {1500, -1500, 1500, -1500}}},
                                             Json{{"round", {{"wind", 0}, {"number", 2}, {"honba", 0}}}, {"kind", "win"}, {"winners", {1, 2}}, {"payments", {-5200, 2000, 3200, 0}}},
                                             Json{{"round", {{"wind", 0}, {"number", 3}, {"honba", 0}}}, {"kind", "win"}, {"winners", {0}}, {"payments", {12000, -4000, -4000, -4000}}}});
             return shown;
         }, {}, openResult, true}},
    };
    for (const auto& [name, shot] : screens) {
        const QString base = QStringLiteral("riichi-") + QString::fromLatin1(name);
        // A copy for the builders: the list is local and gone by the time they run, and a plain
        // variable can be captured where a structured binding may not be.
        const RiichiShot held = shot;
        // Tests the bare name, before "riichi-" is put in front: result-tsumo is taken at 1400 ms,
        // settings at 900.
        const auto at = std::chrono::milliseconds(QString::fromLatin1(name).startsWith(QStringLiteral("result")) ? 1400 : 900);
        // The narrow size takes the plain name and the wide one a suffix, as in
        // riichi-result-tsumo and riichi-result-tsumo-wide.
        GameScreens::add(base, {{420, 800}, [held](QWidget& host, GameScreenFixture& f) { riichiOnlineScreen(host, f, held); }, at});
        GameScreens::add(base + QStringLiteral("-wide"), {{1280, 800}, [held](QWidget& host, GameScreenFixture& f) { riichiOnlineScreen(host, f, held); }, at});
    }
}

} // namespace kavo::tools
