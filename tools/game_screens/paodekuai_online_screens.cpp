// The online paodekuai screens: the table over positions of seeded hands refereed by the game server's
// paodekuai referee (the first play, following, a refused pass, must-top, a pending play, an invalid
// selection, nothing that beats, a bomb, auto-play, watching, the result, reconnecting), the unavailable
// page, and the waiting room's seat panel for the host and for a guest.
#include "game_screens.h"

#include "games/paodekuai/pdk_online_view.h"
#include "games/paodekuai/pdk_seat_fill.h"
#include "server/paodekuai_referee.h"

#include <QCoro/QCoroTimer>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

namespace kavo::tools {
namespace {

using std::chrono::milliseconds;
namespace pdk = kavo::paodekuai;
using gameserver::PaodekuaiReferee;

// A person's face: a coloured disc with the name's first letter.
class PdkOnlineFace final : public QWidget {
public:
    PdkOnlineFace(QChar letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(letter), colour_(colour) {}

protected:
    // Fills the full rectangle and cuts no circle, so a round outline has to come from whatever
    // holds this widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(colour_));
        QFont shown = font();
        // The letter is half the widget's height but at least 8 pixels: a height of 40 gives 20, a
        // height of 10 gives 8 instead of 5. A pixel size of 0 is not valid for a QFont.
        shown.setPixelSize(std::max(8, height() / 2));
        shown.setBold(true);
        painter.setFont(shown);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString(letter_));
    }

private:
    QChar letter_;
    QRgb colour_;
};

// The returned maker copies the name and colour, so it can be called later and more than once;
// each call builds a new face owned by the given parent. The name must not be empty, because its
// first character is taken.
GameSeatInfo pdkPerson(const QString& name, QRgb colour)
{
    return GameSeatInfo{name, [name, colour](QWidget* parent) -> QWidget* { return new PdkOnlineFace(name.front(), colour, parent); }};
}

// Two positions of a seeded hand: the one before the step that first makes the test hold, and that one.
struct PdkMoment {
    // Equal to the position after it when the test already holds on the freshly dealt table, since
    // no step has been taken then.
    Json before;
    Json after;
};

// Plays seeded hands with every seat on the clock until the position after a step satisfies the test;
// the hand's auto-play flags are cleared, so the seats look played by people.
PdkMoment pdkSeeded(const std::function<bool(const Json&)>& holds, std::vector<bool> computers = {false, true, true})
{
    // The search runs from seed 1 upwards and stops at the first match, so the same test with the
    // same seats leads to the same hand on each run. After 399 seeds without a match, both halves
    // hold an error object instead of a position.
    const PaodekuaiReferee referee;
    for (std::uint64_t seed = 1; seed < 400; ++seed) {
        gameserver::GameRandom random(seed);
        Json position = referee.startTable(gameserver::GameTable{computers, 100000, 1}, Json::object(), random);
        Json before = position;
        // At most 200 steps are looked at in one hand before the next seed is tried.
        for (int step = 0; step < 200; ++step) {
            if (holds(position)) {
                // Cleared only once the test has held, so the test itself sees the flags as the
                // referee set them. Both halves are changed, otherwise a screen that plays from
                // one to the other would show the marks switching.
                for (Json* shown : {&before, &position}) (*shown)["trusted"] = {false, false, false};
                return {before, position};
            }
            // The hand moves only by deadlines: the referee names the moment it wants to be woken,
            // and that moment is handed straight back to it, so nothing really waits. No moment,
            // or no next position, ends this hand.
            const std::optional<std::int64_t> at = referee.wakeAt(position);
            if (!at) break;
            std::optional<Json> next = referee.advance(position, gameserver::GameMoment{*at, random});
            if (!next) break;
            // The old position has to be kept before the new one is moved in, or the step that led
            // to the match would be lost.
            before = position;
            position = std::move(*next);
        }
    }
    return {Json{{"error", "unavailable"}}, Json{{"error", "unavailable"}}};
}

// Turns the referee's full position into what one seat may see; seat -1 is used for a watcher. The
// time is set 14000 before the deadline, so a deadline of 120000 is viewed at 106000 and the
// countdown looks alike in each shot. A null deadline is viewed at 100000.
Json pdkSeen(const Json& position, int seat)
{
    const std::int64_t now = position.value("deadline_at", Json(100000)).is_number() ? position["deadline_at"].get<std::int64_t>() - 14000 : 100000;
    return PaodekuaiReferee().view(position, seat, now);
}

// Gives -1 when nobody is to move, which no comparison with a real seat matches.
int pdkTurn(const Json& position) { return position.value("turn", Json()).is_number() ? position["turn"].get<int>() : -1; }

// Holds when seat 0 must answer another seat's play and its having a beating play agrees with
// canBeat. With hints present, empty() is false, so the result is true for canBeat true and false
// for canBeat false.
bool pdkFollowing(const Json& position, bool canBeat)
{
    // The null test has to come before the seat is read, because a null last play has no members
    // to index.
    const int turn = pdkTurn(position);
    if (turn != 0 || position["last"].is_null() || position["last"]["seat"] == 0 || position["first_play"].get<bool>()) return false;
    const pdk::PdkView view = pdk::PdkView::parse(pdkSeen(position, 0));
    return view.hintsFor(0).empty() != canBeat;
}

// The server's answer to an action. With hold it stays out for an hour, far beyond the moment a
// screen is taken, so the action is seen as still pending; otherwise it accepts at once. The timer
// is a local of the coroutine and lives as long as the wait.
QCoro::Task<bool> pdkAnswer(bool hold)
{
    if (hold) {
        QTimer never;
        never.setSingleShot(true);
        never.start(std::chrono::hours(1));
        co_await never;
    }
    co_return true;
}

// The shots below fill this by position, so the order of the fields matters: a new field belongs
// at the end, or those lists must change with it.
struct PdkRoomShot {
    // Already a seat's view from pdkSeen, not the referee's full position.
    Json position;
    int seat = 0;
    bool live = true;
    bool hold = false;
    // Runs once the view has its final position, to press buttons or tap cards on it.
    std::function<void(pdk::PdkOnlineView&)> then;
    Json previous; // shown first, when given, so that the change between the two plays out
};

void pdkRoomScreen(QWidget& host, GameScreenFixture& fixture, const PdkRoomShot& shot)
{
    GameOnlineContract contract;
    // With a previous position the view is built on that one first and gets the real one below as
    // an update; without it the view starts on the real one.
    contract.position = shot.previous.is_null() ? shot.position : shot.previous;
    contract.revision = 1;
    contract.mySeat = shot.seat;
    contract.seats = {pdkPerson(QStringLiteral("Ana"), 0xFFE0765A), pdkPerson(QStringLiteral("Ben"), 0xFF5A8DE0),
                      pdkPerson(QStringLiteral("Cai"), 0xFF3FA37A)};
    // Copied out so that the action handler does not refer to the shot, which is a temporary of
    // the caller and gone when a button is pressed.
    const bool hold = shot.hold;
    contract.onAction = [hold](Json) { return pdkAnswer(hold); };
    contract.title = QStringLiteral("Run Fast");
    contract.live = shot.live;
    contract.onLeave = [] {};
    contract.onReload = [] {};
    contract.gameId = QStringLiteral("paodekuai");
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new pdk::PdkOnlineView(contract, pdk::PdkOnlineServices{&fixture.feedback, fixture.clock, {}}, &host);
    column->addWidget(view);
    if (!shot.previous.is_null()) {
        contract.position = shot.position;
        // The revision goes from 1 to 2 together with the position, marking it as a newer state of
        // the same table.
        contract.revision = 2;
        view->setContract(contract);
    }
    if (shot.then) shot.then(*view);
}

// The shot is made when the screen is built, not when it is registered, so adding the screens does
// not run the search for seeded hands.
void addShot(const char* name, QSize size, std::function<PdkRoomShot()> make, std::optional<milliseconds> at = milliseconds(700))
{
    GameScreens::add(QString::fromLatin1(name), GameScreen{size, [make](QWidget& host, GameScreenFixture& fixture) {
                                                               pdkRoomScreen(host, fixture, make());
                                                           }, at});
}

void pdkSeatFillScreen(QWidget& host, GameScreenFixture& fixture, bool isHost)
{
    GamePreStartInputs inputs;
    // One seat of each kind: a person, an open seat and a computer.
    inputs.seats = Json::array({"me", nullptr, "bot:2"});
    inputs.isHost = isHost;
    inputs.mySeat = isHost ? 0 : 1;
    inputs.onAction = [](Json) { return pdkAnswer(false); };
    inputs.seatInfo = [](int seat) { return pdkPerson(seat == 0 ? QStringLiteral("Ana") : QStringLiteral("Ben"), 0xFFE0765A); };
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new pdk::PdkSeatFill(inputs, &fixture.feedback, &fixture.clock, &host));
    // Takes up the spare height, so the panel stays at the top at its own size.
    column->addStretch(1);
}

} // namespace

void addPdkOnlineScreens()
{
    const QSize phone(420, 800);
    const QSize wide(1000, 700);
    addShot("pdk-online-first-play", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkTurn(p) == 0 && p["first_play"].get<bool>(); });
        return PdkRoomShot{pdkSeen(m.after, 0)};
    });
    addShot("pdk-online-follow", wide, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkFollowing(p, true); });
        return PdkRoomShot{pdkSeen(m.after, 0)};
    });
    // The same test as the follow screen, so it finds the same hand; the pass is tried while seat
    // 0 holds cards that beat the last play.
    addShot("pdk-online-must-beat", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkFollowing(p, true); });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, true, false, [](pdk::PdkOnlineView& view) { view.state().pass(); }};
    });
    // Seat 0 leads while the next seat is down to its last card.
    addShot("pdk-online-must-top", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) {
            return pdkTurn(p) == 0 && p["hand_counts"][1] == 1 && p["last"].is_null();
        });
        return PdkRoomShot{pdkSeen(m.after, 0)};
    });
    // The test guarantees that a hint exists. The hint has to come before the play, which needs a
    // selection, and the held answer then keeps that play pending.
    addShot("pdk-online-pending-play", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkFollowing(p, true); });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, true, true, [](pdk::PdkOnlineView& view) {
                               view.state().hint();
                               view.state().play();
                           }};
    });
    addShot("pdk-online-invalid-selection", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkTurn(p) == 0 && p["last"].is_null() && !p["first_play"].get<bool>(); });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, true, false, [](pdk::PdkOnlineView& view) {
                               const std::vector<int> hand = view.state().shownHand();
                               // The highest and the lowest card together make no play.
                               view.state().tapCard(hand.front());
                               view.state().tapCard(hand.back());
                           }};
    });
    addShot("pdk-online-cant-beat", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkFollowing(p, false); });
        return PdkRoomShot{pdkSeen(m.after, 0)};
    });
    // The position before the match is the last one without the bomb, so the update is what lays
    // it down. The screen is taken at 350 ms rather than the usual 700 to catch that change early.
    addShot("pdk-online-bomb", wide, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return !p["last"].is_null() && p["last"]["combo"]["type"] == "bomb"; });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, true, false, {}, pdkSeen(m.before, 0)};
    }, milliseconds(350));
    addShot("pdk-online-trusted", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkTurn(p) == 1; });
        Json shown = pdkSeen(m.after, 0);
        // Set by hand on the finished view, because pdkSeeded has cleared the flags. Only seat 0's
        // own mark is on.
        shown["trusted"] = {true, false, false};
        return PdkRoomShot{shown};
    });
    // No seat is a computer here, and -1 is given twice: once so the referee's view is a
    // watcher's, once so the table knows it has no seat of its own.
    addShot("pdk-online-spectator", wide, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return p["played"][0].size() >= 4 && pdkTurn(p) == 1; }, {false, false, false});
        return PdkRoomShot{pdkSeen(m.after, -1), -1};
    });
    // Goes from the position before the last step to the finished one, and waits 1800 ms so that
    // the end has time to play out.
    addShot("pdk-online-finished", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return p["phase"] == "finished"; });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, true, false, {}, pdkSeen(m.before, 0)};
    }, milliseconds(1800));
    addShot("pdk-online-reconnecting", phone, [] {
        const PdkMoment m = pdkSeeded([](const Json& p) { return pdkFollowing(p, true); });
        return PdkRoomShot{pdkSeen(m.after, 0), 0, false};
    });
    // Needs no referee: the error object takes the place of a position.
    addShot("pdk-online-unavailable", phone, [] { return PdkRoomShot{Json{{"error", "unavailable"}}}; });
    GameScreens::add(QStringLiteral("pdk-seat-fill-host"), GameScreen{QSize(420, 300), [](QWidget& host, GameScreenFixture& fixture) {
                                                                          pdkSeatFillScreen(host, fixture, true);
                                                                      }, milliseconds(300)});
    GameScreens::add(QStringLiteral("pdk-seat-fill-guest"), GameScreen{QSize(420, 300), [](QWidget& host, GameScreenFixture& fixture) {
                                                                           pdkSeatFillScreen(host, fixture, false);
                                                                       }, milliseconds(300)});
    // A narrow waiting room: the seat buttons fit their seats.
    GameScreens::add(QStringLiteral("pdk-seat-fill-host-narrow"), GameScreen{QSize(360, 320), [](QWidget& host, GameScreenFixture& fixture) {
                                                                                 pdkSeatFillScreen(host, fixture, true);
                                                                             }, milliseconds(300)});
}

} // namespace kavo::tools
