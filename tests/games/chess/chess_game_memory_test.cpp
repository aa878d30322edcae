// A game's search memory: kept while the requests play on from each other, emptied for any other
// position, lent to one search at a time; the timed searches start from what the last one found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/chess/chess_ai.h"
#include "games/chess/chess_game_memory.h"
#include "games/chess/chess_search.h"
#include "tests/games/core/fake_now.h"

namespace kavo::chess {
namespace {

constexpr const char* kMemoryStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kMemoryMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8";

TEST(ChessGameMemory, KeptWhileTheRequestsPlayOnAndEmptiedOtherwise)
{
    struct Step {
        const char* fen;
        std::vector<std::string> moves;
        bool kept;
    };
    const std::vector<Step> steps{
        {kMemoryStart, {"e2e4"}, true},                  // plays on from the first request
        {kMemoryStart, {"e2e4", "e7e5", "g1f3"}, true},  // and on
        {kMemoryStart, {"e2e4", "e7e5", "g1f3"}, true},  // the same position asked again
        {kMemoryStart, {"e2e4", "e7e5"}, false},         // a move taken back
        {kMemoryStart, {"d2d4", "e7e5", "g1f3"}, false}, // another history of the same length
        {kMemoryMiddlegame, {}, false},                  // another start
    };
    ChessGameMemory memory;
    {
        const ChessGameMemory::Lease first = memory.continueWith(kMemoryStart, {});
        ASSERT_NE(first.get(), nullptr);
        first.get()->history[5] = 7;
    }
    for (const Step& step : steps) {
        const ChessGameMemory::Lease lease = memory.continueWith(step.fen, step.moves);
        ASSERT_NE(lease.get(), nullptr);
        EXPECT_EQ(lease.get()->history[5], step.kept ? 7 : 0) << step.fen << " after " << step.moves.size();
        lease.get()->history[5] = 7;
    }
    memory.forget();
    EXPECT_EQ(memory.continueWith(kMemoryMiddlegame, {}).get()->history[5], 0);
}

TEST(ChessGameMemory, LentToOneSearchAtATime)
{
    ChessGameMemory memory;
    const ChessGameMemory::Lease held = memory.continueWith(kMemoryStart, {});
    ASSERT_NE(held.get(), nullptr);
    EXPECT_EQ(memory.continueWith(kMemoryStart, {"e2e4"}).get(), nullptr);
    // A search without the memory still answers.
    games::testing::FakeNow now(10);
    EXPECT_TRUE(chessAiMoveSync(kMemoryStart, 8, {"e2e4"}, 1, now.clock(), &memory).has_value());
}

// The nodes of a timed search to a fixed depth, with or without a game's memory.
[[nodiscard]] std::int64_t nodesToDepth(const char* fen, const std::vector<std::string>& moves,
                                        ChessGameMemory* memory)
{
    const ChessAiLevel row{6, 1'000'000, 0, 0};
    games::testing::FakeNow now(1);
    std::int64_t nodes = 0;
    const auto listener = [&nodes](const ChessIterationReport& report) { nodes = report.nodes; };
    EXPECT_TRUE(chessAiMoveWith(fen, moves, row, 3, now.clock(), listener, memory).has_value());
    return nodes;
}

TEST(ChessGameMemory, TheNextSearchOfAGameStartsFromWhatTheLastFound)
{
    const std::int64_t fresh = nodesToDepth(kMemoryMiddlegame, {}, nullptr);
    const std::int64_t freshStart = nodesToDepth(kMemoryStart, {}, nullptr);
    ChessGameMemory memory;
    EXPECT_EQ(nodesToDepth(kMemoryMiddlegame, {}, &memory), fresh);
    EXPECT_LT(nodesToDepth(kMemoryMiddlegame, {}, &memory), fresh / 2);
    // Another game searches as it would from nothing, and so does the first one's position after it.
    EXPECT_EQ(nodesToDepth(kMemoryStart, {}, &memory), freshStart);
    EXPECT_EQ(nodesToDepth(kMemoryMiddlegame, {}, &memory), fresh);
}

} // namespace
} // namespace kavo::chess
