// The chess game state: 0x88 board with bitboards beside it, packed moves, make / unmake, move generation,
// draw rules and outcome.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "games/chess/chess_bitboards.h"

namespace kavo::chess {

// A square is a 0x88 index: rank * 16 + file; a1 = 0, h1 = 7, a8 = 112, h8 = 119.
using Square = int;
// A piece code is colour * 8 + type; 0 is an empty square.
using Piece = int;
// A packed move (see packMove); 0 is never a real move and stands for "none" inside the engine.
using Move = std::int32_t;
// Centipawns from the point of view of the side to move.
using Value = int;

inline constexpr int kWhite = 0;
inline constexpr int kBlack = 1;

inline constexpr int kPawn = 1;
inline constexpr int kKnight = 2;
inline constexpr int kBishop = 3;
inline constexpr int kRook = 4;
inline constexpr int kQueen = 5;
inline constexpr int kKing = 6;

inline constexpr int kFlagCapture = 1;
inline constexpr int kFlagEnPassant = 2;
inline constexpr int kFlagCastle = 4;
inline constexpr int kFlagDoubleStep = 8;
inline constexpr int kFlagPromotion = 16;

inline constexpr int kNoSquare = -1;

// Upper bound of pseudo-legal moves in a position with at most 16 pieces a side (15 queens and a king
// with both castlings give 415), which loading a position guarantees.
inline constexpr int kMaxMoves = 416;

// Also false for any index outside 0..127, so an offset that runs off either end is never read.
[[nodiscard]] constexpr bool onBoard(Square sq) noexcept { return (sq & ~0x77) == 0; }
[[nodiscard]] constexpr Square square(int file, int rank) noexcept { return file + 16 * rank; }
[[nodiscard]] constexpr int rankOf(Square sq) noexcept { return sq >> 4; }
[[nodiscard]] constexpr int fileOf(Square sq) noexcept { return sq & 7; }
[[nodiscard]] constexpr int pieceColor(Piece code) noexcept { return code >> 3; }
[[nodiscard]] constexpr int pieceType(Piece code) noexcept { return code & 7; }
[[nodiscard]] constexpr Piece makePiece(int color, int type) noexcept { return color * 8 + type; }

[[nodiscard]] constexpr Move packMove(Square from, Square to, int promotion = 0, int flags = 0,
                                      Piece captured = 0) noexcept
{
    return from | (to << 7) | (promotion << 14) | (flags << 17) | (captured << 22);
}
[[nodiscard]] constexpr Square moveFrom(Move m) noexcept { return m & 0x7F; }
[[nodiscard]] constexpr Square moveTo(Move m) noexcept { return (m >> 7) & 0x7F; }
[[nodiscard]] constexpr int movePromotion(Move m) noexcept { return (m >> 14) & 7; }
[[nodiscard]] constexpr int moveFlags(Move m) noexcept { return (m >> 17) & 0x1F; }
[[nodiscard]] constexpr Piece moveCaptured(Move m) noexcept { return (m >> 22) & 0xF; }
[[nodiscard]] constexpr bool isCapture(Move m) noexcept { return (m & 0x20000) != 0; }

// A fixed-capacity list of moves that lives on the stack.
class MoveList final {
public:
    void push(Move m) noexcept { moves_[size_++] = m; }
    void clear() noexcept { size_ = 0; }
    [[nodiscard]] int size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] Move operator[](int i) const noexcept { return moves_[i]; }
    [[nodiscard]] const Move* begin() const noexcept { return moves_.data(); }
    [[nodiscard]] const Move* end() const noexcept { return moves_.data() + size_; }
    [[nodiscard]] Move* data() noexcept { return moves_.data(); }
    void resize(int size) noexcept { size_ = size; }

private:
    std::array<Move, kMaxMoves> moves_;
    int size_ = 0;
};

// The order is relied on by callers, which compare values.
enum class ChessOutcome { ongoing, checkmate, stalemate, insufficientMaterial, threefoldRepetition, fiftyMoves };
// How a local game ended: the outcomes plus resignation.
enum class ChessEnd { none, checkmate, stalemate, insufficient, threefold, fifty, resign };

// "ChessOutcome.checkmate", "ChessEnd.resign", ...
[[nodiscard]] const char* toText(ChessOutcome outcome) noexcept;
[[nodiscard]] const char* toText(ChessEnd end) noexcept;

// The raw fields of a position, as a FEN describes them.
struct ChessSetup {
    std::array<Piece, 128> board{};
    int turn = kWhite;
    int castling = 0;
    Square epSquare = kNoSquare;
    std::int64_t halfmoveClock = 0;
    std::int64_t fullmoveNumber = 1;
};

// Zobrist keys, computed at compile time.
[[nodiscard]] std::uint64_t zobristPieceKey(Piece code, Square sq) noexcept;
[[nodiscard]] std::uint64_t zobristCastleKey(int castling) noexcept;
[[nodiscard]] std::uint64_t zobristEpKey(int file) noexcept;
[[nodiscard]] std::uint64_t zobristSideKey() noexcept;

class ChessPosition final {
public:
    // The standard start position.
    ChessPosition();
    // Throws kavo::FormatError for a malformed or impossible FEN (defined with the notation).
    explicit ChessPosition(std::string_view fen);

    // No pieces, white to move, nothing set: the state before a position is set up.
    [[nodiscard]] static ChessPosition empty();

    // A copy without the undo stack (it can take back only its own moves) but with the repetition
    // history, so repetition counts still see the earlier positions.
    [[nodiscard]] ChessPosition copy() const;

    // Replaces the position by a FEN; throws kavo::FormatError and leaves the position unchanged when
    // the text is malformed or describes an impossible position (defined with the notation).
    void loadFen(std::string_view fen);

    // Replaces the position by the set-up when it is a possible position and returns nullptr; otherwise
    // leaves the position unchanged and returns the problem as a message prefix ("Missing king: ").
    [[nodiscard]] const char* trySetUp(const ChessSetup& setup);

    [[nodiscard]] Piece pieceAt(Square sq) const noexcept { return onBoard(sq) ? board_[sq] : 0; }
    [[nodiscard]] int turn() const noexcept { return turn_; }
    [[nodiscard]] int castling() const noexcept { return castling_; }
    [[nodiscard]] Square epSquare() const noexcept { return epSquare_; }
    [[nodiscard]] std::int64_t halfmoveClock() const noexcept { return halfmoveClock_; }
    [[nodiscard]] std::int64_t fullmoveNumber() const noexcept { return fullmoveNumber_; }
    [[nodiscard]] std::uint64_t hash() const noexcept { return hash_; }
    [[nodiscard]] Square king(int color) const noexcept { return kings_[color & 1]; }
    // Hashes of every position since the position was set up, oldest first.
    [[nodiscard]] const std::vector<std::uint64_t>& hashHistory() const noexcept { return hashHistory_; }
    [[nodiscard]] int pieceCount(Piece code) const noexcept { return pieceCounts_[code & 15]; }

    [[nodiscard]] std::uint64_t computeHash() const noexcept;

    // Bitboards of one piece code, of one colour's pieces and of every piece.
    [[nodiscard]] Bitboard pieces(Piece code) const noexcept { return pieces_[code & 15]; }
    [[nodiscard]] Bitboard occupied(int color) const noexcept { return colors_[color & 1]; }
    [[nodiscard]] Bitboard occupied() const noexcept { return colors_[0] | colors_[1]; }

    [[nodiscard]] bool isAttacked(Square sq, int by) const noexcept
    {
        return onBoard(sq) && attacked(toIndex(sq), by, occupied());
    }
    // Whether a piece of colour by attacks the square index when the board holds only the pieces in
    // occupancy: a piece missing from it neither attacks nor blocks.
    [[nodiscard]] bool attacked(int index, int by, Bitboard occupancy) const noexcept;
    [[nodiscard]] bool inCheck() const noexcept { return isAttacked(kings_[turn_], turn_ ^ 1); }
    // After makeMove: whether the side that just moved left its own king attacked.
    [[nodiscard]] bool moverInCheck() const noexcept { return isAttacked(kings_[turn_ ^ 1], turn_); }

    // Pseudo-legal moves of the side to move (they may leave the own king attacked), in generation order;
    // CapturesOnly keeps captures and promotions, for the quiescence search.
    template <bool CapturesOnly>
    void generate(MoveList& out) const noexcept;
    // The legal moves among them, in the same order, found directly with check and pin masks.
    template <bool CapturesOnly>
    void generateLegal(MoveList& out) const noexcept;
    // How many legal moves there are, without listing them (perft counts its last ply this way).
    [[nodiscard]] int countLegalMoves() const noexcept;
    [[nodiscard]] MoveList pseudoMoves(bool capturesOnly = false) const noexcept;
    [[nodiscard]] MoveList legalMoves() const noexcept;
    [[nodiscard]] MoveList legalMovesFrom(Square sq) const noexcept;
    [[nodiscard]] bool hasLegalMove() const noexcept { return countLegalMoves() > 0; }

    [[nodiscard]] ChessOutcome outcome() noexcept;
    [[nodiscard]] bool insufficientMaterial() const noexcept;
    // How often the current position occurred since the last irreversible move, itself included.
    [[nodiscard]] int repetitions() const noexcept;
    [[nodiscard]] int ply() const noexcept { return static_cast<int>(undos_.size()); }

    // Plays a move generated for this very position; its flags are trusted as they stand.
    void makeMove(Move m) noexcept;
    void unmakeMove() noexcept;
    void makeNullMove() noexcept;
    void unmakeNullMove() noexcept;

private:
    struct Undo {
        Move move;  // 0 for a null move
        int castling;
        Square epSquare;
        std::int64_t halfmoveClock;
        std::uint64_t hash;
        int windowStart;
    };
    struct EmptyTag {};

    explicit ChessPosition(EmptyTag);

    // place / lift keep the board and the bitboards in step; put / remove also update the hash.
    void place(Square sq, Piece code) noexcept;
    void lift(Square sq) noexcept;
    void put(Square sq, Piece code) noexcept;
    void remove(Square sq) noexcept;
    [[nodiscard]] bool pawnBesideCanTake(Square doubleStepped, int taker) const noexcept;

    std::array<std::uint8_t, 128> board_{};
    std::array<Bitboard, 16> pieces_{};
    std::array<Bitboard, 2> colors_{};
    std::array<int, 16> pieceCounts_{};
    int turn_ = kWhite;
    int castling_ = 0;
    Square epSquare_ = kNoSquare;
    std::int64_t halfmoveClock_ = 0;
    std::int64_t fullmoveNumber_ = 1;
    std::uint64_t hash_ = 0;
    std::array<Square, 2> kings_{kNoSquare, kNoSquare};
    std::vector<Undo> undos_;
    std::vector<std::uint64_t> hashHistory_;
    // Index in hashHistory_ of the first position after the last irreversible move or null move.
    int windowStart_ = 0;
};

// Leaf count of the legal move tree to the given depth (1 at depth 0).
[[nodiscard]] std::uint64_t perft(ChessPosition& position, int depth) noexcept;

} // namespace kavo::chess
