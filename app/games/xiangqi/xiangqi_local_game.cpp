// The local xiangqi match against the computer.
#include "games/xiangqi/xiangqi_local_game.h"

#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/xiangqi/xiangqi_notation.h"

#include <algorithm>
#include <array>

namespace kavo::xiangqi {

QString xiangqiLocalEndName(XiangqiLocalEnd end)
{
    static constexpr std::array kNames{"none", "checkmate", "stalemate", "perpetual", "insufficient", "threefold", "fifty", "resign"};
    return QStringLiteral("XiangqiLocalEnd.") + QString::fromLatin1(kNames[std::size_t(end)]);
}

QString XiangqiAiRecord::key(int level) { return QStringLiteral("games.xiangqi.ai.%1").arg(level); }

XiangqiAiRecord::Counts XiangqiAiRecord::get(const GameAiRecord::StoreOpener& store, int level)
{
    return readGameAiResults(store, key(level));
}

void XiangqiAiRecord::add(const GameAiRecord::StoreOpener& store, int level, const QString& result)
{
    addGameAiResult(store, key(level), result);
}

LocalXiangqiGame::LocalXiangqiGame(Options options, QObject* parent)
    : QObject(parent), humanSide_(options.humanSide == kBlack ? kBlack : kRed), level_(options.level),
      feedback_(options.feedback), store_(std::move(options.store)),
      source_(options.moves ? std::move(options.moves) : XiangqiAiMoveFunction(
                                                             [](std::string fen, int level, std::vector<std::string> moves,
                                                                std::optional<std::int64_t> seed) {
                                                                 return xiangqiAiMove(std::move(fen), level, std::move(moves), seed);
                                                             })),
      turn_(options.clock != nullptr ? *options.clock : gameClock(), kMinimumReply),
      start_(options.start.empty() ? std::string(kXiangqiStartFen) : options.start), position_(positionFromFen(start_)),
      startSide_(position_.sideToMove())
{
}

LocalXiangqiGame::~LocalXiangqiGame() { life_.end(); }

void LocalXiangqiGame::start()
{
    if (disposed_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    if (end_ == XiangqiLocalEnd::none && position_.sideToMove() != humanSide_) (void)computerTurn();
}

bool LocalXiangqiGame::humanToMove() const
{
    return !disposed_ && end_ == XiangqiLocalEnd::none && !thinking_ && position_.sideToMove() == humanSide_;
}

void LocalXiangqiGame::playHuman(Move move)
{
    if (!humanToMove()) return;
    // A click that lands after the position changed may carry a move of another position.
    const MoveList legal = position_.legalMoves();
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return;
    apply(move);
    if (end_ == XiangqiLocalEnd::none) (void)computerTurn();
}

std::vector<std::string> LocalXiangqiGame::moveTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(moves_.size());
    for (const Move m : moves_) texts.push_back(squareName(moveFrom(m)) + squareName(moveTo(m)));
    return texts;
}

QCoro::Task<void> LocalXiangqiGame::computerTurn()
{
    thinking_ = true;
    LocalTurnRequest<std::string> request;
    const std::vector<std::string> texts = moveTexts();
    const int level = level_;
    const XiangqiAiMoveFunction source = source_;
    const std::string start = start_;
    request.ask = [source, start, texts, level] { return source(start, level, texts, std::nullopt); };
    request.usable = [this](const std::string& reply) { return parseCoord(position_, reply).has_value(); };
    // A failed or unusable reply is asked once more before the first legal move is played.
    request.retries = 1;
    auto taken = turn_.take(life_, generation_, std::move(request));
    emit changed();
    const LocalTurnResult<std::string> result = co_await std::move(taken);
    if (result.outcome == LocalTurnOutcome::stale) co_return;
    thinking_ = false;
    if (end_ == XiangqiLocalEnd::none) {
        std::optional<Move> move;
        if (result.reply) move = parseCoord(position_, *result.reply);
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

void LocalXiangqiGame::apply(Move move)
{
    chinese_.append(QString::fromStdString(zh(position_, move)));
    wxf_.append(QString::fromStdString(wxf(position_, move)));
    position_.makeMove(move);
    moves_.push_back(move);
    lastMove_ = move;
    updateEnd();
    GameCue cue = GameCue::move;
    if (position_.inCheck()) cue = GameCue::check;
    else if (isCapture(move)) cue = GameCue::capture;
    if (feedback_ != nullptr) {
        feedback_->play(cue);
        if (cue == GameCue::check && isCapture(move)) feedback_->play(GameCue::capture, std::nullopt, 0.7);
    }
    if (end_ != XiangqiLocalEnd::none) recordResult();
    emit changed();
}

void LocalXiangqiGame::updateEnd()
{
    const XiangqiResult result = position_.result();
    winner_ = result.winner;
    switch (result.end) {
    case XiangqiEnd::ongoing: end_ = XiangqiLocalEnd::none; break;
    case XiangqiEnd::checkmate:
        // No legal move loses, in check or not.
        end_ = position_.inCheck() ? XiangqiLocalEnd::checkmate : XiangqiLocalEnd::stalemate;
        winner_ = position_.sideToMove() ^ 1;
        break;
    case XiangqiEnd::perpetualCheck: end_ = XiangqiLocalEnd::perpetual; break;
    case XiangqiEnd::insufficientMaterial: end_ = XiangqiLocalEnd::insufficient; break;
    case XiangqiEnd::threefoldRepetition: end_ = XiangqiLocalEnd::threefold; break;
    case XiangqiEnd::fiftyMoves: end_ = XiangqiLocalEnd::fifty; break;
    }
}

void LocalXiangqiGame::recordResult()
{
    const QString letter = !winner_ ? QStringLiteral("d") : *winner_ == humanSide_ ? QStringLiteral("w") : QStringLiteral("l");
    XiangqiAiRecord::add(store_, level_, letter);
}

bool LocalXiangqiGame::canUndo() const
{
    if (disposed_ || end_ == XiangqiLocalEnd::resign) return false;
    // The computer's opening move, when it moves first, is never taken back.
    return int(moves_.size()) > (startSide_ != humanSide_ ? 1 : 0);
}

void LocalXiangqiGame::undo()
{
    if (!canUndo()) return;
    generation_.advance();
    do {
        position_.unmakeMove();
        moves_.pop_back();
        chinese_.removeLast();
        wxf_.removeLast();
    } while (!moves_.empty() && position_.sideToMove() != humanSide_);
    lastMove_ = moves_.empty() ? std::nullopt : std::optional<Move>(moves_.back());
    end_ = XiangqiLocalEnd::none;
    winner_.reset();
    thinking_ = false;
    if (feedback_ != nullptr) feedback_->play(GameCue::move, std::nullopt, 0.6);
    emit changed();
}

void LocalXiangqiGame::resign()
{
    if (disposed_ || end_ != XiangqiLocalEnd::none) return;
    generation_.advance();
    thinking_ = false;
    end_ = XiangqiLocalEnd::resign;
    winner_ = humanSide_ ^ 1;
    recordResult();
    emit changed();
}

void LocalXiangqiGame::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    disconnect(this, &LocalXiangqiGame::changed, nullptr, nullptr);
}

std::vector<Piece> LocalXiangqiGame::capturedBy(Side side) const
{
    // Rook, horse, cannon, advisor, elephant, pawn, king.
    static constexpr std::array kRank{0, 6, 3, 4, 1, 0, 2, 5};
    std::vector<Piece> captured;
    for (const Move m : moves_) {
        const Piece piece = moveCaptured(m);
        if (piece != 0 && pieceSide(piece) != side) captured.push_back(piece);
    }
    std::stable_sort(captured.begin(), captured.end(),
                     [](Piece a, Piece b) { return kRank[std::size_t(pieceType(a))] < kRank[std::size_t(pieceType(b))]; });
    return captured;
}

} // namespace kavo::xiangqi
