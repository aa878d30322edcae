// A draughts match against the computer on this device: the user's legal moves with their capture duty,
// the user's move, the computer's turn on the worker (never sooner than the user's move's animation plus
// 450 ms, stale after a take-back, resignation or disposal), take-backs to the user's last move (after an
// end by the rules too), a hint at level 5, resignation, and the record of results per variant and level.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/draughts/draughts_ai_async.h"
#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_position.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_local_match.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class GameFeedback;
}

namespace kavo::draughts {

enum class DraughtsEnd { none, rules, resign };

// The results at a variant and level under "games.draughts.ai.<variant>.<level>".
class DraughtsAiRecord final {
public:
    [[nodiscard]] static QString key(DraughtsVariant variant, int level);
    [[nodiscard]] static GameAiResults get(const GameAiRecord::StoreOpener& store, DraughtsVariant variant, int level);
    // "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, DraughtsVariant variant, int level, const QString& outcome);
};

struct LocalDraughtsOptions {
    GameFeedback* feedback = nullptr;
    int human = kWhite;
    int level = 2; // 1..6
    DraughtsVariant variant = DraughtsVariant::international;
    DraughtsAiMoveFunction aiMove; // empty: draughtsAiMove
    Clock* clock = nullptr;        // empty: the system clock
    GameAiRecord::StoreOpener store;
    // An arranged board with White to move instead of the variant's start (lessons, tests, screens).
    std::optional<DraughtsBoard> board;
};

class LocalDraughtsGame final : public GameAiMatch {
    Q_OBJECT
public:
    using Options = LocalDraughtsOptions;
    static constexpr std::chrono::milliseconds kStartDelay{250};
    static constexpr std::chrono::milliseconds kMinReplyDelay{450};
    static constexpr std::chrono::milliseconds kTurnCueAfter{60};
    static constexpr int kHintLevel = 5;

    explicit LocalDraughtsGame(LocalDraughtsOptions options, QObject* parent = nullptr);
    ~LocalDraughtsGame() override;

    // Plays the start cue; the computer opens after 250 ms when its colour moves first.
    void start() override;
    // False, changing nothing, unless it is the user's turn and the move is one of `legal`.
    bool playHuman(const DraughtsMove& move);
    [[nodiscard]] bool canUndo() const override;
    // Back to before the user's last move, with every computer move after it.
    void undo() override;
    QCoro::Task<void> requestHint();
    void resign() override;
    void dispose() override;

    // The user's legal moves (kept until the next move); empty when it is not the user's turn.
    [[nodiscard]] const std::vector<DraughtsMove>& legal() const;
    [[nodiscard]] DraughtsNarrowing narrowing() const;
    [[nodiscard]] bool humanToMove() const override;
    [[nodiscard]] int humanColor() const { return human_; }
    [[nodiscard]] int aiColor() const { return draughtsOther(human_); }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] DraughtsVariant variant() const { return position_.variant(); }
    [[nodiscard]] const DraughtsPosition& position() const { return position_; }
    [[nodiscard]] bool thinking() const override { return thinking_; }
    [[nodiscard]] bool hintBusy() const { return hintBusy_; }
    [[nodiscard]] const std::optional<DraughtsMove>& hint() const { return hint_; }
    [[nodiscard]] const std::optional<DraughtsMove>& lastMove() const { return lastMove_; }
    [[nodiscard]] const std::shared_ptr<const DraughtsAnimation>& animation() const { return animation_; }
    [[nodiscard]] DraughtsEnd end() const { return end_; }
    [[nodiscard]] int winner() const { return winner_; }
    [[nodiscard]] const std::vector<int>& movers() const { return movers_; }
    [[nodiscard]] std::uint64_t generation() const { return generation_.current(); }
    [[nodiscard]] bool disposed() const override { return disposed_; }
    // White, side 0, moves first.
    [[nodiscard]] bool over() const override { return end_ != DraughtsEnd::none; }
    [[nodiscard]] int sideToMove() const override { return position_.turn() == kWhite ? 0 : 1; }
    [[nodiscard]] std::optional<int> winningSide() const override
    {
        return winner_ == 0 ? std::nullopt : std::optional<int>(winner_ == kWhite ? 0 : 1);
    }
    [[nodiscard]] int movesPlayed() const override { return int(position_.moves().size()); }

private:
    void next(std::chrono::milliseconds delay);
    QCoro::Task<void> aiTurn(std::chrono::milliseconds delay);
    void apply(const DraughtsMove& move);
    void finish();
    void recordResult();
    [[nodiscard]] int moveMs(const DraughtsMove& move) const;

    LifeGuard life_;
    GameFeedback* feedback_;
    int human_;
    int level_;
    DraughtsAiMoveFunction aiMove_;
    Clock* clock_;
    GameAiRecord::StoreOpener store_;
    DraughtsPosition position_;
    ClockTimer cue_;
    bool thinking_ = false;
    bool hintBusy_ = false;
    std::optional<DraughtsMove> hint_;
    std::optional<DraughtsMove> lastMove_;
    std::shared_ptr<const DraughtsAnimation> animation_;
    int serial_ = 0;
    DraughtsEnd end_ = DraughtsEnd::none;
    int winner_ = 0;
    std::vector<int> movers_;
    mutable std::optional<std::vector<DraughtsMove>> legalCache_;
    Generation generation_;
    bool disposed_ = false;
};

} // namespace kavo::draughts
