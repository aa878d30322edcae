// What the board games whose turns are their own (connect four, reversi, gomoku, go, hex) keep alike in a match
// against the computer: the user's colour (1 moves first, 2 second) and level, the feedback, clock and
// store, the computer's turn with its floor, the generation that drops a late reply or hint, the start,
// the point the user asked a hint for, resignation, the winner, the record's outcome and disposal; and the
// position and end that `GameOwnMatchOf` holds. The game keeps its turns.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_local_match.h"
#include "games/shell/game_match_options.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kavo {

class GameFeedback;

class GameOwnMatch : public GameAiMatch {
    Q_OBJECT
public:
    ~GameOwnMatch() override;

    // Plays the start cue and, when the computer is to move, begins its turn.
    void start() override;
    // The user gives up: whatever is on its way is dropped and the computer's colour wins.
    void resign() override;
    // Drops what is on its way; nothing is notified any more.
    void dispose() override;

    [[nodiscard]] bool disposed() const override { return disposed_; }
    [[nodiscard]] bool thinking() const override { return thinking_; }
    [[nodiscard]] int human() const { return human_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] bool hinting() const { return hinting_; }
    [[nodiscard]] std::optional<int> hint() const { return hint_; }
    // The winning colour; 0 while in play and for a draw.
    [[nodiscard]] int winner() const { return winner_; }
    [[nodiscard]] std::optional<int> winningSide() const override { return winner_ == 0 ? std::nullopt : std::optional<int>(winner_ - 1); }

protected:
    // human: the user's colour, 1 or 2; level: within the game's range; clock: empty, the system clock.
    GameOwnMatch(GameFeedback* feedback, int human, int level, Clock* clock, GameAiRecord::StoreOpener store,
                 std::chrono::milliseconds floor, QObject* parent);

    // Begins the computer's turn when it is to move.
    virtual void next() = 0;
    // Sets the game's resigned end and records it; the winner is set.
    virtual void resigned() = 0;
    // The game's own timers (a cue of the user's turn) stop with resignation and disposal.
    virtual void stopCues() {}
    // The user's result for the record: "w", "l" or "d".
    [[nodiscard]] QString outcome() const;
    // Asks for a hint on the user's turn; the answer is kept, with the select cue, when no move or take-back
    // came between and keep holds for it.
    QCoro::Task<void> askHint(std::function<QCoro::Task<std::optional<int>>()> ask, std::function<bool(int)> keep);
    // The same for a hint that is a whole move (draughts' routes): take keeps the answer where the game holds
    // it and says whether it did.
    template <typename Answer>
    QCoro::Task<void> askHintOf(std::function<QCoro::Task<std::optional<Answer>>()> ask, std::function<bool(const Answer&)> take)
    {
        if (!humanToMove() || hinting_) co_return;
        hinting_ = true;
        emit changed();
        const auto alive = life_.watch();
        const std::uint64_t asked = generation_.current();
        std::optional<Answer> answer;
        try {
            auto task = ask();
            answer = co_await std::move(task);
        } catch (...) {
            // A hint that failed is no hint.
            answer.reset();
        }
        if (!alive.alive() || disposed_) co_return;
        hinting_ = false;
        if (generation_.is(asked) && humanToMove() && answer && take(*answer)) hintTaken();
        emit changed();
    }

    // The computer's turn taken on `turn` (the match's own floor, or one the game made for this turn): thinking
    // while it runs. Stale too when the match was disposed meanwhile (nothing of the match is touched then);
    // else thinking is over.
    template <typename Move>
    QCoro::Task<LocalTurnResult<Move>> computerReply(LocalTurnRequest<Move> request, const LocalMatchTurn& turn)
    {
        thinking_ = true;
        auto taken = turn.take(life_, generation_, std::move(request));
        emit changed();
        LocalTurnResult<Move> result = co_await std::move(taken);
        if (result.stale() || disposed_) co_return LocalTurnResult<Move>{};
        thinking_ = false;
        co_return result;
    }

    LifeGuard life_;
    GameFeedback* feedback_;
    int human_;
    int level_;
    Clock* clock_;
    GameAiRecord::StoreOpener store_;
    LocalMatchTurn turn_;
    bool thinking_ = false;
    bool hinting_ = false;
    std::optional<int> hint_;
    int winner_ = 0;
    Generation generation_;
    bool disposed_ = false;

private:
    // The select cue of a hint kept.
    void hintTaken();
};

// A game's own match over its position and its end (whose values include none and resign): the position and
// the end it holds, whether the match is over, its level held to the game's range and the resigned end set
// and recorded. The game writes its record (`recordResult`) and what else an end closes (`ended`).
template <typename Position, typename End>
class GameOwnMatchOf : public GameOwnMatch {
public:
    [[nodiscard]] const Position& position() const { return position_; }
    [[nodiscard]] End end() const { return end_; }
    [[nodiscard]] bool over() const override { return end_ != End::none; }
    // In play, the computer not thinking and the side to move the user's colour (side 0 is colour 1); a game
    // whose sides are not its colours in that order says its own.
    [[nodiscard]] bool humanToMove() const override { return !disposed_ && !over() && !thinking_ && sideToMove() == human_ - 1; }

protected:
    // The level is held to 1..most.
    GameOwnMatchOf(const GameMatchOptions& shared, int human, int most, std::chrono::milliseconds floor, Position position, QObject* parent)
        : GameOwnMatch(shared.feedback, human, std::clamp(shared.level, 1, most), shared.clock, shared.store, floor, parent),
          position_(std::move(position))
    {
    }

    // The user's move on the user's turn, when `legal` says it may be played: the hint drops, `make` plays it
    // and the computer's turn follows. False, with nothing played, otherwise.
    template <typename Legal, typename Make>
    bool playHumanMove(Legal legal, Make make)
    {
        if (!humanToMove() || !legal()) return false;
        hint_.reset();
        make();
        next();
        return true;
    }
    // Adds the user's result to the game's record.
    virtual void recordResult() = 0;
    // The game's own state at an end, before the record (go's counting phase closes).
    virtual void ended() {}
    // A take-back: what is on its way is dropped and the game's cues stop, `unmake` takes the moves back, and
    // the match is in play again with nobody thinking, no winner and no hint.
    template <typename Unmake>
    void takeBack(Unmake unmake)
    {
        generation_.advance();
        stopCues();
        unmake();
        end_ = End::none;
        winner_ = 0;
        thinking_ = false;
        hint_.reset();
    }

    Position position_;
    End end_ = End::none;

private:
    void resigned() override
    {
        end_ = End::resign;
        ended();
        recordResult();
    }
};

} // namespace kavo
