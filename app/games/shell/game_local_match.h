// One match between the user and the computer on this device, the part every game plays alike: the
// user's turn, the computer's (through the game's engine call, retried once when its answer cannot be
// played, never landing sooner than the floor after it began), take-backs to the user's last turn,
// resignation, the winner, and the record of results at the level. A change notifier: its page redraws on
// every change. The game brings its position, its move lists, its ends and its cues.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavo {

class GameFeedback;
enum class GameCue;

// The record of wins, losses and draws at a level, under the game's prefix and the level; Prefix names it
// (static constexpr const char* kRecordPrefix).
template <typename Prefix>
struct GameAiLevelRecord final {
    using Counts = GameAiResults;
    [[nodiscard]] static QString key(int level) { return QString::fromLatin1(Prefix::kRecordPrefix) + QString::number(level); }
    [[nodiscard]] static Counts get(const GameAiRecord::StoreOpener& store, int level) { return readGameAiResults(store, key(level)); }
    // The result is "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, int level, const QString& result) { addGameAiResult(store, key(level), result); }
};

// The engine's asynchronous call: the start FEN, the level, the moves played as texts and an optional
// seed; the reply is a move text or none.
using GameEngineCall = std::function<QCoro::Task<std::optional<std::string>>(
    std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t> seed)>;

// What a local match is made with.
struct GameLocalMatchOptions {
    int humanSide = 0; // 0 moves first
    int level = 3;
    GameFeedback* feedback = nullptr;
    GameAiRecord::StoreOpener store;
    GameEngineCall moves;   // empty: the game's real computer
    Clock* clock = nullptr; // empty: the games' clock
    std::string start;      // the position the match starts from; empty: the standard one
};

// What a game's local match is: its record, its reply floor, its standard start and its real engine.
struct GameLocalMatchGame {
    const char* recordPrefix = ""; // the level is appended
    std::chrono::milliseconds floor{450};
    const char* standardStart = "";
    std::function<GameEngineCall()> engine; // a fresh engine for one match
};

// The computer's answer as a move of the position, else the position's first legal move; none without one.
template <typename Position, typename Parse>
[[nodiscard]] auto gameReplyOrFirstLegal(Position& position, const std::optional<std::string>& reply, Parse parse)
    -> decltype(parse(position, *reply))
{
    decltype(parse(position, *reply)) move;
    if (reply) move = parse(position, *reply);
    if (!move) {
        const auto legal = position.legalMoves();
        if (!legal.empty()) move = legal[0];
    }
    return move;
}

// Whether the move is one of the position's legal moves (a click that lands after the position changed
// may carry a move of another position).
template <typename Position, typename Move>
[[nodiscard]] bool gameMoveIsLegal(Position& position, Move move)
{
    const auto legal = position.legalMoves();
    return std::find(legal.begin(), legal.end(), move) != legal.end();
}

class GameLocalMatch : public QObject {
    Q_OBJECT
public:

    ~GameLocalMatch() override;

    // Plays the start cue and, when the computer is to move, begins its turn.
    void start();
    [[nodiscard]] bool humanToMove() const;
    [[nodiscard]] bool canUndo() const;
    // Back to the user's last turn: the user's move and the computer's reply when there is one.
    void undo();
    void resign();
    // A computer reply that arrives later is dropped; nothing is notified any more.
    void dispose();

    [[nodiscard]] int humanSide() const { return humanSide_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] bool thinking() const { return thinking_; }
    [[nodiscard]] std::optional<int> winner() const { return winner_; }
    [[nodiscard]] bool disposed() const { return disposed_; }

    // The game's part the page reads.
    [[nodiscard]] virtual bool over() const = 0;
    [[nodiscard]] virtual int sideToMove() const = 0;
    // The side to move in the position the match started from.
    [[nodiscard]] virtual int startSide() const = 0;
    [[nodiscard]] virtual int movesPlayed() const = 0;

signals:
    void changed();

protected:
    GameLocalMatch(GameLocalMatchOptions options, const GameLocalMatchGame& game, QObject* parent);

    // After the user's move was applied: the computer's turn unless the move ended the game.
    void humanMoved();
    // After any move was applied: plays its cue (a capture that checks adds the capture cue at 0.7), records
    // the result when the move ended the game, and notifies.
    void moved(GameCue cue, bool capture);
    void setWinner(std::optional<int> winner) { winner_ = winner; }
    [[nodiscard]] GameFeedback* feedback() const { return feedback_; }

    // The position the match started from (the game's standard one unless the options named one).
    [[nodiscard]] const std::string& startFen() const { return start_; }

    // The moves played as the engine reads them, and whether an answer can be played now.
    [[nodiscard]] virtual std::vector<std::string> moveTexts() const = 0;
    [[nodiscard]] virtual bool playable(const std::string& reply) = 0;
    // Plays the answer, or the first legal move without a playable one; false when there is no move.
    virtual bool playReply(const std::optional<std::string>& reply) = 0;
    // Unmakes the last move with its texts and last-move mark.
    virtual void takeBackOne() = 0;
    [[nodiscard]] virtual bool resigned() const = 0;
    virtual void endByResignation() = 0;
    // The end goes back to none (after a take-back).
    virtual void reopen() = 0;

    LifeGuard life_;

private:
    QCoro::Task<void> computerTurn();
    void recordResult();

    int humanSide_;
    int level_;
    GameFeedback* feedback_;
    GameAiRecord::StoreOpener store_;
    QString recordPrefix_;
    GameEngineCall engine_;
    std::string start_;
    LocalMatchTurn turn_;
    bool thinking_ = false;
    std::optional<int> winner_;
    Generation generation_;
    bool disposed_ = false;
};

} // namespace kavo
