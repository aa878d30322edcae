// A draughts match against the computer on this device: the user's legal moves with their capture duty,
// the user's move, the computer's turn on the worker (never sooner than the user's move's animation plus
// 450 ms, stale after a take-back, resignation or disposal), take-backs to the user's last move (after an
// end by the rules too), a hint at level 5, resignation, and the record of results per variant and level.
#pragma once

#include "base/clock.h"
#include "games/draughts/draughts_ai_async.h"
#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_rules.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::draughts {

enum class DraughtsEnd { none, rules, resign };

// The results at a variant and level under "games.draughts.ai.<variant>.<level>".
inline constexpr char kDraughtsRecordPrefix[] = "games.draughts.ai.";
using DraughtsAiRecord = GameAiVariantRecord<kDraughtsRecordPrefix, DraughtsVariant, draughtsVariantName>;

// The match's own choices besides the shared ones (its levels are 1..6).
struct LocalDraughtsOptions : GameEngineMatchOptions<DraughtsAiMoveFunction> {
    int human = kWhite;
    DraughtsVariant variant = DraughtsVariant::international;
    // An arranged board with White to move instead of the variant's start (lessons, tests, screens).
    std::optional<DraughtsBoard> board;
};

// White (colour 2) moves first: the page's side 0.
class LocalDraughtsGame final : public GameOwnMatchOf<DraughtsPosition, DraughtsEnd> {
    Q_OBJECT
public:
    using Options = LocalDraughtsOptions;
    static constexpr std::chrono::milliseconds kStartDelay{250};
    static constexpr std::chrono::milliseconds kMinReplyDelay{450};
    static constexpr std::chrono::milliseconds kTurnCueAfter{60};
    static constexpr int kHintLevel = 5;

    explicit LocalDraughtsGame(LocalDraughtsOptions options, QObject* parent = nullptr);

    // start() plays the start cue; the computer opens after 250 ms when its colour moves first.
    // False, changing nothing, unless it is the user's turn and the move is one of `legal`.
    bool playHuman(const DraughtsMove& move);
    [[nodiscard]] bool canUndo() const override;
    // Back to before the user's last move, with every computer move after it.
    void undo() override;
    QCoro::Task<void> requestHint();

    // The user's legal moves (kept until the next move); empty when it is not the user's turn.
    [[nodiscard]] const std::vector<DraughtsMove>& legal() const;
    [[nodiscard]] DraughtsNarrowing narrowing() const;
    [[nodiscard]] bool humanToMove() const override;
    [[nodiscard]] int humanColor() const { return human_; }
    [[nodiscard]] int aiColor() const { return draughtsOther(human_); }
    [[nodiscard]] DraughtsVariant variant() const { return position_.variant(); }
    // The hinted route (a whole move, where the other games' hints are points).
    [[nodiscard]] const std::optional<DraughtsMove>& hint() const { return hintMove_; }
    [[nodiscard]] const std::optional<DraughtsMove>& lastMove() const { return lastMove_; }
    [[nodiscard]] const std::shared_ptr<const DraughtsAnimation>& animation() const { return animation_; }
    [[nodiscard]] const std::vector<int>& movers() const { return movers_; }
    [[nodiscard]] std::uint64_t generation() const { return generation_.current(); }
    [[nodiscard]] int sideToMove() const override { return position_.turn() == kWhite ? 0 : 1; }
    [[nodiscard]] std::optional<int> winningSide() const override
    {
        return winner_ == 0 ? std::nullopt : std::optional<int>(winner_ == kWhite ? 0 : 1);
    }
    [[nodiscard]] int movesPlayed() const override { return int(position_.moves().size()); }

private:
    // At the start: an arranged board already decided ends at once, else the computer opens after 250 ms.
    void next() override;
    void nextAfter(std::chrono::milliseconds delay);
    QCoro::Task<void> aiTurn(std::chrono::milliseconds delay);
    void apply(const DraughtsMove& move);
    void finish();
    void recordResult() override;
    void stopCues() override { cue_.stop(); }
    [[nodiscard]] int moveMs(const DraughtsMove& move) const;

    DraughtsAiMoveFunction aiMove_;
    ClockTimer cue_;
    std::optional<DraughtsMove> hintMove_;
    std::optional<DraughtsMove> lastMove_;
    std::shared_ptr<const DraughtsAnimation> animation_;
    int serial_ = 0;
    std::vector<int> movers_;
    mutable std::optional<std::vector<DraughtsMove>> legalCache_;
};

} // namespace kavo::draughts
