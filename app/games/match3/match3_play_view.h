// The body on which one match-3 game is played: the top bar, the heads-up display beside the board (wide)
// or above it (narrow), the animated board with the first-move guide's coach texts and short toasts over
// it, and a bottom bar with the hint button and one control of the caller's. It owns the game, keeps the
// display in step with the animation wave by wave, and tells its caller of every move and, once, the end.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/match3/match3_board.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_hud.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QBoxLayout;

namespace kavo {
class GameFeedback;
class GameTopBar;
}

namespace kavo::match3 {

class Match3Game;

struct Match3PlayParams {
    Match3Spec spec;
    std::int64_t seed = 0;
    QString title;
    QString subtitle;
    std::vector<Match3Move> replay;              // moves already made, replayed when the game is made
    std::function<void(Match3Game&)> onStep;     // after every accepted move, before its animation
    std::function<void(Match3Game&)> onEnd;      // once, when the game is over
    bool tutorial = false;                       // the first-move guide runs (fresh games only)
    std::function<void()> onTutorialDone;        // when the guide's last coach text ends
    std::optional<std::int64_t> toBeat;          // a score to beat, under the goals
    QWidget* trailing = nullptr;                 // taken over: the right end of the bottom bar
    std::function<void()> onRules;               // the rules sheet, when one is registered
};

class Match3PlayView final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kToast{1600};
    static constexpr std::chrono::milliseconds kStageDelay{2600};
    static constexpr std::chrono::milliseconds kEndDelay{450};

    Match3PlayView(GameFeedback& feedback, Match3PlayParams params, QWidget* parent = nullptr);
    ~Match3PlayView() override;

    [[nodiscard]] Match3Game& game() { return *game_; }
    [[nodiscard]] Match3Board* board() const { return board_; }
    [[nodiscard]] M3HudPanel* hud() const { return hud_; }
    [[nodiscard]] const M3HudState& shown() const { return shown_; }
    [[nodiscard]] QPushButton* hintButton() const { return hint_; }
    [[nodiscard]] int tutorialStage() const { return stage_; }
    [[nodiscard]] const std::optional<M3CellPair>& guideSwap() const { return guideSwap_; }
    [[nodiscard]] const std::vector<int>& guideCells() const { return guideCells_; }
    [[nodiscard]] QString coachText() const;
    [[nodiscard]] const std::optional<QString>& toast() const { return toast_; }
    [[nodiscard]] bool wide() const { return wide_; }
    [[nodiscard]] bool endReported() const { return endReported_; }

    // The arrangement for a space: wide when at least 600 wide and 1.2 times as wide as high.
    [[nodiscard]] static bool wideFor(QSize space);

    void showToast(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupGuide();
    void onStepped(const Match3Step& step);
    void onWave(const Match3Wave& wave);
    void onSettled();
    void arrange(bool wide);
    void refresh();
    void applyBoardParams();

    GameFeedback& feedback_;
    Match3PlayParams params_;
    std::unique_ptr<Match3Game> game_;
    Match3BoardController controller_;
    M3GemArt art_;
    M3HudState shown_;
    int stage_ = 0;
    std::optional<M3CellPair> guideSwap_;
    std::vector<int> guideCells_;
    std::optional<QString> toast_;
    bool endReported_ = false;
    bool started_ = false;
    bool wide_ = false;
    bool arranged_ = false;
    GameTopBar* top_ = nullptr;
    M3HudPanel* hud_ = nullptr;
    QWidget* area_ = nullptr;
    Match3Board* board_ = nullptr;
    QWidget* coach_ = nullptr;
    QWidget* toastPill_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* hint_ = nullptr;
    ClockTimer toastTimer_;
    LifeGuard life_;
};

} // namespace kavo::match3
