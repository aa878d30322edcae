/*
 * Turns the reading of an online room into the moves a side may pick. Inside a capture chain the
 * result is single hops, taken from the server's landings or, without them, from the generator's
 * jumps. Outside a chain whole moves are generated and kept when the server lists their first
 * landing; if none is kept, the listed landings become single hops.
 */
#include "games/draughts/draughts_online_moves.h"

#include "games/draughts/draughts_movegen.h"

#include <algorithm>

namespace kavo::draughts {
namespace {

// The first piece of the other colour between two squares of a diagonal, or -1.
int takenBetween(const DraughtsServerView& view, int colour, int a, int b)
{
    // The signs of the row and column distances give the walk's direction: on a board 10 wide, 12
    // to 45 runs from (1,2) to (4,5) and looks at 23 and 34 only.
    const int n = view.n();
    const int dr = (b / n > a / n) - (b / n < a / n);
    const int dc = (b % n > a % n) - (b % n < a % n);
    for (int r = a / n + dr, c = a % n + dc; r != b / n && c != b % n; r += dr, c += dc) {
        const std::uint8_t cell = view.board()[std::size_t(r * n + c)];
        if (cell != 0 && draughtsColorOf(cell) != colour) return r * n + c;
    }
    return -1;
}

// Each landing as a single hop, capturing what lies between.
std::vector<DraughtsMove> hopMoves(const DraughtsServerView& view, int colour, const DraughtsMoveTargets& targets)
{
    std::vector<DraughtsMove> moves;
    const int n = view.n();
    for (const auto& [from, landings] : targets) {
        const std::uint8_t piece = view.board()[std::size_t(from)];
        for (int to : landings) {
            DraughtsMove move{from, {to}, {}, !draughtsIsKing(piece) && to / n == draughtsCrownRow(colour, n)};
            if (const int taken = takenBetween(view, colour, from, to); taken >= 0) move.captured = {taken};
            moves.push_back(std::move(move));
        }
    }
    return moves;
}

} // namespace

std::vector<DraughtsMove> draughtsOnlineMoves(const DraughtsServerView& view, DraughtsVariant variant, int colour)
{
    const std::optional<DraughtsMoveTargets>& targets = view.moveTargets();
    const int chain = view.chainAt();
    const DraughtsMoveGen gen = DraughtsMoveGen::of(variant);
    if (chain >= 0 && targets) return hopMoves(view, colour, *targets);
    if (chain >= 0) {
        DraughtsBoard board = view.board();
        const std::uint8_t piece = board[std::size_t(chain)];
        // The capturing piece is lifted on a local copy, after its value was read, so its own
        // square does not block a jump.
        board[std::size_t(chain)] = 0;
        std::vector<int> landings;
        for (DraughtsJump jump : gen.jumpsFrom(board, chain, colour, draughtsIsKing(piece))) landings.push_back(jumpLanding(jump));
        return hopMoves(view, colour, {{chain, landings}});
    }
    // A list that is present but empty means no moves, while an absent list leaves the generated
    // moves as they are.
    if (targets && targets->empty()) return {};
    DraughtsBoard board = view.board();
    std::vector<DraughtsMove> moves = gen.generate(board, colour);
    if (!targets) return moves;
    std::vector<DraughtsMove> kept;
    for (const DraughtsMove& m : moves) {
        // Only the first landing is compared: a capture 12-34-56 stays when 34 is listed for 12.
        const auto entry = std::find_if(targets->begin(), targets->end(), [&m](const auto& t) { return t.first == m.from; });
        if (entry != targets->end() && !m.path.empty() &&
            std::find(entry->second.begin(), entry->second.end(), m.path.front()) != entry->second.end())
            kept.push_back(m);
    }
    return kept.empty() ? hopMoves(view, colour, *targets) : kept;
}

} // namespace kavo::draughts
