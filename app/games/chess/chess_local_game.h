// One chess match between the user and the computer on this device: the position, the moves and their
// SAN, the end and the winner; the user's moves, the computer's turn (on the games worker, never sooner
// than 450 ms after it began), take-backs and resignation; and the record of results per level. A change
// notifier: its page redraws on every change. It knows nothing of the screen.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/chess/chess_position.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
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
using ChessMoveSource = std::function<QCoro::Task<std::optional<std::string>>(
    std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t> seed)>;

[[nodiscard]] ChessMoveSource chessComputerMoves();

// The record of wins, losses and draws at a level, under "games.chess.ai." and the level.
class ChessAiRecord final {
public:
    using Counts = GameAiResults;
    [[nodiscard]] static QString key(int level);
    [[nodiscard]] static Counts get(const GameAiRecord::StoreOpener& store, int level);
    // The result is "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, int level, const QString& result);
};

class LocalChessGame final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinimumReply{450};

    struct Options {
        int humanSide = kWhite;
        int level = 3;
        GameFeedback* feedback = nullptr;
        GameAiRecord::StoreOpener store;
        ChessMoveSource moves; // empty: the real computer
        Clock* clock = nullptr; // empty: the games' clock
        std::string start;      // empty: the standard start position
    };

    explicit LocalChessGame(Options options, QObject* parent = nullptr);
    ~LocalChessGame() override;

    // Plays the start cue and, when the computer has white, begins its turn.
    void start();
    [[nodiscard]] bool humanToMove() const;
    // A move of the current position that the user chose; any other move is refused.
    void playHuman(Move move);
    [[nodiscard]] bool canUndo() const;
    void undo();
    void resign();
    void dispose();

    [[nodiscard]] int materialFor(int side) const;
    [[nodiscard]] std::vector<Piece> capturedBy(int side) const;

    [[nodiscard]] int humanSide() const { return humanSide_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] const ChessPosition& position() const { return position_; }
    [[nodiscard]] const std::vector<Move>& moves() const { return moves_; }
    // The side to move and the full-move number of the position the match started from.
    [[nodiscard]] int startTurn() const { return startTurn_; }
    [[nodiscard]] int startMoveNumber() const { return startMoveNumber_; }
    [[nodiscard]] const QStringList& sanList() const { return sans_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] bool thinking() const { return thinking_; }
    [[nodiscard]] ChessEnd end() const { return end_; }
    [[nodiscard]] std::optional<int> winner() const { return winner_; }
    [[nodiscard]] bool disposed() const { return disposed_; }

signals:
    void changed();

private:
    QCoro::Task<void> computerTurn();
    void apply(Move move);
    void updateEnd();
    void recordResult();
    [[nodiscard]] std::vector<std::string> moveTexts() const;

    int humanSide_;
    int level_;
    GameFeedback* feedback_;
    GameAiRecord::StoreOpener store_;
    ChessMoveSource source_;
    LocalMatchTurn turn_;
    std::string start_;
    ChessPosition position_;
    int startTurn_;
    int startMoveNumber_;
    std::vector<Move> moves_;
    QStringList sans_;
    std::optional<Move> lastMove_;
    bool thinking_ = false;
    ChessEnd end_ = ChessEnd::none;
    std::optional<int> winner_;
    Generation generation_;
    bool disposed_ = false;
    LifeGuard life_;
};

} // namespace kavo::chess
