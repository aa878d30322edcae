// One chess match between the user and the computer on this device, on the local match of the
// vs-computer template (turns, take-backs, resignation, the record): the position, the moves and their
// SAN, the end and the winner, the cue of each move, material and captures. It knows nothing of the screen.
#pragma once

#include "base/clock.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/shell/game_local_match.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavo {
class GameFeedback;
}

namespace kavo::chess {

// What computes the computer's move: chessAiMove's signature (start FEN, level, the moves played in
// long algebraic form, an optional seed); the reply is a move text or none. The computer's source keeps
// one game's search memory, so each game takes its own.
using ChessMoveSource = GameEngineCall;

// It runs on the program's pools.
[[nodiscard]] ChessMoveSource chessComputerMoves(WorkerPools& workers);

inline constexpr char kChessRecordPrefix[] = "games.chess.ai.";
using ChessAiRecord = GameAiLevelRecord<kChessRecordPrefix>;

class LocalChessGame final : public GameLocalMatchOf<ChessPosition, Move, ChessEnd> {
    Q_OBJECT
public:
    using Options = GameLocalMatchOptions;

    explicit LocalChessGame(Options options, QObject* parent = nullptr);

    [[nodiscard]] int materialFor(int side) const;
    [[nodiscard]] std::vector<Piece> capturedBy(int side) const;

    // The side to move and the full-move number of the position the match started from.
    [[nodiscard]] int startTurn() const { return startTurn_; }
    [[nodiscard]] int startMoveNumber() const { return startMoveNumber_; }
    [[nodiscard]] const QStringList& sanList() const { return sans_; }

    [[nodiscard]] int sideToMove() const override { return position_.turn(); }
    [[nodiscard]] int startSide() const override { return startTurn_; }

private:
    void apply(Move move) override;
    [[nodiscard]] std::optional<Move> parseReply(const std::string& reply) override { return parseUci(position_, reply); }
    [[nodiscard]] std::string engineText(Move move) const override { return moveUci(move); }
    void dropLastTexts() override { sans_.removeLast(); }
    void updateEnd();

    int startTurn_;
    int startMoveNumber_;
    QStringList sans_;
};

} // namespace kavo::chess
