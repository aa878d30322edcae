// The interactive connect four board of the computer-play page and the online view. It knows no rules: it
// keeps its own copy of the cells it shows, finds the discs that are new in each description and lets them
// fall (115 ms apart, the lower ones first), previews the aimed column (hover, press and slide, a first tap
// under confirm-moves, or the arrow keys), drops through the page's callback, refuses a full column with a
// red outline and a turn that is not the user's silently, and draws the winning line once the winning disc
// has landed, then makes its rings pulse. The page reads and confirms the aim through the shared controller.
#pragma once

#include "games/connect4/connect4_board_painter.h"
#include "games/shell/board_glow.h"
#include "games/shell/board_placement_inputs.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class BoardRaster;
class Clock;
class ClockTimer;
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::connect4 {

enum class Connect4TapRejection { full, notYourTurn };

// The description of the board, given anew after every change: its points are the columns, the aimed
// column ("aim") is the preview, and a placed column drops its disc.
struct Connect4BoardInputs : BoardPlacementInputs<Connect4TapRejection> {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(42, 0);
    int rows = 6;
    int cols = 7;
    std::vector<int> winningLine;
};

// The board's width inside a box: the whole width unless its height, cols + 0.5 cells to rows + 2, would not
// fit; then the width that makes it fit.
[[nodiscard]] double connect4BoardWidth(double maxWidth, double maxHeight, int rows, int cols);

class Connect4BoardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBatchGap{115};
    static constexpr std::chrono::milliseconds kLine{380};
    static constexpr std::chrono::milliseconds kPulse{1100};
    static constexpr int kPulsePasses = 6;
    static constexpr std::chrono::milliseconds kFlash{380};

    explicit Connect4BoardView(Connect4BoardInputs inputs, QWidget* parent = nullptr);
    ~Connect4BoardView() override;

    void setInputs(Connect4BoardInputs inputs);
    [[nodiscard]] const Connect4BoardInputs& inputs() const { return inputs_; }

    [[nodiscard]] Connect4Geometry geometry() const;
    // Where the board stands in this widget.
    [[nodiscard]] QRectF boardRect() const;
    // A point over the column in this widget's coordinates (inside the frame, at the given row).
    [[nodiscard]] QPoint columnPoint(int column, int row = 0) const;
    [[nodiscard]] Connect4Paint paintInputs() const;
    [[nodiscard]] const std::vector<std::uint8_t>& shown() const { return shown_; }
    [[nodiscard]] const std::map<int, int>& fallStart() const { return fallStart_; }
    [[nodiscard]] int dropMs() const { return dropMs_; }
    [[nodiscard]] bool dropping() const;
    [[nodiscard]] double lineValue() const;
    [[nodiscard]] double pulseValue() const;
    [[nodiscard]] bool glowing() const { return glow_->running(); }
    [[nodiscard]] bool flashing() const;
    [[nodiscard]] std::optional<int> flashColumn() const { return flashColumn_; }
    [[nodiscard]] std::optional<int> hover() const { return hover_; }
    [[nodiscard]] int keyColumn() const { return keyColumn_; }
    // The lowest free row of the column in the page's cells, or none.
    [[nodiscard]] std::optional<int> landing(int column) const;
    [[nodiscard]] QWidget* layer(int index) const { return layers_[index]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] int columnAt(QPointF at) const;
    void tryDrop(int column, bool confirmed = false);
    void confirmAim();
    void reject(int column, Connect4TapRejection rejection);
    void diff();
    void startLine();
    void refresh();
    void moveKeyColumn(int step);
    void announce();
    [[nodiscard]] Clock& clock() const;

    Connect4BoardInputs inputs_;
    BoardPreviewLink link_{this, [this] {
        refresh();
        announce();
    }, [this] { confirmAim(); }};
    BoardRaster* raster_;
    QWidget* layers_[2] = {nullptr, nullptr};
    VeradAnimation* drop_ = nullptr;
    VeradAnimation* line_ = nullptr;
    std::optional<BoardGlow> glow_;
    VeradAnimation* flash_ = nullptr;
    std::unique_ptr<ClockTimer> cueTimer1_;
    std::unique_ptr<ClockTimer> cueTimer2_;
    std::unique_ptr<ClockTimer> lineTimer_;
    Clock* timerClock_ = nullptr;
    std::vector<std::uint8_t> shown_;
    std::map<int, int> fallStart_;
    int dropMs_ = 500;
    std::optional<int> hover_;
    std::optional<int> flashColumn_;
    std::optional<int> aimAtDown_;
    bool pressed_ = false;
    bool keysUsed_ = false; // the keyboard's column shows only after a key was used
    int keyColumn_ = 3;
    Connect4Paint painted_[2];
};

} // namespace kavo::connect4
