// The online Chinese checkers table over the room fixtures of tests/games/chinese_checkers/rooms/: six
// seats on the viewer's turn and on a computer's, auto-play with its banner, three moves of one state in
// mid-replay, the viewer home while the others race, a spectator, the classic two-player table with its
// clocks, the result with the rematch count; and the waiting room's seat fill for host and guest, and the
// invitation sheet.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/json.h"
#include "games/chinese_checkers/chinese_checkers_online_view.h"
#include "games/chinese_checkers/chinese_checkers_seat_fill.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using namespace kavo::chinese_checkers;
using std::chrono::milliseconds;

// Indexed by seat number, so there have to be names for all six seats.
const char* const kCcOnlineNames[] = {"Mia", "Leo", "Ana", "Kai", "Zoe", "Ben"};

// Takes the fixture's name without folder or extension. A file that cannot be opened gives an
// empty object and no error, so a mistyped name shows up only in the picture.
Json ccRoomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES) + QStringLiteral("/chinese_checkers/rooms/") + QLatin1String(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    return parseJson(file.readAll());
}

// All six names are listed whatever the fixture holds, and seat -1 makes the viewer a spectator.
// The callbacks change nothing: an action is reported as accepted, but the position stays as it
// was loaded.
GameOnlineContract ccContract(Json position, int seat)
{
    GameOnlineContract contract;
    contract.position = std::move(position);
    // The first state counts as 1; a later one for the same table has to carry a higher number, as
    // the replay screen does with 2.
    contract.revision = 1;
    contract.mySeat = seat;
    for (const char* name : kCcOnlineNames) contract.seats.push_back(GameSeatInfo{QString::fromLatin1(name), {}});
    contract.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    contract.title = QStringLiteral("Friday table");
    contract.gameId = QStringLiteral("chinese_checkers");
    contract.onLeave = [] {};
    contract.onReload = [] {};
    return contract;
}

// Preferences are cleared before the tip is marked as read, since the clearing would take the mark
// away. The view belongs to the host, and the pointer returned is for adjusting it right after.
CcOnlineView* ccOpenTable(QWidget& host, GameScreenFixture& fixture, const char* name, int seat)
{
    screenPreferences().clear();
    // The tip has been read, so the board gets the room.
    screenPreferences().setBool(QStringLiteral("games.tip.chinese_checkers"), true);
    auto* view = new CcOnlineView(ccContract(ccRoomFixture(name), seat), {&fixture.feedback, screenStore(), &fixture.clock}, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

// A table over the fixture; `then` runs once it is shown.
GameScreen ccTable(QSize size, const char* name, int seat, std::function<void(CcOnlineView&, GameScreenFixture&)> then = {},
                   milliseconds at = milliseconds(500))
{
    // The builder copies the pointer and not the text behind name, and it runs later than this
    // function, so name has to be a string literal or something else that lives on.
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          CcOnlineView* view = ccOpenTable(host, fixture, name, seat);
                          // Called straight after the view is made, in the same build. Whatever
                          // needs time to pass first has to be scheduled on the fixture's clock,
                          // as the replay screen does.
                          if (then) then(*view, fixture);
                      }, at};
}

GameScreen ccSeatFillScreen(bool host)
{
    // Inside the builder host is the flag for the viewer's role, and the widget is called page.
    return GameScreen{QSize(420, 420), [host](QWidget& page, GameScreenFixture& fixture) {
                          // The viewer in seat 0, a computer in seat 1 and a person in seat 3,
                          // with seats 2, 4 and 5 left null. The person is shown as Kai, the name
                          // at index 3.
                          const Json seats = Json::parse(R"(["me", "bot:1", null, "u3", null, null])");
                          auto* fill = new CcSeatFill(
                              seats, host, [](Json) -> QCoro::Task<bool> { co_return true; },
                              [](int seat) { return GameSeatInfo{seat == 0 ? QStringLiteral("You") : QString::fromLatin1(kCcOnlineNames[seat]), {}}; },
                              {&fixture.feedback, &fixture.clock}, nullptr, &page);
                          auto* layout = new QVBoxLayout(&page);
                          layout->setContentsMargins(16, 16, 16, 16);
                          layout->addWidget(fill);
                          layout->addStretch(1);
                      }};
}

} // namespace

void addChineseCheckersOnlineScreens()
{
    const QSize phone(420, 800);
    const QSize wide(1000, 680);
    GameScreens::add(QStringLiteral("cc-online-6-own-turn"), ccTable(phone, "six_own_turn", 0));
    GameScreens::add(QStringLiteral("cc-online-6-bot-thinking"), ccTable(phone, "six_bot_thinking", 0, {}, milliseconds(300)));
    GameScreens::add(QStringLiteral("cc-online-auto-play"), ccTable(phone, "auto_play", 0, {}, milliseconds(300)));
    // The table opens on replay_before, and at 100 ms the contract is exchanged for replay_after
    // with revision 2. The picture at 420 ms therefore falls 320 ms after the change, while the
    // moves between the two states are played back.
    GameScreens::add(QStringLiteral("cc-online-replay"), ccTable(phone, "replay_before", 0, [](CcOnlineView& view, GameScreenFixture& fixture) {
                         const QPointer<CcOnlineView> shown(&view);
                         fixture.clock.schedule(milliseconds(100), [shown] {
                             if (!shown) return;
                             GameOnlineContract next = ccContract(ccRoomFixture("replay_after"), 0);
                             next.revision = 2;
                             shown->setContract(next);
                         });
                     }, milliseconds(420)));
    GameScreens::add(QStringLiteral("cc-online-finished-wait"), ccTable(phone, "finished_wait", 0));
    // The same fixture as the viewer's own turn, but with seat -1 and the wide size, so the
    // differences come from the spectator's role and the layout alone.
    GameScreens::add(QStringLiteral("cc-online-spectator"), ccTable(wide, "six_own_turn", -1));
    GameScreens::add(QStringLiteral("cc-online-legacy"), ccTable(phone, "legacy", 0));
    GameScreens::add(QStringLiteral("cc-online-result"), ccTable(phone, "result", 0, [](CcOnlineView& view, GameScreenFixture&) {
                         view.openResult();
                     }, milliseconds(2500)));
    GameScreens::add(QStringLiteral("cc-seat-fill-host"), ccSeatFillScreen(true));
    GameScreens::add(QStringLiteral("cc-seat-fill-guest"), ccSeatFillScreen(false));
    GameScreens::add(QStringLiteral("cc-invite-sheet"), GameScreen{QSize(420, 760), [](QWidget& host, GameScreenFixture&) {
                                                            (void)showCcInviteSheet(&host);
                                                        }});
}

} // namespace kavo::tools
