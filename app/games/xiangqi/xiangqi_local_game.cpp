// The local xiangqi match against the computer.
#include "games/xiangqi/xiangqi_local_game.h"

#include "games/shell/game_feedback.h"
#include "games/xiangqi/xiangqi_notation.h"

#include <algorithm>
#include <array>

namespace kavo::xiangqi {

// Runs the local match on top of the shared match template: it supplies the start position and the
// computer's move function, and turns each applied move into texts, a new position, an end state
// and a sound cue. The base class holds the position and the move list, which the end state and
// the captures are worked out from.
QString xiangqiLocalEndName(XiangqiLocalEnd end)
{
    // Indexed by the enum value, so the names must keep the order of XiangqiLocalEnd.
    static constexpr std::array kNames{"none", "checkmate", "stalemate", "perpetual", "insufficient", "threefold", "fifty", "resign"};
    return QStringLiteral("XiangqiLocalEnd.") + QString::fromLatin1(kNames[std::size_t(end)]);
}

namespace {

GameEngineCall xiangqiComputer(WorkerPools& workers)
{
    // The pools are captured by reference and must outlive the returned function.
    return [&workers](std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t> seed) {
        return xiangqiAiMove(workers, std::move(fen), level, std::move(moves), seed);
    };
}

GameLocalMatchGame xiangqiMatch()
{
    return {kXiangqiRecordPrefix, std::chrono::milliseconds(450), kXiangqiStartFen.data(), xiangqiComputer};
}

XiangqiPosition loadXiangqi(const std::string& fen) { return positionFromFen(fen); }

} // namespace

// The base class is built first, so position_ is already loaded when startSide_ reads it.
LocalXiangqiGame::LocalXiangqiGame(Options options, QObject* parent)
    : GameLocalMatchOf(std::move(options), xiangqiMatch(), loadXiangqi, parent), startSide_(position_.sideToMove())
{
}

void LocalXiangqiGame::apply(Move move)
{
    // Both notations describe the move from the position before it, so they are made ahead of
    // makeMove.
    chinese_.append(QString::fromStdString(zh(position_, move)));
    wxf_.append(QString::fromStdString(wxf(position_, move)));
    position_.makeMove(move);
    played(move);
    updateEnd();
    GameCue cue = GameCue::move;
    // Asked after the move, so it concerns the opponent. A capture that gives check sounds as a
    // check, while the flag passed to moved still reports the capture.
    if (position_.inCheck()) cue = GameCue::check;
    else if (isCapture(move)) cue = GameCue::capture;
    moved(cue, isCapture(move));
}

void LocalXiangqiGame::updateEnd()
{
    const XiangqiResult result = position_.result();
    setWinner(result.winner);
    switch (result.end) {
    case XiangqiEnd::ongoing: end_ = XiangqiLocalEnd::none; break;
    case XiangqiEnd::checkmate:
        // No legal move loses, in check or not.
        end_ = position_.inCheck() ? XiangqiLocalEnd::checkmate : XiangqiLocalEnd::stalemate;
        // Replaces the winner set above: the side that cannot move loses.
        setWinner(position_.sideToMove() ^ 1);
        break;
    case XiangqiEnd::perpetualCheck: end_ = XiangqiLocalEnd::perpetual; break;
    case XiangqiEnd::insufficientMaterial: end_ = XiangqiLocalEnd::insufficient; break;
    case XiangqiEnd::threefoldRepetition: end_ = XiangqiLocalEnd::threefold; break;
    case XiangqiEnd::fiftyMoves: end_ = XiangqiLocalEnd::fifty; break;
    }
}

// Rebuilt from the move list at each call, so there is no second list to keep in step.
std::vector<Piece> LocalXiangqiGame::capturedBy(Side side) const
{
    // Rook, horse, cannon, advisor, elephant, pawn, king.
    static constexpr std::array kRank{0, 6, 3, 4, 1, 0, 2, 5};
    std::vector<Piece> captured;
    for (const Move m : moves()) {
        const Piece piece = moveCaptured(m);
        if (piece != 0 && pieceSide(piece) != side) captured.push_back(piece);
    }
    // Groups the pieces by type; the stable sort keeps equal types in the order they were taken.
    std::stable_sort(captured.begin(), captured.end(),
                     [](Piece a, Piece b) { return kRank[std::size_t(pieceType(a))] < kRank[std::size_t(pieceType(b))]; });
    return captured;
}

} // namespace kavo::xiangqi
