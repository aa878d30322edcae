// The interactive hex board of the computer-play page and the online view. It fits the rhombus into the
// space it is given (lying, or standing in a tall one), draws the position it is handed in two layers (the
// plate through the view's raster, and the live stones, marks and effects), turns a tap into a cell,
// refuses taps out of turn (silently) and on taken cells (a flash and the illegal cue), previews a cell
// first under confirm-moves, and runs the drop, the swap effect, the winning path drawn in with its glow,
// the hint pulse and the zoom. It holds no game state beyond its animations, its zoom and its cursor.
#pragma once

#include "games/hex/hex_board_layout.h"
#include "games/hex/hex_board_painter.h"
#include "games/shell/board_glow.h"
#include "games/shell/board_placement_inputs.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/shell/zoomable_placement_view.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::hex {

enum class HexTapRejection { notYourTurn, occupied };

// The description of the board, given anew after every change.
struct HexBoardInputs : BoardPlacementInputs<HexTapRejection> {
    int size = 11;
    std::vector<std::uint8_t> cells; // size × size; empty means an empty board
    std::vector<int> winningPath;
    bool coordinates = true;
    int swapCount = 0;
    std::optional<int> swapCell;
    QString semanticLabel;
};

class HexBoardView final : public ZoomablePlacementViewOf<HexBoardInputs> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDrop{195};
    static constexpr std::chrono::milliseconds kPath{850};
    static constexpr std::chrono::milliseconds kPulse{1300};
    static constexpr int kPulsePasses = 6;
    static constexpr std::chrono::milliseconds kSwap{650};

    explicit HexBoardView(HexBoardInputs inputs, QWidget* parent = nullptr);

    // 3 below 15 cells a side, 4 above.
    [[nodiscard]] static double maxZoom(int size);

    [[nodiscard]] HexLayout layout() const;
    // The centre of a cell in this widget, under the zoom.
    [[nodiscard]] QPointF cellCentre(int cell) const;
    [[nodiscard]] HexPaint paint() const;
    [[nodiscard]] RecordedPictureCache& statics() { return statics_; }

    [[nodiscard]] bool dropRunning() const;
    [[nodiscard]] bool pathRunning() const;
    [[nodiscard]] double pathValue() const;
    [[nodiscard]] bool pulseRunning() const { return glow_->running(); }
    [[nodiscard]] bool swapRunning() const;
    [[nodiscard]] double swapValue() const;
    [[nodiscard]] std::optional<int> flashCell() const;
    [[nodiscard]] int cursorCell() const;
    // The cell's name, with its stone when it holds one.
    [[nodiscard]] QString cellDescription(int cell) const;

protected:
    // The rhombus's square overflows the view along its shorter side, centred.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void tapAt(QPointF boardPosition);
    [[nodiscard]] int points() const override { return int(inputs_.cells.size()); }
    [[nodiscard]] int pieceAt(int cell) const override { return inputs_.cells[cell]; }
    [[nodiscard]] HexBoardInputs normalised(HexBoardInputs inputs) const override;
    void adopt(const HexBoardInputs& old) override;
    void retitle() override;
    void refresh() override;
    void placeFitButton();
    [[nodiscard]] QPointF areaOffset() const;

    // The static boards, recorded while painting.
    mutable RecordedPictureCache statics_{kHexStaticPictures};
    VeradAnimation* drop_ = nullptr;
    VeradAnimation* path_ = nullptr;
    std::optional<BoardGlow> glow_;
    VeradAnimation* swap_ = nullptr;
    std::optional<int> dropCell_;
    bool shown_ = false;
    HexPaint painted_;
};

} // namespace kavo::hex
