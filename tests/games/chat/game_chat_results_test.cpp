// Result cards: finished rooms, who posts, one card per room, the outcome words and the names in them.
#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_outcome.h"
#include "games/chat/game_chat_results.h"
#include "games/shell/game_room_observers.h"
#include "tests/games/chat/game_chat_fixture.h"

#include <gtest/gtest.h>

namespace results_tests {

using namespace kavo;
using namespace kavo::test;
using Results = kavo::GameChatResults;
using Ledger = kavo::GameChatLedger;

// Short form for the literals below; it takes any JSON value, as some cases pass an array where a
// room is expected.
Json json(const char* text) { return parseJson(QByteArray(text)); }

// Fixture for the result cards: alice is the signed-in user, bob her one contact, and the tests
// feed room objects straight to the functions instead of playing a game.
class ResultsFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        // A fixed wall time makes the age of a room, which is measured from its updated_at, the
        // same on each run.
        clock.setWallTime(Timestamp::parse(u"2026-12-17T04:00:00Z"));
        alice = &client(QStringLiteral("alice"));
        // The contact's name and the private note differ on purpose, so a text shows which of the
        // two it was built from.
        state().contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob Stone"), QStringLiteral("my dentist"))};
    }
    AppState& state() { return *alice->state; }

    // A chess room of alice (host, seat 0) and bob (seat 1), won by bob by resignation.
    Json finishedChess() const
    {
        // The winner is given as a seat index, so 1 means bob. Alice is the host and seated, which
        // makes her the one to post at once. There is no game_number, which reads as the first
        // game.
        Json room = json(R"({"id":"r1","game_id":"chess","phase":"finished","host_id":"alice","seats":["alice","bob"],
                             "position":{"family":"chess","status":"won","winners":[1],"reason":"resign"}})");
        room["updated_at"] = clock.now().toIso().toStdString();
        return room;
    }

    RoomClient* alice = nullptr;
};
using GameChatResults = ResultsFixture;

TEST_F(GameChatResults, FinishedRooms)
{
    // A finished phase is enough alone. While the phase is playing, the position decides by its
    // status or its own phase, and an error in it overrules a win. A waiting room is not over even
    // if its position says won, and input of the wrong shape counts as not finished.
    const struct {
        const char* room;
        bool finished;
    } cases[] = {
        {R"({"phase":"finished"})", true},
        {R"({"phase":"playing","position":{"status":"won"}})", true},
        {R"({"phase":"playing","position":{"status":"draw"}})", true},
        {R"({"phase":"playing","position":{"status":"finished"}})", true},
        {R"({"phase":"playing","position":{"status":"playing","phase":"finished"}})", true},
        {R"({"phase":"playing","position":{"status":"won","error":"unavailable"}})", false},
        {R"({"phase":"playing","position":{"status":"playing"}})", false},
        {R"({"phase":"playing","position":"won"})", false},
        {R"({"phase":"waiting","position":{"status":"won"}})", false},
        {R"({"phase":"closed"})", false},
        {R"([])", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameChatRoomFinished(json(c.room)), c.finished) << c.room;
}

TEST_F(GameChatResults, WhoPostsAndTheTenMinuteRule)
{
    const Timestamp now = clock.now();
    // The seats literal is a whole room object; the helper adds the host and sets updated_at the
    // given number of seconds before now.
    const auto room = [&](const char* seats, const char* host, std::int64_t secondsAgo) {
        Json r = json(seats);
        r["host_id"] = host;
        r["updated_at"] = now.plusMicros(-secondsAgo * 1'000'000).toIso().toStdString();
        return r;
    };
    // A human host with a seat posts at once. If the host is a computer or has no seat, the first
    // human in seat order takes that part, so bob comes before alice in those rows. Other players
    // wait ten minutes, with the limit included: 599 seconds is too early and 600 is enough.
    // Someone without a seat does not post however old the room is.
    const struct {
        const char* name;
        Json room;
        const char* user;
        bool posts;
    } cases[] = {
        {"host", room(R"({"seats":["alice","bob"]})", "alice", 0), "alice", true},
        {"guest before ten minutes", room(R"({"seats":["alice","bob"]})", "alice", 599), "bob", false},
        {"guest after ten minutes", room(R"({"seats":["alice","bob"]})", "alice", 600), "bob", true},
        {"unseated", room(R"({"seats":["alice","bob"]})", "alice", 6000), "carol", false},
        {"computer host: first human", room(R"({"seats":["bot:1","bob","alice"]})", "bot:1", 0), "bob", true},
        {"computer host: second human", room(R"({"seats":["bot:1","bob","alice"]})", "bot:1", 0), "alice", false},
        {"host not seated", room(R"({"seats":[null,"bob","alice"]})", "carol", 0), "bob", true},
        {"no seats list", room(R"({"seats":"alice"})", "alice", 0), "alice", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameChatPostsResult(c.room, QString::fromLatin1(c.user), now), c.posts) << c.name;
    Json unparsable = json(R"({"seats":["alice","bob"],"host_id":"alice","updated_at":"yesterday"})");
    // With no readable time the age is unknown, so the guest's waiting time cannot count as over.
    EXPECT_FALSE(gameChatPostsResult(unparsable, QStringLiteral("bob"), now));
}

TEST_F(GameChatResults, OutcomeWords)
{
    // Seats past the third fall back to a question mark, so a wrong index would show in the text
    // instead of reading outside the list.
    const auto nameOf = [](int seat) { return QStringList{"Alice", "Bob", "Carol"}.value(seat, QStringLiteral("?")); };
    // A mySeat of -1 stands for a viewer without a seat. The detail is optional so that a missing
    // detail is told apart from an empty one.
    const struct {
        const char* name;
        const char* position;
        int mySeat;
        const char* headline;
        std::optional<const char*> detail;
        bool highlight;
    } cases[] = {
        {"chess by resignation", R"({"family":"chess","winners":[1],"reason":"resign"})", -1, "Bob won", "by resignation", false},
        {"the viewer won", R"({"family":"chess","winners":[1],"reason":"timeout"})", 1, "You won!", "on time", true},
        {"draw agreed", R"({"family":"board","status":"draw","reason":"agreement"})", -1, "Draw", "agreed", false},
        {"board scores beat the reason", R"({"family":"board","scores":[7,6.5],"winner":0,"reason":"resign"})", -1, "Alice won", "7 : 6.5", false},
        {"two winners", R"({"family":"board","winners":[0,2]})", 2, "Alice, Carol won", std::nullopt, true},
        {"no winner", R"({"family":"board","status":"finished"})", -1, "Game over", std::nullopt, false},
        {"landlord in spring", R"({"family":"cards","winner_side":"landlord","spring":"spring","winners":[0]})", -1, "Alice won", "Landlord wins · Spring", false},
        {"farmers", R"({"family":"cards","winner_side":"farmers","winners":[1,2]})", -1, "Bob, Carol won", "Farmers win", false},
        {"tacit expired", R"({"family":"tacit","reason":"expired","sync":40})", -1, "Expired with no result", std::nullopt, false},
        {"tacit guess, no winners", R"({"family":"tacit","mode":"guess","sync":66.6})", -1, "67% guessed right", std::nullopt, false},
        {"tacit guess, a winner", R"({"family":"tacit","mode":"guess","sync":50,"winners":[0]})", -1, "Alice won", "50% guessed right", false},
        {"tacit in sync", R"({"family":"tacit","sync":80,"top_pair":[0,2],"scores":[1,2,3]})", -1, "80% in sync", "Most in sync: Alice & Carol", false},
        {"tacit, two scores only", R"({"family":"tacit","sync":80,"top_pair":[0,2],"scores":[1,2]})", -1, "80% in sync", std::nullopt, false},
        {"tacit without sync", R"({"family":"tacit"})", -1, "Game over", std::nullopt, false},
        {"match-3 duel", R"({"family":"match3","entries":[{"final":12000},{"final":9500}],"winners":[0]})", -1, "Alice won", "12,000 : 9,500", false},
        {"match-3 of three", R"({"family":"match3","entries":[{"final":1200},{"final":1234567.8},{"final":5}]})", -1, "Best 1,234,567 pts", std::nullopt, false},
        {"match-3 expired", R"({"family":"match3","reason":"expired"})", -1, "Expired with no result", std::nullopt, false},
        {"jigsaw together", R"({"family":"jigsaw","winner":"team","total":48,"elapsed_ms":83000})", 0, "Solved together", "48 pieces · Time 1:23", true},
        {"jigsaw together, unseated", R"({"family":"jigsaw","winner":"team"})", -1, "Solved together", std::nullopt, false},
        {"jigsaw race", R"({"family":"jigsaw","winner":1,"elapsed_ms":3723000})", -1, "Bob won", "Time 1:02:03", false},
        {"jigsaw unsolved", R"({"family":"jigsaw","elapsed_ms":-5})", -1, "Game over", "Time 0:00", false},
    };
    // Numbers worth tracing: a sync of 66.6 is rounded to 67%, but a score of 1234567.8 is cut to
    // 1,234,567. 83000 ms is 83 s, shown as 1:23; 3723000 ms is 3600 + 120 + 3 s, shown as
    // 1:02:03; a negative time shows as 0:00. The top pair is named with three scores and left out
    // with two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json room = Json::object();
        room["position"] = json(c.position);
        const std::optional<GameChatOutcome> outcome = gameChatOutcome(AppLanguage::en, room, nameOf, c.mySeat);
        // The outcome is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(outcome->detail, c.detail ? std::optional<QString>(QString::fromUtf8(*c.detail)) : std::nullopt);
        // The highlight is for the viewer's own win: seat 2 among winners 0 and 2 has it. A team
        // win counts for a seated viewer and not for one at -1.
        EXPECT_EQ(outcome->highlight, c.highlight);
    }
    // A position with an error, or one that is not an object, gives no outcome at all, which
    // differs from the Game over headline of a readable position without a winner.
    EXPECT_FALSE(gameChatOutcome(AppLanguage::en, json(R"({"position":{"family":"chess","error":"x"}})"), nameOf));
    EXPECT_FALSE(gameChatOutcome(AppLanguage::en, json(R"({"position":[]})"), nameOf));
    // The separator between names changes with the language as well as the words, so the list has
    // to be joined per language.
    EXPECT_EQ(gameChatOutcome(AppLanguage::zh, json(R"({"position":{"family":"board","winners":[0,2]}})"), nameOf)->headline,
              QStringLiteral("Alice、Carol 获胜"));
    EXPECT_EQ(gameChatOutcome(AppLanguage::ja, json(R"({"position":{"family":"board","winners":[0,1]}})"), nameOf)->headline,
              QStringLiteral("Alice、Bob の勝ち"));
    EXPECT_EQ(gameChatDigits(-1234567), QStringLiteral("-1,234,567"));
    // The smallest 64-bit value has no positive counterpart in its type, so grouping the digits by
    // first negating the number would overflow.
    EXPECT_EQ(gameChatDigits(std::numeric_limits<std::int64_t>::min()), QStringLiteral("-9,223,372,036,854,775,808"));
    // A whole number drops its fraction, which is why the board score above reads 7 : 6.5 and not
    // 7.0 : 6.5.
    EXPECT_EQ(gameChatNumber(7.0), QStringLiteral("7"));
}

// The card names the contact by the account name, never by the user's private note; the screen keeps it.
TEST_F(GameChatResults, ResultTextNamesPeopleByTheirNames)
{
    // The last two arguments are the group and the space; a direct chat has neither.
    const QString text = gameChatResultText(state(), finishedChess(), QStringLiteral("chess"), std::nullopt, std::nullopt);
    const std::optional<GameCardLink> card = parseGameCard(text);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->caption, QStringLiteral("Chess: Bob Stone won · by resignation"));
    EXPECT_EQ(card->kind, QStringLiteral("result"));
    EXPECT_EQ(card->roomId, QStringLiteral("r1"));
    // The same person on the user's own screen goes by the note, so the two name lookups must stay
    // separate: sharing them would send the note to others.
    EXPECT_EQ(gameChatPersonName(state(), QStringLiteral("bob"), std::nullopt), QStringLiteral("my dentist"));

    // Hidden account names stay hidden in sent texts too.
    state().appearance().accountNamesVisible = false;
    // Only the absence of the name is checked, so the wording that replaces it may change.
    EXPECT_FALSE(gameChatResultText(state(), finishedChess(), QStringLiteral("chess"), std::nullopt, std::nullopt)
                     .contains(QStringLiteral("Bob Stone")));
    state().appearance().accountNamesVisible = true;

    // Seats: a computer, a group member, someone unknown, a seat beyond the list.
    groups->list = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Club"), QStringLiteral("active"),
                              json(R"([{"id":"dora","status":"active","display_name":"  Dora  "},{"id":"ed","username":"ed_99"}])")}};
    // Each winner takes another path to a name: bot:x becomes Bot, dora her display name with the
    // blanks trimmed, ed his username for want of a display name. zed is in no list and becomes
    // Player 4, the seat index 3 plus one, and seat 7 lies past the four seats and becomes Player
    // 8.
    Json room = json(R"({"id":"r2","phase":"finished","seats":["bot:x","dora","ed","zed"],
                        "position":{"family":"board","winners":[0,1,2,3,7]}})");
    // The group id is what gives access to the member list; the space id is carried into the card
    // unchanged.
    const QString group = gameChatResultText(state(), room, QStringLiteral("ludo"), QStringLiteral("g1"), QStringLiteral("s-1"));
    EXPECT_EQ(parseGameCard(group)->caption, QStringLiteral("Flying Chess: Bot, Dora, ed_99, Player 4, Player 8 won"));
    EXPECT_EQ(parseGameCard(group)->spaceId, QStringLiteral("s-1"));
    // No outcome: "Game over".
    room["position"] = json(R"({"error":"x"})");
    EXPECT_EQ(parseGameCard(gameChatResultText(state(), room, QStringLiteral("ludo"), std::nullopt, std::nullopt))->caption,
              QStringLiteral("Flying Chess: Game over"));
}

// The same finished room can be noticed twice at nearly the same time, and the conversation must
// still get one card.
TEST_F(GameChatResults, TwoObservationsGiveOneCard)
{
    // The ledger entry links the room to bob's conversation; without it an observation has nowhere
    // to post.
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    // Both observations are started before either is awaited, so the second can run while the
    // first is still posting. A check made only after sending would let both through.
    const auto first = started(Results::observe(state(), finishedChess()));
    const auto second = started(Results::observe(state(), finishedChess()));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    // Either of the two may win the claim, so the sum is checked and not which one it was.
    EXPECT_EQ(int(first->value.value()) + int(second->value.value()), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].conversationKey, QStringLiteral("bob"));
    EXPECT_TRUE(parseGameCard(sent[0].text)->isResult());
    // Posting also notes the card as seen in the conversation, without waiting for it to be read
    // back from there.
    EXPECT_TRUE(Results::seen(state(), QStringLiteral("bob"), QStringLiteral("r1")));
    // Marked: a later observation posts nothing.
    EXPECT_FALSE(runSync(Results::observe(state(), finishedChess())));
    EXPECT_EQ(sent.size(), 1u);
}

// A room can hold several games, so the mark against a second card belongs to the game number and
// not to the room as a whole.
TEST_F(GameChatResults, EachGameOfARoomGetsItsOwnCardOnce)
{
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    EXPECT_TRUE(runSync(Results::observe(state(), finishedChess())));
    // The room's second game (a rematch played in the room) ends, won by alice: its card goes too, once.
    Json second = finishedChess();
    second["game_number"] = 2;
    // Another winner gives another caption, so the comparison below can tell the two cards apart.
    second["position"]["winners"] = Json::array({0});
    EXPECT_TRUE(runSync(Results::observe(state(), second)));
    EXPECT_FALSE(runSync(Results::observe(state(), second)));
    // The mark of game 2 must not replace that of game 1, or a late observation of the older game
    // would post it again.
    EXPECT_FALSE(runSync(Results::observe(state(), finishedChess())));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(parseGameCard(sent[0].text)->caption, parseGameCard(sent[1].text)->caption);
    EXPECT_EQ(parseGameCard(sent[0].text)->gameNumber, 1);
    EXPECT_EQ(parseGameCard(sent[1].text)->gameNumber, 2);
    EXPECT_TRUE(Results::seen(state(), QStringLiteral("bob"), QStringLiteral("r1"), 2));
    // The game number is part of the key, so seeing the card of one game does not hide the next
    // one in the same room.
    EXPECT_EQ(gameChatResultKey(QStringLiteral("bob"), QStringLiteral("r1"), 2), QStringLiteral("bob|r1#2"));

    // The third game's card already in the conversation keeps this device from posting it.
    second["game_number"] = 3;
    Results::noteSeen(state(), QStringLiteral("bob"), QStringLiteral("r1"), 3);
    EXPECT_FALSE(runSync(Results::observe(state(), second)));
    EXPECT_EQ(sent.size(), 2u);
    // The observation posted nothing but still marked game 3 in the ledger, so the answer no
    // longer depends on the seen note alone.
    EXPECT_TRUE(Ledger::resultMarked(*runSync(Ledger::entry(state(), QStringLiteral("r1"))), 3));
    // A game number that is none reads as the first game.
    for (const char* number : {"0", "-4", "\"2\"", "2.5", "null"}) {
        Json odd = finishedChess();
        odd["game_number"] = parseJson(QByteArray(number));
        // Nothing is converted: the string "2" does not count as game 2 and 2.5 is not rounded.
        EXPECT_EQ(gameChatRoomGameNumber(odd), 1) << number;
    }
}

// The claim is taken before the card is handed over, so a failed hand-over has to give it back, or
// the result would be lost for good.
TEST_F(GameChatResults, AFailedHandOverReleasesTheClaim)
{
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    refuseCards = true;
    EXPECT_FALSE(runSync(Results::observe(state(), finishedChess())));
    // The key r in the entry is the result mark. It has to be absent after the failure, since the
    // second observation posts only when it finds the game unclaimed.
    EXPECT_FALSE(runSync(Ledger::entry(state(), QStringLiteral("r1")))->contains("r"));
    refuseCards = false;
    EXPECT_TRUE(runSync(Results::observe(state(), finishedChess())));
    EXPECT_EQ(sent.size(), 1u);
}

// Each step changes one condition of a room that would otherwise be posted, and the list of sent
// cards is checked once at the end for all of them.
TEST_F(GameChatResults, NothingIsPostedWithoutReason)
{
    // Not in the ledger.
    EXPECT_FALSE(runSync(Results::observe(state(), finishedChess())));
    // A card already seen in the conversation marks the entry.
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    Results::noteSeen(state(), QStringLiteral("bob"), QStringLiteral("r1"));
    EXPECT_FALSE(runSync(Results::observe(state(), finishedChess())));
    // For the first game the mark is a plain true under r.
    EXPECT_EQ(runSync(Ledger::entry(state(), QStringLiteral("r1")))->at("r"), true);
    // A conversation that cannot be found, and a room that is not finished.
    runSync(Ledger::record(state(), QStringLiteral("carol"), QStringLiteral("chess"), QStringLiteral("r2")));
    // Carol is not among alice's contacts, so the ledger entry exists but leads to no
    // conversation.
    Json other = finishedChess();
    other["id"] = "r2";
    EXPECT_FALSE(runSync(Results::observe(state(), other)));
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r3")));
    Json playing = finishedChess();
    playing["id"] = "r3";
    // Both the phase and the position's status have to change: a playing room whose position still
    // says won counts as finished.
    playing["phase"] = "playing";
    playing["position"]["status"] = "playing";
    EXPECT_FALSE(runSync(Results::observe(state(), playing)));
    // An inactive group is no conversation.
    groups->list = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Club"), QStringLiteral("left"), Json::array()}};
    // Groups are keyed with the prefix group: before the id, while a person is keyed by the bare
    // user id.
    runSync(Ledger::record(state(), QStringLiteral("group:g1"), QStringLiteral("chess"), QStringLiteral("r4")));
    Json grouped = finishedChess();
    grouped["id"] = "r4";
    EXPECT_FALSE(runSync(Results::observe(state(), grouped)));
    EXPECT_TRUE(sent.empty());
    // The entry stays unmarked: a conversation that cannot be used now is no reason to treat the
    // result as posted.
    EXPECT_FALSE(runSync(Ledger::entry(state(), QStringLiteral("r4")))->contains("r"));
}

TEST_F(GameChatResults, TheRoomObserverPostsFromTheRoomPage)
{
    // The observer has to be registered before the notification, which reaches only those already
    // on the list.
    registerGameChatRoomObserver(games.roomObservers);
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    games.roomObservers.notify(state(), finishedChess());
    // notify does not hand back a task to wait for, so the test waits for the card itself to
    // arrive.
    ASSERT_TRUE(pumpUntil([&] { return !sent.empty(); }));
}

} // namespace results_tests
