// One chess match between the user and the computer on this device, on the local match of the
// vs-computer template (turns, take-backs, resignation, the record): the position, the moves and their
// SAN, the end and the winner, the cue of each move, material and captures. It knows nothing of the screen.
#pragma once

#include "base/clock.h"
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

[[nodiscard]] ChessMoveSource chessComputerMoves();

struct ChessRecordPrefix {
    static constexpr const char* kRecordPrefix = "games.chess.ai.";
};
// The record of wins, losses and draws at a level, under "games.chess.ai." and the level.
using ChessAiRecord = GameAiLevelRecord<ChessRecordPrefix>;

class LocalChessGame final : public GameLocalMatch {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinimumReply{450};

    using Options = GameLocalMatchOptions;

    explicit LocalChessGame(Options options, QObject* parent = nullptr);
    ~LocalChessGame() override;

    // A move of the current position that the user chose; any other move is refused.
    void playHuman(Move move);

    [[nodiscard]] int materialFor(int side) const;
    [[nodiscard]] std::vector<Piece> capturedBy(int side) const;

    [[nodiscard]] const ChessPosition& position() const { return position_; }
    [[nodiscard]] const std::vector<Move>& moves() const { return moves_; }
    // The side to move and the full-move number of the position the match started from.
    [[nodiscard]] int startTurn() const { return startTurn_; }
    [[nodiscard]] int startMoveNumber() const { return startMoveNumber_; }
    [[nodiscard]] const QStringList& sanList() const { return sans_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] ChessEnd end() const { return end_; }

    [[nodiscard]] bool over() const override { return end_ != ChessEnd::none; }
    [[nodiscard]] int sideToMove() const override { return position_.turn(); }
    [[nodiscard]] int startSide() const override { return startTurn_; }
    [[nodiscard]] int movesPlayed() const override { return int(moves_.size()); }

private:
    [[nodiscard]] std::vector<std::string> moveTexts() const override;
    [[nodiscard]] bool playable(const std::string& reply) override;
    bool playReply(const std::optional<std::string>& reply) override;
    void takeBackOne() override;
    [[nodiscard]] bool resigned() const override { return end_ == ChessEnd::resign; }
    void endByResignation() override { end_ = ChessEnd::resign; }
    void reopen() override { end_ = ChessEnd::none; }
    void apply(Move move);
    void updateEnd();

    ChessPosition position_;
    int startTurn_;
    int startMoveNumber_;
    std::vector<Move> moves_;
    QStringList sans_;
    std::optional<Move> lastMove_;
    ChessEnd end_ = ChessEnd::none;
};

} // namespace kavo::chess
