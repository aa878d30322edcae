// The local ludo game: creation, computer steps, the person's actions, auto-play, rematch and notifications.
#include <gtest/gtest.h>

#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_model.h"
#include "tests/support/virtual_clock.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace kavo::ludo {
namespace {

// Random draws from a script (each value taken modulo the bound), then zeros.
LudoLocalGame::Random scripted(std::vector<std::int64_t> values)
{
    // The list and the cursor live behind shared pointers, so copies of the returned lambda draw
    // from one sequence instead of each starting over.
    auto rest = std::make_shared<std::vector<std::int64_t>>(std::move(values));
    auto next = std::make_shared<std::size_t>(0);
    // A die shows the draw plus one: with a bound of 6, a scripted 5 is a six and a 2 is a three.
    return [rest, next](std::int64_t bound) { return *next < rest->size() ? (*rest)[(*next)++] % bound : 0; };
}

struct Fixture : ::testing::Test {
    kavo::test::VirtualClock clock;
    // Deadlines and event times are whole milliseconds, so the clock's microseconds are divided
    // down before comparing.
    std::int64_t nowMs() const { return clock.now().micros() / 1000; }
};

using LudoLocalGameTest = Fixture;

TEST_F(LudoLocalGameTest, ThreeComputers)
{
    // Three computers and the person make four seats. The first draw picks the seat that begins,
    // here 0, which is the person's.
    LudoLocalGame game(3, "ludo", clock, scripted({0}));
    EXPECT_EQ(game.state().players, 4);
    EXPECT_EQ(game.state().humans, 1);
    EXPECT_EQ(game.state().colors[0], 0);
    EXPECT_EQ(game.state().turn, 0);
    EXPECT_EQ(game.revision(), 1);
    EXPECT_FALSE(game.computerToMove());
    EXPECT_THROW(LudoLocalGame(0, "ludo", clock, scripted({})), LudoRuleError);
    EXPECT_THROW(LudoLocalGame(4, "ludo", clock, scripted({})), LudoRuleError);
    // The count of computers is valid here, so the refusal comes from the rule's name.
    EXPECT_THROW(LudoLocalGame(1, "go", clock, scripted({})), LudoRuleError);
}

TEST_F(LudoLocalGameTest, StepPlaysOneComputerStepAtItsDeadline)
{
    // Draw 1 lets the computer in seat 1 begin, 5 gives it a six, and 2 gives it a three that ends
    // its turn.
    LudoLocalGame game(1, "flight", clock, scripted({1, 5, 2}));
    int notified = 0;
    QObject::connect(&game, &LudoLocalGame::changed, [&] { ++notified; });
    ASSERT_EQ(game.state().turn, 1);
    // Copied before the step, because playing it moves the deadline on.
    const std::int64_t due = *game.state().deadline;
    EXPECT_EQ(due, nowMs() + 1000);

    ASSERT_TRUE(game.step());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(game.revision(), 2);
    // A six: the computer's piece takes off at once and the computer rolls again a second later.
    ASSERT_EQ(game.state().events.size(), 2u);
    // The clock is not advanced in this test: step() plays without waiting and stamps the event
    // with the deadline, not with the current time.
    EXPECT_EQ(game.state().events[0].at, due);
    EXPECT_EQ(game.state().events[1].kind, LudoEventKind::move);
    EXPECT_EQ(game.state().deadline, due + 1000);

    ASSERT_TRUE(game.step());
    EXPECT_EQ(game.state().turn, 0);
    // It is now the person's turn, so step() refuses and leaves both the revision and the number
    // of notifications as they were.
    EXPECT_FALSE(game.step());
    EXPECT_EQ(game.revision(), 3);
    EXPECT_EQ(notified, 2);
}

TEST_F(LudoLocalGameTest, ActionsOfThePerson)
{
    LudoLocalGame game(1, "ludo", clock, scripted({0, 2}));
    int notified = 0;
    QObject::connect(&game, &LudoLocalGame::changed, [&] { ++notified; });
    // Refused in turn: a move while a roll is due, an unknown extra key, a type that is not a
    // string, and a rematch during play.
    EXPECT_FALSE(game.act(Json{{"type", "ludo_move"}, {"piece", 0}}));
    EXPECT_FALSE(game.act(Json{{"type", "ludo_roll"}, {"extra", 1}}));
    EXPECT_FALSE(game.act(Json{{"type", 3}}));
    EXPECT_FALSE(game.act(Json{{"type", "rematch"}}));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(game.revision(), 1);

    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(game.act(Json{{"type", "ludo_roll"}}));
    // The three comes from the second scripted value, so the refused actions above used up no
    // draw.
    EXPECT_EQ(game.state().events[0].die, 3);
    // A person's action carries the time it was made, unlike a computer's step, which carries its
    // deadline.
    EXPECT_EQ(game.state().events[0].at, nowMs());
    EXPECT_EQ(game.state().turn, 1);
    EXPECT_FALSE(game.act(Json{{"type", "ludo_roll"}}));
    EXPECT_EQ(notified, 1);

    const LudoView view = LudoView::parse(game.view());
    EXPECT_EQ(view.serverNow, nowMs());
    EXPECT_EQ(view.turn, 1);
    EXPECT_FALSE(view.canRoll);
}

TEST_F(LudoLocalGameTest, MovesNameAPieceByAWholeNumber)
{
    // Two sixes: the first takes piece 0 off at once, the second leaves a choice between two places.
    LudoLocalGame game(1, "flight", clock, scripted({0, 5, 5}));
    ASSERT_TRUE(game.act(Json{{"type", "ludo_roll"}}));
    ASSERT_TRUE(game.act(Json{{"type", "ludo_roll"}}));
    ASSERT_EQ(game.state().phase, "select");
    EXPECT_FALSE(game.act(Json{{"type", "ludo_move"}, {"piece", "1"}}));
    // The piece must be an integer in the JSON itself: 1.0 is refused although it equals 1.
    EXPECT_FALSE(game.act(Json{{"type", "ludo_move"}, {"piece", 1.0}}));
    EXPECT_FALSE(game.act(Json{{"type", "ludo_move"}, {"piece", -1}}));
    // This is the largest unsigned 64-bit value, which would turn into -1 if it were narrowed to a
    // signed one.
    EXPECT_FALSE(game.act(Json::parse(R"({"type": "ludo_move", "piece": 18446744073709551615})")));
    EXPECT_FALSE(game.act(Json{{"type", "ludo_move"}, {"piece", 1}, {"why", "no"}}));
    EXPECT_FALSE(game.act(Json::array()));
    // Creation gives revision 1 and the two rolls add one each; the refusals add nothing.
    EXPECT_EQ(game.revision(), 3);
    EXPECT_TRUE(game.act(Json{{"type", "ludo_move"}, {"piece", 1}}));
    // Progress 0 is the take-off spot, so piece 1 has left its base.
    EXPECT_EQ(game.state().pieces[0][1], 0);
}

TEST_F(LudoLocalGameTest, TrustLetsStepPlayForThePerson)
{
    LudoLocalGame game(2, "flight", clock, scripted({0}));
    // Seat 0 begins and is not on auto-play yet, so there is nothing for step() to do.
    EXPECT_FALSE(game.step());
    EXPECT_TRUE(game.act(Json{{"type", "trust"}}));
    EXPECT_TRUE(game.computerToMove());
    EXPECT_TRUE(game.step());
    EXPECT_TRUE(game.state().events[0].automatic);
    EXPECT_EQ(game.state().events[0].seat, 0);
}

TEST_F(LudoLocalGameTest, RematchAfterTheEnd)
{
    LudoLocalGame game(1, "flight", clock, ludoSeededRandom(5));
    ASSERT_TRUE(game.act(Json{{"type", "trust"}}));
    // With the person on auto-play, step() serves both seats until the game ends and it returns
    // false. The bound keeps a game that never ends from hanging the test.
    for (int i = 0; i < 20000 && game.step(); ++i) {
    }
    ASSERT_EQ(game.state().status, "finished");
    // A copy, since the rematch changes the state that state() returns.
    const LudoState over = game.state();
    const std::int64_t revision = game.revision();
    EXPECT_TRUE(game.act(Json{{"type", "rematch"}}));
    EXPECT_EQ(game.revision(), revision + 1);
    EXPECT_EQ(game.state().status, "playing");
    EXPECT_EQ(game.state().round, 2);
    // The first seat moves on by one and wraps around: with two seats, 0 is followed by 1 and 1 by
    // 0.
    EXPECT_EQ(game.state().first, (over.first + 1) % 2);
    // The sequence number carries on into the new round although the event list starts empty.
    EXPECT_EQ(game.state().seq, over.seq);
    EXPECT_TRUE(game.state().events.empty());

    LudoLocalGame resigned(1, "ludo", clock, scripted({0}));
    EXPECT_TRUE(resigned.act(Json{{"type", "resign"}}));
    EXPECT_EQ(resigned.state().status, "finished");
    EXPECT_FALSE(resigned.step());
    // A game ended by resigning offers no rematch, and the refusal leaves the revision at 2.
    EXPECT_FALSE(resigned.act(Json{{"type", "rematch"}}));
    EXPECT_EQ(resigned.revision(), 2);
}

TEST_F(LudoLocalGameTest, DiceAndFirstSeatsStayInRange)
{
    LudoLocalGame::Random random = ludoSeededRandom(99);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t value = random(6);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 6);
    }
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        LudoLocalGame game(3, "ludo", clock, ludoSeededRandom(seed));
        EXPECT_GE(*game.state().turn, 0);
        EXPECT_LT(*game.state().turn, 4);
        // step() returns false as soon as the person's turn comes, so a seed that lets seat 0
        // begin plays no steps here.
        for (int i = 0; i < 50 && game.step(); ++i) {
            for (const LudoEvent& event : game.state().events) {
                if (event.kind != LudoEventKind::roll) continue;
                EXPECT_GE(event.die, 1);
                EXPECT_LE(event.die, 6);
            }
        }
    }
}

} // namespace
} // namespace kavo::ludo
