// The xiangqi rules engine: padded board, move generation, make and unmake with hashing, end of game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::xiangqi {

// A cell of the 16-column padded board: row * 16 + file with row = rank + 3.
using Square = int;
// 0 for empty, else type | side << 3.
using Piece = int;
// 0 red (moves first), 1 black.
using Side = int;
// Bits 0-7 origin, 8-15 target, 16-19 the captured piece; 0 is the null move.
using Move = std::uint32_t;
using Board = std::array<std::uint8_t, 256>;

inline constexpr Side kRed = 0;
inline constexpr Side kBlack = 1;

enum PieceType : int { kNoType = 0, kKing = 1, kAdvisor, kElephant, kHorse, kRook, kCannon, kPawn };

// Fixed capacity of a move list; the position reader refuses material that could exceed it.
inline constexpr int kMaxMoves = 256;

[[nodiscard]] constexpr Piece makePiece(Side side, int type) { return type | side << 3; }
[[nodiscard]] constexpr int pieceType(Piece piece) { return piece & 7; }
[[nodiscard]] constexpr Side pieceSide(Piece piece) { return piece >> 3; }

[[nodiscard]] constexpr Move makeMoveCode(Square from, Square to, Piece captured)
{
    return static_cast<Move>(from) | static_cast<Move>(to) << 8 | static_cast<Move>(captured) << 16;
}
[[nodiscard]] constexpr Square moveFrom(Move move) { return static_cast<Square>(move & 0xff); }
[[nodiscard]] constexpr Square moveTo(Move move) { return static_cast<Square>((move >> 8) & 0xff); }
[[nodiscard]] constexpr Piece moveCaptured(Move move) { return static_cast<Piece>((move >> 16) & 0xf); }
[[nodiscard]] constexpr bool isCapture(Move move) { return (move & 0xf0000) != 0; }

[[nodiscard]] constexpr int fileOf(Square square) { return square & 15; }
[[nodiscard]] constexpr int rankOf(Square square) { return (square >> 4) - 3; }
[[nodiscard]] constexpr Square squareAt(int file, int rank) { return (rank + 3) * 16 + file; }

// True on the 90 playing squares.
[[nodiscard]] constexpr bool onBoard(Square square) { return square >= 48 && square < 208 && (square & 15) <= 8; }
// Red's half is below 128, black's 128 and above.
[[nodiscard]] constexpr bool ownSide(Side side, Square square) { return side == kRed ? square < 128 : square > 127; }
[[nodiscard]] constexpr bool crossedRiver(Side side, Square square) { return !ownSide(side, square); }
[[nodiscard]] bool inPalace(Side side, Square square);
[[nodiscard]] std::uint64_t zobristPiece(Piece piece, Square square);
[[nodiscard]] std::uint64_t zobristSide();

// The 90 playing squares, rank 0 file a first; every board scan follows this order.
[[nodiscard]] const std::array<Square, 90>& allSquares();

struct MoveList final {
    std::array<Move, kMaxMoves> moves;
    int size = 0;

    void push(Move move) { moves[static_cast<std::size_t>(size++)] = move; }
    [[nodiscard]] Move operator[](int index) const { return moves[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const Move* begin() const { return moves.data(); }
    [[nodiscard]] const Move* end() const { return moves.data() + size; }
    [[nodiscard]] bool empty() const { return size == 0; }
};

enum class XiangqiEnd { ongoing, checkmate, perpetualCheck, insufficientMaterial, threefoldRepetition, fiftyMoves };

struct XiangqiResult final {
    XiangqiEnd end = XiangqiEnd::ongoing;
    std::optional<Side> winner;
};

class XiangqiPosition final {
public:
    struct Undo {
        Move move;
        std::int64_t halfmoveClock;
        std::uint64_t hash;
    };

    // An empty board with red to move; positions normally come from the FEN reader.
    XiangqiPosition();

    // Replaces the whole state: kings are looked up, the hash computed and the histories restarted.
    void setUp(const Board& board, Side sideToMove, std::int64_t halfmoveClock, std::int64_t fullmoveNumber);

    [[nodiscard]] const Board& board() const { return board_; }
    // The piece on a square; 0 for an empty cell or a number outside 0..255.
    [[nodiscard]] Piece at(Square square) const;
    [[nodiscard]] Side sideToMove() const { return side_; }
    [[nodiscard]] std::int64_t halfmoveClock() const { return halfmoveClock_; }
    [[nodiscard]] std::int64_t fullmoveNumber() const { return fullmoveNumber_; }
    [[nodiscard]] std::uint64_t hash() const { return hash_; }
    // -1 when the side has no king (only on an empty board).
    [[nodiscard]] Square kingSquare(Side side) const { return kings_[static_cast<std::size_t>(side)]; }
    [[nodiscard]] const std::vector<Undo>& undoStack() const { return undo_; }
    [[nodiscard]] const std::vector<std::uint64_t>& hashHistory() const { return hashHistory_; }
    [[nodiscard]] const std::vector<std::uint8_t>& checkHistory() const { return checkHistory_; }
    [[nodiscard]] int undoCount() const { return static_cast<int>(undo_.size()); }
    [[nodiscard]] std::vector<Move> playedMoves() const;

    // Moves that obey piece movement, ignoring whether the mover's king is left attacked.
    template <bool CapturesOnly>
    void generate(MoveList& list) const;
    [[nodiscard]] MoveList pseudoMoves(bool capturesOnly = false) const;
    [[nodiscard]] MoveList legalMoves();
    [[nodiscard]] MoveList legalMovesFrom(Square square);
    [[nodiscard]] bool hasLegalMove();

    // Moves must come from this position's generator; unmake strictly in reverse order.
    void makeMove(Move move);
    void unmakeMove();
    // The same without the check history, which costs an attack test per move.
    void makeSearch(Move move);
    void unmakeSearch();
    void makeNullMove();
    void unmakeNullMove();

    [[nodiscard]] bool isAttacked(Square square, Side by) const;
    [[nodiscard]] bool inCheck() const { return kingInDanger(side_); }
    [[nodiscard]] bool kingInDanger(Side side) const;
    // Both kings on one file with every square between them empty.
    [[nodiscard]] bool kingsFace() const;

    [[nodiscard]] int repetitions() const;
    [[nodiscard]] bool insufficientMaterial() const;
    [[nodiscard]] std::optional<Side> perpetualWinner() const;
    [[nodiscard]] XiangqiResult result();

private:
    template <bool Record>
    void make(Move move);
    template <bool Record>
    void unmake();

    Board board_{};
    Side side_ = kRed;
    std::int64_t halfmoveClock_ = 0;
    std::int64_t fullmoveNumber_ = 1;
    std::uint64_t hash_ = 0;
    std::array<Square, 2> kings_{-1, -1};
    std::vector<Undo> undo_;
    // Entry 0 is the loaded position; a null move appends 0.
    std::vector<std::uint64_t> hashHistory_;
    // Entry k: whether the side to move stood in check after the (k + 1)th played move.
    std::vector<std::uint8_t> checkHistory_;
};

// Which side checked at every one of its moves through a repetition cycle, if only one did: the one
// that loses by perpetual check. The cycle is positions first + 1 .. last of a line (position first
// repeats at last); checkAt(k) tells whether the side to move stood in check in position k.
enum class PerpetualChecker { none, opponent, sideToMove };

template <class CheckAt>
[[nodiscard]] PerpetualChecker perpetualChecker(std::int64_t first, std::int64_t last, CheckAt checkAt)
{
    bool evenSeen = false, evenAll = true, oddSeen = false, oddAll = true;
    for (std::int64_t k = first + 1; k <= last; ++k) {
        const bool check = checkAt(k);
        if ((last - k) % 2 == 0) {
            evenSeen = true;
            evenAll = evenAll && check;
        } else {
            oddSeen = true;
            oddAll = oddAll && check;
        }
    }
    // Even distances hold the positions where the side to move had just been checked.
    const bool checkedByOpponent = evenSeen && evenAll;
    const bool checkedBySideToMove = oddSeen && oddAll;
    if (checkedByOpponent && !checkedBySideToMove) return PerpetualChecker::opponent;
    if (checkedBySideToMove && !checkedByOpponent) return PerpetualChecker::sideToMove;
    return PerpetualChecker::none;
}

// Leaf count of the legal move tree to the given depth.
[[nodiscard]] std::uint64_t xiangqiPerft(XiangqiPosition& position, int depth);

} // namespace kavo::xiangqi
