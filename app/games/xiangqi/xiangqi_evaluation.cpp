// Static score of a xiangqi position for the search: material, placement, mobility and king safety.
#include "games/xiangqi/xiangqi_evaluation.h"

#include "games/xiangqi/xiangqi_position.h"

#include <algorithm>

namespace kavo::xiangqi {
namespace {

// Placement by type, rows from the owner's back rank, files a to e; files f to i mirror d to a.
using HalfTable = std::array<std::array<int, 5>, 10>;

// Rows left out of a table are zero, so the king, advisor and elephant tables list just the ranks
// nearest the owner's edge. Column 4 is the middle file and has no mirror twin.
constexpr HalfTable kKingTable{{{0, 0, 0, -4, 0}, {0, 0, 0, -14, -10}, {0, 0, 0, -26, -24}}};
constexpr HalfTable kAdvisorTable{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 10}, {0, 0, 0, -6, 0}}};
constexpr HalfTable kElephantTable{{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {-6, 0, 0, 0, 10}, {0, 0, 0, 0, 0}, {0, 0, -2, 0, 0}}};
constexpr HalfTable kHorseTable{{
    {-30, -22, -10, -10, -20},
    {-20, -10, 0, 2, -34},
    {-10, 0, 20, 8, 8},
    {-8, 6, 12, 20, 14},
    {0, 12, 20, 26, 22},
    {0, 16, 26, 32, 30},
    {6, 22, 32, 42, 36},
    {6, 26, 42, 48, 40},
    {0, 20, 36, 40, 20},
    {-10, 0, 10, 14, 0},
}};
constexpr HalfTable kRookTable{{
    {-12, 2, -4, 6, 0},
    {-6, 6, 0, 10, 0},
    {-2, 6, 4, 12, 6},
    {0, 10, 6, 16, 10},
    {6, 16, 12, 22, 16},
    {6, 16, 12, 22, 16},
    {10, 20, 16, 26, 22},
    {14, 24, 22, 32, 28},
    {10, 22, 22, 32, 32},
    {4, 12, 12, 22, 22},
}};
constexpr HalfTable kCannonTable{{
    {0, 0, 4, 10, 10},
    {0, 4, 4, 0, 12},
    {4, 4, 4, 10, 26},
    {0, 0, 0, 4, 10},
    {0, 4, 4, 4, 14},
    {0, 4, 4, 4, 10},
    {0, 4, 4, 0, 10},
    {4, 4, 10, 10, 16},
    {4, 10, 10, 14, 20},
    {8, 10, 14, 20, 20},
}};
constexpr HalfTable kPawnTable{{
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, -4, 0, 6},
    {2, 0, 8, 0, 14},
    {70, 80, 86, 92, 94},
    {80, 100, 112, 124, 130},
    {86, 110, 132, 152, 164},
    {76, 100, 122, 150, 166},
    {20, 32, 44, 56, 44},
}};

// Indexed by piece type, so the order must match the type codes and kPieceValues. Index 0 means no
// piece and stays null; the loop in makePieceSquare starts at kKing and never reads it.
constexpr std::array<const HalfTable*, 8> kTables{nullptr,      &kKingTable,  &kAdvisorTable, &kElephantTable,
                                                  &kHorseTable, &kRookTable,  &kCannonTable,  &kPawnTable};

// Placed value of every piece code on every square: placement plus material.
constexpr std::array<int, 4096> makePieceSquare()
{
    // Sixteen piece codes times 256 square codes. The table is built at compile time, where an
    // index out of range would stop the build.
    std::array<int, 4096> table{};
    for (Side side = kRed; side <= kBlack; ++side) {
        for (int type = kKing; type <= kPawn; ++type) {
            for (int rank = 0; rank < 10; ++rank) {
                for (int file = 0; file < 9; ++file) {
                    // Black's ranks are turned and files f to i folded onto d to a, so one table
                    // serves both sides. A black rook on file 7, rank 9 reads row 0, column 1:
                    // placement 2 plus material 900 gives 902.
                    const int row = side == kRed ? rank : 9 - rank;
                    const int column = file <= 4 ? file : 8 - file;
                    const int placement = (*kTables[static_cast<std::size_t>(type)])[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                    table[static_cast<std::size_t>(makePiece(side, type) * 256 + squareAt(file, rank))] =
                        placement + kPieceValues[static_cast<std::size_t>(type)];
                }
            }
        }
    }
    return table;
}

constexpr std::array<int, 4096> kPieceSquare = makePieceSquare();

// A step of 16 changes the rank and a step of 1 the file.
constexpr std::array<int, 4> kRays{16, -16, 1, -1};
constexpr std::array<int, 8> kEvalHorseSteps{33, 31, 18, 14, -14, -18, -31, -33};
// Paired by index with kEvalHorseSteps: the leg is the neighbour the horse passes on its way. The
// step 33, two ranks and one file, needs square + 16 empty; 18, one rank and two files, needs
// square + 1.
constexpr std::array<int, 8> kEvalHorseLegs{16, 16, 1, -1, 1, -1, -16, -16};

int cellAt(const Board& board, Square s) { return board[static_cast<std::size_t>(s)]; }

// Counts empty squares along the four lines up to the first piece; a capture there adds nothing.
// Alone on the board a rook reaches 17.
int rookMobility(const Board& board, Square square)
{
    int reach = 0;
    for (int ray : kRays)
        for (Square t = square + ray; onBoard(t) && cellAt(board, t) == 0; t += ray) ++reach;
    return reach;
}

int horseMobility(const Board& board, Square square, Side side)
{
    int reach = 0;
    for (std::size_t i = 0; i < kEvalHorseSteps.size(); ++i) {
        const Square to = square + kEvalHorseSteps[i];
        // The target is tested first: when it is on the board, so is the leg, and the board read
        // stays in range.
        if (!onBoard(to) || cellAt(board, square + kEvalHorseLegs[i]) != 0) continue;
        const int target = cellAt(board, to);
        if (target == 0 || pieceSide(target) != side) ++reach;
    }
    // Centred on four moves, so a hemmed-in horse scores below zero: the result runs from -4 to 4.
    return reach - 4;
}

// Scores a cannon on the enemy king's file, in front of the king or behind it. A bare line is
// worth more than one with a single piece between, because a cannon captures over exactly one
// screen and whatever steps in becomes that screen.
int cannonPressure(const XiangqiPosition& position, Square square, Side side)
{
    const Square king = position.kingSquare(side ^ 1);
    if (king < 0 || fileOf(king) != fileOf(square)) return 0;
    const Square low = std::min(king, square);
    const Square high = std::max(king, square);
    int between = 0;
    // Both ends are left out, so neither the king nor the cannon counts as a piece between.
    for (Square s = low + 16; s < high; s += 16)
        if (position.at(s) != 0) ++between;
    return between == 0 ? 60 : between == 1 ? 24 : 0;
}

} // namespace

// Works in Red's favour throughout and turns the sign once at the end. One scan adds the piece
// terms and gathers counts for both sides; the horse and cannon shift and the king safety penalty
// follow, since they need the totals of the whole board.
int evaluate(const XiangqiPosition& position)
{
    const Board& board = position.board();
    int score = 0;
    int phase = 0;
    std::array<int, 2> horses{}, cannons{}, advisors{}, elephants{}, attack{};
    for (Square s : allSquares()) {
        const Piece p = cellAt(board, s);
        if (p == 0) continue;
        const Side side = pieceSide(p);
        const auto own = static_cast<std::size_t>(side);
        int term = kPieceSquare[static_cast<std::size_t>(p * 256 + s)];
        switch (pieceType(p)) {
        case kRook:
            term += 2 * rookMobility(board, s);
            attack[own] += 2;
            phase += 2;
            break;
        case kCannon:
            term += cannonPressure(position, s, side);
            ++cannons[own];
            ++attack[own];
            ++phase;
            break;
        case kHorse:
            term += 4 * horseMobility(board, s, side);
            ++horses[own];
            ++attack[own];
            ++phase;
            break;
        case kPawn:
            if (crossedRiver(side, s)) ++attack[own];
            break;
        case kAdvisor: ++advisors[own]; break;
        case kElephant: ++elephants[own]; break;
        default: break;
        }
        score += side == kRed ? term : -term;
    }
    // Horses gain and cannons lose as the board empties.
    const int endgame = std::clamp(12 - phase, 0, 12);
    // With a rook and a horse for Red against a rook and a cannon, phase is 6 and endgame 6, so
    // Red gains 18 * 2 = 36. At phase 12 or more the term is zero.
    score += 3 * endgame * ((horses[0] - horses[1]) - (cannons[0] - cannons[1]));
    for (Side side = kRed; side <= kBlack; ++side) {
        const auto own = static_cast<std::size_t>(side);
        const int missing = 2 * (2 - advisors[own]) + (2 - elephants[own]);
        // Lost guards matter only as far as the enemy has attackers left. One advisor gone against
        // a rook and a horse costs 4 * 2 * 3 = 24.
        const int penalty = 4 * missing * attack[static_cast<std::size_t>(side ^ 1)];
        score += side == kRed ? -penalty : penalty;
    }
    // The 12 is added after the sign is turned, so it goes to whoever is to move, and the scores
    // of one position seen from both sides add up to 24, not zero.
    return (position.sideToMove() == kRed ? score : -score) + 12;
}

} // namespace kavo::xiangqi
