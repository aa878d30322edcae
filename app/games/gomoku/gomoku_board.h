// The interactive 15 × 15 gomoku board of the computer-play page and the online view. It draws the
// description it is handed (the page rebuilds it after every change), turns a tap into a point, refuses
// taps out of turn, on occupied and on forbidden points (a flash and the illegal cue, except out of turn),
// previews a stone first under confirm-moves, and animates the newest stone, a refused tap and the winning
// line with its glow. The page sees and confirms the preview through the shared controller. The view holds
// no game state beyond its animations, its zoom and its keyboard cursor.
#pragma once

#include "games/gomoku/gomoku_board_painter.h"
#include "games/gomoku/gomoku_rules.h"
#include "games/shell/board_glow.h"
#include "games/shell/board_placement_inputs.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/shell/zoomable_placement_view.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::gomoku {

enum class GomokuTapRejection { occupied, forbidden, notYourTurn };

// The description of the board, given anew after every change.
struct GomokuBoardInputs : BoardPlacementInputs<GomokuTapRejection> {
    GomokuBoard board{};
    std::optional<std::map<int, int>> moveNumbers; // 1-based order of the stones
    bool showNumbers = false;
    std::vector<int> winLine; // in order along the line
    std::set<int> forbidden;  // points the side to move may not play
};

class GomokuBoardView final : public ZoomablePlacementViewOf<GomokuBoardInputs> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDrop{180};
    static constexpr std::chrono::milliseconds kLine{460};
    static constexpr std::chrono::milliseconds kPulse{1300};
    static constexpr int kPulsePasses = 6;
    static constexpr double kMaxZoom = 3.0;

    explicit GomokuBoardView(GomokuBoardInputs inputs, QWidget* parent = nullptr);

    // The centre of a point in this widget, under the zoom.
    [[nodiscard]] QPointF pointCentre(int point) const;
    // The point under a position of this widget, or none.
    [[nodiscard]] std::optional<int> pointAt(QPointF position) const;
    // What the three layers paint now.
    [[nodiscard]] GomokuPaint paintInputs() const;
    [[nodiscard]] RecordedPictureCache& woods() { return woods_; }

    [[nodiscard]] std::optional<int> dropPoint() const;
    [[nodiscard]] std::optional<int> flashPoint() const;
    [[nodiscard]] double dropValue() const;
    [[nodiscard]] double lineValue() const;
    [[nodiscard]] double pulseValue() const;
    [[nodiscard]] bool glowing() const { return glow_->running(); }
    [[nodiscard]] int cursorPoint() const;
    [[nodiscard]] bool showsCursor() const { return keysUsed(); }
    // The cursor point's name and its stone or "empty".
    [[nodiscard]] QString pointDescription(int point) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tapAt(QPointF boardPosition);
    [[nodiscard]] int points() const override { return kGomokuPoints; }
    [[nodiscard]] int pieceAt(int point) const override { return inputs_.board[point]; }
    [[nodiscard]] std::optional<GomokuTapRejection> refusal(int point) const override;
    void adopt(const GomokuBoardInputs& old) override;
    void retitle() override;
    void refresh() override;
    // Repaints the layer around the point (all of it without one).
    void updateAround(QWidget* layer, std::optional<int> point);

    // What the painters keep between frames, filled while painting.
    mutable RecordedPictureCache woods_{kGomokuWoodPictures};
    mutable GomokuStoneImages stoneImages_;
    VeradAnimation* drop_ = nullptr;
    VeradAnimation* line_ = nullptr;
    std::optional<BoardGlow> glow_;
    std::optional<int> dropTarget_;
    bool shown_ = false;
    GomokuPaint painted_;
};

} // namespace kavo::gomoku
