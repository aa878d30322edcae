// The xiangqi rules engine: padded board, move generation, make and unmake with hashing, end of game.
#include "games/xiangqi/xiangqi_position.h"

#include <algorithm>

namespace kavo::xiangqi {
namespace {

// Holds a xiangqi position on a 256-cell padded board and plays, takes back and judges moves on
// it. Geometry and hash keys are tables built at compile time; the padding lets the move generator
// and the attack test step off the playing area without leaving the array. Legality is found by
// trial: a generated move is made, the mover's king is tested with kingInDanger() and the move is
// taken back. Making a move pushes an undo entry and a hash, and unmaking pops them. result()
// reads these histories to name the end of the game.
struct Geometry {
    std::array<bool, 256> inside{};
    std::array<bool, 512> palace{};
    std::array<Square, 90> squares{};
};

// Fills squares rank by rank from file 0, the order in which the scans in setUp() and generate()
// visit the board.
constexpr Geometry makeGeometry()
{
    Geometry g;
    int n = 0;
    for (int rank = 0; rank < 10; ++rank) {
        for (int file = 0; file < 9; ++file) {
            const Square s = squareAt(file, rank);
            g.inside[static_cast<std::size_t>(s)] = true;
            g.squares[static_cast<std::size_t>(n++)] = s;
            if (file >= 3 && file <= 5) {
                if (rank <= 2) g.palace[static_cast<std::size_t>(s)] = true;
                // Black's palace occupies the second block of 256, matching the side * 256 +
                // square index in inPalace(): file 4, rank 9 is square 196, so its entry is 452.
                if (rank >= 7) g.palace[static_cast<std::size_t>(256 + s)] = true;
            }
        }
    }
    return g;
}

constexpr Geometry kGeometry = makeGeometry();

// The keys are defined by a xorshift-multiply generator in signed 64-bit arithmetic with arithmetic
// right shifts; this computes the same bits with unsigned operations only.
constexpr std::uint64_t shiftRightArithmetic(std::uint64_t x, int k)
{
    // All ones when the top bit of x is set, else zero; shifted left by 64 - k it fills just the k
    // bits vacated by the right shift. k must be 1 to 63, since a shift by 64 is undefined.
    const std::uint64_t sign = 0 - (x >> 63);
    return (x >> k) | (sign << (64 - k));
}

struct ZobristKeys {
    std::array<std::uint64_t, 4096> piece{};
    std::uint64_t side = 0;
};

// Keys are drawn in a fixed order, pieces first and the side key last, so changing the order, the
// seed or the table size changes hashes.
constexpr ZobristKeys makeZobrist()
{
    ZobristKeys keys;
    std::uint64_t x = 0x7a3c5e9d1f2b4c6eull;
    auto next = [&x] {
        x ^= shiftRightArithmetic(x, 12);
        x ^= x << 25;
        x ^= shiftRightArithmetic(x, 27);
        return x * 0x2545f4914f6cdd1dull;
    };
    for (auto& key : keys.piece) key = next();
    keys.side = next();
    return keys;
}

constexpr ZobristKeys kZobrist = makeZobrist();

// Does no range check of its own. The longest single step is 34 and playing squares run from 48 to
// 200, so a step from one lands in 14 to 234, still within the table.
constexpr bool inside(Square s) { return kGeometry.inside[static_cast<std::size_t>(s)]; }
constexpr std::uint64_t zob(Piece p, Square s) { return kZobrist.piece[static_cast<std::size_t>(p * 256 + s)]; }

constexpr std::array<int, 4> kKingSteps{16, -16, 1, -1};
constexpr std::array<int, 4> kAdvisorSteps{17, 15, -15, -17};
constexpr std::array<int, 4> kElephantSteps{34, 30, -30, -34};
constexpr std::array<int, 8> kHorseSteps{33, 31, 18, 14, -14, -18, -31, -33};
// Paired by index with kHorseSteps: the cell next to the horse that must be empty for that jump.
// From 49 the step 33 leads to 82 and its leg is 49 + 16 = 65.
constexpr std::array<int, 8> kHorseLegs{16, 16, 1, -1, 1, -1, -16, -16};

} // namespace

bool inPalace(Side side, Square square)
{
    // Generator steps may land on padding, which the table answers with false; this test covers
    // numbers outside the table.
    if (square < 0 || square > 255 || side < 0 || side > 1) return false;
    return kGeometry.palace[static_cast<std::size_t>(side * 256 + square)];
}

std::uint64_t zobristPiece(Piece piece, Square square)
{
    if (piece < 0 || piece > 15 || square < 0 || square > 255) return 0;
    return zob(piece, square);
}

std::uint64_t zobristSide() { return kZobrist.side; }

const std::array<Square, 90>& allSquares() { return kGeometry.squares; }

XiangqiPosition::XiangqiPosition() { setUp(Board{}, kRed, 0, 1); }

void XiangqiPosition::setUp(const Board& board, Side sideToMove, std::int64_t halfmoveClock,
                            std::int64_t fullmoveNumber)
{
    board_ = Board{};
    kings_ = {-1, -1};
    hash_ = 0;
    // Only playing squares are copied, so padding cells stay 0 whatever the caller's board holds
    // there. isAttacked() relies on that when it reads cells without an inside() test.
    for (Square s : kGeometry.squares) {
        const Piece p = board[static_cast<std::size_t>(s)] & 15;
        // Masking leaves 0 to 15, and the value 8 has a side but no type, so it counts as empty
        // too.
        if (p == 0 || pieceType(p) == kNoType) continue;
        board_[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(p);
        hash_ ^= zob(p, s);
        // The first king met in scan order is the one tracked for its side.
        if (pieceType(p) == kKing && kings_[static_cast<std::size_t>(pieceSide(p))] < 0)
            kings_[static_cast<std::size_t>(pieceSide(p))] = s;
    }
    side_ = sideToMove == kBlack ? kBlack : kRed;
    if (side_ == kBlack) hash_ ^= kZobrist.side;
    halfmoveClock_ = halfmoveClock;
    fullmoveNumber_ = fullmoveNumber;
    undo_.clear();
    undo_.reserve(512);
    hashHistory_.clear();
    hashHistory_.reserve(512);
    // The loaded position is entry 0, so the hash history is one longer than the undo stack.
    hashHistory_.push_back(hash_);
    checkHistory_.clear();
    checkHistory_.reserve(512);
}

Piece XiangqiPosition::at(Square square) const
{
    if (square < 0 || square > 255) return 0;
    return board_[static_cast<std::size_t>(square)];
}

std::vector<Move> XiangqiPosition::playedMoves() const
{
    std::vector<Move> moves;
    moves.reserve(undo_.size());
    for (const Undo& u : undo_) moves.push_back(u.move);
    return moves;
}

// CapturesOnly is a compile-time choice, so the quiet-move pushes drop out of the captures version
// entirely.
template <bool CapturesOnly>
void XiangqiPosition::generate(MoveList& list) const
{
    const Side us = side_;
    const auto cell = [this](Square s) { return static_cast<Piece>(board_[static_cast<std::size_t>(s)]); };
    // Adds a move to an empty or enemy cell and drops one onto an own piece. The captured piece
    // goes into the move code, where make() and unmake() read it back.
    const auto tryTarget = [&](Square from, Square to) {
        const Piece target = cell(to);
        if (target == 0) {
            if constexpr (!CapturesOnly) list.push(makeMoveCode(from, to, 0));
        } else if (pieceSide(target) != us) {
            list.push(makeMoveCode(from, to, target));
        }
    };
    for (Square from : kGeometry.squares) {
        const Piece p = cell(from);
        if (p == 0 || pieceSide(p) != us) continue;
        switch (pieceType(p)) {
        case kKing:
            for (int step : kKingSteps)
                if (inPalace(us, from + step)) tryTarget(from, from + step);
            break;
        case kAdvisor:
            for (int step : kAdvisorSteps)
                if (inPalace(us, from + step)) tryTarget(from, from + step);
            break;
        case kElephant:
            for (int step : kElephantSteps) {
                const Square to = from + step;
                // Half the step is the diagonal cell jumped over, which must be empty: from 50 the
                // step 34 leads to 84 across 67. ownSide() keeps the elephant from crossing the
                // river.
                if (inside(to) && ownSide(us, to) && cell(from + step / 2) == 0) tryTarget(from, to);
            }
            break;
        case kHorse:
            for (std::size_t i = 0; i < kHorseSteps.size(); ++i) {
                const Square to = from + kHorseSteps[i];
                if (inside(to) && cell(from + kHorseLegs[i]) == 0) tryTarget(from, to);
            }
            break;
        case kRook:
            for (int step : kKingSteps) {
                Square to = from + step;
                while (inside(to) && cell(to) == 0) {
                    if constexpr (!CapturesOnly) list.push(makeMoveCode(from, to, 0));
                    to += step;
                }
                // The loop ended on a piece or on padding; padding is ruled out first because an
                // empty cell would read as a red piece.
                if (inside(to) && pieceSide(cell(to)) != us) list.push(makeMoveCode(from, to, cell(to)));
            }
            break;
        case kCannon:
            for (int step : kKingSteps) {
                Square to = from + step;
                while (inside(to) && cell(to) == 0) {
                    if constexpr (!CapturesOnly) list.push(makeMoveCode(from, to, 0));
                    to += step;
                }
                if (!inside(to)) continue;
                // Steps over the screen, which may belong to either side; the next piece beyond it
                // is the only one the cannon can capture on this line.
                to += step;
                while (inside(to) && cell(to) == 0) to += step;
                if (inside(to) && pieceSide(cell(to)) != us) list.push(makeMoveCode(from, to, cell(to)));
            }
            break;
        case kPawn: {
            const Square ahead = from + (us == kRed ? 16 : -16);
            if (inside(ahead)) tryTarget(from, ahead);
            // The pawn's present square decides this, so the move that crosses the river is itself
            // still straight ahead.
            if (crossedRiver(us, from)) {
                if (inside(from - 1)) tryTarget(from, from - 1);
                if (inside(from + 1)) tryTarget(from, from + 1);
            }
            break;
        }
        default:
            break;
        }
    }
}

// The template's body is in this source file, so both versions are instantiated here for callers
// elsewhere to link against.
template void XiangqiPosition::generate<true>(MoveList&) const;
template void XiangqiPosition::generate<false>(MoveList&) const;

MoveList XiangqiPosition::pseudoMoves(bool capturesOnly) const
{
    MoveList list;
    if (capturesOnly)
        generate<true>(list);
    else
        generate<false>(list);
    return list;
}

// Changes this position while it tests and restores it before returning, which is why it is not
// const.
MoveList XiangqiPosition::legalMoves()
{
    MoveList pseudo;
    generate<false>(pseudo);
    MoveList legal;
    // makeMove() hands the turn over, so the mover has to be remembered to test the right king.
    const Side mover = side_;
    for (Move m : pseudo) {
        makeMove(m);
        if (!kingInDanger(mover)) legal.push(m);
        unmakeMove();
    }
    return legal;
}

MoveList XiangqiPosition::legalMovesFrom(Square square)
{
    MoveList legal;
    const Piece p = at(square);
    // An empty square, a number outside the board or a piece of the side not to move gives an
    // empty list.
    if (p == 0 || pieceSide(p) != side_) return legal;
    MoveList pseudo;
    generate<false>(pseudo);
    const Side mover = side_;
    for (Move m : pseudo) {
        if (moveFrom(m) != square) continue;
        makeMove(m);
        if (!kingInDanger(mover)) legal.push(m);
        unmakeMove();
    }
    return legal;
}

bool XiangqiPosition::hasLegalMove()
{
    MoveList pseudo;
    generate<false>(pseudo);
    const Side mover = side_;
    for (Move m : pseudo) {
        makeMove(m);
        const bool legal = !kingInDanger(mover);
        // Taken back before the return, so that leaving early does not leave the trial move on the
        // board.
        unmakeMove();
        if (legal) return true;
    }
    return false;
}

template <bool Record>
void XiangqiPosition::make(Move move)
{
    // Saves the clock and hash from before the move; unmake() copies them back instead of working
    // them out.
    undo_.push_back(Undo{move, halfmoveClock_, hash_});
    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    const Piece captured = moveCaptured(move);
    const Piece p = board_[static_cast<std::size_t>(from)];
    // XOR with the same key adds or removes a piece, so the captured piece leaves the hash here
    // and the mover changes squares below.
    if (captured != 0) hash_ ^= zob(captured, to);
    hash_ ^= zob(p, from) ^ zob(p, to);
    board_[static_cast<std::size_t>(from)] = 0;
    board_[static_cast<std::size_t>(to)] = static_cast<std::uint8_t>(p);
    if (pieceType(p) == kKing) kings_[static_cast<std::size_t>(pieceSide(p))] = to;
    // Pawn moves and captures cannot be reversed by play, so they restart the count.
    halfmoveClock_ = (pieceType(p) == kPawn || captured != 0) ? 0 : halfmoveClock_ + 1;
    // Must come before the side flips: the number rises only after black has moved.
    if (side_ == kBlack) ++fullmoveNumber_;
    side_ ^= 1;
    hash_ ^= kZobrist.side;
    hashHistory_.push_back(hash_);
    // side_ is now the player who must answer, so the entry says whether this move gave check.
    if constexpr (Record) checkHistory_.push_back(kingInDanger(side_) ? 1 : 0);
}

template <bool Record>
void XiangqiPosition::unmake()
{
    const Undo u = undo_.back();
    undo_.pop_back();
    hashHistory_.pop_back();
    // Record must match the make() being undone, or the check history falls out of step with the
    // moves.
    if constexpr (Record) checkHistory_.pop_back();
    side_ ^= 1;
    const Square from = moveFrom(u.move);
    const Square to = moveTo(u.move);
    const Piece p = board_[static_cast<std::size_t>(to)];
    board_[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(p);
    // Puts back the captured piece, or 0 when the move took nothing.
    board_[static_cast<std::size_t>(to)] = static_cast<std::uint8_t>(moveCaptured(u.move));
    if (pieceType(p) == kKing) kings_[static_cast<std::size_t>(pieceSide(p))] = from;
    halfmoveClock_ = u.halfmoveClock;
    hash_ = u.hash;
    // side_ is the mover again, which mirrors the test in make().
    if (side_ == kBlack) --fullmoveNumber_;
}

void XiangqiPosition::makeMove(Move move) { make<true>(move); }
void XiangqiPosition::unmakeMove() { unmake<true>(); }
void XiangqiPosition::makeSearch(Move move) { make<false>(move); }
void XiangqiPosition::unmakeSearch() { unmake<false>(); }

void XiangqiPosition::makeNullMove()
{
    // The stored move is 0, so a pass has to be undone with unmakeNullMove(); unmake() would also
    // lower the move number after a pass by black.
    undo_.push_back(Undo{0, halfmoveClock_, hash_});
    side_ ^= 1;
    hash_ ^= kZobrist.side;
    ++halfmoveClock_;
    // A zero entry ends every repetition scan here: a pass never repeats a position.
    hashHistory_.push_back(0);
}

void XiangqiPosition::unmakeNullMove()
{
    const Undo u = undo_.back();
    undo_.pop_back();
    hashHistory_.pop_back();
    side_ ^= 1;
    halfmoveClock_ = u.halfmoveClock;
    hash_ = u.hash;
}

// Works outwards from the square to the pieces that could hit it. Advisors and elephants are not
// considered, as they cannot reach the enemy king's palace.
bool XiangqiPosition::isAttacked(Square square, Side by) const
{
    if (!onBoard(square) || by < 0 || by > 1) return false;
    const auto cell = [this](Square s) { return static_cast<Piece>(board_[static_cast<std::size_t>(s)]); };
    const Piece rook = makePiece(by, kRook);
    const Piece cannon = makePiece(by, kCannon);
    const Piece king = makePiece(by, kKing);
    for (int step : kKingSteps) {
        Square t = square + step;
        while (inside(t) && cell(t) == 0) t += step;
        if (!inside(t)) continue;
        const Piece first = cell(t);
        // The opposing king "attacks" along an open file: that is the flying-general rule.
        if (first == rook || (first == king && (step == 16 || step == -16))) return true;
        // Whatever stood first now serves as the screen, and only a cannon as the next piece
        // attacks across it.
        t += step;
        while (inside(t) && cell(t) == 0) t += step;
        if (inside(t) && cell(t) == cannon) return true;
    }
    const Piece horse = makePiece(by, kHorse);
    for (std::size_t i = 0; i < kHorseSteps.size(); ++i) {
        // Goes back to where the horse would stand, and the leg is counted from there, not from
        // the target: a horse on 83 hits 52 with step -31 and is blocked by a piece on 67.
        const Square origin = square - kHorseSteps[i];
        if (cell(origin) == horse && cell(origin + kHorseLegs[i]) == 0) return true;
    }
    const Piece pawn = makePiece(by, kPawn);
    // The reverse of the pawn's advance: a red pawn moves by +16, so it attacks from 16 below.
    if (cell(square + (by == kRed ? -16 : 16)) == pawn) return true;
    // A sideways move keeps the rank, so the target's half of the board is also the pawn's.
    if (crossedRiver(by, square) && (cell(square - 1) == pawn || cell(square + 1) == pawn)) return true;
    return false;
}

bool XiangqiPosition::kingInDanger(Side side) const
{
    if (side < 0 || side > 1) return false;
    const Square king = kings_[static_cast<std::size_t>(side)];
    // A side without a king is never in danger.
    return king >= 0 && isAttacked(king, side ^ 1);
}

bool XiangqiPosition::kingsFace() const
{
    const Square red = kings_[0];
    const Square black = kings_[1];
    if (red < 0 || black < 0 || fileOf(red) != fileOf(black)) return false;
    const Square low = std::min(red, black);
    const Square high = std::max(red, black);
    // Moves one rank at a time between the kings: with kings on 52 and 196 it looks at 68 up to
    // 180.
    for (Square s = low + 16; s < high; s += 16)
        if (board_[static_cast<std::size_t>(s)] != 0) return false;
    return true;
}

int XiangqiPosition::repetitions() const
{
    // The current position is in the history too, so its first occurrence counts as 1.
    return static_cast<int>(std::count(hashHistory_.begin(), hashHistory_.end(), hash_));
}

bool XiangqiPosition::insufficientMaterial() const
{
    int pieces = 0;
    int minor = 0;
    for (Square s : kGeometry.squares) {
        const Piece p = board_[static_cast<std::size_t>(s)];
        if (p == 0) continue;
        ++pieces;
        switch (pieceType(p)) {
        case kAdvisor:
        case kElephant:
            ++minor;
            break;
        case kHorse:
        case kRook:
        case kCannon:
        case kPawn:
            // One piece of these types settles the answer, whatever else is on the board.
            return false;
        default:
            break;
        }
    }
    return pieces == 2 || minor <= 2;
}

std::optional<Side> XiangqiPosition::perpetualWinner() const
{
    const auto n = static_cast<std::int64_t>(hashHistory_.size()) - 1;
    // n is the number of entries after the loaded position, and returning to a position takes at
    // least two moves by each side.
    if (n < 4) return std::nullopt;
    const std::uint64_t current = hashHistory_[static_cast<std::size_t>(n)];
    std::int64_t first = 1;
    while (first < n && hashHistory_[static_cast<std::size_t>(first)] != current) ++first;
    if (first == n) return std::nullopt;
    const PerpetualChecker checker = perpetualChecker(first, n, [this](std::int64_t k) {
        // Position k was reached by the kth move, whose check entry is k - 1.
        const auto index = static_cast<std::size_t>(k - 1);
        return index < checkHistory_.size() && checkHistory_[index] != 0;
    });
    // The side that kept checking loses. With first = 4 and n = 8, positions 6 and 8 have side_ to
    // move; if it stood in check in both, and the other side was not likewise in check in 5 and 7,
    // side_ wins.
    if (checker == PerpetualChecker::opponent) return side_;
    if (checker == PerpetualChecker::sideToMove) return side_ ^ 1;
    return std::nullopt;
}

XiangqiResult XiangqiPosition::result()
{
    const bool canMove = hasLegalMove();
    const int reps = repetitions();
    // Perpetual check is looked for before the draws, since a threefold repetition would otherwise
    // hide the loss.
    if (canMove && reps >= 3) {
        if (auto winner = perpetualWinner()) return {XiangqiEnd::perpetualCheck, winner};
    }
    // Having no legal move loses whether or not the king is in check, as xiangqi has no stalemate
    // draw.
    if (!canMove) return {XiangqiEnd::checkmate, side_ ^ 1};
    if (insufficientMaterial()) return {XiangqiEnd::insufficientMaterial, std::nullopt};
    if (reps >= 3) return {XiangqiEnd::threefoldRepetition, std::nullopt};
    // The clock counts single moves by either side, so 100 is fifty by each.
    if (halfmoveClock_ >= 100) return {XiangqiEnd::fiftyMoves, std::nullopt};
    return {XiangqiEnd::ongoing, std::nullopt};
}

namespace {

std::uint64_t perftFrom(XiangqiPosition& position, int depth)
{
    MoveList moves;
    position.generate<false>(moves);
    const Side mover = position.sideToMove();
    std::uint64_t leaves = 0;
    for (Move m : moves) {
        position.makeSearch(m);
        // At depth 1 each legal move is a leaf, so the last level is counted without generating
        // replies. Moves that leave the mover's king attacked add nothing.
        if (!position.kingInDanger(mover)) leaves += depth <= 1 ? 1 : perftFrom(position, depth - 1);
        position.unmakeSearch();
    }
    return leaves;
}

} // namespace

std::uint64_t xiangqiPerft(XiangqiPosition& position, int depth)
{
    // Depth 0 or less counts the position itself as the one leaf.
    return depth <= 0 ? 1 : perftFrom(position, depth);
}

} // namespace kavo::xiangqi
