// One connect four match between the user and the computer on this device: the position, the computer's
// replies (never before the user's disc has landed plus the floor, dropped once a take-back, resignation or
// the page's end made them stale; an unusable answer plays the middle legal column), the turn cue once the
// computer's disc has landed, take-backs to the user's turn, hints, resignation and the record of results
// per level. Also the board switch that the computer page and the online view share. It knows nothing of
// the screen.
#pragma once

#include "base/life_guard.h"
#include "games/connect4/connect4_ai_async.h"
#include "games/connect4/connect4_position.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"
#include "games/shell/game_switch_settings.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kavo {
class Clock;
class ClockTimer;
class GameFeedback;
} // namespace kavo

namespace kavo::connect4 {

// Wins, losses and draws against a level, under "games.connect4.ai.<level>".
inline constexpr char kConnect4RecordPrefix[] = "games.connect4.ai.";
using Connect4AiRecord = GameAiLevelRecord<kConnect4RecordPrefix>;

// The board switch: confirm each drop before it falls ("games.connect4.confirm", off by default).
class Connect4Settings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit Connect4Settings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool confirmMoves() const { return value(0); }
    void setConfirmMoves(bool on) { set(0, on); }
};

// When the disc that landed last has finished its fall and bounce: its fall time + 1 + 120 ms, 0 without one.
[[nodiscard]] std::chrono::milliseconds connect4LandedAfter(const Connect4Position& position);

// The match's own choices besides the shared ones (its levels are 1..6).
struct LocalConnect4Options : GameEngineMatchOptions<Connect4AiMoveFunction> {
    int human = kConnect4Red; // 1 red, 2 yellow
};

class LocalConnect4Game final : public GameOwnMatchOf<Connect4Position, Connect4End> {
    Q_OBJECT
public:
    using Options = LocalConnect4Options;
    static constexpr std::chrono::milliseconds kMinReplyDelay{420};
    static constexpr int kHintLevel = 6;

    explicit LocalConnect4Game(LocalConnect4Options options, QObject* parent = nullptr);

    // False unless it is the user's turn and the column can take a disc.
    bool playHuman(int column);
    void undo() override;
    [[nodiscard]] bool canUndo() const override;
    QCoro::Task<void> requestHint();

    [[nodiscard]] int aiDisc() const { return 3 - human_; }

    // The page's sides: red moves first.
    [[nodiscard]] int sideToMove() const override { return position_.turn() - 1; }
    [[nodiscard]] int movesPlayed() const override { return position_.count(); }

private:
    void next() override;
    void stopCues() override { turnCue_->stop(); }
    QCoro::Task<void> aiTurn();
    void apply(int column);
    void recordResult() override;
    [[nodiscard]] int humanMoves() const;

    Connect4AiMoveFunction aiMove_;
    std::unique_ptr<ClockTimer> turnCue_;
};

} // namespace kavo::connect4
