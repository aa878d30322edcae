// Chess evaluation: symmetry, the end-game blend, the phase cap, the bishop pair and truncation.
#include <gtest/gtest.h>

#include "games/chess/chess_evaluation.h"
#include "games/chess/chess_position.h"

namespace kavo::chess {
namespace {

Value scoreOf(const char* fen) { return evaluate(ChessPosition(fen)); }

TEST(ChessEvaluation, StartPositionIsLevelForEitherSide)
{
    EXPECT_EQ(scoreOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
    EXPECT_EQ(scoreOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
}

TEST(ChessEvaluation, HandComputedScores)
{
    const std::pair<const char*, Value> cases[] = {
        // Phase 0: the pawn's table entry (-20 on e2) counts twice, the kings use the end-game table.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 60},
        {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", -60},
        // Seven queens give phase 28, capped at 24: the middle-game sum alone (6300 - 5 + 20 - 20).
        {"k7/8/8/8/8/8/1QQQQQQQ/7K b - - 0 1", -6295},
        // One bishop: no pair bonus.
        {"4k3/8/8/8/8/4B3/8/4K3 w - - 0 1", 340},
        // Two bishops on dark squares still earn the pair: (690 * 2 + 710 * 22) / 24.
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", 708},
        // The same for Black: -17000 / 24 truncates to -708, not -709.
        {"2b1k3/8/4b3/8/8/8/8/4K3 w - - 0 1", -708},
    };
    for (const auto& [fen, expected] : cases) EXPECT_EQ(scoreOf(fen), expected) << fen;
}

TEST(ChessEvaluation, TurnOnlyFlipsTheSign)
{
    const Value white = scoreOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const Value black = scoreOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
    EXPECT_EQ(white, -black);
    EXPECT_NE(white, 0);
}

} // namespace
} // namespace kavo::chess
