// Replays move prefixes and matches them against a board.
#include "games/draughts/draughts_move_match.h"

#include <algorithm>

#include "base/errors.h"
#include "games/draughts/draughts_movegen.h"

namespace kavo::draughts {

// Rebuilds the board after part of a move and searches the legal moves for the one whose partial
// board equals a given board. The search generates moves from the start board, then replays each
// from its longest prefix down.
DraughtsBoard draughtsAfterHops(DraughtsVariant variant, const DraughtsBoard& board, const DraughtsMove& move,
                                int hops)
{
    DraughtsBoard result = board;
    // A start off the board gives the board back unchanged.
    if (move.from < 0 || static_cast<std::size_t>(move.from) >= result.size()) return result;
    const std::uint8_t piece = result[static_cast<std::size_t>(move.from)];
    result[static_cast<std::size_t>(move.from)] = 0;
    const DraughtsRules& rules = DraughtsRules::of(variant);
    const int colour = draughtsColorOf(piece);
    const int crownRow = colour == kBlack ? rules.size - 1 : 0;
    bool king = draughtsIsKing(piece);
    const int total = static_cast<int>(move.path.size());
    int landing = move.from;
    for (int i = 0; i < hops && i < total; ++i) {
        if (move.isCapture() && i < static_cast<int>(move.captured.size())) {
            result[static_cast<std::size_t>(move.captured[static_cast<std::size_t>(i)])] = 0;
        }
        landing = move.path[static_cast<std::size_t>(i)];
        if (!king && landing / rules.size == crownRow) {
            // Mid-capture, a man on the crown row becomes a king only under `continues`. If hop 2
            // of 3 lands there, other rules leave it a man, and only the last hop's landing can
            // crown it.
            king = !move.isCapture() || i == total - 1 || rules.crown == DraughtsCrown::continues;
        }
    }
    result[static_cast<std::size_t>(landing)] = static_cast<std::uint8_t>(colour | (king ? kKingBit : 0));
    return result;
}

std::optional<DraughtsMatch> draughtsMatchMove(DraughtsVariant variant, const DraughtsBoard& start, int colour,
                                               const DraughtsBoard& after, int leastHops)
{
    try {
        checkDraughtsBoard(variant, start);
        checkDraughtsColour(colour);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
    // `generate` edits its board while it works, so it gets a copy.
    DraughtsBoard board = start;
    const std::vector<DraughtsMove> moves = DraughtsMoveGen::of(variant).generate(board, colour);
    std::optional<DraughtsMatch> best;
    for (const DraughtsMove& move : moves) {
        // Only a longer prefix than the best so far can win, and a prefix shows at least one hop.
        const int least = std::max({leastHops, best ? best->hops + 1 : 1, 1});
        // Once a 2-hop match is found, `least` is 3, so later moves must explain more hops and the
        // earliest of equal matches stays.
        for (int hops = static_cast<int>(move.path.size()); hops >= least; --hops) {
            if (draughtsAfterHops(variant, start, move, hops) == after) {
                best = DraughtsMatch{move, hops};
                break;
            }
        }
    }
    return best;
}

} // namespace kavo::draughts
