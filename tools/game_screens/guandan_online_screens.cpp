// The online guandan screens: the table over positions of seeded matches refereed by the game server's
// guandan referee (a lead with the tracker, a selection of two readings, nothing that beats, a pending
// play, the own tribute, gifts in flight, the return, a resisted tribute, the hand over, auto-play,
// watching, reconnecting), the result sheet (a hand, a match won, a forfeit, a spectator's), the table's
// effects mid-way, the ten rules pages and the waiting room's seat fill.
#include "game_screens.h"

#include "base/async.h"
#include "games/guandan/gd_fx.h"
#include "games/guandan/gd_fx_layer.h"
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_rules_sheet.h"
#include "games/guandan/gd_seat_fill.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_online_view.h"
#include "server/guandan_referee.h"

#include <QCoro/QCoroTimer>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

namespace kavo::tools {
namespace {

using std::chrono::milliseconds;
namespace gd = kavo::guandan;
using gameserver::GuandanReferee;

// A person's face: a coloured disc with the name's first letter.
class GdOnlineFace final : public QWidget {
public:
    GdOnlineFace(QChar letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(letter), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(colour_));
        QFont shown = font();
        // Half the face's height, but never under 8 pixels: a face of 40 gets a letter of 20, one
        // of 10 still gets 8.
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

// Returns a factory, not a widget, so each place that shows the person can build a face with its
// own parent as owner. The name must not be empty, since its first character is read.
GameSeatInfo gdPerson(const QString& name, QRgb colour)
{
    return GameSeatInfo{name, [name, colour](QWidget* parent) -> QWidget* { return new GdOnlineFace(name.front(), colour, parent); }};
}

// Places the present 12 seconds before the deadline, so a running turn shows the same time left in
// every shot: a deadline of 130000 gives 118000. A missing or null deadline falls back to 100000,
// the time at which the seeded tables start.
std::int64_t gdNowOf(const Json& position)
{
    const Json deadline = position.value("deadline_at", Json());
    return deadline.is_number() ? deadline.get<std::int64_t>() - 12000 : 100000;
}

// Turns the referee's full position into what one seat may see. Seat -1 is used for a spectator.
Json gdSeen(const Json& position, int seat) { return GuandanReferee().view(position, seat, gdNowOf(position)); }

// Two positions of a seeded match: the one before the step that first makes the test hold (read by seat
// 0), and that one. Every seat plays on the clock; the auto-play flags are cleared so they look like people.
struct GdMoment {
    // Both are full positions, not views, so they must pass through gdSeen before a table shows
    // them. They are equal when the test already holds at the deal.
    Json before;
    Json after;
};

// Searches seeds 1 to 59 in order and plays each match up to the step limit, testing after every
// step. The seeds are fixed and the referee moves at its own wake times, so a test finds the same
// moment on each run while the rules stay the same.
GdMoment gdSeeded(const std::function<bool(const gd::GdView&, const Json&)>& holds, int steps = 3000)
{
    const GuandanReferee referee;
    for (std::uint64_t seed = 1; seed < 60; ++seed) {
        gameserver::GameRandom random(seed);
        Json position = referee.startTable(gameserver::GameTable{{false, true, true, true}, 100000, 1}, Json::object(), random);
        Json before = position;
        for (int step = 0; step < steps; ++step) {
            // The test gets two sides of one moment: the parsed view of seat 0, and the full
            // position for what that view lacks.
            if (holds(gd::GdView::parse(gdSeen(position, 0)), position)) {
                for (Json* shown : {&before, &position}) (*shown)["trusted"] = {false, false, false, false};
                return {before, position};
            }
            // A position that names no wake time will not move on by itself, so this match is
            // given up and the next seed is tried.
            const std::optional<std::int64_t> at = referee.wakeAt(position);
            if (!at) break;
            // Advances at exactly the wake time, so no real waiting is involved and thousands of
            // steps can run at once.
            std::optional<Json> next = referee.advance(position, gameserver::GameMoment{*at, random});
            if (!next) break;
            // Has to be kept before the next position is moved in, otherwise the step leading up
            // to the moment would be lost.
            before = position;
            position = std::move(*next);
        }
    }
    // When no seed fits, both halves are the same error object that a fixture gives when it cannot
    // be read.
    return {Json{{"error", "unavailable"}}, Json{{"error", "unavailable"}}};
}

// For a lead the last argument is ignored. When following, it must match whether seat 0 has hints:
// with no hints, the test holds for canBeat false and fails for true.
bool gdOwnTurn(const gd::GdView& v, bool following, bool canBeat)
{
    if (!v.playing() || v.turn != 0 || v.last.has_value() != following) return false;
    return !following || v.hintsFor(0).empty() != canBeat;
}

// The hold waits on a Qt timer of one hour, not on the fixture's stepped clock, so advancing that
// clock does not release the answer and the action stays pending. The timer lives in the
// coroutine's frame and lasts as long as the wait.
QCoro::Task<bool> gdAnswer(bool hold)
{
    if (hold) {
        QTimer never;
        never.setSingleShot(true);
        never.start(std::chrono::hours(1));
        co_await never;
    }
    co_return true;
}

// The positions here are views already cut to one seat, so the seat given must be the one they
// were made for.
struct GdRoomShot {
    Json position;
    int seat = 0;
    bool live = true;
    // True leaves actions unanswered, which freezes the table in its waiting state.
    bool hold = false;
    std::function<void(gd::GuandanOnlineView&)> then;
    Json previous; // shown first, when given, so that the change between the two plays out
};

// Builds the table on the earlier position when there is one, then hands it the later one, and
// runs the scene's action last so that it acts on the final state.
void gdRoomScreen(QWidget& host, GameScreenFixture& fixture, const GdRoomShot& shot)
{
    GameOnlineContract contract;
    contract.position = shot.previous.is_null() ? shot.position : shot.previous;
    contract.revision = 1;
    contract.mySeat = shot.seat;
    contract.seats = {gdPerson(QStringLiteral("Ana"), 0xFFE0765A), gdPerson(QStringLiteral("Ben"), 0xFF5A8DE0),
                      gdPerson(QStringLiteral("Cai"), 0xFF3FA37A), gdPerson(QStringLiteral("Dan"), 0xFFB46AD8)};
    // Copied out because the callback outlives the shot, which belongs to the caller and is gone
    // once the screen is built.
    const bool hold = shot.hold;
    contract.onAction = [hold](Json) { return gdAnswer(hold); };
    contract.title = QStringLiteral("Guandan");
    contract.live = shot.live;
    contract.onLeave = [] {};
    contract.onReload = [] {};
    contract.gameId = QStringLiteral("guandan");
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new gd::GuandanOnlineView(contract, gd::GdOnlineServices{&fixture.feedback, fixture.clock, {}, nullptr}, &host);
    column->addWidget(view);
    if (!shot.previous.is_null()) {
        contract.position = shot.position;
        // The second position carries a higher revision than the first, marking it as the newer
        // state of the same room.
        contract.revision = 2;
        view->setContract(contract);
    }
    if (shot.then) shot.then(*view);
}

// The shot is made when the screen is built, not when it is registered, so listing the screens
// does not run the search through seeded matches.
void addGdShot(const char* name, QSize size, std::function<GdRoomShot()> make, std::optional<milliseconds> at = milliseconds(700))
{
    GameScreens::add(QString::fromLatin1(name), GameScreen{size, [make](QWidget& host, GameScreenFixture& fixture) {
                                                               gdRoomScreen(host, fixture, make());
                                                           }, at});
}

// The first hint whose cards read two ways, selected; none when the hand has none.
void gdSelectTwoReadings(gd::GuandanOnlineView& view)
{
    gd::GuandanOnlineViewState& state = view.state();
    // A lead has nothing to beat, so any combination is open. Otherwise just the plays that beat
    // the table's last one are looked at.
    for (const gd::GdPlay& play : gd::gdPlays(state.view().hand, state.leads() ? std::nullopt : state.toBeat(), state.view().level)) {
        if (state.checkOf(play.cards).readings.size() < 2) continue;
        for (int card : play.cards) state.tapCard(card);
        // Stops after the first match, since tapping another play's cards would mix two
        // selections.
        return;
    }
}

// Asks of a bare view what gdSelectTwoReadings asks of the table's state, so a moment found with
// this test offers that function a play to select. Both a lead and a reply can pass.
bool gdHasTwoReadings(const gd::GdView& v)
{
    if (!v.playing() || v.turn != 0) return false;
    const std::optional<gd::GdCombo> beaten = v.last ? v.last->combo : std::nullopt;
    for (const gd::GdPlay& play : gd::gdPlays(v.hand, beaten, v.level))
        if (gd::gdCheckSelection(play.cards, v.level, beaten).readings.size() >= 2) return true;
    return false;
}

// A result sheet over a position of the hand's end, its seat and its changes.
GdRoomShot gdResultShot(const std::function<void(Json&)>& change, int seat,
                        const std::function<bool(const Json& lastHand)>& which = [](const Json&) { return true; })
{
    // The result is checked first, so the last hand is read just where a hand has ended.
    const GdMoment m = gdSeeded([&which](const gd::GdView& v, const Json& p) { return v.result() && which(p["last_hand"]); });
    Json shown = gdSeen(m.after, seat);
    // The edits go into the seat's view, after the referee's work. A match end or a forfeit can
    // thus be shown without being played out, but nothing checks the fields against each other, so
    // an edit has to keep them consistent.
    change(shown);
    return GdRoomShot{shown, seat, true, false, [](gd::GuandanOnlineView& view) { view.state().openResult(); }};
}

// The table of a lead with one effect fired as it shows, taken at 45 % of the effect.
void addGdFxShot(const char* name, gd::GdFx kind, const char* key, int n = 0)
{
    const QString textKey = QString::fromLatin1(key);
    // Multiplied before the division, because integer arithmetic would turn 45 / 100 into zero: an
    // effect of 1000 ms is taken at 450 ms.
    const auto at = milliseconds(gd::gdFxDurationMs(kind) * 45 / 100);
    addGdShot(name, QSize(1000, 700), [kind, textKey, n] {
        // A lead in the first hand gives each effect the same quiet table, with no play of another
        // seat to answer.
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdOwnTurn(v, false, true) && v.handNo == 1; });
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, [kind, textKey, n](gd::GuandanOnlineView& view) {
                              // The number goes into the label's text alone and does not alter the
                              // effect. Labels without a count leave it at zero.
                              const QString label = gd::gdText(&view, textKey, {{QStringLiteral("n"), n}});
                              view.state().fx()->fire(kind, label, kind == gd::GdFx::straightFlush ? 0 : 2);
                          }};
    }, at);
}

void gdSeatFillScreen(QWidget& host, GameScreenFixture& fixture, Json seats, bool isHost, int mySeat)
{
    GamePreStartInputs inputs;
    inputs.seats = std::move(seats);
    inputs.isHost = isHost;
    inputs.mySeat = mySeat;
    inputs.onAction = [](Json) { return gdAnswer(false); };
    inputs.seatInfo = [](int seat) {
        constexpr const char* names[] = {"Ana", "Ben", "Cai", "Dan"};
        constexpr QRgb colours[] = {0xFFE0765A, 0xFF5A8DE0, 0xFF3FA37A, 0xFFB46AD8};
        // The mask keeps any seat number inside the four names: 5 becomes 1, and -1 becomes 3.
        return gdPerson(QString::fromLatin1(names[seat & 3]), colours[seat & 3]);
    };
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new gd::GuandanSeatFill(inputs, &fixture.feedback, &fixture.clock, &host));
    column->addStretch(1);
}

// As high as a phone's waiting room, which scrolls: a host's panel this narrow stands its teams one above
// the other.
void addGdSeatFillShot(const char* name, Json seats, bool isHost, int mySeat, QSize size = QSize(440, 600))
{
    // The seats are copied into the builder, because the list passed in is gone by the time the
    // screen is built.
    GameScreens::add(QString::fromLatin1(name), GameScreen{size, [seats, isHost, mySeat](QWidget& host, GameScreenFixture& fixture) {
                                                               gdSeatFillScreen(host, fixture, seats, isHost, mySeat);
                                                           }, milliseconds(300)});
}

void addGdRulesScreens()
{
    // The sheet takes its page when it opens, so no later turn on the clock is needed.
    for (int page = 0; page < 10; ++page)
        GameScreens::add(QStringLiteral("gd-rules-%1").arg(page + 1), GameScreen{QSize(420, 820), [page](QWidget& host, GameScreenFixture&) {
                                                                                       fireAndForget(gd::showGdRules(&host, page), "the guandan rules sample");
                                                                                   }, milliseconds(800)});
}

} // namespace

void addGuandanOnlineScreens()
{
    addGdFxShot("gd-fx-bomb", gd::GdFx::bomb, "bomb_n", 5);
    addGdFxShot("gd-fx-big-bomb", gd::GdFx::bigBomb, "bomb_n", 6);
    addGdFxShot("gd-fx-straight-flush", gd::GdFx::straightFlush, "t_straight_flush");
    addGdFxShot("gd-fx-joker-bomb", gd::GdFx::jokerBomb, "t_joker_bomb");
    addGdFxShot("gd-fx-plate", gd::GdFx::plate, "t_plate");
    addGdFxShot("gd-fx-pass-a", gd::GdFx::passA, "fx_pass_a");
    addGdFxShot("gd-fx-resist", gd::GdFx::resist, "fx_resist");
    addGdRulesScreens();
    // The host alone (the team tip), the host with two computers, a guest on an even seat, a viewer on an
    // odd seat (the right box gold).
    addGdSeatFillShot("gd-seat-fill-host-alone", Json::array({"ana", nullptr, nullptr, nullptr}), true, 0);
    // A plain name is a person, "bot:" with the seat's number a computer, and null an open seat.
    // The position in the array is the seat.
    addGdSeatFillShot("gd-seat-fill-host", Json::array({"ana", "bot:1", nullptr, "bot:3"}), true, 0);
    addGdSeatFillShot("gd-seat-fill-guest", Json::array({"ana", "bot:1", "cai", nullptr}), false, 2);
    addGdSeatFillShot("gd-seat-fill-odd-seat", Json::array({"ana", "ben", "bot:2", nullptr}), false, 1);
    // The waiting room's side column: one team above the other.
    addGdSeatFillShot("gd-seat-fill-host-narrow", Json::array({"ana", "bot:1", nullptr, "bot:3"}), true, 0, QSize(360, 560));
    const QSize phone(420, 820);
    const QSize wide(1100, 720);
    addGdShot("gd-online-lead", wide, [] {
        // A hand starts with 27 cards, so fewer than 24 means that seat 0 has played at least four
        // and the tracker has cards to account for.
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdOwnTurn(v, false, true) && v.handNo == 1 && v.hand.size() < 24; });
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, [](gd::GuandanOnlineView& view) { view.state().toggleTracker(); }};
    });
    addGdShot("gd-online-follow-readings", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdHasTwoReadings(v); });
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, gdSelectTwoReadings};
    });
    addGdShot("gd-online-cant-beat", phone, [] {
        // Seat 0 must answer a play while its hints are empty.
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdOwnTurn(v, true, false); });
        return GdRoomShot{gdSeen(m.after, 0)};
    });
    addGdShot("gd-online-pending-play", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdOwnTurn(v, true, true); });
        return GdRoomShot{gdSeen(m.after, 0), 0, true, true, [](gd::GuandanOnlineView& view) {
                              // The hint selects a play that beats the table, and playing sends
                              // it. The test above asks for a beatable play, so there is one to
                              // select, and the held answer keeps it pending.
                              view.state().hint();
                              view.state().play();
                          }};
    });
    addGdShot("gd-online-tribute-give", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) {
            // Seat 0 still owes its tribute and no gift has been made yet, so the choice is open.
            return v.phase == "tribute" && v.tribute && std::ranges::count(v.tribute->pending, 0) && v.tribute->gifts.empty();
        });
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, [](gd::GuandanOnlineView& view) {
                              const gd::GdView& v = view.state().view();
                              // Taps the first card the referee allows, so the selection is a
                              // valid one. A view without options leaves the hand untouched.
                              if (v.tribute && v.tribute->options && !v.tribute->options->empty()) view.state().tapCard(v.tribute->options->front());
                          }};
    });
    addGdShot("gd-online-tribute-flights", wide, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return v.phase == "return" && v.tribute && !v.tribute->gifts.empty(); });
        // The earlier position goes in first: the change from it to the one with gifts sets the
        // cards flying, and the capture at 330 ms falls within the flight.
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, {}, gdSeen(m.before, 0)};
    }, milliseconds(330));
    addGdShot("gd-online-return", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) {
            // In this phase the pending seats are those that still have to give a card back.
            return v.phase == "return" && v.tribute && std::ranges::count(v.tribute->pending, 0);
        });
        return GdRoomShot{gdSeen(m.after, 0)};
    });
    addGdShot("gd-online-resisted", phone, [] {
        // Allows twice the usual number of steps per seed before moving on to the next.
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return v.tribute && v.tribute->resisted(); }, 6000);
        return GdRoomShot{gdSeen(m.after, 0), 0, true, false, {}, gdSeen(m.before, 0)};
    }, milliseconds(1200));
    addGdShot("gd-online-hand-over", wide, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return v.result(); });
        return GdRoomShot{gdSeen(m.after, 0)};
    });
    addGdShot("gd-online-trusted", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return v.playing() && v.turn == 2; });
        Json shown = gdSeen(m.after, 0);
        // The search clears these flags, so the one for seat 0 is set again by hand. The turn is
        // with seat 2, which keeps the player's own move out of the picture.
        shown["trusted"] = {true, false, false, false};
        return GdRoomShot{shown};
    });
    addGdShot("gd-online-spectator", wide, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return v.playing() && v.turn == 1 && !v.trick.empty(); });
        // The moment is found through seat 0's view, but shown through a spectator's. Cards
        // already in the trick make sure there is something to watch.
        return GdRoomShot{gdSeen(m.after, -1), -1};
    });
    addGdShot("gd-online-reconnecting", phone, [] {
        const GdMoment m = gdSeeded([](const gd::GdView& v, const Json&) { return gdOwnTurn(v, true, true); });
        // The same kind of turn as the pending play, with the live flag off and no action taken.
        return GdRoomShot{gdSeen(m.after, 0), 0, false};
    });
    addGdShot("gd-result-hand", phone, [] {
        // Seats 0 and 2 are ready for the next hand, 1 and 3 are not.
        return gdResultShot([](Json& shown) { shown["ready"] = {true, false, true, false}; }, 0);
    });
    addGdShot("gd-result-match-won", phone, [] {
        return gdResultShot([](Json& shown) {
            // Passing A is played at level A: the team's level stays A.
            shown["phase"] = "finished";
            shown["reason"] = "pass_a";
            shown["winner_team"] = 0;
            shown["levels"] = {14, 5};
            shown["level"] = 14;
            shown["level_team"] = 0;
            // Repeats the outcome inside the last hand, so that the hand and the match name the
            // same winner and levels.
            shown["last_hand"]["passed_a"] = true;
            shown["last_hand"]["winner_team"] = 0;
            shown["last_hand"]["levels_before"] = {14, 5};
            shown["last_hand"]["levels_after"] = {14, 5};
            shown["rematch"] = {false, true, false, true};
        }, 0, [](const Json& lastHand) {
            // Our team first, with the partner not last.
            const Json& order = lastHand["finish_order"];
            // Seats of one team differ by two, so the first seat's partner is (first + 2) % 4. The
            // order 0, 3, 2, 1 passes, since seat 1 is last. The order 2, 1, 3, 0 fails, since
            // partner 0 is last and such a finish could not pass A.
            return order.size() == 4 && order[0].get<int>() % 2 == 0 && order[3] != (order[0].get<int>() + 2) % 4;
        });
    }, milliseconds(1100));
    addGdShot("gd-result-forfeit", phone, [] {
        return gdResultShot([](Json& shown) {
            shown["phase"] = "finished";
            shown["reason"] = "forfeit";
            // The 1 lies on the odd side, so the winning team has to be 0 for the two fields to
            // agree.
            shown["forfeit"] = 1;
            shown["winner_team"] = 0;
        }, 0);
    });
    // Leaves the position as the referee gave it and changes just the seat it is seen from.
    addGdShot("gd-result-spectator", phone, [] { return gdResultShot([](Json&) {}, -1); });
}

} // namespace kavo::tools
