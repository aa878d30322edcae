// The chess game state: board, moves, make / unmake, generation, draw rules, outcome and Zobrist keys.
#include "games/chess/chess_position.h"

namespace kavo::chess {
namespace {

// Plays and takes back moves on one mutable position while keeping its square array, bitboards,
// piece counts, king squares and Zobrist hash in step. A set-up is checked and built in a scratch
// object before it replaces the current state. From then on makeMove pushes an undo record and a
// hash history entry, and unmakeMove pops both, so calls must pair up in reverse order, null moves
// with null moves. The draw rules read what those calls maintain: the counts, the clock and the
// part of the history since the last irreversible move.
constexpr int kPieceKeys = 2048;
constexpr int kCastleKeys = 16;
// One key per file is enough, because the side to move already fixes the rank of the target.
constexpr int kEpKeys = 8;

struct ZobristKeys {
    std::array<std::uint64_t, kPieceKeys> pieces{};
    std::array<std::uint64_t, kCastleKeys> castle{};
    std::array<std::uint64_t, kEpKeys> ep{};
    std::uint64_t side = 0;
};

// Sign-propagating right shift done on the unsigned word, so the keys keep their historic values
// without any signed overflow.
constexpr std::uint64_t shiftRightArithmetic(std::uint64_t x, int n) noexcept
{
    // For a word with its top bit set, the inner shift clears the top n bits and the outer
    // complement leaves just those set, so the fill copies the sign downwards. A shift of 12 fills
    // the top twelve bits. n must stay below 64.
    const std::uint64_t fill = (x >> 63) != 0 ? ~(~std::uint64_t{0} >> n) : 0;
    return (x >> n) | fill;
}

constexpr ZobristKeys makeZobristKeys() noexcept
{
    constexpr std::uint64_t kMultiplier = 0x2545F4914F6CDD1Dull;
    ZobristKeys keys;
    // The seed must not be zero: every step would then leave the state at zero and all keys would
    // be equal.
    std::uint64_t x = kMultiplier;
    auto next = [&x]() {
        x ^= shiftRightArithmetic(x, 12);
        x ^= x << 25;
        x ^= shiftRightArithmetic(x, 27);
        return x * kMultiplier;
    };
    // All keys come from one running sequence, so resizing an array or reordering these loops
    // changes every key drawn after that point.
    for (auto& key : keys.pieces) key = next();
    for (auto& key : keys.castle) key = next();
    for (auto& key : keys.ep) key = next();
    keys.side = next();
    return keys;
}

constexpr ZobristKeys kZobrist = makeZobristKeys();

// The castling rights a move keeps: a move from or to a king's or rook's home square drops them.
constexpr std::array<int, 128> makeCastleMask() noexcept
{
    // Rights are four bits: 1 and 2 for White's king side and queen side, 4 and 8 for Black's.
    // Each entry is what survives when its square is touched. A rook going from h1 to h8 gives 14
    // & 11 = 10, which takes the king side right from both players.
    std::array<int, 128> mask{};
    for (auto& entry : mask) entry = 15;
    mask[4] = 12;
    mask[7] = 14;
    mask[0] = 13;
    mask[116] = 3;
    mask[119] = 11;
    mask[112] = 7;
    return mask;
}

constexpr std::array<int, 128> kCastleMask = makeCastleMask();


// The fixed capacity of MoveList is worked out from this limit, and its push does not check for
// room.
constexpr int kMaxPiecesPerColor = 16;

// Does no range check; the highest index, code 15 on square 127, is 2047.
[[nodiscard]] std::uint64_t pieceKey(Piece code, Square sq) noexcept { return kZobrist.pieces[code * 128 + sq]; }

} // namespace

std::uint64_t zobristPieceKey(Piece code, Square sq) noexcept
{
    // Zero is neutral under xor, so an invalid piece or square leaves a hash unchanged.
    return onBoard(sq) && code >= 0 && code < 16 ? pieceKey(code, sq) : 0;
}
std::uint64_t zobristCastleKey(int castling) noexcept { return kZobrist.castle[castling & 15]; }
std::uint64_t zobristEpKey(int file) noexcept { return kZobrist.ep[file & 7]; }
std::uint64_t zobristSideKey() noexcept { return kZobrist.side; }

const char* toText(ChessOutcome outcome) noexcept
{
    switch (outcome) {
    case ChessOutcome::ongoing: return "ChessOutcome.ongoing";
    case ChessOutcome::checkmate: return "ChessOutcome.checkmate";
    case ChessOutcome::stalemate: return "ChessOutcome.stalemate";
    case ChessOutcome::insufficientMaterial: return "ChessOutcome.insufficientMaterial";
    case ChessOutcome::threefoldRepetition: return "ChessOutcome.threefoldRepetition";
    case ChessOutcome::fiftyMoves: return "ChessOutcome.fiftyMoves";
    }
    // Reached just by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks a case.
    return "ChessOutcome.ongoing";
}

const char* toText(ChessEnd end) noexcept
{
    switch (end) {
    case ChessEnd::none: return "ChessEnd.none";
    case ChessEnd::checkmate: return "ChessEnd.checkmate";
    case ChessEnd::stalemate: return "ChessEnd.stalemate";
    case ChessEnd::insufficient: return "ChessEnd.insufficient";
    case ChessEnd::threefold: return "ChessEnd.threefold";
    case ChessEnd::fifty: return "ChessEnd.fifty";
    case ChessEnd::resign: return "ChessEnd.resign";
    }
    return "ChessEnd.none";
}

ChessPosition::ChessPosition(EmptyTag)
{
    undos_.reserve(256);
    hashHistory_.reserve(256);
}

ChessPosition ChessPosition::empty() { return ChessPosition(EmptyTag{}); }

ChessPosition ChessPosition::copy() const
{
    ChessPosition other = *this;
    // windowStart_ indexes hashHistory_, so both are kept together; the cleared undo stack makes
    // ply() start at 0 in the copy.
    other.undos_.clear();
    return other;
}

const char* ChessPosition::trySetUp(const ChessSetup& setup)
{
    std::array<int, 2> kingCount{};
    std::array<int, 2> pieceCount{};
    for (Square sq = 0; sq < 128; ++sq) {
        const Piece code = setup.board[sq];
        if (code == 0) continue;
        // The off-board half of the array is scanned too, so a piece placed there is refused. The
        // limit of 15 matters beside the type test: 22 & 7 is a king, but its colour would be 2,
        // outside the two-entry tallies below.
        if (!onBoard(sq) || pieceType(code) < kPawn || pieceType(code) > kKing || code > 15) return "Bad FEN piece: ";
        const int color = pieceColor(code);
        ++pieceCount[color];
        if (pieceType(code) == kKing) ++kingCount[color];
        if (pieceType(code) == kPawn && (rankOf(sq) == 0 || rankOf(sq) == 7)) return "Pawn on the first or last rank: ";
    }
    if (kingCount[0] == 0 || kingCount[1] == 0) return "Missing king: ";
    if (kingCount[0] > 1 || kingCount[1] > 1) return "Extra king: ";
    if (pieceCount[0] > kMaxPiecesPerColor || pieceCount[1] > kMaxPiecesPerColor) return "Too many pieces: ";

    ChessPosition next(EmptyTag{});
    for (Square sq = 0; sq < 128; ++sq) {
        if (setup.board[sq] == 0) continue;
        // place touches neither the counts, the king squares nor the hash, so the first two are
        // filled in here and the hash is computed once the other fields are set.
        next.place(sq, setup.board[sq]);
        ++next.pieceCounts_[setup.board[sq]];
        if (pieceType(setup.board[sq]) == kKing) next.kings_[pieceColor(setup.board[sq])] = sq;
    }
    next.turn_ = setup.turn & 1;
    next.castling_ = setup.castling & 15;
    next.halfmoveClock_ = setup.halfmoveClock;
    next.fullmoveNumber_ = setup.fullmoveNumber;
    next.epSquare_ = kNoSquare;
    // The target counts only on the rank a double step passes over, with the square it came from and
    // the target empty and an enemy pawn that a pawn of the side to move can take.
    const Square ep = setup.epSquare;
    if (onBoard(ep)) {
        const int forward = next.turn_ == kWhite ? 16 : -16;
        const int epRank = next.turn_ == kWhite ? 5 : 2;
        const Square pushed = ep - forward;
        const Square origin = ep + forward;
        // The rank test must come first, since it keeps origin and pushed inside the array. With
        // White to move and target e6 (84), the pawn must stand on e5 (68) and e7 (100) must be
        // empty. A target that fails is dropped without an error, as makeMove also records just
        // takeable ones, so equal positions hash alike.
        if (rankOf(ep) == epRank && next.board_[ep] == 0 && next.board_[origin] == 0 &&
            next.board_[pushed] == makePiece(next.turn_ ^ 1, kPawn) && next.pawnBesideCanTake(pushed, next.turn_)) {
            next.epSquare_ = ep;
        }
    }
    // Such a position would let the side to move capture the king.
    if (next.isAttacked(next.kings_[next.turn_ ^ 1], next.turn_)) return "Side not to move in check: ";

    next.hash_ = next.computeHash();
    next.undos_.clear();
    next.hashHistory_.clear();
    // The history starts with the set-up position itself, so repetitions() counts it as its first
    // occurrence.
    next.hashHistory_.push_back(next.hash_);
    next.windowStart_ = 0;
    *this = std::move(next);
    return nullptr;
}

bool ChessPosition::pawnBesideCanTake(Square doubleStepped, int taker) const noexcept
{
    // Looks at placement alone, not at whether the capture would expose the taker's king. The
    // onBoard tests stop wrapping at the edges: left of a4 (48) is 47, which is off the board.
    const Piece pawn = makePiece(taker, kPawn);
    return (onBoard(doubleStepped - 1) && board_[doubleStepped - 1] == pawn) ||
           (onBoard(doubleStepped + 1) && board_[doubleStepped + 1] == pawn);
}

std::uint64_t ChessPosition::computeHash() const noexcept
{
    std::uint64_t h = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (onBoard(sq) && board_[sq] != 0) h ^= pieceKey(board_[sq], sq);
    }
    // The castling key goes in even when no rights remain. makeMove relies on the same convention
    // when it swaps one castling key for another.
    h ^= kZobrist.castle[castling_];
    if (epSquare_ >= 0) h ^= kZobrist.ep[fileOf(epSquare_)];
    if (turn_ == kBlack) h ^= kZobrist.side;
    return h;
}

bool ChessPosition::attacked(int index, int by, Bitboard occupancy) const noexcept
{
    const int base = by * 8;
    // Looks outwards from the target: the squares from which a white pawn hits e5 are those a
    // black pawn on e5 would hit, hence the flipped colour.
    if ((kAttacks.pawn[by ^ 1][index] & pieces_[base + kPawn] & occupancy) != 0) return true;
    if ((kAttacks.knight[index] & pieces_[base + kKnight] & occupancy) != 0) return true;
    if ((kAttacks.king[index] & pieces_[base + kKing] & occupancy) != 0) return true;
    const Bitboard queens = pieces_[base + kQueen];
    const Bitboard diagonal = (pieces_[base + kBishop] | queens) & occupancy;
    // The span lookup is a cheap first test that skips the blocker-aware lookup when no such
    // slider shares a line with the square.
    if ((kAttacks.bishopSpan[index] & diagonal) != 0 && (bishopAttacks(index, occupancy) & diagonal) != 0) return true;
    const Bitboard straight = (pieces_[base + kRook] | queens) & occupancy;
    return (kAttacks.rookSpan[index] & straight) != 0 && (rookAttacks(index, occupancy) & straight) != 0;
}

MoveList ChessPosition::pseudoMoves(bool capturesOnly) const noexcept
{
    MoveList moves;
    if (capturesOnly) {
        generate<true>(moves);
    } else {
        generate<false>(moves);
    }
    return moves;
}

MoveList ChessPosition::legalMoves() const noexcept
{
    MoveList moves;
    generateLegal<false>(moves);
    return moves;
}

MoveList ChessPosition::legalMovesFrom(Square sq) const noexcept
{
    const MoveList all = legalMoves();
    MoveList moves;
    for (const Move m : all) {
        if (moveFrom(m) == sq) moves.push(m);
    }
    return moves;
}

bool ChessPosition::insufficientMaterial() const noexcept
{
    for (const int color : {kWhite, kBlack}) {
        if (pieceCounts_[makePiece(color, kPawn)] != 0 || pieceCounts_[makePiece(color, kRook)] != 0 ||
            pieceCounts_[makePiece(color, kQueen)] != 0) {
            return false;
        }
    }
    const int knights = pieceCounts_[makePiece(kWhite, kKnight)] + pieceCounts_[makePiece(kBlack, kKnight)];
    const int bishops = pieceCounts_[makePiece(kWhite, kBishop)] + pieceCounts_[makePiece(kBlack, kBishop)];
    if (knights + bishops <= 1) return true;
    // With two or more minor pieces, a single knight among them already counts as enough material,
    // whichever side owns it.
    if (knights > 0) return false;
    int light = 0;
    int dark = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!onBoard(sq) || pieceType(board_[sq]) != kBishop) continue;
        // a1 has sum 0 and is dark, so an odd sum is light. Bishops on f1 (5 + 0) and c8 (2 + 7)
        // are both light, and with bare kings that is a draw. The number of bishops does not
        // matter while they share a shade.
        if (((fileOf(sq) + rankOf(sq)) & 1) != 0) {
            ++light;
        } else {
            ++dark;
        }
    }
    return light == 0 || dark == 0;
}

int ChessPosition::repetitions() const noexcept
{
    // Within one window the side to move alternates, so only every second entry can be equal.
    int count = 0;
    // The newest entry is the current position. If knights go out and back twice from entry 0,
    // entries 8, 4 and 0 match and the count is 3.
    for (int i = static_cast<int>(hashHistory_.size()) - 1; i >= windowStart_; i -= 2) {
        if (hashHistory_[i] == hash_) ++count;
    }
    return count;
}

ChessOutcome ChessPosition::outcome() noexcept
{
    // Mate and stalemate come first, so a mating move that also brings the clock to 100 half-moves
    // is still a win.
    if (!hasLegalMove()) return inCheck() ? ChessOutcome::checkmate : ChessOutcome::stalemate;
    if (insufficientMaterial()) return ChessOutcome::insufficientMaterial;
    if (repetitions() >= 3) return ChessOutcome::threefoldRepetition;
    if (halfmoveClock_ >= 100) return ChessOutcome::fiftyMoves;
    return ChessOutcome::ongoing;
}

void ChessPosition::place(Square sq, Piece code) noexcept
{
    // The square must be empty: this adds bits without clearing those of a piece already there.
    board_[sq] = static_cast<std::uint8_t>(code);
    const Bitboard b = bitOf(toIndex(sq));
    pieces_[code] |= b;
    colors_[pieceColor(code)] |= b;
}

void ChessPosition::lift(Square sq) noexcept
{
    const Piece code = board_[sq];
    const Bitboard b = bitOf(toIndex(sq));
    pieces_[code] &= ~b;
    colors_[pieceColor(code)] &= ~b;
    board_[sq] = 0;
}

void ChessPosition::put(Square sq, Piece code) noexcept
{
    place(sq, code);
    hash_ ^= pieceKey(code, sq);
}

void ChessPosition::remove(Square sq) noexcept
{
    // The key must be taken out before lift, which erases the piece code it depends on.
    hash_ ^= pieceKey(board_[sq], sq);
    lift(sq);
}

void ChessPosition::makeMove(Move m) noexcept
{
    // Saved before anything changes. The captured piece is not in the record, because the move
    // carries it.
    undos_.push_back(Undo{m, castling_, epSquare_, halfmoveClock_, hash_, windowStart_});
    const int mover = turn_;
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const int flags = moveFlags(m);
    const Piece piece = board_[from];

    // The old en passant and castling keys come out while their fields still hold the old values;
    // the new keys go in further down.
    if (epSquare_ >= 0) hash_ ^= kZobrist.ep[fileOf(epSquare_)];
    hash_ ^= kZobrist.castle[castling_];

    if ((flags & kFlagEnPassant) != 0) {
        // The captured pawn stands behind the target, not on it: White's e5 to d6 (83) removes d5
        // (67). Testing this flag first keeps the plain capture branch off the empty target
        // square.
        const Square taken = mover == kWhite ? to - 16 : to + 16;
        --pieceCounts_[board_[taken]];
        remove(taken);
    } else if ((flags & kFlagCapture) != 0) {
        --pieceCounts_[board_[to]];
        remove(to);
    }

    remove(from);
    Piece placed = piece;
    if ((flags & kFlagPromotion) != 0) {
        placed = makePiece(mover, movePromotion(m));
        --pieceCounts_[piece];
        ++pieceCounts_[placed];
    }
    put(to, placed);
    if (pieceType(piece) == kKing) kings_[mover] = to;

    if ((flags & kFlagCastle) != 0) {
        // Masking leaves the start of the king's rank. Black castling to g8 (118) gives 112, so
        // the rook goes from 119 to 117; to c8 it goes from 112 to 115.
        const Square rank = to & 0x70;
        const bool kingSide = fileOf(to) == 6;
        const Square rookFrom = rank + (kingSide ? 7 : 0);
        const Square rookTo = rank + (kingSide ? 5 : 3);
        const Piece rook = board_[rookFrom];
        remove(rookFrom);
        put(rookTo, rook);
    }

    // The target square counts as well, so capturing a rook at home removes its right.
    castling_ &= kCastleMask[from] & kCastleMask[to];
    hash_ ^= kZobrist.castle[castling_];

    epSquare_ = kNoSquare;
    // A target no pawn can reach is left out, or the hash would differ from the same placement
    // without it and repetitions would be missed. After e2 (20) to e4 (52) the midpoint is e3
    // (36).
    if ((flags & kFlagDoubleStep) != 0 && pawnBesideCanTake(to, mover ^ 1)) {
        epSquare_ = (from + to) / 2;
        hash_ ^= kZobrist.ep[fileOf(epSquare_)];
    }

    const bool irreversible = pieceType(piece) == kPawn || (flags & kFlagCapture) != 0;
    halfmoveClock_ = irreversible ? 0 : halfmoveClock_ + 1;
    if (mover == kBlack) ++fullmoveNumber_;
    turn_ ^= 1;
    hash_ ^= kZobrist.side;
    // Taken before the push, so it is the index of the entry added next. Earlier positions cannot
    // recur after a pawn move or capture.
    if (irreversible) windowStart_ = static_cast<int>(hashHistory_.size());
    hashHistory_.push_back(hash_);
}

void ChessPosition::unmakeMove() noexcept
{
    const Undo u = undos_.back();
    undos_.pop_back();
    hashHistory_.pop_back();
    const Move m = u.move;
    // Flipped first, so that mover is again the side that played the move.
    turn_ ^= 1;
    const int mover = turn_;
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const int flags = moveFlags(m);

    Piece piece = board_[to];
    if ((flags & kFlagPromotion) != 0) {
        --pieceCounts_[piece];
        piece = makePiece(mover, kPawn);
        ++pieceCounts_[piece];
    }
    // The target is emptied before a captured piece returns to it, since place expects an empty
    // square. lift and place skip the hash, which is restored whole from the record below.
    lift(to);
    place(from, piece);
    if (pieceType(piece) == kKing) kings_[mover] = from;

    if ((flags & kFlagEnPassant) != 0) {
        const Square taken = mover == kWhite ? to - 16 : to + 16;
        const Piece pawn = makePiece(mover ^ 1, kPawn);
        place(taken, pawn);
        ++pieceCounts_[pawn];
    } else if ((flags & kFlagCapture) != 0) {
        place(to, moveCaptured(m));
        ++pieceCounts_[moveCaptured(m)];
    }

    if ((flags & kFlagCastle) != 0) {
        const Square rank = to & 0x70;
        const bool kingSide = fileOf(to) == 6;
        const Square rookFrom = rank + (kingSide ? 7 : 0);
        const Square rookTo = rank + (kingSide ? 5 : 3);
        place(rookFrom, board_[rookTo]);
        lift(rookTo);
    }

    castling_ = u.castling;
    epSquare_ = u.epSquare;
    halfmoveClock_ = u.halfmoveClock;
    hash_ = u.hash;
    windowStart_ = u.windowStart;
    // The move number is not in the record, so the increment made for Black is undone by hand.
    if (mover == kBlack) --fullmoveNumber_;
}

void ChessPosition::makeNullMove() noexcept
{
    undos_.push_back(Undo{0, castling_, epSquare_, halfmoveClock_, hash_, windowStart_});
    if (epSquare_ >= 0) {
        hash_ ^= kZobrist.ep[fileOf(epSquare_)];
        epSquare_ = kNoSquare;
    }
    turn_ ^= 1;
    hash_ ^= kZobrist.side;
    ++halfmoveClock_;
    // A pass opens a new window, so repetitions() does not look back across it.
    windowStart_ = static_cast<int>(hashHistory_.size());
    hashHistory_.push_back(hash_);
}

void ChessPosition::unmakeNullMove() noexcept
{
    const Undo u = undos_.back();
    undos_.pop_back();
    hashHistory_.pop_back();
    // The board, castling rights and move number need no restoring, because a null move leaves
    // them alone.
    turn_ ^= 1;
    epSquare_ = u.epSquare;
    halfmoveClock_ = u.halfmoveClock;
    hash_ = u.hash;
    windowStart_ = u.windowStart;
}

std::uint64_t perft(ChessPosition& position, int depth) noexcept
{
    // Also ends the recursion for a negative depth.
    if (depth <= 0) return 1;
    // The last ply is counted, not played.
    if (depth == 1) return static_cast<std::uint64_t>(position.countLegalMoves());
    MoveList moves;
    position.generateLegal<false>(moves);
    std::uint64_t leaves = 0;
    // The moves are already legal, so no check test follows makeMove, and each unmakeMove restores
    // the position for the next one. From the start position depth 2 adds up 20 replies for each
    // of 20 moves, 400 in total.
    for (const Move m : moves) {
        position.makeMove(m);
        leaves += perft(position, depth - 1);
        position.unmakeMove();
    }
    return leaves;
}

} // namespace kavo::chess
