// The online doudizhu table in every phase, wide and narrow, over positions of seeded referee runs (the
// referee's own view of seat 0 or of a spectator), and the waiting room's seat panel for host and guest.
#include "game_screens.h"

#include "games/doudizhu/ddz_online_view.h"
#include "games/doudizhu/ddz_seat_fill.h"
#include "games/doudizhu/doudizhu_rules.h"
#include "games/shell/game_services.h"
#include "server/doudizhu_referee.h"

#include <QVBoxLayout>

#include <map>

namespace kavo::tools {
namespace {

using namespace kavo::doudizhu;
using std::chrono::milliseconds;

// A fixed clock reading in place of the real time. Deadlines are set relative to it and views are
// taken at it, so the time left is the same on every run.
constexpr std::int64_t kDdzScreenNow = 50'000;

// The first seeded hand (from the seed on) of three computers that, stepped on its deadlines, reaches a
// position that fits; seat 0 is then handed back to a person.
Json ddzRefereeRun(std::uint64_t seed, const std::function<bool(const Json&)>& fits)
{
    // Plays whole hands without waiting: each step asks the referee when it next wants to wake and
    // advances it at exactly that moment.
    const gameserver::DoudizhuReferee referee;
    Json position;
    // Seed 11, for example, tries 11 to 210. If none of the 200 hands fits, the last position
    // reached is returned all the same, so a changed condition or seed needs a look at the
    // resulting screen.
    for (std::uint64_t tried = seed; tried < seed + 200; ++tried) {
        // A fresh generator per seed, used for the start and for the steps alike, makes a hand
        // repeatable from its seed.
        gameserver::GameRandom random(tried);
        position = referee.startTable(gameserver::GameTable{{true, true, true}, 1000, 1}, Json{{"doubling", true}}, random);
        // The condition is tested before each step, so the run stops at the first position that
        // fits. The cap of 400 ends a hand that neither fits nor finishes.
        for (int step = 0; step < 400 && !fits(position); ++step) {
            const std::optional<std::int64_t> at = referee.wakeAt(position);
            // No wake-up time means that the referee has nothing further to do by itself; the hand
            // is given up and the next seed is tried.
            if (!at) break;
            const std::optional<Json> next = referee.advance(position, gameserver::GameMoment{*at, random});
            if (!next) break;
            position = *next;
        }
        // The inner loop also ends without a fit, so the test is repeated to tell the cases apart.
        if (fits(position)) break;
    }
    // Done after the run, because the hand advances by itself only while all three seats are
    // computers. Scenes that want other values in these fields must set them on the returned
    // position.
    position["bots"] = Json::array({false, true, true});
    position["trusted"] = Json::array({false, false, false});
    position["rematch"][0] = false;
    // The clock of the seat on turn: most of its time left.
    if (position["deadline_at"].is_number()) position["deadline_at"] = kDdzScreenNow + 12'400;
    return position;
}

// Cuts the referee's full position down to what one seat may see; -1 stands for a spectator. Edits
// to a position belong before this call.
Json ddzSeen(const Json& position, int seat)
{
    return gameserver::DoudizhuReferee().view(position, seat, kDdzScreenNow);
}

// Compares JSON values directly, so a null turn equals no seat and gives false where a conversion
// to int would throw. Both keys must exist, as a const lookup doesn't add them.
bool ddzTurnOf(const Json& position, const char* phase, int seat)
{
    return position["phase"] == phase && position["turn"] == seat;
}

// The four cards of the lowest rank a hand holds four of; empty when it holds no bomb of fours.
Json ddzBombIn(const Json& hand)
{
    // An ordered map, so that the walk below goes from the lowest rank up and the first group of
    // four is the lowest bomb.
    std::map<int, Json> byRank;
    // A rank seen for the first time starts as null, and push_back turns it into an array.
    for (const Json& id : hand) byRank[ddzRank(id.get<int>())].push_back(id);
    for (const auto& [rank, cards] : byRank)
        if (cards.size() == 4) return cards;
    return Json::array();
}

// Filled by position like an aggregate; a room given as a position alone is a live table seen from
// seat 0. The position is expected to be a view already, taken for the same seat as mySeat.
struct DdzScreenRoom {
    Json position;
    int mySeat = 0;
    bool live = true;
    std::function<void(DdzOnlineView&)> after;
};

// Reports success at once and serves no new position, so an accepted action leaves the table as it
// was.
QCoro::Task<bool> ddzScreenAccept(Json) { co_return true; }

// Builds the contract and the view, then runs the scene's callback before returning, so what the
// callback does is in place before the clock moves on.
void ddzTableScreen(QWidget& host, GameScreenFixture& fixture, const DdzScreenRoom& room)
{
    GameOnlineContract contract;
    contract.position = room.position;
    contract.revision = 3;
    contract.mySeat = room.mySeat;
    contract.seats = {GameSeatInfo{QStringLiteral("Ana"), {}}, GameSeatInfo{QStringLiteral("Ben"), {}}, GameSeatInfo{QStringLiteral("Cai"), {}}};
    contract.title = QStringLiteral("Dou Dizhu · room 12");
    contract.live = room.live;
    contract.gameId = QStringLiteral("doudizhu");
    contract.onAction = ddzScreenAccept;
    // Leaving and reloading do nothing here; the handlers are set so that the view has something
    // to call.
    contract.onLeave = [] {};
    contract.onReload = [] {};
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new DdzOnlineView(contract, DdzOnlineServices{&fixture.feedback, &fixture.clock, {}}, &host);
    layout->addWidget(view);
    if (room.after) room.after(*view);
}

void ddzSeatFillScreen(QWidget& host, GameScreenFixture& fixture, bool isHost)
{
    GamePreStartInputs inputs;
    // One seat of each kind: a person, a computer and an empty one.
    inputs.seats = Json::array({"ana", "bot:1", nullptr});
    inputs.isHost = isHost;
    // The host sits on seat 0, the guest on none.
    inputs.mySeat = isHost ? 0 : -1;
    inputs.onAction = ddzScreenAccept;
    inputs.seatInfo = [](int seat) { return GameSeatInfo{seat == 0 ? QStringLiteral("Ana") : QStringLiteral("Ben"), {}}; };
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new DdzSeatFill(std::move(inputs), &fixture.feedback, &fixture.clock, &host));
    // The stretch takes up the spare height, so the panel stays at the top at its own size.
    layout->addStretch();
}

// Takes a function and not a finished room, so that the referee runs when a screen is built and
// not when it is registered. The wide and narrow screens each run it, and the fixed seeds give
// both the same table.
void addDdzTable(const QString& name, std::function<DdzScreenRoom()> room, std::optional<milliseconds> at = milliseconds(900))
{
    const auto build = [room](QWidget& host, GameScreenFixture& fixture) { ddzTableScreen(host, fixture, room()); };
    GameScreens::add(name + QStringLiteral("-wide"), {{1280, 800}, build, at});
    GameScreens::add(name + QStringLiteral("-narrow"), {{800, 900}, build, at});
}

} // namespace

void addDoudizhuOnlineScreens()
{
    addDdzTable(QStringLiteral("ddz-online-bidding"), [] {
        return DdzScreenRoom{ddzSeen(ddzRefereeRun(11, [](const Json& p) { return ddzTurnOf(p, "bidding", 0) && p["bid_stage"] == "call"; }), 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-grab"), [] {
        return DdzScreenRoom{ddzSeen(ddzRefereeRun(5, [](const Json& p) { return ddzTurnOf(p, "bidding", 0) && p["bid_stage"] == "rob"; }), 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-doubling"), [] {
        // Accepts whichever of the two phases comes first, then forces the doubling state by hand:
        // nobody on turn, seat 0 undecided, seat 1 doubling, seat 2 declining.
        Json position = ddzRefereeRun(3, [](const Json& p) { return p["phase"] == "doubling" || p["phase"] == "playing"; });
        position["phase"] = "doubling";
        position["turn"] = nullptr;
        position["doubles"] = Json::array({nullptr, true, false});
        // Set outright, since the run adjusts a deadline only where there already is one.
        position["deadline_at"] = kDdzScreenNow + 11'000;
        return DdzScreenRoom{ddzSeen(position, 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-lead"), [] {
        // Seat 0 leads when nothing lies on the table or when the last play is its own. The null
        // test has to come first, because a null has no seat to look up.
        const Json position = ddzRefereeRun(7, [](const Json& p) { return ddzTurnOf(p, "playing", 0) && (p["last"].is_null() || p["last"]["seat"] == 0); });
        return DdzScreenRoom{ddzSeen(position, 0), 0, true, [](DdzOnlineView& view) { view.state().hint(); }};
    });
    addDdzTable(QStringLiteral("ddz-online-follow-cant-beat"), [] {
        Json position = ddzRefereeRun(7, [](const Json& p) { return ddzTurnOf(p, "playing", 0) && p["last"].is_object() && p["last"]["seat"] != 0; });
        // The play to beat is the rocket.
        const int seat = position["last"]["seat"].get<int>();
        // The play keeps the seat that made it, so seat 0 still has another player's cards to
        // answer.
        position["last"] = Json{{"seat", seat}, {"cards", {52, 53}}, {"type", "WANG_ZHA"}, {"kind", {{"type", "WANG_ZHA"}, {"rank", 17}, {"length", 1}}}};
        // The trick is rewritten to match the last play; otherwise the table would still list the
        // plays it replaces.
        position["trick"] = Json::array({Json{{"seat", seat}, {"cards", {52, 53}}, {"type", "WANG_ZHA"}}});
        // Ids 52 and 53 now lie on the table, so they are taken out of all hands. Each hand is
        // rebuilt into a new array, as erasing while iterating would invalidate the loop.
        for (Json& hand : position["hands"]) {
            Json kept = Json::array();
            for (const Json& id : hand)
                if (id.get<int>() < 52) kept.push_back(id);
            hand = kept;
        }
        return DdzScreenRoom{ddzSeen(position, 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-pending-play"), [] {
        const Json position = ddzRefereeRun(7, [](const Json& p) { return ddzTurnOf(p, "playing", 0) && (p["last"].is_null() || p["last"]["seat"] == 0); });
        return DdzScreenRoom{ddzSeen(position, 0), 0, true, [](DdzOnlineView& view) {
                                 // Same seed and condition as the lead scene, so the same hand.
                                 // The hint comes first to choose the cards; the play is then
                                 // accepted, but no new position follows it.
                                 view.state().hint();
                                 static_cast<void>(view.state().play());
                             }};
    });
    addDdzTable(
        QStringLiteral("ddz-online-bomb"),
        [] {
            // Stops with seat 1 on turn and holding four of a rank. The full position is kept for
            // the callback, because the referee needs the real hands and not the view of seat 0.
            const Json position = ddzRefereeRun(7, [](const Json& p) { return p["phase"] == "playing" && p["turn"] == 1 && !ddzBombIn(p["hands"][1]).empty(); });
            return DdzScreenRoom{ddzSeen(position, 0), 0, true, [position](DdzOnlineView& view) {
                                     // The seat before plays a bomb of fours through the referee: its count and the
                                     // card tracker go down by four.
                                     const gameserver::DoudizhuReferee referee;
                                     const auto played = referee.apply(position, 1, Json{{"type", "play"}, {"cards", ddzBombIn(position["hands"][1])}});
                                     // A play the referee turns down yields no position; the table
                                     // then stays as it was before the bomb.
                                     if (!played.position) return;
                                     // Copying the current contract keeps seats and handlers, so
                                     // only the position and the revision, 3 to 4, differ.
                                     GameOnlineContract next = view.state().contract();
                                     next.position = ddzSeen(*played.position, 0);
                                     next.revision = 4;
                                     view.setContract(next);
                                 }};
        },
        milliseconds(450));
    addDdzTable(QStringLiteral("ddz-online-trusted"), [] {
        Json position = ddzRefereeRun(9, [](const Json& p) { return p["phase"] == "playing" && p["turn"] == 1; });
        // Has to follow the run, which resets the flag for all seats, and precede the view made
        // from the position.
        position["trusted"][0] = true;
        return DdzScreenRoom{ddzSeen(position, 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-spectator"), [] {
        const Json position = ddzRefereeRun(9, [](const Json& p) { return p["phase"] == "playing" && p["played"][0].size() > 2; });
        // The -1 appears twice: once for what the referee shows, once for the seat the view takes
        // itself to have.
        return DdzScreenRoom{ddzSeen(position, -1), -1};
    });
    addDdzTable(QStringLiteral("ddz-online-finished"), [] {
        const Json position = ddzRefereeRun(9, [](const Json& p) { return p["phase"] == "finished"; });
        return DdzScreenRoom{ddzSeen(position, 0)};
    });
    addDdzTable(QStringLiteral("ddz-online-reconnecting"), [] {
        const Json position = ddzRefereeRun(7, [](const Json& p) { return ddzTurnOf(p, "playing", 0); });
        // The last value turns live off; the position is an ordinary turn of seat 0.
        return DdzScreenRoom{ddzSeen(position, 0), 0, false};
    });
    GameScreens::add(QStringLiteral("ddz-seat-fill-host"), {{520, 300}, [](QWidget& host, GameScreenFixture& f) { ddzSeatFillScreen(host, f, true); }, {}});
    GameScreens::add(QStringLiteral("ddz-seat-fill-guest"), {{520, 300}, [](QWidget& host, GameScreenFixture& f) { ddzSeatFillScreen(host, f, false); }, {}});
    // A narrow waiting room: the seat buttons fit their columns.
    GameScreens::add(QStringLiteral("ddz-seat-fill-host-narrow"), {{360, 320}, [](QWidget& host, GameScreenFixture& f) { ddzSeatFillScreen(host, f, true); }, {}});
}

} // namespace kavo::tools
