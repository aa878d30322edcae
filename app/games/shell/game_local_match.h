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
#include <string_view>
#include <vector>

namespace kavo {

class GameFeedback;
class WorkerPools;
enum class GameCue;

// The record of wins, losses and draws at a level, under the game's prefix ("games.<game>.ai.") and the level.
template <const char* Prefix>
struct GameAiLevelRecord final {
    using Counts = GameAiResults;
    [[nodiscard]] static QString key(int level) { return QString::fromLatin1(Prefix) + QString::number(level); }
    [[nodiscard]] static Counts get(const GameAiRecord::StoreOpener& store, int level) { return readGameAiResults(store, key(level)); }
    // The result is "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, int level, const QString& result) { addGameAiResult(store, key(level), result); }
};

// The record of wins and losses of a game without draws (go, hex) at a board size and a level, under the
// game's prefix ("games.<game>.ai."), the size and the level ("games.go.ai.9.3").
template <const char* Prefix>
struct GameAiSizeRecord final {
    [[nodiscard]] static QString key(int size, int level)
    {
        return QString::fromLatin1(Prefix) + QString::number(size) + QLatin1Char('.') + QString::number(level);
    }
    [[nodiscard]] static GameAiResults get(const GameAiRecord::StoreOpener& store, int size, int level)
    {
        return readGameAiWinsLosses(store, key(size, level));
    }
    // The outcome is "w" or "l".
    static void add(const GameAiRecord::StoreOpener& store, int size, int level, const QString& outcome)
    {
        addGameAiWinOrLoss(store, key(size, level), outcome);
    }
};

// The record of wins, losses and draws of a game with variants (gomoku's rules, draughts' boards) at a variant
// and a level, under the game's prefix, the variant's name and the level ("games.gomoku.ai.renju.3").
template <const char* Prefix, typename Variant, std::string_view (*Name)(Variant)>
struct GameAiVariantRecord final {
    [[nodiscard]] static QString key(Variant variant, int level)
    {
        const std::string_view name = Name(variant);
        return QString::fromLatin1(Prefix) + QString::fromLatin1(name.data(), qsizetype(name.size())) + QLatin1Char('.') +
               QString::number(level);
    }
    [[nodiscard]] static GameAiResults get(const GameAiRecord::StoreOpener& store, Variant variant, int level)
    {
        return readGameAiResults(store, key(variant, level));
    }
    // The outcome is "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, Variant variant, int level, const QString& outcome)
    {
        addGameAiResult(store, key(variant, level), outcome);
    }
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
    Clock* clock = nullptr; // the games' clock; empty: the system clock
    std::string start;      // the position the match starts from; empty: the standard one
    WorkerPools* workers = nullptr; // the program's pools the real computer runs on
};

// What a game's local match is: its record, its reply floor (a reply never lands sooner after the
// computer's turn began), its standard start and its real engine.
struct GameLocalMatchGame {
    const char* recordPrefix = ""; // the level is appended
    std::chrono::milliseconds floor{450};
    const char* standardStart = "";
    std::function<GameEngineCall(WorkerPools&)> engine; // a fresh engine for one match, on the program's pools
};

// What the vs-computer page asks of the match it shows, whichever way the game plays it: the local match
// below or a game's own (connect four's landing times, reversi's passes). A change notifier: the page
// redraws on every change.
class GameAiMatch : public QObject {
    Q_OBJECT
public:
    // Plays the start cue and, when the computer is to move, begins its turn.
    virtual void start() = 0;
    [[nodiscard]] virtual bool humanToMove() const = 0;
    [[nodiscard]] virtual bool canUndo() const = 0;
    // Back to the user's last turn.
    virtual void undo() = 0;
    virtual void resign() = 0;
    // A computer reply that arrives later is dropped; nothing is notified any more.
    virtual void dispose() = 0;
    [[nodiscard]] virtual bool disposed() const = 0;
    [[nodiscard]] virtual bool thinking() const = 0;
    [[nodiscard]] virtual bool over() const = 0;
    // 0 moves first.
    [[nodiscard]] virtual int sideToMove() const = 0;
    // None while in play and for a draw.
    [[nodiscard]] virtual std::optional<int> winningSide() const = 0;
    [[nodiscard]] virtual int movesPlayed() const = 0;

signals:
    void changed();

protected:
    using QObject::QObject;
};

class GameLocalMatch : public GameAiMatch {
    Q_OBJECT
public:

    ~GameLocalMatch() override;

    void start() override;
    [[nodiscard]] bool humanToMove() const override;
    [[nodiscard]] bool canUndo() const override;
    // Back to the user's last turn: the user's move and the computer's reply when there is one.
    void undo() override;
    void resign() override;
    void dispose() override;

    [[nodiscard]] int humanSide() const { return humanSide_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] bool thinking() const override { return thinking_; }
    [[nodiscard]] std::optional<int> winner() const { return winner_; }
    [[nodiscard]] std::optional<int> winningSide() const override { return winner_; }
    [[nodiscard]] bool disposed() const override { return disposed_; }

    // The side to move in the position the match started from.
    [[nodiscard]] virtual int startSide() const = 0;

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

// The same over a game's position, moves and ends: the position is changed in place by every move and
// take-back; End has the values none (in play) and resign. The game brings how a move is made (its texts,
// its cue), how the engine writes and answers moves, and its side to move.
template <typename Position, typename Move, typename End>
class GameLocalMatchOf : public GameLocalMatch {
public:
    // A move of the current position that the user chose; any other move is refused (a click that lands
    // after the position changed may carry a move of another position).
    void playHuman(Move move)
    {
        if (!humanToMove()) return;
        const auto legal = position_.legalMoves();
        if (std::find(legal.begin(), legal.end(), move) == legal.end()) return;
        apply(move);
        humanMoved();
    }

    [[nodiscard]] const Position& position() const { return position_; }
    [[nodiscard]] const std::vector<Move>& moves() const { return moves_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] End end() const { return end_; }
    [[nodiscard]] bool over() const override { return end_ != End::none; }
    [[nodiscard]] int movesPlayed() const override { return int(moves_.size()); }

protected:
    GameLocalMatchOf(GameLocalMatchOptions options, const GameLocalMatchGame& game, Position (*load)(const std::string& fen),
                     QObject* parent)
        : GameLocalMatch(std::move(options), game, parent), position_(load(startFen()))
    {
    }

    // Makes the move on the position with its texts (played() keeps it), then tells moved().
    virtual void apply(Move move) = 0;
    [[nodiscard]] virtual std::optional<Move> parseReply(const std::string& reply) = 0;
    [[nodiscard]] virtual std::string engineText(Move move) const = 0;
    virtual void dropLastTexts() = 0;

    void played(Move move)
    {
        moves_.push_back(move);
        lastMove_ = move;
    }

    Position position_;
    End end_ = End::none;

private:
    [[nodiscard]] std::vector<std::string> moveTexts() const override
    {
        std::vector<std::string> texts;
        texts.reserve(moves_.size());
        for (const Move m : moves_) texts.push_back(engineText(m));
        return texts;
    }
    [[nodiscard]] bool playable(const std::string& reply) override { return parseReply(reply).has_value(); }
    bool playReply(const std::optional<std::string>& reply) override
    {
        std::optional<Move> move;
        if (reply) move = parseReply(*reply);
        if (!move) {
            const auto legal = position_.legalMoves();
            if (!legal.empty()) move = legal[0];
        }
        if (move) apply(*move);
        return move.has_value();
    }
    void takeBackOne() override
    {
        position_.unmakeMove();
        moves_.pop_back();
        dropLastTexts();
        lastMove_ = moves_.empty() ? std::nullopt : std::optional<Move>(moves_.back());
    }
    [[nodiscard]] bool resigned() const override { return end_ == End::resign; }
    void endByResignation() override { end_ = End::resign; }
    void reopen() override { end_ = End::none; }

    std::vector<Move> moves_;
    std::optional<Move> lastMove_;
};

} // namespace kavo
