// The computer's move choice: levels, forced replies, the opening book, seeds and time budgets.
#include "games/xiangqi/xiangqi_ai.h"

#include "base/errors.h"
#include "base/seeded_random.h"
#include "tests/games/core/fake_now.h"
#include "xiangqi_test_support.h"

#include <gmock/gmock.h>

#include <map>

using namespace kavo::xiangqi;

namespace {

// The first book line played to its end: the book has nothing after it.
const std::vector<std::string> kPastTheBook{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0",
                                            "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"};

// The book gives a move its weight by listing it several times, so counting the entries gives the
// weights. A key that isn't in the book gives an empty map.
std::map<std::string, int> weights(const std::string& key)
{
    std::map<std::string, int> counts;
    if (const auto* entries = xiangqiBookEntries(key))
        for (const auto& m : *entries) ++counts[m];
    return counts;
}

// Replays the history from the start position and tries the reply there. The history itself must
// be legal, since each parsed move is used without a check.
bool isLegalReply(const std::vector<std::string>& moves, const std::string& reply)
{
    XiangqiPosition position = positionFromFen();
    for (const auto& m : moves) position.makeMove(*parseCoord(position, m));
    return parseCoord(position, reply).has_value();
}

TEST(XiangqiAi, LevelTable)
{
    const XiangqiAiLevel& one = XiangqiAiLevel::of(1);
    EXPECT_EQ(one.depth, 1);
    EXPECT_EQ(one.timeMs, 0);
    EXPECT_EQ(one.margin, 260);
    EXPECT_DOUBLE_EQ(one.blunderChance, 0.3);
    const XiangqiAiLevel& five = XiangqiAiLevel::of(5);
    EXPECT_EQ(five.depth, 3);
    EXPECT_EQ(five.margin, 25);
    const XiangqiAiLevel& six = XiangqiAiLevel::of(6);
    // For the timed levels, 6 and up, the depth is only a ceiling and the time budget is what ends
    // the search; level 1, with a time of 0, is bounded by its depth.
    EXPECT_EQ(six.depth, 64);
    EXPECT_EQ(six.timeMs, 300);
    EXPECT_EQ(six.margin, 20);
    EXPECT_EQ(XiangqiAiLevel::of(8).timeMs, 2000);
    // Compares addresses: a level out of range gets the very same table row as the nearest valid
    // one.
    EXPECT_EQ(&XiangqiAiLevel::of(0), &one);
    EXPECT_EQ(&XiangqiAiLevel::of(-40), &one);
    EXPECT_EQ(&XiangqiAiLevel::of(9), &XiangqiAiLevel::of(8));
}

TEST(XiangqiAi, ForcedAndImpossibleReplies)
{
    // The rook on a9 checks the black king, whose only escape is f8: answered without a search.
    kavo::games::testing::FakeNow now;
    EXPECT_EQ(xiangqiAiMoveSync("R4k3/9/9/2P6/9/9/6p2/9/9/3K5 b - - 0 1", 8, {}, 1, now.clock()), "f9f8");
    // Level 8 is a timed level, so an unread clock shows that no timed search was begun.
    EXPECT_EQ(now.reads, 0);
    EXPECT_EQ(xiangqiAiMoveSync("5k3/R8/4R4/9/9/9/9/9/9/3K5 b - - 0 1", 3, {}, 1), std::nullopt);
}

TEST(XiangqiAi, BadRequestsFail)
{
    // Caught by hand and not with EXPECT_THROW, because the message has to name the offending
    // move.
    try {
        (void)xiangqiAiMoveSync(kXiangqiStartFen, 1, {"h2e3"}, 1);
        FAIL() << "an illegal history move was accepted";
    } catch (const kavo::ArgumentError& e) {
        EXPECT_EQ(e.message(), "Illegal move in history: h2e3");
    }
    // Two ranks instead of ten can't be read as a position, which is a different error from an
    // illegal move.
    EXPECT_THROW((void)xiangqiAiMoveSync("9/9 w", 1, {}, std::nullopt), kavo::FormatError);
}

TEST(XiangqiAi, BookHoldsEveryLineAndItsMirror)
{
    EXPECT_EQ(xiangqiBookSize(), 119u);
    // Keys are the moves so far joined with spaces, so the empty key holds the first moves.
    // Mirrored moves weigh the same, as h2e2 and b2e2 do with 6 each.
    EXPECT_EQ(weights(""), (std::map<std::string, int>{{"h2e2", 6}, {"b2e2", 6}, {"g0e2", 3}, {"c0e2", 3},
                                                       {"c3c4", 2}, {"g3g4", 2}, {"h0g2", 2}, {"b0c2", 2}}));
    EXPECT_EQ(weights("h2e2"), (std::map<std::string, int>{{"h9g7", 3}, {"h7e7", 1}, {"b7e7", 1}, {"b9c7", 1}}));
    // The mirror swaps the files b and h, c and g: the answer h9g7 with weight 3 to h2e2 becomes
    // b9c7 with weight 3 to b2e2.
    EXPECT_EQ(weights("b2e2"), (std::map<std::string, int>{{"b9c7", 3}, {"b7e7", 1}, {"h7e7", 1}, {"h9g7", 1}}));
    EXPECT_EQ(xiangqiBookEntries("h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 b0c2 a9a8"), nullptr);
}

TEST(XiangqiAi, BookMovesAreDrawnWithTheirWeights)
{
    const auto& first = *xiangqiBookEntries("");
    const auto& second = *xiangqiBookEntries("h2e2");
    for (std::int64_t seed = 1; seed <= 12; ++seed) {
        // Seeds 1 to 7 give levels 2 to 8 and seed 8 gives level 1, so the book is tried at every
        // level.
        const int level = static_cast<int>(seed % 8) + 1;
        // The same generator with the same seed foretells the choice: its first draw is the index
        // into the list. With 26 entries, six of them h2e2, that move has 6 chances in 26.
        kavo::SeededRandom draws(static_cast<std::uint64_t>(seed));
        EXPECT_EQ(xiangqiAiMoveSync(kXiangqiStartFen, level, {}, seed),
                  first[static_cast<std::size_t>(draws.nextInt(static_cast<std::int64_t>(first.size())))]);
        // A new generator is needed because each call to the computer starts from its seed again.
        kavo::SeededRandom again(static_cast<std::uint64_t>(seed));
        EXPECT_EQ(xiangqiAiMoveSync(kXiangqiStartFen, level, {"h2e2"}, seed),
                  second[static_cast<std::size_t>(again.nextInt(static_cast<std::int64_t>(second.size())))]);
    }
}

TEST(XiangqiAi, OnlyTheExactStartTextUsesTheBook)
{
    // Both texts describe the start position, one with a space at the end and one with other
    // letters for two of the pieces, but neither equals the start text.
    const std::string spaced = std::string(kXiangqiStartFen) + " ";
    const std::string lettered = "rhbakabhr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1";
    const auto& book = *xiangqiBookEntries("");
    int differences = 0;
    for (std::int64_t seed = 1; seed <= 6; ++seed) {
        const auto viaSpaced = xiangqiAiMoveSync(spaced, 4, {}, seed);
        // Both equivalent texts take the search, with the same draws.
        EXPECT_EQ(viaSpaced, xiangqiAiMoveSync(lettered, 4, {}, seed));
        kavo::SeededRandom draws(static_cast<std::uint64_t>(seed));
        // A searched move may happen to be the one the book would have drawn, so it is enough that
        // one of the six seeds differs.
        if (viaSpaced != book[static_cast<std::size_t>(draws.nextInt(static_cast<std::int64_t>(book.size())))]) ++differences;
    }
    EXPECT_GT(differences, 0);
}

TEST(XiangqiAi, EqualSeedsGiveEqualMovesAtFixedDepthLevels)
{
    // These levels have no time budget, so the speed of the machine can't change the answer.
    for (int level = 1; level <= 5; ++level) {
        for (std::int64_t seed : {3, 1234567}) {
            const auto first = xiangqiAiMoveSync(kXiangqiStartFen, level, kPastTheBook, seed);
            ASSERT_TRUE(first.has_value());
            EXPECT_TRUE(isLegalReply(kPastTheBook, *first)) << *first;
            EXPECT_EQ(xiangqiAiMoveSync(kXiangqiStartFen, level, kPastTheBook, seed), first) << "level " << level;
        }
    }
}

TEST(XiangqiAi, TimedLevelsSpendAtLeastHalfAndAtMostTheirBudget)
{
    for (int level = 6; level <= 8; ++level) {
        const int budget = XiangqiAiLevel::of(level).timeMs;
        // Each read of this clock moves it on by 10 ms, so the time spent depends on the number of
        // reads and not on the machine.
        kavo::games::testing::FakeNow now(10);
        const auto reply = xiangqiAiMoveSync(kXiangqiStartFen, level, kPastTheBook, 5, now.clock());
        ASSERT_TRUE(reply.has_value());
        EXPECT_TRUE(isLegalReply(kPastTheBook, *reply)) << *reply;
        // The search stops at the first read past the budget, or after an iteration past half of it.
        EXPECT_GT(now.spentMs() * 2, budget) << "level " << level;
        // The read that notices the overrun may itself go one step too far. For level 6, with 300
        // ms, the spent time must lie above 150 and be at most 310.
        EXPECT_LE(now.spentMs(), budget + now.stepMs) << "level " << level;
    }
}

TEST(XiangqiAi, TimedLevelsRepeatUnderTheSameClock)
{
    kavo::games::testing::FakeNow first(10);
    kavo::games::testing::FakeNow second(10);
    EXPECT_EQ(xiangqiAiMoveSync(kXiangqiStartFen, 8, kPastTheBook, 2, first.clock()),
              xiangqiAiMoveSync(kXiangqiStartFen, 8, kPastTheBook, 2, second.clock()));
    // Equal read counts show that both searches took the same course, and not merely that they
    // ended on the same move.
    EXPECT_EQ(first.reads, second.reads);
}

} // namespace
