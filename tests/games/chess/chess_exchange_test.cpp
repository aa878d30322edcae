// Static exchange evaluation: plain captures, defended targets, x-rays behind the first attacker,
// en passant and a quiet move onto an attacked square.
#include <gtest/gtest.h>

#include "games/chess/chess_exchange.h"
#include "games/chess/chess_notation.h"

namespace kavo::chess {
namespace {

TEST(ChessExchange, ScoresTheBestSequenceOfRecaptures)
{
    struct Case {
        const char* fen;
        const char* move;
        Value expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},      // a free pawn
             {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -400},    // rook for a pawn
             {"4k3/8/2p5/3n4/8/8/8/3QK3 w - - 0 1", "d1d5", -580},    // queen for a knight
             {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},    // the rook behind wins the exchange
             {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -400}, // two against two loses a rook
             {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},      // en passant
             {"4k3/8/8/3q4/8/8/8/3RK3 b - - 0 1", "d5d1", -400},      // the king takes back
             {"4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "b1a3", 0},        // a quiet move to a safe square
             {"4k3/8/8/8/1p6/8/8/1N2K3 w - - 0 1", "b1c3", -320},     // and onto a pawn's attack
         }) {
        ChessPosition position(c.fen);
        const std::optional<Move> move = parseUci(position, c.move);
        ASSERT_TRUE(move.has_value()) << c.fen << " " << c.move;
        EXPECT_EQ(staticExchange(position, *move), c.expected) << c.fen << " " << c.move;
    }
}

} // namespace
} // namespace kavo::chess
