// The chat game ledger: what is kept at load and at save, the result mark, and the one-at-a-time queue.
#include "base/json.h"
#include "games/chat/game_chat_ledger.h"
#include "tests/games/chat/game_chat_fixture.h"

#include <gtest/gtest.h>

namespace ledger_tests {

using namespace kavo;
using namespace kavo::test;
using Ledger = kavo::GameChatLedger;

// Entry times under "t" and nowMs() are both in milliseconds, so ages in the tests are built as
// multiples of this: 24 * 60 * 60 * 1000.
constexpr std::int64_t dayMs = 86'400'000;

// The alias after the class gives the suite the ledger's name and hides kavo::GameChatLedger
// inside this namespace. That is why the tests reach the class under test as Ledger.
class LedgerFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        // A fixed start makes "t" predictable: it changes only where a test advances the clock.
        clock.setWallTime(Timestamp::parse(u"2026-12-17T04:00:00Z"));
        alice = &client(QStringLiteral("alice"));
    }
    AppState& state() { return *alice->state; }
    // Reads the preferences directly instead of asking the ledger, so a test can tell what was
    // saved from what is only held in memory. nullopt means that nothing was ever written, which
    // differs from a stored empty object.
    [[nodiscard]] std::optional<Json> stored(const QString& user = QStringLiteral("alice"))
    {
        const std::optional<QString> text = state().preferences()->getString(Ledger::prefsKey(user));
        if (!text)
            return std::nullopt;
        return parseJson(*text);
    }
    // Must run before the first ledger call on alice's state, because the ledger reads the
    // preferences when it loads and then works on its own map.
    void store(const QString& text) { state().preferences()->setString(Ledger::prefsKey(QStringLiteral("alice")), text); }
    [[nodiscard]] std::int64_t nowMs() const { return clock.now().millis(); }

    RoomClient* alice = nullptr;
};
using GameChatLedger = LedgerFixture;

TEST_F(GameChatLedger, RecordsPerUserAndNothingWithoutOne)
{
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1"), QStringLiteral("s-1")));
    const Json entry = runSync(Ledger::entry(state(), QStringLiteral("r1"))).value();
    // Compares text, so the key order and the integer form of "t" count too. The clock has not
    // moved since the record, hence nowMs() is the recorded time.
    EXPECT_EQ(dumpJsonText(entry), QStringLiteral(R"({"c":"bob","g":"chess","s":"s-1","t":%1})").arg(nowMs()));
    EXPECT_EQ(dumpJsonText(stored().value()), QStringLiteral(R"({"r1":)") + dumpJsonText(entry) + QLatin1Char('}'));

    // Signed out: only the map of this run changes.
    state().session().user.reset();
    runSync(Ledger::record(state(), QStringLiteral("carol"), QStringLiteral("go_9"), QStringLiteral("r2")));
    EXPECT_TRUE(runSync(Ledger::entry(state(), QStringLiteral("r2"))));
    // r1 is still in alice's preferences, but the map in memory belongs to the session user and is
    // replaced when that user changes.
    EXPECT_FALSE(runSync(Ledger::entry(state(), QStringLiteral("r1"))));
    EXPECT_FALSE(state().preferences()->getString(Ledger::prefsKey(QString())));

    // Another user loads their own ledger; nothing of alice's is written under their key.
    UserAccount bob;
    bob.id = QStringLiteral("bob");
    state().session().user = bob;
    EXPECT_FALSE(runSync(Ledger::entry(state(), QStringLiteral("r1"))));
    runSync(Ledger::record(state(), QStringLiteral("alice"), QStringLiteral("chess"), QStringLiteral("r3")));
    // The one entry is r3. r2, recorded while signed out, was not carried over into bob's ledger.
    EXPECT_EQ(stored(QStringLiteral("bob"))->size(), 1u);
    EXPECT_EQ(stored()->size(), 1u);
}

TEST_F(GameChatLedger, LoadKeepsWellFormedRecentEntries)
{
    const std::int64_t now = nowMs();
    // arg() replaces every occurrence of a marker, so the 13-day time serves five entries: as an
    // integer, as text inside quotes, and as a real number through the ".5" behind it. Apart from
    // "old" and "edge", age is therefore no reason for a drop.
    store(QStringLiteral(R"({"old":{"c":"a","t":%1},"edge":{"c":"a","t":%2},"recent":{"c":"a","g":"go_9","t":%3},)"
                         R"("numberC":{"c":5,"t":%3},"textT":{"c":"a","t":"%3"},"realT":{"c":"a","t":%3.5},)"
                         R"("notObject":[1],"noC":{"t":%3}})")
              .arg(now - 15 * dayMs)
              .arg(now - 14 * dayMs)
              .arg(now - 13 * dayMs));
    // The limit is inclusive: "edge" is exactly 14 days old and stays, while "old" at 15 days
    // goes.
    for (const char* kept : {"edge", "recent"})
        EXPECT_TRUE(runSync(Ledger::entry(state(), QString::fromLatin1(kept)))) << kept;
    // Apart from "old", these fail by shape: an entry must be an object with a string "c" and an
    // integer "t". One bad entry does not spoil its neighbours.
    for (const char* dropped : {"old", "numberC", "textT", "realT", "notObject", "noC"})
        EXPECT_FALSE(runSync(Ledger::entry(state(), QString::fromLatin1(dropped)))) << dropped;
    // The drops reach the store with the next save.
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("new")));
    // Left are "edge", "recent" and "new"; the six dropped entries are gone from the stored text
    // as well.
    EXPECT_EQ(stored()->size(), 3u);
}

TEST_F(GameChatLedger, StoredValuesThatAreNoObjectReadEmpty)
{
    int n = 0;
    // Covers valid JSON of the wrong kind as well as text that does not parse; both must give an
    // empty ledger instead of an exception.
    for (const char* value : {"[1,2]", "not json", "\"text\"", "", "{\"r\":"}) {
        SCOPED_TRACE(value);
        // A state of its own each time, so that the load reads the value.
        RoomClient& other = client(QStringLiteral("user%1").arg(++n));
        other.state->preferences()->setString(Ledger::prefsKey(other.userId), QString::fromLatin1(value));
        EXPECT_FALSE(runSync(Ledger::entry(*other.state, QStringLiteral("r"))));
        EXPECT_FALSE(runSync(Ledger::claimResult(*other.state, QStringLiteral("r"))));
    }
}

TEST_F(GameChatLedger, SaveKeepsTheNewestHundred)
{
    // Records room0 to room100, one more than the ledger keeps.
    for (int i = 0; i < 101; ++i) {
        runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("room%1").arg(i)));
        // Gives each record its own time. With equal times it would not be settled that room0 is
        // the oldest and the one to go.
        clock.advance(std::chrono::milliseconds(1));
    }
    const Json rooms = stored().value();
    EXPECT_EQ(rooms.size(), 100u);
    EXPECT_FALSE(rooms.contains("room0"));
    EXPECT_TRUE(rooms.contains("room1"));
    EXPECT_TRUE(rooms.contains("room100"));
    // The cut applies to the map in memory too, not just to the saved text.
    EXPECT_FALSE(runSync(Ledger::entry(state(), QStringLiteral("room0"))));
}

TEST_F(GameChatLedger, ResultMark)
{
    const QString room = QStringLiteral("r1");
    // No entry: nothing to claim, release or mark, and nothing written.
    EXPECT_FALSE(runSync(Ledger::claimResult(state(), room)));
    runSync(Ledger::releaseResult(state(), room));
    runSync(Ledger::markResult(state(), room));
    runSync(Ledger::forget(state(), room));
    // Not even an empty object was saved, so calls on an unknown room leave the preferences
    // untouched.
    EXPECT_FALSE(stored());

    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), room));
    EXPECT_TRUE(runSync(Ledger::claimResult(state(), room)));
    // A claim answers true only to the caller that sets the mark; later ones get false until it is
    // released.
    EXPECT_FALSE(runSync(Ledger::claimResult(state(), room)));
    // A later record keeps the mark and refreshes the time.
    clock.advance(std::chrono::seconds(5));
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), room));
    const Json entry = runSync(Ledger::entry(state(), room)).value();
    EXPECT_EQ(entry["r"], true);
    EXPECT_EQ(entry["t"], nowMs());
    runSync(Ledger::releaseResult(state(), room));
    // Releasing removes the key instead of storing false.
    EXPECT_FALSE(stored()->at("r1").contains("r"));
    runSync(Ledger::markResult(state(), room));
    EXPECT_EQ(stored()->at("r1")["r"], true);
    runSync(Ledger::forget(state(), room));
    // The room is gone but the key remains with an empty object, unlike the untouched store at the
    // start.
    EXPECT_EQ(stored()->size(), 0u);
}

TEST_F(GameChatLedger, EachGameOfARoomHasItsOwnMark)
{
    const QString room = QStringLiteral("r1");
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), room));
    // The last argument is the game number. Calls without it mean game 1, whose mark is "r"; later
    // games are listed under "rg".
    EXPECT_TRUE(runSync(Ledger::claimResult(state(), room, 2)));
    EXPECT_FALSE(runSync(Ledger::claimResult(state(), room, 2)));
    // The first game's mark is the one stored before rematches; the later games' numbers stand apart.
    EXPECT_FALSE(stored()->at("r1").contains("r"));
    EXPECT_EQ(stored()->at("r1")["rg"], Json::array({2}));
    EXPECT_TRUE(runSync(Ledger::claimResult(state(), room)));
    runSync(Ledger::markResult(state(), room, QStringLiteral("bob"), 4));
    // The entry's "c" is bob, so a mark given for carol is ignored and 3 never enters the list.
    runSync(Ledger::markResult(state(), room, QStringLiteral("carol"), 3));
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), room));
    const Json entry = runSync(Ledger::entry(state(), room)).value();
    EXPECT_EQ(entry["r"], true);
    EXPECT_EQ(entry["rg"], Json::array({2, 4}));
    for (const auto& [game, marked] : {std::pair{1, true}, {2, true}, {3, false}, {4, true}})
        EXPECT_EQ(Ledger::resultMarked(entry, game), marked) << game;
    runSync(Ledger::releaseResult(state(), room, 2));
    EXPECT_EQ(stored()->at("r1")["rg"], Json::array({4}));
    EXPECT_EQ(stored()->at("r1")["r"], true);
    // Only the newest later games keep their marks; what is no game number reads as none.
    for (int game = 5; game < 5 + Ledger::maxMarkedGames; ++game) runSync(Ledger::claimResult(state(), room, game));
    EXPECT_EQ(stored()->at("r1")["rg"].size(), std::size_t(Ledger::maxMarkedGames));
    EXPECT_FALSE(Ledger::resultMarked(*runSync(Ledger::entry(state(), room)), 4));
    // Text, a boolean and a fraction are not integers, so none of them may pass for game 2.
    EXPECT_FALSE(Ledger::resultMarked(parseJson(QByteArray(R"({"c":"bob","t":1,"rg":["2",true,2.5]})")), 2));
}

TEST_F(GameChatLedger, ClaimsStartedTogetherAnswerInOrder)
{
    runSync(Ledger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r1")));
    // started() does not wait for the result, so the second claim begins while the first may still
    // be under way. Without the queue both could see an unmarked entry and both answer true.
    const auto first = started(Ledger::claimResult(state(), QStringLiteral("r1")));
    const auto second = started(Ledger::claimResult(state(), QStringLiteral("r1")));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(first->value, true);
    EXPECT_EQ(second->value, false);
}

} // namespace ledger_tests
