// Seats: the seat records, the scope's names and pictures, the scope's readers, the seat count, the
// title and subtitle, and which rules sheet a room opens.
#include "games/room_page/room_rules.h"
#include "games/room_page/room_seats.h"
#include "games/shell/game_seat_scope.h"
#include "profile/user_avatar.h"
#include "tests/games/room_page/room_page_fixture.h"

namespace kavo::test {
namespace {

// Adds a contact and a known user name to the page fixture, so that seats can be resolved to
// people as well as to fallbacks.
class RoomSeats : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        // The padding is deliberate: the expected names below are trimmed.
        addContact(QStringLiteral("ana"), QStringLiteral("  Ana Díaz "));
        // Works on a copy of the signed-in account and stores it back whole. Only the username
        // changes; the id stays, so the seat entry "me" still belongs to this user.
        UserAccount account = *me->state->session().user;
        account.username = QStringLiteral("mei");
        me->state->session().user = account;
    }
    // One seat of each kind, in order: the user, a computer, a contact, an unknown player and an
    // open seat. The tests below refer to them by these indexes, 0 to 4.
    Json room{{"my_seat", 0}, {"seats", {"me", "bot:1", "ana", "stranger", nullptr}}, {"phase", "playing"},
              {"game", {{"id", "ludo"}, {"title", {"Ludo", "飞行棋", "ルド"}}}}};
};

// A seat has two names. The label is meant to be shown as it is, while the scope name stays empty
// for computers, strangers and open seats, so that its readers can fall back to a player number.
TEST_F(RoomSeats, EachSeatIsNamedAndPictured)
{
    struct Case {
        int seat;
        QString label;
        QString scopeName;
        bool robot;
    };
    const AppState& state = *me->state;
    for (const Case& c : {Case{0, "mei", "mei", false}, Case{1, "Bot", "", true}, Case{2, "Ana Díaz", "Ana Díaz", false},
                          Case{3, "Player 4", "", false}, Case{4, "Open seat", "", false}}) {
        SCOPED_TRACE(c.seat);
        const GameSeatInfo info = roomSeatInfo(state, room, c.seat);
        EXPECT_EQ(info.label, c.label);
        EXPECT_EQ(roomSeatName(state, room, c.seat), c.scopeName);
        // Owns the picture made below and deletes it at the end of each round.
        QWidget parent;
        QWidget* picture = info.avatar(&parent);
        // In the seat record a computer's picture is not a UserAvatar; the other seats, the open
        // one included, do get one.
        EXPECT_EQ(dynamic_cast<UserAvatar*>(picture) == nullptr, c.robot);
    }
    // A stranger gets the default preset of the seat index.
    QWidget parent;
    auto* stranger = dynamic_cast<UserAvatar*>(roomSeatInfo(state, room, 3).avatar(&parent));
    ASSERT_NE(stranger, nullptr);
    // The preset uses the index from zero, whereas the label of the same seat counts from one:
    // Player 4.
    EXPECT_EQ(stranger->shownPreset(), 3);
    // The scope's picture of a computer seat is its number.
    auto* computer = dynamic_cast<UserAvatar*>(roomSeatAvatar(state, room, 1, 22, &parent));
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->shownPreset(), 1);
}

// The number is the place among the computer seats, not the one in the id: bot:7 at seat 0 becomes
// Bot 1 and bot:2 at seat 3 becomes Bot 2. A stranger is numbered by seat instead, so seat 4 is
// Player 5.
TEST_F(RoomSeats, ComputerSeatsAreNumberedInSeatOrderOnlyWhenThereAreSeveral)
{
    const Json several{{"my_seat", 1}, {"seats", {"bot:7", "me", nullptr, "bot:2", "stranger"}}};
    EXPECT_EQ(roomSeatInfo(*me->state, several, 0).label, QStringLiteral("Bot 1"));
    EXPECT_EQ(roomSeatInfo(*me->state, several, 3).label, QStringLiteral("Bot 2"));
    EXPECT_EQ(roomSeatInfo(*me->state, several, 4).label, QStringLiteral("Player 5"));
    // The label follows the configured language. The shared room has one computer, so no number is
    // added.
    me->state->saveConfig(me->state->config().copyWith(AppLanguage::ru));
    EXPECT_EQ(roomSeatInfo(*me->state, room, 1).label, QStringLiteral("Бот"));
}

TEST_F(RoomSeats, TheOwnSeatSignedOutIsEmpty)
{
    // The room still says seat 0 is the user's own. With no account to name it, the label stays
    // empty instead of becoming Player 1.
    me->state->session().user.reset();
    EXPECT_EQ(roomSeatInfo(*me->state, room, 0).label, QString());
    EXPECT_EQ(roomSeatName(*me->state, room, 0), QString());
}

TEST_F(RoomSeats, SeatNamesFromTheScopeOrThePlayerNumber)
{
    QWidget outside;
    EXPECT_EQ(gameSeatName(&outside, *me->state, 2), QStringLiteral("Player 3")) << "no scope";
    QWidget host;
    QWidget* inner = new QWidget(&host);
    // The parent widget owns the scope, so no pointer is kept. The inner widget finds it through
    // its ancestors. The callback reads the fixture's room, which outlives the local host.
    new GameSeatScope(&host, roomSeatNames(*me->state, room), [this](int seat, double size, QWidget* parent) {
        return roomSeatAvatar(*me->state, room, seat, size, parent);
    });
    EXPECT_EQ(gameSeatName(inner, *me->state, 2), QStringLiteral("Ana Díaz"));
    EXPECT_EQ(gameSeatName(inner, *me->state, 1), QStringLiteral("Player 2")) << "an empty scope name";
    // The room has five names, so index 9 is out of range and gives the fallback, 9 + 1.
    EXPECT_EQ(gameSeatName(inner, *me->state, 9), QStringLiteral("Player 10")) << "outside the names";
    GameSeatLabel* label = gameSeatLabel(*me->state, 2, inner);
    EXPECT_EQ(label->name(), QStringLiteral("Ana Díaz"));
    EXPECT_TRUE(label->hasPicture());
    GameSeatLabel* beyond = gameSeatLabel(*me->state, 7, inner);
    // The label applies the same range to pictures: seat 7 has neither a name nor a picture in the
    // scope.
    EXPECT_FALSE(beyond->hasPicture());
    EXPECT_EQ(beyond->name(), QStringLiteral("Player 8"));
}

TEST_F(RoomSeats, EqualNamesDoNotRepaintTheReaders)
{
    QWidget host;
    auto* scope = new GameSeatScope(&host, {QStringLiteral("a"), QStringLiteral("b")}, {});
    int told = 0;
    QObject::connect(scope, &VeradScope::changed, [&told] { ++told; });
    // The names are equal but the picture callback is new. Callbacks cannot be compared, so the
    // names alone decide whether readers are told.
    scope->setSeats({QStringLiteral("a"), QStringLiteral("b")}, [](int, double, QWidget* p) { return new QWidget(p); });
    EXPECT_EQ(told, 0) << "only a picture changed";
    scope->setSeats({QStringLiteral("a"), QStringLiteral("c")}, {});
    EXPECT_EQ(told, 1);
}

// Computers count as occupied and null entries as open. A missing list, or a value that is not a
// list, counts as no seats.
TEST_F(RoomSeats, SeatCountIsOccupiedOverAll)
{
    EXPECT_EQ(veradRoomSeats(Json{{"seats", {"a", nullptr}}}), QStringLiteral("1/2"));
    EXPECT_EQ(veradRoomSeats(Json{{"seats", {"a", "bot:1", nullptr, nullptr}}}), QStringLiteral("2/4"));
    EXPECT_EQ(veradRoomSeats(Json::object()), QStringLiteral("0/0"));
    EXPECT_EQ(veradRoomSeats(Json{{"seats", "x"}}), QStringLiteral("0/0"));
}

TEST_F(RoomSeats, TitleAndSubtitle)
{
    const AppState& state = *me->state;
    EXPECT_EQ(roomTitle(state, std::nullopt), QStringLiteral("Play together"));
    EXPECT_EQ(roomSubtitle(state, std::nullopt), QString());
    // The title holds one text per language, and English takes the first.
    EXPECT_EQ(roomTitle(state, room), QStringLiteral("Ludo"));
    EXPECT_EQ(roomSubtitle(state, Json{{"phase", "playing"}, {"seats", {"a", "b"}}}), QStringLiteral("Playing · 2/2"));
    // A phase with no translation is shown as it was served, in lower case.
    EXPECT_EQ(roomSubtitle(state, Json{{"phase", "paused"}, {"seats", {"a", nullptr}}}), QStringLiteral("paused · 1/2"));
}

TEST_F(RoomSeats, EachGameOpensItsRulesSheet)
{
    struct Case {
        Json room;
        std::optional<QString> sheet;
        std::optional<QString> rule;
        std::optional<draughts::DraughtsVariant> variant;
    };
    using draughts::DraughtsVariant;
    // The rule is filled in for ludo alone: flight when the option is missing or is not text, as
    // with the number 3. Variants share one sheet, so checkers opens draughts_10 with the English
    // variant. An id without a shared sheet, such as match_coop, keeps its own name, and an id
    // that is not text gives no request.
    const std::vector<Case> cases{
        {Json{{"game_id", "ludo"}}, "ludo", "flight", {}},
        {Json{{"game_id", "ludo"}, {"options", {{"rule", "classic"}}}}, "ludo", "classic", {}},
        {Json{{"game_id", "ludo"}, {"options", {{"rule", 3}}}}, "ludo", "flight", {}},
        {Json{{"game_id", "checkers"}}, "draughts_10", {}, DraughtsVariant::english},
        {Json{{"game_id", "draughts_russian"}}, "draughts_10", {}, DraughtsVariant::russian},
        {Json{{"game_id", "renju"}}, "gomoku", {}, {}},
        {Json{{"game_id", "go_13"}}, "go_9", {}, {}},
        {Json{{"game_id", "match_coop"}}, "match_coop", {}, {}},
        {Json{{"game_id", 4}}, std::nullopt, {}, {}},
        {Json::object(), std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dumpJson(c.room).toStdString());
        const std::optional<GameRulesRequest> choice = roomRulesChoice(c.room);
        ASSERT_EQ(choice.has_value(), c.sheet.has_value());
        if (!choice) continue;
        EXPECT_EQ(choice->game.piece, *c.sheet);
        EXPECT_EQ(choice->rule, c.rule);
        EXPECT_EQ(choice->game.variant, c.variant);
    }
}

// Choosing a sheet does not mean one is registered: match_coop yields a request, and the page must
// still show something for it.
TEST_F(RoomSeats, AnUnregisteredGameGetsThePlainSheet)
{
    script(QStringLiteral("c"), Json{{"game_id", "match_coop"}, {"game", {{"id", "match_coop"}}}, {"phase", "waiting"},
                                     {"seats", {"me"}}, {"my_seat", 0}});
    openPage(QStringLiteral("c"));
    page->showRules();
    settle();
    // Searches from the window, because the sheet need not be a child of the page, where the
    // fixture's find() looks.
    EXPECT_TRUE(pumpUntil([this] { return window.findChild<QWidget*>(QStringLiteral("game-rules-plain")) != nullptr; }));
}

} // namespace
} // namespace kavo::test
