// The waiting room: the players panel's columns and cells, the buttons for each viewer, the invitations
// with their cancel controls, the failure with Retry, the connection row, the layouts, the puzzle stage's
// taps and the closed ludo room.
#include "conversation/verad_conversation_header.h"
#include "games/room_page/room_tile.h"
#include "games/room_page/waiting_room.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_registries.h"
#include "profile/user_avatar.h"
#include "social/social_member_search.h"
#include "tests/games/room_page/room_page_fixture.h"
#include "verad/verad_button_keys.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace kavo::test {
namespace {

// Builds the room as the server would send it: the user is host in seat 0 and not ready, ana sits
// in seat 1 and is ready, and no position exists yet. Each test passes just the keys that differ.
Json waiting(Json extra = Json::object())
{
    Json room{{"game", {{"id", "match_coop"}, {"title", {"Match", "消除", "マッチ"}}, {"mode", "cooperative"}}},
              {"game_id", "match_coop"},
              {"phase", "waiting"},
              {"revision", 1},
              {"my_seat", 0},
              {"host_id", "me"},
              {"seats", {"me", "ana"}},
              {"ready", {false, true}},
              {"position", nullptr}};
    // The merge replaces whole top-level values and doesn't reach into them. Passing {"game",
    // {{"id", "ludo"}}} therefore drops the title and the mode, while "game_id" stays "match_coop"
    // unless it is passed too. Likewise, longer "seats" leave "ready" at two entries.
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

// Adds a recording stage for the "puzzle" family to the room page fixture, so that tests can call
// the callbacks the page gives a stage without drawing a real board.
class WaitingRoom : public RoomPageTest {
protected:
    void SetUp() override
    {
        // The base comes first because the registry is reached through games in the next
        // statement.
        RoomPageTest::SetUp();
        (*games)->classicStages.add(QStringLiteral("puzzle"), [this](const GameClassicStageInputs& inputs, QWidget* parent) {
            // Each build overwrites the copy, so stage holds the inputs of the latest one. A test
            // that reads stage after a change sees new values only if the page has built the stage
            // again.
            stage = inputs;
            ++stages;
            return new QWidget(parent);
        });
    }
    void TearDown() override
    {
        (*games)->classicStages.remove(QStringLiteral("puzzle"));
        // The builder captures this fixture, so its entry is taken out before the base tears down.
        RoomPageTest::TearDown();
    }
    GameClassicStageInputs stage;
    // Counts builds, so 0 proves that the page never asked for a puzzle stage.
    int stages = 0;
};

TEST_F(WaitingRoom, ColumnsOfThePlayersPanel)
{
    // One call of waitingRoomColumns: the seats, the width they share and the number of columns
    // expected.
    struct Case {
        int seats;
        double width;
        int columns;
    };
    // Four seats stay two by two at 600 as at 200. Six go from one row of 6 at 900 to 3 at 360 and
    // 2 at 200, and even a width of 40 keeps 2. One seat gets one column, and no seats get 0, so a
    // caller that divides by the result must handle that.
    for (const Case& c : {Case{4, 600, 2}, Case{4, 200, 2}, Case{2, 100, 2}, Case{3, 400, 3}, Case{6, 900, 6},
                          Case{6, 360, 3}, Case{6, 200, 2}, Case{6, 40, 2}, Case{0, 400, 0}, Case{1, 400, 1}}) {
        EXPECT_EQ(waitingRoomColumns(c.seats, c.width), c.columns) << c.seats << " seats in " << c.width;
    }
}

TEST_F(WaitingRoom, SplitOnlyOnAWideBody)
{
    EXPECT_TRUE(waitingRoomSplit(QSizeF(1000, 700)));
    // A share of 0.42 would give 420 here, but the side column is held at 320. At 620 the share
    // gives 260.4, which is below that, and it is used as it is.
    EXPECT_EQ(waitingRoomSideWidth(1000), 320);
    EXPECT_FALSE(waitingRoomSplit(QSizeF(700, 700)));
    // Being wider than tall isn't enough: 599 by 100 stays in one column.
    EXPECT_FALSE(waitingRoomSplit(QSizeF(599, 100)));
    EXPECT_DOUBLE_EQ(waitingRoomSideWidth(620), 0.42 * 620);
}

TEST_F(WaitingRoom, TheHostSeesReadyInviteAndStart)
{
    addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
    // The default room already has the user as host, so can_start is the one thing added for the
    // Start button.
    script(QStringLiteral("h"), waiting(Json{{"can_start", true}}));
    openPage(QStringLiteral("h"));
    EXPECT_NE(find(QStringLiteral("game-ready")), nullptr);
    EXPECT_NE(find(QStringLiteral("game-invite")), nullptr);
    EXPECT_NE(find(QStringLiteral("game-start")), nullptr);
    EXPECT_EQ(find(QStringLiteral("game-join")), nullptr);
    auto* ana = find(QStringLiteral("game-seat-1"));
    ASSERT_NE(ana, nullptr);
    // The cell reads the contact's name and then the state, here from ready[1], which is true.
    EXPECT_EQ(ana->accessibleName(), QStringLiteral("Ana, Ready"));
    EXPECT_EQ(find(QStringLiteral("game-seat-0"))->accessibleName(), QString()) << "the user without a name";
    EXPECT_EQ(find<QPushButton>(QStringLiteral("game-ready"))->text(), QStringLiteral("Ready"));
    press(QStringLiteral("game-ready"));
    ASSERT_EQ(scripts.back()->actions.size(), 1u);
    // The button sends the opposite of the user's present state: ready[0] is false, so the action
    // carries true.
    EXPECT_EQ(scripts.back()->actions[0], (Json{{"type", "ready"}, {"ready", true}}));
}

TEST_F(WaitingRoom, AnInvitedWatcherSeesJoinAndDecline)
{
    // Seat -1 means that the user watches. The host is ana here, so none of the buttons can come
    // from being host.
    ScriptedRoom& room = script(QStringLiteral("i"), waiting(Json{{"my_seat", -1}, {"invited", true}, {"host_id", "ana"}}));
    openPage(QStringLiteral("i"));
    EXPECT_NE(find(QStringLiteral("game-join")), nullptr);
    EXPECT_NE(find(QStringLiteral("game-decline-invite")), nullptr);
    EXPECT_EQ(find(QStringLiteral("game-ready")), nullptr);
    EXPECT_EQ(find(QStringLiteral("game-start")), nullptr) << "no can_start";
    press(QStringLiteral("game-decline-invite"));
    ASSERT_EQ(room.actions.size(), 1u);
    EXPECT_EQ(room.actions[0], (Json{{"type", "decline"}}));
    // The page is open at depth 2, and depth 1 means it has left the navigator. The wait is needed
    // because it closes only after the server has answered the action.
    EXPECT_TRUE(pumpUntil([this] { return navigator->depth() == 1; })) << "a declined invitation closes the page";
}

TEST_F(WaitingRoom, ARefusedDeclineLeavesThePageOpen)
{
    ScriptedRoom& room = script(QStringLiteral("i"), waiting(Json{{"my_seat", -1}, {"invited", true}}));
    // The scripted room answers the action with status 409, so the decline reaches the server and
    // is refused there.
    room.onAction = [](Json&, const Json&) { return 409; };
    openPage(QStringLiteral("i"));
    press(QStringLiteral("game-decline-invite"));
    // Everything pending is run before the check, since a page that closed late would otherwise
    // still count as open.
    settle();
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(WaitingRoom, StartIsOfferedWhereverTheServerAllowsIt)
{
    // host_id is still "me" from the default room. What differs from the host's test is the seat,
    // which shows that Start follows can_start and not my_seat.
    script(QStringLiteral("s"), waiting(Json{{"my_seat", -1}, {"can_start", true}}));
    openPage(QStringLiteral("s"));
    EXPECT_NE(find(QStringLiteral("game-start")), nullptr) << "seated or not";
    EXPECT_NE(find(QStringLiteral("game-join")), nullptr);
}

TEST_F(WaitingRoom, CancelOnlyForTheHostOrTheInviterAndNotWhileARetryWaits)
{
    addContact(QStringLiteral("kim"), QStringLiteral("Kim"));
    // Two invitations by different inviters: the user invited kim and ana invited lou. With ana as
    // host, the user's right to cancel rests on inviter_id alone.
    const Json invites{{{"user_id", "kim"}, {"inviter_id", "me"}}, {{"user_id", "lou"}, {"inviter_id", "ana"}}};
    ScriptedRoom& room = script(QStringLiteral("p"), waiting(Json{{"host_id", "ana"}, {"pending_invites", invites}}));
    openPage(QStringLiteral("p"));
    EXPECT_NE(find(QStringLiteral("game-cancel-kim")), nullptr) << "the user invited kim";
    EXPECT_EQ(find(QStringLiteral("game-cancel-lou")), nullptr) << "neither host nor inviter";
    // No contact was added for lou, so the name falls back to "Player".
    EXPECT_EQ(find(QStringLiteral("game-invitation-lou"))->accessibleName(), QStringLiteral("Player, Awaiting acceptance"));
    EXPECT_EQ(find(QStringLiteral("game-invitation-kim"))->accessibleName(), QStringLiteral("Kim, Awaiting acceptance"));

    // Changes the room on the server's side; the page shows it after the reload. As host, the user
    // may now cancel lou's invitation too, though ana sent it.
    room.room["host_id"] = "me";
    reload();
    EXPECT_NE(find(QStringLiteral("game-cancel-lou")), nullptr) << "the host cancels any";

    // A failed action kept for Retry disables the cancel controls.
    server.route("POST", QStringLiteral("/social/games/p/action"), FakeReply::json(R"({"detail":"down"})", 503));
    // Reads fail along with the action, so no fresh room can be fetched while the failed action
    // waits for Retry.
    server.route("GET", QStringLiteral("/social/games/p"), FakeReply::json(R"({"detail":"down"})", 503));
    press(QStringLiteral("game-ready"));
    // The session keeps the failed action here. The error box, the Retry button and the disabled
    // cancel controls checked below all belong to this state.
    ASSERT_TRUE(page->session().pendingAction().has_value());
    ASSERT_NE(find(QStringLiteral("game-room-error")), nullptr);
    auto* retry = find<QPushButton>(QStringLiteral("game-room-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isEnabled());
    // The control stays in place and is disabled, not removed, so it must be found first.
    EXPECT_FALSE(find(QStringLiteral("game-cancel-kim"))->isEnabled());
}

TEST_F(WaitingRoom, TheInvitedPersonSeesTheirOwnNameOnTheirInvitation)
{
    // The user is not among their own contacts, so the name on the invitation has to come from the
    // session. It is set before the page opens and builds its cells.
    me->state->session().user->username = QStringLiteral("mei");
    const Json invites{{{"user_id", "me"}, {"inviter_id", "ana"}}};
    script(QStringLiteral("v"), waiting(Json{{"my_seat", -1}, {"invited", true}, {"host_id", "ana"}, {"pending_invites", invites}}));
    openPage(QStringLiteral("v"));
    ASSERT_NE(find(QStringLiteral("game-invitation-me")), nullptr);
    EXPECT_EQ(find(QStringLiteral("game-invitation-me"))->accessibleName(), QStringLiteral("mei, Awaiting acceptance"));
}

TEST_F(WaitingRoom, RetrySendsTheSameBodyAgain)
{
    script(QStringLiteral("r"), waiting());
    openPage(QStringLiteral("r"));
    // The routes are broken after the page has opened, so the first load succeeds and just the
    // action fails.
    server.route("POST", QStringLiteral("/social/games/r/action"), FakeReply::json(R"({"detail":"down"})", 503));
    server.route("GET", QStringLiteral("/social/games/r"), FakeReply::json(R"({"detail":"down"})", 503));
    press(QStringLiteral("game-ready"));
    press(QStringLiteral("game-room-retry"));
    // The bodies are compared as raw bytes. A Retry that built the action anew, with another key
    // order or a fresh value in it, would fail even if it meant the same.
    std::vector<QByteArray> bodies;
    for (const FakeRequest& r : server.requests())
        if (r.method == "POST" && r.path == u"/social/games/r/action") bodies.push_back(r.body);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]);
}

TEST_F(WaitingRoom, ConnectionRowOnlyOnTheSocket)
{
    script(QStringLiteral("poll"), waiting());
    openPage(QStringLiteral("poll"));
    EXPECT_EQ(find(QStringLiteral("game-room-connection")), nullptr);
    // The third argument puts this room on the socket. Its content equals that of the polled room
    // above, so the connection row can only depend on the transport.
    script(QStringLiteral("sock"), waiting(), true);
    openPage(QStringLiteral("sock"));
    EXPECT_NE(find(QStringLiteral("game-room-connection")), nullptr);
}

TEST_F(WaitingRoom, NoHighlightOutsidePlaying)
{
    // The position names seat 1 as the one to move even while the room waits, so the missing
    // highlight must come from the phase.
    ScriptedRoom& room = script(QStringLiteral("t"), waiting(Json{{"position", {{"family", "strange"}, {"turn", 1}}}}));
    openPage(QStringLiteral("t"));
    EXPECT_FALSE(find(QStringLiteral("game-seat-1"))->property("highlighted").toBool());
    // The phase alone changes. With turn 1 the highlight goes to seat 1 and seat 0 stays plain.
    room.room["phase"] = "playing";
    reload();
    EXPECT_TRUE(find(QStringLiteral("game-seat-1"))->property("highlighted").toBool());
    EXPECT_FALSE(find(QStringLiteral("game-seat-0"))->property("highlighted").toBool());
}

TEST_F(WaitingRoom, AComputerSeatReadsComputer)
{
    script(QStringLiteral("b"), waiting(Json{{"seats", {"me", "bot:2"}}}));
    openPage(QStringLiteral("b"));
    // The number in "bot:2" is not shown: without a naming entry for the game the cell reads just
    // "Bot". "Ready" comes from ready[1].
    EXPECT_EQ(find(QStringLiteral("game-seat-1"))->accessibleName(), QStringLiteral("Bot, Ready"));
}

TEST_F(WaitingRoom, APreStartPanelGetsTheSeatRecords)
{
    // Filled by the panel's builder through a reference to this local, which is why the entry is
    // removed again before the test ends.
    GamePreStartInputs seen;
    (*games)->preStartPanels.add(QStringLiteral("doudizhu"), [&seen](const GamePreStartInputs& inputs, QWidget* parent) {
        seen = inputs;
        return new QWidget(parent);
    });
    // The panel is registered under game.id, which is "doudizhu" here while game_id still says
    // "match_coop". The third seat is empty, and "ready" has two entries for three seats.
    script(QStringLiteral("d"), waiting(Json{{"game", {{"id", "doudizhu"}}}, {"seats", {"me", "bot:1", nullptr}}}));
    openPage(QStringLiteral("d"));
    (*games)->preStartPanels.remove(QStringLiteral("doudizhu"));
    // An empty function must not be called, so this stops the test before seatInfo(1) is used.
    ASSERT_TRUE(bool(seen.seatInfo));
    EXPECT_TRUE(seen.isHost);
    // The empty seat counts: the panel gets a record for every seat and not just for the taken
    // ones.
    EXPECT_EQ(seen.seats.size(), 3u);
    EXPECT_EQ(seen.seatInfo(1).label, QStringLiteral("Bot"));
    EXPECT_NE(find(QStringLiteral("game-prestart")), nullptr);
}

TEST_F(WaitingRoom, ARoomWithoutSeatsHasNoPlayersPanel)
{
    // my_seat is still 0 while there are no seats, so the page must not index the list with it
    // unchecked.
    script(QStringLiteral("e"), waiting(Json{{"seats", Json::array()}}));
    openPage(QStringLiteral("e"));
    EXPECT_EQ(find(QStringLiteral("game-room-players")), nullptr);
    EXPECT_NE(find(QStringLiteral("game-room-buttons")), nullptr);
}

TEST_F(WaitingRoom, SplitAtAThousandByAndColumnAtSevenHundred)
{
    window.resize(1000, 764);
    // The navigator is given the window's size by hand, and before the page opens, so that the
    // first layout already uses it.
    navigator->resize(window.size());
    script(QStringLiteral("l"), waiting());
    openPage(QStringLiteral("l"));
    ASSERT_NE(page->body(), nullptr);
    EXPECT_TRUE(page->body()->split()) << page->body()->width() << "x" << page->body()->height();
    auto* side = find(QStringLiteral("game-room-side"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->width(), 320);
    EXPECT_NE(find(QStringLiteral("game-room-art")), nullptr);
    // The same page is narrowed while open. It must swap the side column for the single one
    // without being opened again.
    window.resize(700, 764);
    navigator->resize(window.size());
    settle();
    EXPECT_FALSE(page->body()->split());
    EXPECT_NE(find(QStringLiteral("game-room-column")), nullptr);
}

TEST_F(WaitingRoom, SixSeatsOnANarrowWindowKeepTwoColumns)
{
    window.resize(260, 700);
    navigator->resize(window.size());
    // Five of the six seats are null, yet each has its own cell.
    script(QStringLiteral("six"), waiting(Json{{"seats", {"me", nullptr, nullptr, nullptr, nullptr, nullptr}}}));
    openPage(QStringLiteral("six"));
    auto* first = find(QStringLiteral("game-seat-0"));
    auto* second = find(QStringLiteral("game-seat-1"));
    auto* third = find(QStringLiteral("game-seat-2"));
    ASSERT_NE(third, nullptr);
    // With two columns, seats 0 and 1 share a row and seat 2 starts the next. Three columns would
    // put seat 2 at the same height and fail the check below.
    EXPECT_EQ(first->y(), second->y());
    EXPECT_GT(third->y(), first->y()) << "two columns";
}

TEST_F(WaitingRoom, ThreeSeatsOnAPhoneShowEveryNameWhole)
{
    window.resize(420, 760);
    navigator->resize(window.size());
    addContact(QStringLiteral("noor"), QStringLiteral("Noor Haddad"));
    script(QStringLiteral("three"), waiting(Json{{"seats", {"me", "noor", "bot:2"}}, {"ready", {true, true, true}}}));
    openPage(QStringLiteral("three"));
    auto* seat = find(QStringLiteral("game-seat-1"));
    ASSERT_NE(seat, nullptr);
    // Counts the name lines found. Without the check for exactly one at the end, a cell with no
    // such line would pass, because the loop would test nothing.
    int names = 0;
    for (QWidget* child : seat->findChildren<QWidget*>()) {
        const auto* text = dynamic_cast<const GameLineText*>(child);
        if (text == nullptr) continue;
        ++names;
        EXPECT_FALSE(text->isElided()) << text->text().toStdString() << " in " << text->width() << "x" << text->height();
    }
    EXPECT_EQ(names, 1);
}

// A computer in the players panel shows a computer's face, never a person's; a game that names its
// computers by seat (as its own table and seat panel do) is asked for the name and the face.
TEST_F(WaitingRoom, AComputerSeatShowsTheGamesNameAndAComputersFace)
{
    // A person's face (a plain widget class: found by its type).
    const auto personFace = [](const QWidget& seat) {
        const QList<QWidget*> inside = seat.findChildren<QWidget*>();
        return std::ranges::any_of(inside, [](const QWidget* w) { return dynamic_cast<const UserAvatar*>(w) != nullptr; });
    };
    // The first room is opened with no naming entry for the game, so this part covers the plain
    // computer cell.
    script(QStringLiteral("bots"), waiting(Json{{"seats", {"me", "bot:1", "bot:2"}}, {"ready", {true, true, true}}}));
    openPage(QStringLiteral("bots"));
    for (const char* key : {"game-seat-1", "game-seat-2"}) {
        QWidget* seat = find(QString::fromLatin1(key));
        ASSERT_NE(seat, nullptr);
        EXPECT_FALSE(personFace(*seat)) << key;
    }
    (*games)->computerSeats.add(QStringLiteral("match_coop"), [](QWidget*, const Json&, int seat) {
        // The name is made from the seat's index and not from the id: seat 1 gives "Bot 2", seat 2
        // gives "Bot 3". The second member builds the face as a child of the cell, which then owns
        // it.
        return GameSeatInfo{QStringLiteral("Bot %1").arg(seat + 1), [](QWidget* parent) -> QWidget* {
                                auto* face = new QWidget(parent);
                                face->setObjectName(QStringLiteral("robot-face"));
                                return face;
                            }};
    });
    // A second room is opened because the cells of the first were built before the entry existed.
    script(QStringLiteral("bots2"), waiting(Json{{"seats", {"me", "bot:1", "bot:2"}}, {"ready", {true, true, true}}}));
    openPage(QStringLiteral("bots2"));
    (*games)->computerSeats.remove(QStringLiteral("match_coop"));
    for (const auto& [key, name] : {std::pair("game-seat-1", "Bot 2"), std::pair("game-seat-2", "Bot 3")}) {
        QWidget* seat = find(QString::fromLatin1(key));
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->accessibleName(), QStringLiteral("%1, Ready").arg(QString::fromLatin1(name)));
        // The face is looked for inside this cell, so one robot face elsewhere on the page can't
        // satisfy both seats.
        EXPECT_NE(seat->findChild<QWidget*>(QStringLiteral("robot-face")), nullptr) << key;
        EXPECT_FALSE(personFace(*seat)) << key;
    }
}

// On the narrowest window the header holds a long game name whole: it draws smaller before it is cut.
TEST_F(WaitingRoom, ALongGameNameStaysWholeInTheHeaderOfANarrowWindow)
{
    window.resize(320, 700);
    navigator->resize(window.size());
    Json room = waiting();
    // The title is set inside a finished room, so the game keeps its id and mode. Passing "game"
    // to waiting() would have dropped them.
    room["game"]["title"] = Json{"Chinese Checkers", "跳棋", "ダイヤモンドゲーム"};
    script(QStringLiteral("cc"), room);
    openPage(QStringLiteral("cc"));
    auto* header = page->findChild<VeradConversationHeader*>();
    ASSERT_NE(header, nullptr);
    const VeradConversationHeaderOptions& options = header->options();
    ASSERT_EQ(options.title, QStringLiteral("Chinese Checkers"));
    ASSERT_GT(options.titleLeastSize, 0);
    QFont least = header->font();
    // Font pixel sizes are whole numbers, so the least size is rounded before measuring.
    least.setPixelSize(int(std::lround(options.titleLeastSize)));
    least.setWeight(QFont::DemiBold);
    // The title's room: the area less the 40-px picture and its 10-px gap; at its full 17 px it would be cut.
    const int space = header->titleArea()->width() - 50;
    // The two measurements belong together: the name fits at the least size and doesn't fit at 17
    // px. If it fitted at full size, the test would pass without any shrinking being needed.
    EXPECT_LE(QFontMetricsF(least).horizontalAdvance(options.title), space);
    QFont full = least;
    full.setPixelSize(17);
    EXPECT_GT(QFontMetricsF(full).horizontalAdvance(options.title), space);
}

TEST_F(WaitingRoom, EmptyTilesShowNoStageAndNoBusyStrip)
{
    script(QStringLiteral("z"), waiting(Json{{"phase", "playing"}, {"position", {{"family", "puzzle"}, {"tiles", Json::array()}}}}));
    openPage(QStringLiteral("z"));
    // A builder for "puzzle" is registered, so 0 builds means that the page held back because of
    // the empty tiles.
    EXPECT_EQ(stages, 0);
    EXPECT_EQ(find(QStringLiteral("game-stage")), nullptr);
}

TEST_F(WaitingRoom, TheSelectedCellTappedAgainClearsItWithoutSending)
{
    ScriptedRoom& room = script(QStringLiteral("z"), waiting(Json{{"phase", "playing"},
                                                                  {"position", {{"family", "puzzle"}, {"tiles", {2, 1, 0}}, {"status", "playing"}}}}));
    openPage(QStringLiteral("z"));
    ASSERT_GT(stages, 0);
    EXPECT_FALSE(bool(stage.onPlayAgain)) << "still playing";
    // Calls the page's callback directly, as a stage would when its cell is tapped.
    stage.onCell(1);
    settle();
    EXPECT_EQ(page->session().selectedCell(), 1);
    // stage is a copy, so the new value shows that the page built the stage again with the
    // selection in it.
    EXPECT_EQ(stage.selectedCell, 1);
    stage.onCell(1);
    settle();
    EXPECT_FALSE(page->session().selectedCell().has_value());
    EXPECT_TRUE(room.actions.empty());
    // Taps on two different cells make a swap, the first giving "a" and the second "b". The single
    // action also proves that the earlier pair of taps on cell 1 left nothing behind.
    stage.onCell(0);
    stage.onCell(2);
    settle();
    ASSERT_EQ(room.actions.size(), 1u);
    EXPECT_EQ(room.actions[0], (Json{{"type", "swap"}, {"a", 0}, {"b", 2}}));
}

TEST_F(WaitingRoom, AClosedLudoRoomOffersPlayAgainToSeatedUsers)
{
    // Both game and game_id are set to ludo so that they agree. The user still has seat 0 from the
    // default room.
    ScriptedRoom& room = script(QStringLiteral("lu"), waiting(Json{{"game", {{"id", "ludo"}}}, {"game_id", "ludo"}, {"phase", "closed"}}));
    openPage(QStringLiteral("lu"));
    EXPECT_NE(find(QStringLiteral("ludo-closed-again")), nullptr);
    room.room["my_seat"] = -1;
    reload();
    EXPECT_EQ(find(QStringLiteral("ludo-closed-again")), nullptr);
}

TEST_F(WaitingRoom, InviteSendsTheChosenMemberOnly)
{
    addContact(QStringLiteral("kim"), QStringLiteral("Kim"));
    addContact(QStringLiteral("lou"), QStringLiteral("Lou"));
    ScriptedRoom& room = script(QStringLiteral("v"), waiting());
    openPage(QStringLiteral("v"));
    press(QStringLiteral("game-invite"));
    // Searched from the window and not the page, because the member search need not be a child of
    // the page.
    auto* search = window.findChild<SocialMemberSearch*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shownIds(), (QStringList{QStringLiteral("kim"), QStringLiteral("lou")}));
    // Matching ignores case: "LO" finds "Lou" and leaves out "Kim".
    search->setQuery(QStringLiteral("LO"));
    EXPECT_EQ(search->shownIds(), QStringList{QStringLiteral("lou")});
    auto* row = search->findChild<QAbstractButton*>(QStringLiteral("social-member-lou"));
    ASSERT_NE(row, nullptr);
    row->click();
    settle();
    EXPECT_TRUE(pumpUntil([&] { return !room.actions.empty(); }));
    EXPECT_EQ(room.actions.back(), (Json{{"type", "invite"}, {"user_id", "lou"}}));

    // Closed without a choice: nothing is sent.
    press(QStringLiteral("game-invite"));
    // Looked up afresh, since the earlier pointer belongs to the previous opening.
    search = window.findChild<SocialMemberSearch*>();
    ASSERT_NE(search, nullptr);
    search->findChild<QAbstractButton*>(QStringLiteral("social-member-search-back"))->click();
    settle();
    // Still the one invitation sent to lou, so going back added no action.
    EXPECT_EQ(room.actions.size(), 1u);
}

TEST_F(WaitingRoom, TheMembersOfASpaceAreAskedOncePerSubmittedQuery)
{
    const QString path = QStringLiteral("/social/spaces/s1/people");
    server.route("GET", path, FakeReply::json(R"({"people":[{"id":"p1","display_name":"Pat","avatar_preset":2},{"id":"p2","username":"quinn"}]})"));
    SocialMemberSearch search(*me->social, QStringLiteral("s1"), &window);
    // The spaces around the query are trimmed before it is sent, as the check for q=pa shows.
    search.setQuery(QStringLiteral(" pa "));
    EXPECT_TRUE(search.shownIds().isEmpty()) << "no suggestions in a space";
    Json chosen;
    QObject::connect(&search, &SocialMemberSearch::chosen, [&chosen](const Json& person) { chosen = person; });
    search.submit();
    // Checked before any event is processed, while the answer can't have arrived yet.
    EXPECT_NE(search.findChild<QWidget*>(QStringLiteral("social-member-search-spinner")), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return search.shownIds().size() == 2; }));
    EXPECT_EQ(search.shownIds(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
    ASSERT_EQ(server.count("GET", path), 1);
    // The count of 1 asserted above guarantees a match, so the iterator can be dereferenced.
    const auto asked = std::find_if(server.requests().begin(), server.requests().end(), [&](const FakeRequest& r) { return r.path == path; });
    EXPECT_EQ(asked->query, QStringLiteral("q=pa"));
    search.submit();
    // Gives a second request the chance to go out before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", path), 1) << "the same query reuses its answer";
    search.findChild<QAbstractButton*>(QStringLiteral("social-member-p2"))->click();
    // The person is passed on just as the server sent it, with no fields added.
    EXPECT_EQ(chosen, (Json{{"id", "p2"}, {"username", "quinn"}}));

    server.route("GET", path, FakeReply::json(R"({"detail":"down"})", 503));
    // A new query is needed to reach the failing route, because "pa" would reuse its answer.
    search.setQuery(QStringLiteral("x"));
    search.submit();
    ASSERT_TRUE(pumpUntil([&] { return search.findChild<QWidget*>(QStringLiteral("social-member-search-retry")) != nullptr; }));
    server.route("GET", path, FakeReply::json(R"({"people":[]})"));
    search.findChild<QAbstractButton*>(QStringLiteral("social-member-search-retry"))->click();
    // The three requests are "pa", the failed "x" and its retry. A failure is therefore not kept
    // as an answer to reuse.
    EXPECT_TRUE(pumpUntil([&] { return server.count("GET", path) == 3; })) << "Retry asks again";
}

// The names of the focusable widgets of the page, in the order Tab visits them from the first seat.
QStringList tabOrder(QWidget* from, int steps)
{
    QStringList names;
    QWidget* at = from;
    // At most steps names are returned, and fewer if the chain comes round first. The start widget
    // is listed without being tested.
    for (int i = 0; i < steps && at != nullptr; ++i) {
        names << at->objectName();
        // Qt's focus chain also holds widgets that Tab skips, so those without tab focus, hidden
        // or disabled are passed over. Stopping at the start widget ends the loop even when
        // nothing else can take focus.
        do {
            at = at->nextInFocusChain();
        } while (at != from && !(at->focusPolicy() & Qt::TabFocus && at->isVisibleTo(from->window()) && at->isEnabled()));
        if (at == from) break;
    }
    return names;
}

TEST_F(WaitingRoom, TheKeyboardMeetsSeatsButtonsAndInvitationsInOrder)
{
    addContact(QStringLiteral("kim"), QStringLiteral("Kim"));
    const Json invites{{{"user_id", "kim"}, {"inviter_id", "me"}}};
    ScriptedRoom& room = script(QStringLiteral("k"), waiting(Json{{"can_start", true}, {"pending_invites", invites}}));
    openPage(QStringLiteral("k"));
    QWidget* first = find(QStringLiteral("game-seat-0"));
    ASSERT_NE(first, nullptr);
    // Seven steps cover the two seats, the three buttons, and then the invitation followed by its
    // own cancel control.
    EXPECT_EQ(tabOrder(first, 7), (QStringList{"game-seat-0", "game-seat-1", "game-ready", "game-invite", "game-start",
                                               "game-invitation-kim", "game-cancel-kim"}));
    // Enter presses the focused button.
    VeradButtonKeys::install();
    window.activateWindow();
    QWidget* ready = find(QStringLiteral("game-ready"));
    ready->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ready, Qt::Key_Return);
    settle();
    // Exactly one action: the key press must not trigger the button twice.
    ASSERT_EQ(room.actions.size(), 1u);
    EXPECT_EQ(room.actions[0], (Json{{"type", "ready"}, {"ready", true}}));
}

TEST_F(WaitingRoom, TheSideColumnComesBeforeTheStageInTheSplitLayout)
{
    (*games)->classicStages.add(QStringLiteral("match"), [](const GameClassicStageInputs&, QWidget* parent) {
        // A push button is used because it accepts tab focus; a plain QWidget would never show up
        // in the order.
        auto* board = new QPushButton(QStringLiteral("board"), parent);
        board->setObjectName(QStringLiteral("match-board"));
        return board;
    });
    window.resize(1000, 764);
    navigator->resize(window.size());
    script(QStringLiteral("m"), waiting(Json{{"phase", "playing"}, {"position", {{"family", "match"}}}}));
    openPage(QStringLiteral("m"));
    (*games)->classicStages.remove(QStringLiteral("match"));
    ASSERT_TRUE(page->body()->split());
    const QStringList order = tabOrder(find(QStringLiteral("game-seat-0")), 8);
    // indexOf gives -1 for a missing name, so the board's presence is settled before positions are
    // compared. On failure the whole order is printed.
    ASSERT_TRUE(order.contains(QStringLiteral("match-board"))) << order.join(u',').toStdString();
    EXPECT_LT(order.indexOf(QStringLiteral("game-seat-1")), order.indexOf(QStringLiteral("game-sound")));
    EXPECT_LT(order.indexOf(QStringLiteral("game-sound")), order.indexOf(QStringLiteral("match-board")));
}

} // namespace
} // namespace kavo::test
