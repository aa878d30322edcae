// Text forms of chess positions and moves: reading and writing FEN, square names, UCI and SAN.
#include "games/chess/chess_notation.h"

#include <charconv>
#include <limits>
#include <vector>

#include "base/errors.h"
#include "games/core/notation_words.h"

namespace kavo::chess {
namespace {

// Converts positions and moves to and from text. Reading a FEN fills a ChessSetup that trySetUp
// then judges, and failures of either stage throw through failFen. Moves are read by searching the
// legal list, not by building a move from the text, so a result is a legal move with its flags
// set. SAN is written and read through the same sanBody, which keeps both directions in agreement.
// The letter strings double as lookup tables, with a piece's type derived from its letter's
// position.
constexpr std::string_view kFenLetters = "pnbrqk";
// Index + 2 is the piece type, as the pawn has no place here: 'n' at 0 is the knight, type 2.
constexpr std::string_view kUciPromotions = "nbrq";
constexpr std::string_view kSanPieces = "NBRQK";

// Empty parts are kept, so "8//8" gives three parts and the rank count stays honest. The parts are
// views into board and must not outlive its text.
[[nodiscard]] std::vector<std::string_view> splitRanks(std::string_view board)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = board.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(board.substr(start));
            return parts;
        }
        parts.push_back(board.substr(start, slash - start));
        start = slash + 1;
    }
}

// A decimal integer with an optional sign; a text that is no integer, or one too large to count plies
// with, gives the fallback.
[[nodiscard]] std::int64_t parseCount(std::string_view text, std::int64_t fallback) noexcept
{
    // std::from_chars takes a minus sign but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" gives the fallback, and so does 3000000000, which does
    // not fit 32 bits.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return fallback;
    return value;
}

// The SAN without its check or mate mark. It reads the mover from its starting square, so the move
// must not have been made yet.
[[nodiscard]] std::string sanBody(ChessPosition& position, Move m, const MoveList& legal)
{
    const int flags = moveFlags(m);
    if ((flags & kFlagCastle) != 0) return fileOf(moveTo(m)) == 6 ? "O-O" : "O-O-O";
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const Piece piece = position.pieceAt(from);
    std::string text;
    if (pieceType(piece) != kPawn) {
        text += kSanPieces[pieceType(piece) - 2];
        bool ambiguous = false;
        bool sameFile = false;
        bool sameRank = false;
        for (const Move other : legal) {
            const Square otherFrom = moveFrom(other);
            // Only another piece of the same kind and colour that can reach the same square
            // matters; moves from the same square are no rival.
            if (other == m || moveTo(other) != to || otherFrom == from || position.pieceAt(otherFrom) != piece) continue;
            ambiguous = true;
            if (fileOf(otherFrom) == fileOf(from)) sameFile = true;
            if (rankOf(otherFrom) == rankOf(from)) sameRank = true;
        }
        if (ambiguous) {
            // The file is preferred, then the rank, then both. Knights on b1 and f3 give "Nbd2";
            // rooks on a1 and a5 give "R1a3"; a queen on h4 with others on e4 and h1 gives
            // "Qh4e1".
            if (!sameFile) {
                text += static_cast<char>('a' + fileOf(from));
            } else if (sameRank) {
                text += squareName(from);
            } else {
                text += static_cast<char>('1' + rankOf(from));
            }
        }
    } else if ((flags & kFlagCapture) != 0) {
        // A capturing pawn names its file even when no other pawn could capture there, as in
        // "exd5".
        text += static_cast<char>('a' + fileOf(from));
    }
    if ((flags & kFlagCapture) != 0) text += 'x';
    text += squareName(to);
    if ((flags & kFlagPromotion) != 0) {
        text += '=';
        text += kSanPieces[movePromotion(m) - 2];
    }
    return text;
}

[[noreturn]] void failFen(const char* problem, std::string_view text)
{
    throw kavo::FormatError(std::string(problem) + std::string(text));
}

} // namespace

ChessPosition::ChessPosition() : ChessPosition(kChessStartFen) {}

ChessPosition::ChessPosition(std::string_view fen) : ChessPosition(EmptyTag{}) { loadFen(fen); }

// Works on a local setup, so an error in the text throws before the position is touched.
void ChessPosition::loadFen(std::string_view text)
{
    const std::vector<std::string_view> fields = games::splitWords(text);
    // The two counters may be missing and then read as 0 and 1; the first four fields may not.
    if (fields.size() < 4) failFen("Bad FEN: ", text);

    ChessSetup setup;
    const std::vector<std::string_view> ranks = splitRanks(fields[0]);
    if (ranks.size() != 8) failFen("Bad FEN board: ", text);
    for (int i = 0; i < 8; ++i) {
        // FEN starts with the eighth rank, so part 0 is rank index 7.
        const int rank = 7 - i;
        int file = 0;
        for (const char c : ranks[i]) {
            if (c >= '0' && c <= '9') {
                file += c - '0';
                continue;
            }
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            const std::size_t index = kFenLetters.find(lower);
            // The file test has to come before the write below, as a digit may already have
            // carried file past the board.
            if (index == std::string_view::npos || file > 7) failFen("Bad FEN piece: ", text);
            const int color = c == lower ? kBlack : kWhite;
            setup.board[square(file, rank)] = makePiece(color, static_cast<int>(index) + 1);
            ++file;
        }
        if (file != 8) failFen("Bad FEN rank: ", text);
    }

    setup.turn = fields[1] == "b" ? kBlack : kWhite;
    const std::string_view rights = fields[2];
    setup.castling = (rights.find('K') != std::string_view::npos ? 1 : 0) |
                     (rights.find('Q') != std::string_view::npos ? 2 : 0) |
                     (rights.find('k') != std::string_view::npos ? 4 : 0) |
                     (rights.find('q') != std::string_view::npos ? 8 : 0);
    // A field that is no square name reads as no en passant square, the same as a dash.
    setup.epSquare = fields[3] == "-" ? kNoSquare : parseSquare(fields[3]);
    setup.halfmoveClock = fields.size() > 4 ? parseCount(fields[4], 0) : 0;
    setup.fullmoveNumber = fields.size() > 5 ? parseCount(fields[5], 1) : 1;

    // trySetUp answers with a null pointer on success, otherwise with the words that open the
    // error.
    if (const char* problem = trySetUp(setup)) failFen(problem, text);
}

std::string squareName(Square sq)
{
    std::string name;
    name += static_cast<char>('a' + fileOf(sq));
    name += static_cast<char>('1' + rankOf(sq));
    return name;
}

// Only lower-case files pass, so "E4" gives kNoSquare.
Square parseSquare(std::string_view text) noexcept
{
    if (text.size() != 2) return kNoSquare;
    const char file = text[0];
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return kNoSquare;
    return square(file - 'a', rank - '1');
}

// Castling has no form of its own and appears as the king's step, such as "e1g1".
std::string moveUci(Move m)
{
    std::string text = squareName(moveFrom(m)) + squareName(moveTo(m));
    const int promotion = movePromotion(m);
    if (promotion >= kKnight && promotion <= kQueen) text += kUciPromotions[promotion - 2];
    return text;
}

std::optional<Move> parseUci(ChessPosition& position, std::string_view text)
{
    // A fifth character that is no promotion letter reads as none; anything longer is not a move.
    if (text.size() <= 3 || text.size() > 5) return std::nullopt;
    const Square from = parseSquare(text.substr(0, 2));
    const Square to = parseSquare(text.substr(2, 2));
    int promotion = 0;
    if (text.size() > 4) {
        const std::size_t index = kUciPromotions.find(text[4]);
        if (index != std::string_view::npos) promotion = static_cast<int>(index) + 2;
    }
    for (const Move m : position.legalMoves()) {
        // The promotion must match as well: "e7e8" for a promoting pawn finds nothing, because
        // each such move carries a piece.
        if (moveFrom(m) == from && moveTo(m) == to && movePromotion(m) == promotion) return m;
    }
    return std::nullopt;
}

std::string san(ChessPosition& position, Move m, const MoveList& legal)
{
    // Must run before makeMove, which takes the piece off the square sanBody reads.
    std::string text = sanBody(position, m, legal);
    position.makeMove(m);
    // A check with no legal reply is mate. Without check no mark is added, so stalemate looks like
    // any quiet move.
    if (position.inCheck()) text += position.hasLegalMove() ? '+' : '#';
    position.unmakeMove();
    return text;
}

std::optional<Move> parseSan(ChessPosition& position, std::string_view text)
{
    std::string cleaned;
    for (const char c : text) {
        if (c == '+' || c == '#' || c == '!' || c == '?') continue;
        // SAN has no other use for the digit 0, so replacing it everywhere is enough to accept
        // "0-0-0".
        cleaned += c == '0' ? 'O' : c;
    }
    const MoveList legal = position.legalMoves();
    for (const Move m : legal) {
        // Compares exact spellings, so "Ngf3" is not found where plain "Nf3" already names the
        // move.
        if (sanBody(position, m, legal) == cleaned) return m;
    }
    return std::nullopt;
}

std::string fen(const ChessPosition& position)
{
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int run = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece code = position.pieceAt(square(file, rank));
            if (code == 0) {
                ++run;
                continue;
            }
            // A run of empty squares is written once a piece ends it, and after the loop if the
            // rank ends first: three empty squares, a black pawn and four more give "3p4".
            if (run > 0) text += static_cast<char>('0' + run);
            run = 0;
            const char letter = kFenLetters[pieceType(code) - 1];
            text += pieceColor(code) == kWhite ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (run > 0) text += static_cast<char>('0' + run);
        if (rank > 0) text += '/';
    }
    text += position.turn() == kWhite ? " w " : " b ";
    const int castling = position.castling();
    // The bits are those loadFen sets, 1, 2, 4 and 8 for K, Q, k and q.
    if (castling == 0) text += '-';
    if ((castling & 1) != 0) text += 'K';
    if ((castling & 2) != 0) text += 'Q';
    if ((castling & 4) != 0) text += 'k';
    if ((castling & 8) != 0) text += 'q';
    text += ' ';
    text += position.epSquare() >= 0 ? squareName(position.epSquare()) : std::string("-");
    text += ' ';
    text += std::to_string(position.halfmoveClock());
    text += ' ';
    text += std::to_string(position.fullmoveNumber());
    return text;
}

} // namespace kavo::chess
