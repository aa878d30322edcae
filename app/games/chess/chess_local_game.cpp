// The local chess match against the computer.
#include "games/chess/chess_local_game.h"

#include "games/chess/chess_ai_async.h"
#include "games/chess/chess_game_memory.h"
#include "games/chess/chess_notation.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"

#include <algorithm>
#include <array>

namespace kavo::chess {
namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::array kValues{0, 1, 3, 3, 5, 9, 0};

} // namespace

ChessMoveSource chessComputerMoves()
{
    // One memory per source, and so per game: the computer's next move goes on from what its last found.
    return [memory = std::make_shared<ChessGameMemory>()](std::string fen, int level, std::vector<std::string> moves,
                                                          std::optional<std::int64_t> seed) {
        return chessAiMove(std::move(fen), level, std::move(moves), seed, memory);
    };
}

QString ChessAiRecord::key(int level) { return QStringLiteral("games.chess.ai.%1").arg(level); }

ChessAiRecord::Counts ChessAiRecord::get(const GameAiRecord::StoreOpener& store, int level)
{
    return readGameAiResults(store, key(level));
}

void ChessAiRecord::add(const GameAiRecord::StoreOpener& store, int level, const QString& result)
{
    addGameAiResult(store, key(level), result);
}

LocalChessGame::LocalChessGame(Options options, QObject* parent)
    : QObject(parent), humanSide_(options.humanSide == kBlack ? kBlack : kWhite), level_(options.level),
      feedback_(options.feedback), store_(std::move(options.store)),
      source_(options.moves ? std::move(options.moves) : chessComputerMoves()),
      turn_(options.clock != nullptr ? *options.clock : gameClock(), kMinimumReply),
      start_(options.start.empty() ? std::string(kStartFen) : options.start), position_(start_),
      startTurn_(position_.turn()), startMoveNumber_(int(std::max<std::int64_t>(1, position_.fullmoveNumber())))
{
}

LocalChessGame::~LocalChessGame() { life_.end(); }

void LocalChessGame::start()
{
    if (disposed_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    if (end_ == ChessEnd::none && position_.turn() != humanSide_) (void)computerTurn();
}

bool LocalChessGame::humanToMove() const
{
    return !disposed_ && end_ == ChessEnd::none && !thinking_ && position_.turn() == humanSide_;
}

void LocalChessGame::playHuman(Move move)
{
    if (!humanToMove()) return;
    // A click that lands after the position changed may carry a move of another position.
    const MoveList legal = position_.legalMoves();
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return;
    apply(move);
    if (end_ == ChessEnd::none) (void)computerTurn();
}

std::vector<std::string> LocalChessGame::moveTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(moves_.size());
    for (const Move m : moves_) texts.push_back(moveUci(m));
    return texts;
}

QCoro::Task<void> LocalChessGame::computerTurn()
{
    thinking_ = true;
    LocalTurnRequest<std::string> request;
    const std::vector<std::string> texts = moveTexts();
    const int level = level_;
    const ChessMoveSource source = source_;
    const std::string start = start_;
    request.ask = [source, start, texts, level] { return source(start, level, texts, std::nullopt); };
    request.usable = [this](const std::string& reply) { return parseUci(position_, reply).has_value(); };
    // A failed or unusable reply is asked once more before the first legal move is played.
    request.retries = 1;
    auto taken = turn_.take(life_, generation_, std::move(request));
    emit changed();
    const LocalTurnResult<std::string> result = co_await std::move(taken);
    if (result.outcome == LocalTurnOutcome::stale) co_return;
    thinking_ = false;
    if (end_ == ChessEnd::none) {
        std::optional<Move> move;
        if (result.reply) move = parseUci(position_, *result.reply);
        if (!move) {
            const MoveList legal = position_.legalMoves();
            if (!legal.empty()) move = legal[0];
        }
        if (move) {
            apply(*move);
            co_return;
        }
    }
    emit changed();
}

void LocalChessGame::apply(Move move)
{
    const MoveList legal = position_.legalMoves();
    const std::string text = san(position_, move, legal);
    position_.makeMove(move);
    moves_.push_back(move);
    sans_.append(QString::fromStdString(text));
    lastMove_ = move;
    updateEnd();
    GameCue cue = GameCue::move;
    if (end_ == ChessEnd::checkmate || position_.inCheck()) cue = GameCue::check;
    else if ((moveFlags(move) & kFlagPromotion) != 0) cue = GameCue::promote;
    else if ((moveFlags(move) & kFlagCastle) != 0) cue = GameCue::castle;
    else if (isCapture(move)) cue = GameCue::capture;
    if (feedback_ != nullptr) {
        feedback_->play(cue);
        if (cue == GameCue::check && isCapture(move)) feedback_->play(GameCue::capture, std::nullopt, 0.7);
    }
    if (end_ != ChessEnd::none) recordResult();
    emit changed();
}

void LocalChessGame::updateEnd()
{
    switch (position_.outcome()) {
    case ChessOutcome::ongoing: end_ = ChessEnd::none; break;
    case ChessOutcome::checkmate:
        end_ = ChessEnd::checkmate;
        winner_ = position_.turn() ^ 1;
        break;
    case ChessOutcome::stalemate: end_ = ChessEnd::stalemate; break;
    case ChessOutcome::insufficientMaterial: end_ = ChessEnd::insufficient; break;
    case ChessOutcome::threefoldRepetition: end_ = ChessEnd::threefold; break;
    case ChessOutcome::fiftyMoves: end_ = ChessEnd::fifty; break;
    }
}

void LocalChessGame::recordResult()
{
    const QString letter = !winner_ ? QStringLiteral("d") : *winner_ == humanSide_ ? QStringLiteral("w") : QStringLiteral("l");
    ChessAiRecord::add(store_, level_, letter);
}

bool LocalChessGame::canUndo() const
{
    if (disposed_ || end_ == ChessEnd::resign) return false;
    // The computer's opening move, when it moves first, is never taken back.
    return int(moves_.size()) > (startTurn_ != humanSide_ ? 1 : 0);
}

void LocalChessGame::undo()
{
    if (!canUndo()) return;
    generation_.advance();
    do {
        position_.unmakeMove();
        moves_.pop_back();
        sans_.removeLast();
    } while (!moves_.empty() && position_.turn() != humanSide_);
    lastMove_ = moves_.empty() ? std::nullopt : std::optional<Move>(moves_.back());
    end_ = ChessEnd::none;
    winner_.reset();
    thinking_ = false;
    if (feedback_ != nullptr) feedback_->play(GameCue::move, std::nullopt, 0.6);
    emit changed();
}

void LocalChessGame::resign()
{
    if (disposed_ || end_ != ChessEnd::none) return;
    generation_.advance();
    thinking_ = false;
    end_ = ChessEnd::resign;
    winner_ = humanSide_ ^ 1;
    recordResult();
    emit changed();
}

void LocalChessGame::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    disconnect(this, &LocalChessGame::changed, nullptr, nullptr);
}

int LocalChessGame::materialFor(int side) const
{
    int total = 0;
    for (Square sq = 0; sq < 128; ++sq) {
        if (!onBoard(sq)) continue;
        const Piece piece = position_.pieceAt(sq);
        if (piece == 0) continue;
        const int value = kValues[std::size_t(pieceType(piece))];
        total += pieceColor(piece) == side ? value : -value;
    }
    return total;
}

std::vector<Piece> LocalChessGame::capturedBy(int side) const
{
    std::vector<Piece> captured;
    for (const Move m : moves_) {
        const Piece piece = moveCaptured(m);
        if (piece != 0 && pieceColor(piece) != side) captured.push_back(piece);
    }
    return captured;
}

} // namespace kavo::chess
