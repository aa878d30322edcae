// Chess move generation on bitboards: pseudo-legal lists, legal lists found with check and pin masks, and
// legal move counts, all in the one generation order (squares upward, each piece's offsets and rays in turn).
#include "games/chess/chess_position.h"

namespace kavo::chess {
namespace {

// Generates the moves of the side to move, either into a caller's list or as a bare count. Each
// ChessPosition entry point at the end builds one MoveGenerator, whose three compile-time switches
// pick the variant, and calls run once. For legal moves, run first finds the king, its checkers
// and the pinned pieces; then it walks the own pieces and hands each to the helper for its kind.
// The helpers filter their squares with the masks left in the object, so those must be settled
// before the walk begins.
constexpr std::array<int, 4> kPromotionOrder{kQueen, kRook, kBishop, kKnight};
// The neutral mask: ANDing with it restricts nothing, so it stands for "not in check" and "not
// pinned".
constexpr Bitboard kAll = ~Bitboard{0};

// Legal: drop the moves that leave the own king attacked (else the pseudo-legal set).
// Counting: only count the moves (else list them in order).
template <bool Legal, bool CapturesOnly, bool Counting>
class MoveGenerator final {
public:
    // The initialisers lean on member declaration order: own_ and enemy_ read us_ and them_, and
    // occupied_ reads both sets. out may be null only when Counting is set.
    MoveGenerator(const ChessPosition& position, MoveList* out) noexcept
        : position_(position), out_(out), us_(position.turn()), them_(position.turn() ^ 1),
          own_(position.occupied(us_)), enemy_(position.occupied(them_)), occupied_(own_ | enemy_),
          forward_(us_ == kWhite ? 8 : -8)
    {
    }

    // Meant for one call per object, as pinned_ and count_ only grow. The return value is the
    // number of moves when Counting and stays 0 when listing.
    int run() noexcept
    {
        if constexpr (Legal) {
            const Bitboard kings = position_.pieces(makePiece(us_, kKing));
            // Every legality mask is measured from the king's square, so without an own king no
            // legal moves are given.
            if (kings == 0) return 0;
            king_ = lowestIndex(kings);
            const Bitboard checkers = checkersOfKing();
            // Subtracting one and ANDing clears the lowest set bit; something left over means at
            // least two checkers.
            if ((checkers & (checkers - 1)) != 0) {
                // Double check: only the king may move.
                kingMoves(king_);
                return count_;
            }
            // With one checker, other pieces must block or capture it. For a king on e1 and a rook
            // on e8 the mask is e2 to e7 plus e8.
            if (checkers != 0) checkMask_ = kAttacks.between[king_][lowestIndex(checkers)] | checkers;
            findPins();
        }
        // Serves knights and sliders only. Pawns push and capture to different kinds of square,
        // and the king must be free to leave the checked line, so both build their own sets.
        targets_ = (CapturesOnly ? enemy_ : ~own_) & checkMask_;
        for (Bitboard pieces = own_; pieces != 0; pieces &= pieces - 1) {
            const int from = lowestIndex(pieces);
            switch (pieceType(position_.pieceAt(toSquare(from)))) {
            case kPawn: pawnMoves(from); break;
            // A pinned knight ends up with an empty set, since no knight jump stays on the line of
            // its pin.
            case kKnight: stepMoves(from, kAttacks.knight[from] & targets_ & pinLine(from), kAttacks.knightTargets[from]); break;
            case kBishop: slide(from, kBishopDirections); break;
            case kRook: slide(from, kRookDirections); break;
            case kQueen: slide(from, kQueenDirections); break;
            case kKing: kingMoves(from); break;
            default: break;
            }
        }
        return count_;
    }

private:
    // Looks outward from the king: a knight's jump from the king's square that lands on an enemy
    // knight means that knight gives check. Pawn attacks have a direction, so the table of the own
    // colour is used to reach the squares enemy pawns strike from.
    [[nodiscard]] Bitboard checkersOfKing() const noexcept
    {
        const int base = them_ * 8;
        const Bitboard queens = position_.pieces(base + kQueen);
        return (kAttacks.pawn[us_][king_] & position_.pieces(base + kPawn)) |
               (kAttacks.knight[king_] & position_.pieces(base + kKnight)) |
               (bishopAttacks(king_, occupied_) & (position_.pieces(base + kBishop) | queens)) |
               (rookAttacks(king_, occupied_) & (position_.pieces(base + kRook) | queens));
    }

    // A piece alone between the own king and an enemy slider aimed at it may only move along that line.
    void findPins() noexcept
    {
        const int base = them_ * 8;
        const Bitboard queens = position_.pieces(base + kQueen);
        Bitboard snipers = (kAttacks.bishopSpan[king_] & (position_.pieces(base + kBishop) | queens)) |
                           (kAttacks.rookSpan[king_] & (position_.pieces(base + kRook) | queens));
        for (; snipers != 0; snipers &= snipers - 1) {
            // Exactly one piece in between, and an own one, makes a pin. King e1, own rook e4 and
            // enemy rook e8 pin e4; a further knight on e6 leaves two bits and no pin.
            const Bitboard between = kAttacks.between[king_][lowestIndex(snipers)] & occupied_;
            if (between != 0 && (between & (between - 1)) == 0 && (between & own_) != 0) pinned_ |= between;
        }
    }

    // The line includes the pinning piece, so capturing it stays allowed. Outside legal generation
    // pinned_ is 0, and king_ is never consulted here.
    [[nodiscard]] Bitboard pinLine(int from) const noexcept
    {
        return (pinned_ & bitOf(from)) != 0 ? kAttacks.line[king_][from] : kAll;
    }

    void add(int from, int to) noexcept
    {
        const Piece victim = position_.pieceAt(toSquare(to));
        if (victim != 0) {
            out_->push(packMove(toSquare(from), toSquare(to), 0, kFlagCapture, victim));
        } else {
            out_->push(packMove(toSquare(from), toSquare(to)));
        }
    }

    // Knight and king steps: targets is the allowed set, order the table's offsets.
    void stepMoves(int from, Bitboard targets, const std::array<std::int8_t, 8>& order) noexcept
    {
        if constexpr (Counting) {
            count_ += countBits(targets);
        } else {
            for (const std::int8_t to : order) {
                // A negative entry ends the table early, for squares near the edge with fewer than
                // eight targets.
                if (to < 0) break;
                if ((targets & bitOf(to)) != 0) add(from, to);
            }
        }
    }

    template <std::size_t N>
    void slide(int from, const std::array<int, N>& directions) noexcept
    {
        // The rays include the first blocker; an own blocker falls out here because targets_ holds
        // no own squares.
        const Bitboard allowed = targets_ & pinLine(from);
        for (const int dir : directions) {
            Bitboard reached = rayAttacks(dir, from, occupied_) & allowed;
            if constexpr (Counting) {
                count_ += countBits(reached);
            } else {
                // Nearest square first.
                while (reached != 0) {
                    // Directions below 4 run toward higher indexes and the rest toward lower ones,
                    // so the nearest square is the lowest bit or the highest.
                    const int to = dir < 4 ? lowestIndex(reached) : highestIndex(reached);
                    reached ^= bitOf(to);
                    add(from, to);
                }
            }
        }
    }

    // Does not read targets_, which is still 0 when run calls this for a double check.
    void kingMoves(int from) noexcept
    {
        Bitboard targets = kAttacks.king[from] & (CapturesOnly ? enemy_ : ~own_);
        if constexpr (Legal) {
            // The king no longer shields the squares behind it from a slider.
            const Bitboard without = occupied_ ^ bitOf(from);
            for (Bitboard b = targets; b != 0; b &= b - 1) {
                const int to = lowestIndex(b);
                // With the king on e4 and a rook on e8, e3 is found attacked only because e4 was
                // taken out of the occupancy. The loop walks a copy, so targets can be edited
                // meanwhile.
                if (position_.attacked(to, them_, without)) targets ^= bitOf(to);
            }
        }
        stepMoves(from, targets, kAttacks.kingTargets[from]);
        if (!CapturesOnly) castleMoves(from);
    }

    // The attack tests run for the pseudo-legal list too, so castling out of, through or into an
    // attacked square is left out there as well. Rights bits 1 and 2 are White's king and queen
    // side, 4 and 8 Black's.
    void castleMoves(int from) noexcept
    {
        const int base = us_ == kWhite ? 0 : 56;
        if (from != base + 4) return;
        const int castling = position_.castling();
        const Piece rook = makePiece(us_, kRook);
        auto safe = [&](int index) { return !position_.attacked(index, them_, occupied_); };
        auto empty = [&](int index) { return (occupied_ & bitOf(index)) == 0; };
        if ((castling & (us_ == kWhite ? 1 : 4)) != 0 && empty(base + 5) && empty(base + 6) &&
            position_.pieceAt(toSquare(base + 7)) == rook && safe(base + 4) && safe(base + 5) && safe(base + 6)) {
            addCastle(base + 4, base + 6);
        }
        // The b-file square must be empty for the rook to pass, but may be attacked, as the king
        // never crosses it.
        if ((castling & (us_ == kWhite ? 2 : 8)) != 0 && empty(base + 1) && empty(base + 2) && empty(base + 3) &&
            position_.pieceAt(toSquare(base)) == rook && safe(base + 4) && safe(base + 3) && safe(base + 2)) {
            addCastle(base + 4, base + 2);
        }
    }

    void addCastle(int from, int to) noexcept
    {
        if constexpr (Counting) {
            ++count_;
        } else {
            out_->push(packMove(toSquare(from), toSquare(to), 0, kFlagCastle));
        }
    }

    void addPawn(int from, int to, int flags, Piece victim, bool promotes) noexcept
    {
        if constexpr (Counting) {
            // The 4 must match the length of kPromotionOrder, or counts and lists would disagree.
            count_ += promotes ? 4 : 1;
        } else if (promotes) {
            for (const int promotion : kPromotionOrder) {
                out_->push(packMove(toSquare(from), toSquare(to), promotion, flags | kFlagPromotion, victim));
            }
        } else {
            out_->push(packMove(toSquare(from), toSquare(to), 0, flags, victim));
        }
    }

    void pawnMoves(int from) noexcept
    {
        const Bitboard allowed = checkMask_ & pinLine(from);
        const int one = from + forward_;
        const int rank = one >> 3;
        const bool promotes = rank == (us_ == kWhite ? 7 : 0);
        if ((occupied_ & bitOf(one)) == 0) {
            // A promotion by a plain push is also listed among the captures.
            if ((!CapturesOnly || promotes) && (allowed & bitOf(one)) != 0) addPawn(from, one, 0, 0, promotes);
            const int two = one + forward_;
            // The mask is tested per square: against a check along the fourth rank, e2-e3 fails
            // while e2-e4 blocks. The rank test comes first, since two may lie off the board for
            // other pawns.
            if (!CapturesOnly && (from >> 3) == (us_ == kWhite ? 1 : 6) && (occupied_ & bitOf(two)) == 0 &&
                (allowed & bitOf(two)) != 0) {
                if constexpr (Counting) {
                    ++count_;
                } else {
                    out_->push(packMove(toSquare(from), toSquare(two), 0, kFlagDoubleStep));
                }
            }
        }
        // Toward the lower file, then the higher.
        const int file = from & 7;
        // The file tests stop wrapping: for a pawn on a2 (8), one is 16 and one - 1 is 15, which
        // is h2.
        if (file > 0) pawnCapture(from, one - 1, allowed, promotes);
        if (file < 7) pawnCapture(from, one + 1, allowed, promotes);
    }

    void pawnCapture(int from, int to, Bitboard allowed, bool promotes) noexcept
    {
        if ((enemy_ & bitOf(to)) != 0) {
            if ((allowed & bitOf(to)) != 0) {
                addPawn(from, to, kFlagCapture, position_.pieceAt(toSquare(to)), promotes);
            }
        } else if (toSquare(to) == position_.epSquare() && enPassantKeepsKingSafe(from, to)) {
            // The target square is empty, so the victim is named by hand.
            addPawn(from, to, kFlagCapture | kFlagEnPassant, makePiece(them_, kPawn), false);
        }
    }

    // En passant empties two squares of one rank and fills a third, so it is tested on the board after.
    [[nodiscard]] bool enPassantKeepsKingSafe(int from, int to) const noexcept
    {
        if constexpr (!Legal) {
            return true;
        } else {
            // White e5 (36) taking on d6 (43) clears 36 and 43 - 8 = 35, then sets 43.
            const Bitboard after = (occupied_ ^ bitOf(from) ^ bitOf(to - forward_)) | bitOf(to);
            return !position_.attacked(king_, them_, after);
        }
    }

    const ChessPosition& position_;
    MoveList* out_;
    const int us_;
    const int them_;
    const Bitboard own_;
    const Bitboard enemy_;
    const Bitboard occupied_;
    const int forward_;
    int king_ = 0;
    Bitboard checkMask_ = kAll;
    Bitboard pinned_ = 0;
    Bitboard targets_ = 0;
    int count_ = 0;
};

} // namespace

template <bool CapturesOnly>
void ChessPosition::generate(MoveList& out) const noexcept
{
    out.clear();
    MoveGenerator<false, CapturesOnly, false>(*this, &out).run();
}

template <bool CapturesOnly>
void ChessPosition::generateLegal(MoveList& out) const noexcept
{
    out.clear();
    MoveGenerator<true, CapturesOnly, false>(*this, &out).run();
}

// No list is needed, as the counting variant compiles out each push.
int ChessPosition::countLegalMoves() const noexcept
{
    return MoveGenerator<true, false, true>(*this, nullptr).run();
}

// The template bodies live in this .cpp, so other files can link only to the variants instantiated
// here.
template void ChessPosition::generate<true>(MoveList&) const noexcept;
template void ChessPosition::generate<false>(MoveList&) const noexcept;
template void ChessPosition::generateLegal<true>(MoveList&) const noexcept;
template void ChessPosition::generateLegal<false>(MoveList&) const noexcept;

} // namespace kavo::chess
