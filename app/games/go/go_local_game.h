// One go match between the user and the computer on this device: the position with its handicap and komi,
// the computer's replies (never sooner than the floor after they were asked for, dropped once a take-back,
// the counting phase, resignation or the page's end made them stale), passes, the counting phase with the
// computer's proposal of dead stones, the user's corrections and the computer's check of them, hints,
// on-demand estimates, take-backs and the record of results per size and level. Also the board switches
// the computer page and the online view share. It knows nothing of the screen.
#pragma once

#include "base/life_guard.h"
#include "games/go/go_ai.h"
#include "games/go/go_position.h"
#include "games/shell/board_stone_settings.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
class GameFeedback;
enum class GameCue;
} // namespace kavo

namespace kavo::go {

enum class GoPhase { playing, scoring, finished };
// Declared in this order: the page maps it to its result texts.
enum class GoEnd { none, counted, resign, aiResigned };

// The computer's reply for a replayed game; goAiMove in production. No seed: the worker seeds itself.
using GoAiMoveFunction =
    std::function<QCoro::Task<GoAiReply>(int size, std::vector<int> moves, int level, int handicap, double komi, bool hint)>;
// The territory estimate of a replayed game; goEstimate in production.
using GoEstimateFunction =
    std::function<QCoro::Task<GoEstimate>(int size, std::vector<int> moves, int handicap, double komi, int playouts)>;

// Wins and losses against a level on a board size, under "games.go.ai.<size>.<level>", and the board
// switches under "games.go.*".
inline constexpr char kGoRecordPrefix[] = "games.go.ai.";
inline constexpr char kGoName[] = "go";
using GoAiRecord = GameAiSizeRecord<kGoRecordPrefix>;
using GoSettings = BoardStoneSettingsOf<kGoName>;

// The match's own choices besides the shared ones (its levels are 1..6).
struct LocalGoOptions : GameEngineMatchOptions<GoAiMoveFunction> {
    int size = 9; // 9, 13 or 19
    int human = kGoBlack;
    int handicap = 0;
    GoEstimateFunction estimate; // empty: goEstimate
};

class LocalGoGame final : public GameOwnMatchOf<GoPosition, GoEnd> {
    Q_OBJECT
public:
    using Options = LocalGoOptions;
    static constexpr std::chrono::milliseconds kMinReplyDelay{450};
    static constexpr int kHintLevel = 5;
    static constexpr int kProposalPlayouts = 2000;
    static constexpr int kEstimatePlayouts = 1500;

    explicit LocalGoGame(LocalGoOptions options, QObject* parent = nullptr);

    // False unless it is the user's turn and the point is legal.
    bool playHuman(int point);
    void passHuman();
    // Back to the user's previous turn; a reply on its way is dropped. Allowed while the computer thinks.
    void undo() override;
    QCoro::Task<void> requestHint();
    QCoro::Task<void> requestEstimate();
    void clearEstimate();
    // In the counting phase: flips the group on the point, or with region every stone of its colour in the
    // area the other colour encloses.
    void toggleDead(int point, bool region);
    // False when the computer finds the marks plainly wrong (they return to its proposal) or out of time.
    bool acceptScore();
    // Leaves the counting phase, taking back the passes that opened it.
    void resume();

    [[nodiscard]] bool canUndo() const override;
    [[nodiscard]] int size() const { return position_.size(); }
    [[nodiscard]] int aiStone() const { return 3 - human_; }
    [[nodiscard]] int handicap() const { return position_.handicap(); }
    [[nodiscard]] GoPhase phase() const { return phase_; }
    [[nodiscard]] bool estimating() const { return estimating_; }
    [[nodiscard]] const std::optional<GoEstimate>& estimate() const { return estimate_; }
    [[nodiscard]] const std::vector<int>& deadMarks() const { return deadMarks_; }
    [[nodiscard]] const std::vector<int>& proposedDead() const { return proposedDead_; }
    [[nodiscard]] const std::optional<GoEstimate>& scoringEstimate() const { return scoringEstimate_; }
    [[nodiscard]] const std::optional<GoScore>& finalScore() const { return finalScore_; }
    [[nodiscard]] std::optional<int> lastPasser() const { return lastPasser_; }
    // Nobody is to move while the stones are counted.
    [[nodiscard]] int sideToMove() const override { return phase_ == GoPhase::playing ? position_.toMove() - 1 : -1; }
    [[nodiscard]] int movesPlayed() const override { return int(position_.history().size()); }
    // The accepted count, else the board counted with the current marks.
    [[nodiscard]] GoScore score() const;

private:
    void next() override;
    // The counting phase and whatever was on its way close at an end.
    void ended() override;
    void recordResult() override;
    QCoro::Task<void> aiTurn();
    void apply(int point);
    void pass();
    QCoro::Task<void> enterScoring();
    void finish(GoEnd end, int winner);
    [[nodiscard]] double aiMargin(const GoScore& score) const;
    void play(GameCue cue, double volume = 1.0);

    GoAiMoveFunction aiMove_;
    GoEstimateFunction estimateOf_;
    GoPhase phase_ = GoPhase::playing;
    bool estimating_ = false;
    std::optional<GoEstimate> estimate_;
    std::vector<int> deadMarks_;
    std::vector<int> proposedDead_;
    std::optional<GoEstimate> scoringEstimate_;
    std::optional<GoScore> finalScore_;
    std::optional<int> lastPasser_;
};

} // namespace kavo::go
