// One gomoku match between the user and the computer on this device: the game record, the computer's
// replies (never sooner than the floor after they were asked for, dropped once a take-back, resignation
// or the page's end made them stale), the forced passes of renju, take-backs that step over them, hints,
// resignation and the record of results per rule and level. Also the four test that picks the cue and
// the board switches the computer page and the online view share. It knows nothing of the screen.
#pragma once

#include "base/life_guard.h"
#include "games/gomoku/gomoku_ai_async.h"
#include "games/gomoku/gomoku_rules.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"
#include "games/shell/game_switch_settings.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class Clock;
class GameFeedback;
} // namespace kavo

namespace kavo::gomoku {

// Declared in this order: the page maps it to its result texts.
enum class GomokuEnd { none, five, full, passes, resign };

// Whether the stone of `colour` on p leaves that colour one move from five on one of its lines: the empty
// points within four of p along the four directions, nearest line first, each tried for a moment.
[[nodiscard]] bool gomokuHasFour(const GomokuPosition& position, int colour, int p);

// Wins, losses and draws against a level under a rule, under "games.gomoku.ai.<rule>.<level>".
inline constexpr char kGomokuRecordPrefix[] = "games.gomoku.ai.";
using GomokuAiRecord = GameAiVariantRecord<kGomokuRecordPrefix, GomokuRule, gomokuRuleName>;

// The board switches: confirm a stone before it is placed, show move numbers, the first-play tip seen.
class GomokuSettings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit GomokuSettings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool confirmMoves() const { return value(0); }
    [[nodiscard]] bool moveNumbers() const { return value(1); }
    [[nodiscard]] bool tipSeen() const { return value(2); }
    void setConfirmMoves(bool on) { set(0, on); }
    void setMoveNumbers(bool on) { set(1, on); }
    void markTipSeen() { set(2, true); }
};

// The match's own choices besides the shared ones (its levels are 1..8).
struct LocalGomokuOptions : GameEngineMatchOptions<GomokuAiMoveFunction> {
    int human = kGomokuBlack; // 1 Black, 2 White
    GomokuRule rule = GomokuRule::freestyle;
    std::vector<int> record; // the moves the match starts from (-1 passes); empty: an empty board
};

class LocalGomokuGame final : public GameOwnMatchOf<GomokuPosition, GomokuEnd> {
    Q_OBJECT
public:
    using Options = LocalGomokuOptions;
    static constexpr std::chrono::milliseconds kMinReplyDelay{420};
    static constexpr int kHintLevel = 7;

    explicit LocalGomokuGame(LocalGomokuOptions options, QObject* parent = nullptr);

    // False unless it is the user's turn and the point is legal.
    bool playHuman(int p);
    // Back to the user's previous turn, over forced passes; a reply or hint on its way is dropped.
    void undo() override;
    [[nodiscard]] bool canUndo() const override;
    // Asks the computer at the hint level for the user's point.
    QCoro::Task<void> requestHint();

    [[nodiscard]] int aiStone() const { return 3 - human_; }
    [[nodiscard]] GomokuRule rule() const { return position_.rule(); }
    [[nodiscard]] std::optional<int> passed() const { return passed_; }
    // While in play with Black to move: Black's forbidden points (none under freestyle).
    [[nodiscard]] std::set<int> forbidden() const;
    // Each stone's 1-based number among the stones, passes skipped.
    [[nodiscard]] std::map<int, int> moveNumbers() const;

    // The page's sides: black moves first.
    [[nodiscard]] int sideToMove() const override { return position_.toMove() - 1; }
    [[nodiscard]] int movesPlayed() const override { return int(position_.moves().size()); }

private:
    void next() override;
    QCoro::Task<void> aiTurn();
    void apply(int p);
    void recordResult() override;
    [[nodiscard]] int stonesBy(int colour) const;

    GomokuAiMoveFunction aiMove_;
    std::optional<int> passed_;
};

} // namespace kavo::gomoku
