// The animated, playable match-3 board: taps, drags and the keyboard swap two neighbouring gems, each
// accepted swap goes to the engine in one call, and its answer is replayed as a queue of animation segments
// drawn every frame while something moves; cues play on the games' feedback, and the screen hears of each
// step, each wave and each settled move. It also runs the idle hint, the tutorial guide and the intro drop.
#pragma once

#include "base/clock.h"
#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_step.h"
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_raster.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractAnimation;

namespace kavo {
class GameFeedback;
}

namespace kavo::match3 {

class Match3Board;
class Match3Game;

// The chain label of a cascade wave ("×2  Good!" … "×5  Unstoppable!"); empty for the first wave.
[[nodiscard]] QString m3ChainText(QStringView language, int waveIndex);

// The screen's handle for asking the attached board for its hint now.
class Match3BoardController final {
public:
    void showHint();
    [[nodiscard]] Match3Board* board() const { return board_; }

private:
    friend class Match3Board;
    Match3Board* board_ = nullptr;
};

struct Match3BoardParams {
    Match3Game* game = nullptr;
    Match3BoardController* controller = nullptr;
    bool interactive = true;
    std::function<void(const Match3Step&)> onStep;
    std::function<void(const Match3Wave&)> onWave;
    std::function<void(const Match3Step&)> onSettled;
    // "illegal_ice" or "illegal_nomatch".
    std::function<void(const QString&)> onIllegal;
    std::chrono::milliseconds hintDelay{6000};
    std::optional<M3CellPair> guideSwap;
    std::vector<int> guideCells;
    bool intro = true;
};

class Match3Board final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxFrameMs = 100;
    static constexpr double kDragThreshold = 0.38; // of a cell

    Match3Board(GameFeedback& feedback, Match3BoardParams params, QWidget* parent = nullptr);
    ~Match3Board() override;

    // New parameters from the screen: another game object resets the board (and replays the intro).
    void setParams(Match3BoardParams params);
    [[nodiscard]] const Match3BoardParams& params() const { return params_; }

    [[nodiscard]] M3Anim& model() { return model_; }
    [[nodiscard]] const M3Anim& model() const { return model_; }
    [[nodiscard]] double boardTime() const { return timeMs_; }
    [[nodiscard]] bool ticking() const;
    [[nodiscard]] bool hintArmed() const { return hintTimer_.isActive(); }
    [[nodiscard]] QPoint cursorCell() const { return cursor_.cell(); }
    // The cell under a point of the view, or none (outside, a hole, no layout yet).
    [[nodiscard]] std::optional<int> cellAt(QPointF point) const;
    // What the board says of a cell: its gem and covers, or "empty".
    [[nodiscard]] QString cellName(int cell) const;
    [[nodiscard]] M3GemArt& art() { return art_; }

    void showHint();
    // A swap as the player's input makes it (the same checks, cues and callbacks); whether it was made.
    bool trySwap(int a, int b) { return attempt(a, b); }
    // Appends a segment to the replay and starts the frames.
    void enqueueSegment(std::unique_ptr<M3Seg> segment);
    // The frame step of the ticker: the elapsed time since the ticker started, in milliseconds.
    void onFrame(double elapsedMs);

    [[nodiscard]] QSize sizeHint() const override { return {360, 360}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void layOut();
    void applyLook();
    void adoptGame();
    void attach(Match3BoardController* controller);
    void wake();
    void stopTicker();
    [[nodiscard]] bool canPlay() const;
    void onTap(QPointF point);
    void tapCell(int cell);
    void onPanUpdate(QPointF point);
    bool attempt(int a, int b);
    void enqueue(const Match3Step& step);
    void armHint();
    void clearHint();
    void refreshNames();
    [[nodiscard]] int cursorIndex() const;
    void moveCursor(QKeyEvent& event);

    GameFeedback& feedback_;
    Match3BoardParams params_;
    Match3Game* shownGame_ = nullptr;
    M3Anim model_;
    BoardRaster raster_;
    M3GemArt art_;
    M3GlowSprites glows_;
    M3FxSprites fxSprites_;
    QAbstractAnimation* ticker_ = nullptr;
    double lastElapsed_ = 0;
    double timeMs_ = 0;
    ClockTimer hintTimer_;
    std::optional<int> panFrom_;
    bool panUsed_ = false;
    bool dragging_ = false;
    QPointF pressPoint_;
    BoardKeyCursor cursor_{1, 1};
    bool showCursor_ = false;
};

} // namespace kavo::match3
