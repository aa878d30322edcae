// Square weights, stable discs and the three evaluations of the reversi opponent.
#include "games/reversi/reversi_evaluation.h"

#include <array>
#include <cmath>

namespace kavo::reversi {
namespace {

// Scores a position for own against opp in one of three ways picked by reversiEvaluate: disc
// difference, square weights with mobility, or a weighted sum that adds corners, frontier and
// stable discs. Row sums and line masks are built at compile time, so scoring is bit operations
// and table lookups without any state kept between calls. Bit n of a board is row n / 8, column n
// % 8, and the tables and shifts rely on that layout.
constexpr std::array<int, 64> kWeights = {
    20, -3, 11, 8,  8,  11, -3, 20, //
    -3, -7, -4, 1,  1,  -4, -7, -3, //
    11, -4, 2,  2,  2,  2,  -4, 11, //
    8,  1,  2,  -3, -3, 2,  1,  8,  //
    8,  1,  2,  -3, -3, 2,  1,  8,  //
    11, -4, 2,  2,  2,  2,  -4, 11, //
    -3, -7, -4, 1,  1,  -4, -7, -3, //
    20, -3, 11, 8,  8,  11, -3, 20,
};

// Entry r * 256 + b: the weights of row r over the set bits of byte b, so a board sums in eight lookups.
constexpr std::array<int, 2048> kRowWeights = [] {
    std::array<int, 2048> table{};
    for (int row = 0; row < 8; ++row) {
        for (int bits = 0; bits < 256; ++bits) {
            int sum = 0;
            for (int column = 0; column < 8; ++column) {
                if (bits & (1 << column)) sum += kWeights[row * 8 + column];
            }
            table[row * 256 + bits] = sum;
        }
    }
    return table;
}();

// Every whole board line in one direction (row step, column step), single corner squares included.
template <int RowStep, int ColumnStep, int Count>
constexpr std::array<ReversiBits, Count> boardLines()
{
    // Count must equal the number of distinct lines: one more would index past the array and stop
    // compilation, while a missing one would leave a zero entry that adds nothing. The diagonals
    // need 8 + 8 - 1 = 15.
    std::array<ReversiBits, Count> lines{};
    int listed = 0;
    for (int point = 0; point < 64; ++point) {
        ReversiBits line = 0;
        // Walks both ways from the point, so every square of a line yields the same mask and the
        // duplicate check keeps one copy.
        for (int sign : {-1, 1}) {
            int row = point >> 3;
            int column = point & 7;
            while (row >= 0 && row < 8 && column >= 0 && column < 8) {
                line |= ReversiBits{1} << (row * 8 + column);
                row += sign * RowStep;
                column += sign * ColumnStep;
            }
        }
        bool known = false;
        for (int i = 0; i < listed; ++i) known = known || lines[i] == line;
        if (!known) lines[listed++] = line;
    }
    return lines;
}

constexpr auto kRows = boardLines<0, 1, 8>();
constexpr auto kColumns = boardLines<1, 0, 8>();
constexpr auto kDiagonals = boardLines<1, 1, 15>();
constexpr auto kAntiDiagonals = boardLines<1, -1, 15>();

template <std::size_t N>
ReversiBits fullLines(ReversiBits occupied, const std::array<ReversiBits, N>& lines) noexcept
{
    ReversiBits full = 0;
    for (ReversiBits line : lines) {
        // Whose discs fill the line does not matter: without an empty square on it, no later move
        // can flip along it.
        if ((line & occupied) == line) full |= line;
    }
    return full;
}

// The outermost squares. On a diagonal such a square has a neighbour on one side at most, so a
// disc there cannot be bracketed along it.
constexpr ReversiBits kBorder = 0xff818181818181ffull;

struct CornerZone {
    int corner;
    ReversiBits neighbours;
};

constexpr ReversiBits bit(int point) { return ReversiBits{1} << point; }

constexpr CornerZone kCornerZones[4] = {
    {0, bit(1) | bit(8) | bit(9)},
    {7, bit(6) | bit(14) | bit(15)},
    {56, bit(48) | bit(49) | bit(57)},
    {63, bit(54) | bit(55) | bit(62)},
};

// 100 * (a - b) / (a + b), 0 when both are 0.
double balance(int a, int b) { return a + b == 0 ? 0.0 : 100.0 * (a - b) / (a + b); }

// Positive favours own. Each term changes sign when the sides are swapped, so the result does too.
int fullEvaluation(ReversiBits own, ReversiBits opp) noexcept
{
    const int nOwn = reversiCount(own);
    const int nOpp = reversiCount(opp);
    const ReversiBits empty = ~(own | opp);
    double x = 10.0 * (reversiSquares(own) - reversiSquares(opp));
    x += 20042.5 * (reversiCount(own & kReversiCorners) - reversiCount(opp & kReversiCorners));
    int cornerNeighbours = 0;
    for (const CornerZone& zone : kCornerZones) {
        // Discs beside a corner count against their owner only while that corner is empty. With
        // two opposing discs and one own disc beside it, the sum rises by 1, worth 4775.
        if (empty & bit(zone.corner)) {
            cornerNeighbours += reversiCount(opp & zone.neighbours) - reversiCount(own & zone.neighbours);
        }
    }
    x += 4775.0 * cornerNeighbours;
    // Mobility is relative: 6 moves against 2 give a balance of 50, worth 3945.
    x += 78.9 * balance(reversiCount(reversiMoveBits(own, opp)), reversiCount(reversiMoveBits(opp, own)));
    const ReversiBits edge = reversiNeighbours(empty);
    // Negated because discs next to empty squares are a burden: 3 own against 9 opposing ones give
    // +50, worth 3720.
    x += 74.4 * -balance(reversiCount(own & edge), reversiCount(opp & edge));
    if (nOwn + nOpp >= 30) {
        x += 1500.0 * (reversiCount(reversiStable(own, opp)) - reversiCount(reversiStable(opp, own)));
    }
    // Disc count matters only late: 30 against 20 adds 200. The threshold also keeps the divisor
    // above zero.
    if (nOwn + nOpp >= 44) x += 1000.0 * (nOwn - nOpp) / (nOwn + nOpp);
    return static_cast<int>(std::lround(x)); // halves away from zero
}

} // namespace

// The mask keeps the index inside the table, so 64 reads square 0.
int reversiSquareWeight(int point) noexcept { return kWeights[point & 63]; }

int reversiSquares(ReversiBits x) noexcept
{
    int sum = 0;
    // For the lowest byte 0x83, columns 0, 1 and 7 are set and row 0 gives 20 - 3 + 20 = 37.
    for (int row = 0; row < 8; ++row) sum += kRowWeights[row * 256 + ((x >> (8 * row)) & 0xff)];
    return sum;
}

ReversiBits reversiStable(ReversiBits own, ReversiBits opp) noexcept
{
    // Growth starts from owned corners; without one the result is empty, even if some discs lie on
    // four full lines.
    ReversiBits stable = own & kReversiCorners;
    if (stable == 0) return 0;
    const ReversiBits occupied = own | opp;
    const ReversiBits rows = fullLines(occupied, kRows);
    const ReversiBits columns = fullLines(occupied, kColumns);
    const ReversiBits diagonals = fullLines(occupied, kDiagonals);
    const ReversiBits antiDiagonals = fullLines(occupied, kAntiDiagonals);
    // A disc is stable when on each of its four lines the line is full, it is on the border, or a
    // neighbour on that line is already stable.
    for (;;) {
        // The masks drop bits that a sideways shift would carry round to the opposite edge, such
        // as column 7 landing in column 0 of the next row. The vertical shifts need none, since
        // their overflow leaves the board.
        const ReversiBits h = rows | 0x8181818181818181ull | ((stable << 1) & 0xfefefefefefefefeull) |
                              ((stable >> 1) & 0x7f7f7f7f7f7f7f7full);
        const ReversiBits v = columns | 0xff000000000000ffull | (stable << 8) | (stable >> 8);
        const ReversiBits dg = diagonals | kBorder | ((stable << 9) & 0xfefefefefefefe00ull) |
                               ((stable >> 9) & 0x007f7f7f7f7f7f7full);
        const ReversiBits ad = antiDiagonals | kBorder | ((stable << 7) & 0x7f7f7f7f7f7f7f7full) |
                               ((stable >> 7) & 0x00fefefefefefefeull);
        // All four directions must hold at once. With 0, 1 and 8 stable, square 9 is covered along
        // its row, column and diagonal but still needs 2 or 16 stable, or that anti-diagonal full.
        // The set only grows, so the loop ends.
        const ReversiBits grown = stable | (own & h & v & dg & ad);
        if (grown == stable) return stable;
        stable = grown;
    }
}

int reversiEvaluate(ReversiBits own, ReversiBits opp, ReversiEval eval) noexcept
{
    switch (eval) {
    case ReversiEval::greedy:
        return (reversiCount(own) - reversiCount(opp)) * 100;
    case ReversiEval::squares:
        // A weight lead of 20 with two moves fewer gives 600 - 80 = 520.
        return 30 * (reversiSquares(own) - reversiSquares(opp)) +
               40 * (reversiCount(reversiMoveBits(own, opp)) - reversiCount(reversiMoveBits(opp, own)));
    case ReversiEval::full:
        break;
    }
    return fullEvaluation(own, opp);
}

} // namespace kavo::reversi
