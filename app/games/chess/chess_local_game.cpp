// The local chess match against the computer.
#include "games/chess/chess_local_game.h"

#include "games/chess/chess_ai_async.h"
#include "games/chess/chess_game_memory.h"
#include "games/chess/chess_notation.h"
#include "games/shell/game_feedback.h"

#include <algorithm>
#include <array>

namespace kavo::chess {
namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// By piece type, in whole pawns for the material count shown to the player's side; the king counts
// 0 as it is never captured.
constexpr std::array kValues{0, 1, 3, 3, 5, 9, 0};

} // namespace

// The source keeps a reference to the pools, which must outlive it. Copies of one source share its
// memory, while a new call makes a new one.
ChessMoveSource chessComputerMoves(WorkerPools& workers)
{
    // One memory per source, and so per game: the computer's next move goes on from what its last found.
    return [&workers, memory = std::make_shared<ChessGameMemory>()](std::string fen, int level, std::vector<std::string> moves,
                                                                    std::optional<std::int64_t> seed) {
        return chessAiMove(workers, std::move(fen), level, std::move(moves), seed, memory);
    };
}

namespace {

GameLocalMatchGame chessMatch()
{
    return {kChessRecordPrefix, std::chrono::milliseconds(450), kStartFen, chessComputerMoves};
}

ChessPosition loadChess(const std::string& fen) { return ChessPosition(fen); }

} // namespace

// The base is built first, so the position is already loaded when the start turn and number are
// read from it. A FEN with move number 0 is counted from 1.
LocalChessGame::LocalChessGame(Options options, QObject* parent)
    : GameLocalMatchOf(std::move(options), chessMatch(), loadChess, parent), startTurn_(position_.turn()),
      startMoveNumber_(int(std::max<std::int64_t>(1, position_.fullmoveNumber())))
{
}

// The order matters: the notation needs the position before the move, the end and the check test
// need the one after it.
void LocalChessGame::apply(Move move)
{
    const MoveList legal = position_.legalMoves();
    const std::string text = san(position_, move, legal);
    position_.makeMove(move);
    played(move);
    // One text per move, which lets a take-back drop exactly the last one.
    sans_.append(QString::fromStdString(text));
    updateEnd();
    GameCue cue = GameCue::move;
    // The first match wins: a promotion that captures and gives check sounds as a check, yet the
    // capture is still reported in the second argument below.
    if (end_ == ChessEnd::checkmate || position_.inCheck()) cue = GameCue::check;
    else if ((moveFlags(move) & kFlagPromotion) != 0) cue = GameCue::promote;
    else if ((moveFlags(move) & kFlagCastle) != 0) cue = GameCue::castle;
    else if (isCapture(move)) cue = GameCue::capture;
    moved(cue, isCapture(move));
}

void LocalChessGame::updateEnd()
{
    switch (position_.outcome()) {
    case ChessOutcome::ongoing: end_ = ChessEnd::none; break;
    case ChessOutcome::checkmate:
        end_ = ChessEnd::checkmate;
        // The side to move is the one that is mated, so the winner is the other colour.
        setWinner(position_.turn() ^ 1);
        break;
    case ChessOutcome::stalemate: end_ = ChessEnd::stalemate; break;
    case ChessOutcome::insufficientMaterial: end_ = ChessEnd::insufficient; break;
    case ChessOutcome::threefoldRepetition: end_ = ChessEnd::threefold; break;
    case ChessOutcome::fiftyMoves: end_ = ChessEnd::fifty; break;
    }
}

// A signed difference: a rook against a bishop gives 5 - 3 = 2 for the side with the rook and -2
// for the other.
int LocalChessGame::materialFor(int side) const
{
    int total = 0;
    // Square numbers run to 127 with gaps between the ranks, so those off the board must be
    // skipped before the lookup.
    for (Square sq = 0; sq < 128; ++sq) {
        if (!onBoard(sq)) continue;
        const Piece piece = position_.pieceAt(sq);
        if (piece == 0) continue;
        const int value = kValues[std::size_t(pieceType(piece))];
        total += pieceColor(piece) == side ? value : -value;
    }
    return total;
}

// Read from the moves played and not from what is missing on the board, so a promoted pawn is not
// taken for a captured one. The pieces come in the order of their capture.
std::vector<Piece> LocalChessGame::capturedBy(int side) const
{
    std::vector<Piece> captured;
    for (const Move m : moves()) {
        const Piece piece = moveCaptured(m);
        if (piece != 0 && pieceColor(piece) != side) captured.push_back(piece);
    }
    return captured;
}

} // namespace kavo::chess
