// The interactive go board (9, 13 or 19 lines) of the computer-play page and the online view. It draws the
// description it is handed (the page rebuilds it after every change) in two layers, a base of wood, grid,
// coordinates, stones and marks and an effects layer for the animations; turns a tap into a point; refuses
// taps out of turn, on occupied points, on the ko point and on points without liberties (a flash and the
// illegal cue, except out of turn); previews a stone first under confirm-moves; lets a new stone drop in and
// captured stones fade out; and in counting mode hands a tapped stone to the page to mark dead. The view
// holds no game state beyond its animations, its zoom and its keyboard cursor.
#pragma once

#include "games/go/go_board_painter.h"
#include "games/go/go_position.h"
#include "games/shell/board_glow.h"
#include "games/shell/board_placement_inputs.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/shell/zoomable_placement_view.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::go {

enum class GoTapRejection { occupied, ko, suicide, notYourTurn };

// The description of the board, given anew after every change.
struct GoBoardInputs : BoardPlacementInputs<GoTapRejection> {
    int size = 19;
    GoCells board; // size × size; empty means an empty board
    std::optional<int> ko;
    std::function<std::optional<GoIllegal>(int)> illegalReason;
    bool scoring = false;
    std::set<int> deadMarks;
    std::function<void(int)> onToggleDead; // none where the user may not mark (a spectator)
    std::shared_ptr<const GoCells> territory;
    std::shared_ptr<const std::vector<double>> ownership;
    bool coordinates = true;
};

class GoBoardView final : public ZoomablePlacementViewOf<GoBoardInputs> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDrop{170};
    static constexpr std::chrono::milliseconds kFade{310};
    static constexpr std::chrono::milliseconds kPulse{1200};
    static constexpr int kPulsePasses = 6;

    explicit GoBoardView(GoBoardInputs inputs, QWidget* parent = nullptr);

    // 2.0 up to 9 lines, 2.6 up to 13, 3.6 above.
    [[nodiscard]] static double maxZoom(int size);

    // The centre of a point in this widget, under the zoom.
    [[nodiscard]] QPointF pointCentre(int point) const;
    // The point under a position of the board's own unzoomed coordinates, or none.
    [[nodiscard]] std::optional<int> hit(QPointF boardPosition) const;
    // What the two layers paint now.
    [[nodiscard]] GoBasePaint basePaint() const;
    [[nodiscard]] GoFxPaint fxPaint() const;
    [[nodiscard]] RecordedPictureCache& woods() { return woods_; }

    [[nodiscard]] std::optional<int> dropPoint() const;
    [[nodiscard]] std::optional<int> flashPoint() const;
    [[nodiscard]] const std::vector<GoFading>& fading() const { return fading_; }
    [[nodiscard]] bool dropRunning() const;
    [[nodiscard]] bool fadeRunning() const;
    [[nodiscard]] bool pulseRunning() const { return glow_->running(); }
    [[nodiscard]] double pulseValue() const;
    [[nodiscard]] int cursorPoint() const;
    // The cursor point's name, with its stone when it holds one.
    [[nodiscard]] QString pointDescription(int point) const;

private:
    void tapAt(QPointF boardPosition);
    void tap(int point);
    [[nodiscard]] int points() const override { return int(inputs_.board.size()); }
    // The stone on the point, 0 off the board.
    [[nodiscard]] int pieceAt(int point) const override;
    [[nodiscard]] std::optional<GoTapRejection> refusal(int point) const override;
    [[nodiscard]] GoBoardInputs normalised(GoBoardInputs inputs) const override;
    void adopt(const GoBoardInputs& old) override;
    void syncPulse();
    void retitle() override;
    void refresh() override;

    // The wood textures, filled while painting.
    mutable RecordedPictureCache woods_{kGoWoodPictures};
    mutable GoStoneImages stoneImages_;
    mutable GoTerritoryImages territoryImages_;
    mutable GoWoodTextures woodTextures_;
    VeradAnimation* drop_ = nullptr;
    VeradAnimation* fade_ = nullptr;
    std::optional<BoardGlow> glow_;
    std::optional<int> dropPoint_;
    std::vector<GoFading> fading_;
    std::optional<int> pulsePoint_;
    GoBasePaint painted_;
};

} // namespace kavo::go
