// One reversi match between the user and the computer on this device: the computer's replies (never
// sooner than the floor after they were asked for, longer when the computer moves again right after its
// own move, dropped once a take-back, resignation or the page's end made them stale), the passes the
// position makes by itself, take-backs to the user's previous turn, hints, resignation and the record of
// results per level. Also the two board switches the computer page and the online view share. It knows
// nothing of the screen.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/reversi/reversi_ai_async.h"
#include "games/reversi/reversi_position.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"
#include "games/shell/game_switch_settings.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class GameFeedback;
} // namespace kavo

namespace kavo::reversi {

// Their order carries no meaning.
enum class ReversiEnd { none, count, resign };

// Wins, losses and draws against a level, under "games.reversi.ai.<level>".
inline constexpr char kReversiRecordPrefix[] = "games.reversi.ai.";
using ReversiAiRecord = GameAiLevelRecord<kReversiRecordPrefix>;

// The board switches: show the legal moves (on by default), confirm a move before it is played.
class ReversiSettings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit ReversiSettings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool confirmMoves() const { return value(0); }
    [[nodiscard]] bool showHints() const { return value(1); }
    void setConfirmMoves(bool on) { set(0, on); }
    void setShowHints(bool on) { set(1, on); }
};

// The match's own choices besides the shared ones (its levels are 1..6).
struct LocalReversiOptions : GameEngineMatchOptions<ReversiAiMoveFunction> {
    int human = kReversiBlack; // 1 Black, 2 White
    std::vector<int> record; // the points the match starts from; empty: the start position
};

class LocalReversiGame final : public GameOwnMatchOf<ReversiPosition, ReversiEnd> {
    Q_OBJECT
public:
    using Options = LocalReversiOptions;
    // The pause a move's animation is given before a turn cue or a second computer move.
    static constexpr std::chrono::milliseconds kAnimation{417};
    static constexpr std::chrono::milliseconds kMinReplyDelay{520};
    static constexpr std::chrono::milliseconds kAfterHumanPass{937};
    static constexpr int kHintLevel = 6;

    explicit LocalReversiGame(LocalReversiOptions options, QObject* parent = nullptr);

    // False unless it is the user's turn and the point is legal.
    bool playHuman(int point);
    // Back to the user's previous turn; a reply or hint on its way is dropped.
    void undo() override;
    [[nodiscard]] bool canUndo() const override;
    // Asks the computer at the hint level for the user's point.
    QCoro::Task<void> requestHint();

    // The user's legal points while it is the user's turn, else none.
    [[nodiscard]] std::set<int> legal() const;
    [[nodiscard]] int aiDisc() const { return 3 - human_; }
    // The side that had to pass after the last move, none when nobody passed.
    [[nodiscard]] std::optional<int> passedSide() const { return passedSide_; }
    // How many passes this match saw; an undo does not lower it.
    [[nodiscard]] int passes() const { return passes_; }

    // The page's sides: black moves first.
    [[nodiscard]] int sideToMove() const override { return position_.toMove() - 1; }
    [[nodiscard]] int movesPlayed() const override { return int(position_.history().size()); }

private:
    void next() override;
    void stopCues() override { cue_.stop(); }
    QCoro::Task<void> aiTurn();
    void apply(int point);
    void recordResult() override;
    void cueTurnLater(double volume);

    ReversiAiMoveFunction aiMove_;
    LocalMatchTurn turnAfterPass_;
    ClockTimer cue_;
    std::optional<int> passedSide_;
    int passes_ = 0;
};

} // namespace kavo::reversi
