// The painter of the draughts board view, one per layer. The still layer holds the wooden board (the
// recorded picture through the view's raster), the last move and, while a move animates, the pieces that
// stay; it repaints only when one of those inputs changes. The top layer holds what changes with taps,
// drags and running animations: the travelling and the captured pieces while a move animates, otherwise
// the glows and the refusal flash, the pieces, the offered routes with their badges, the pending move, the
// selected piece's targets, the hint, the dragged piece and the keyboard cursor.
#pragma once

#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_board_controller.h"
#include "games/draughts/draughts_board_geometry.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/recorded_picture_cache.h"

#include <QPointF>
#include <QRgb>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::draughts {

enum class DraughtsLayer { still, top };

inline constexpr QRgb kDraughtsRed = 0xFFE53935;
inline constexpr QRgb kDraughtsAmber = 0xFFFFB020;
inline constexpr QRgb kDraughtsGold = 0xFFFFD54F;
inline constexpr QRgb kDraughtsPaleGold = 0xFFFFE082;
inline constexpr QRgb kDraughtsHintGreen = 0xFF16A34A;
// The route colours by index modulo 6, shared with the status line's route chips.
[[nodiscard]] QRgb draughtsRouteColor(int index);

struct DraughtsPaintInputs {
    DraughtsLayer layer = DraughtsLayer::top;
    BoardRaster* raster = nullptr;
    double pixelRatio = 0; // 0: unknown
    DraughtsBoardGeometry geometry;
    DraughtsVariant variant = DraughtsVariant::international;
    bool dark = false;
    bool showNames = false;
    bool narrowed = false;
    bool showHints = false;
    DraughtsBoard board;
    std::shared_ptr<const DraughtsAnimation> animation;
    double progress = 1;
    double flash = 0;
    double pulse = 0;
    std::optional<DraughtsMove> lastMove;
    std::optional<DraughtsMove> pending;
    std::optional<DraughtsMove> hint;
    std::vector<int> movable;
    std::vector<int> flashMovable;
    std::optional<int> flashSquare;
    std::optional<int> selected;
    std::optional<int> dragFrom;
    std::optional<int> hover;
    std::vector<DraughtsMove> selectedMoves;
    std::vector<DraughtsMove> routes;
    std::vector<int> waypoints;
    std::vector<int> badges;
    std::optional<QPointF> dragPoint;
    QRgb primary = 0xFF4F46E5;
    std::optional<int> cursor;

    [[nodiscard]] bool animating() const { return animation != nullptr && progress < 1; }
    [[nodiscard]] double pieceRadius() const { return 0.41 * geometry.cell; }
};

// Whether a still layer painted with `before` must paint again for `now`: the animation object or
// whether it runs, the last move, the look, the geometry, the raster or the pixel ratio changed.
[[nodiscard]] bool draughtsStillRepaints(const DraughtsPaintInputs& now, const DraughtsPaintInputs& before);

// The board raster's content key of the wooden board.
[[nodiscard]] QString draughtsBoardRasterKey(const DraughtsPaintInputs& inputs);
// The board raster's content key of a piece in its plain look, lifted or not (the raster adds the pixel
// ratio).
[[nodiscard]] QString draughtsPieceRasterKey(std::uint8_t code, bool dark, double radius, double lift);
// The board raster's layer of an animation's ring in that colour, kept at a radius of that many half
// device pixels and a width of that many quarters.
[[nodiscard]] QString draughtsRingLayerId(QRgb ink, int radiusSteps, int widthSteps);
// The board raster's content key of a mark's ring (its fill 0 for none).
[[nodiscard]] QString draughtsRingRasterKey(double radius, double width, QRgb ink, QRgb fill);

// What one board view keeps between frames: its board pictures and its glows.
struct DraughtsBoardCaches {
    RecordedPictureCache boards{13};
    GameBlurredOvals glows;
};

void paintDraughtsLayer(QPainter& canvas, const DraughtsPaintInputs& inputs, DraughtsBoardCaches& caches);

// The points moved sideways by the offset along the normals of their segments, turned to point up the
// screen; offset 0 or fewer than two points gives them back unchanged.
[[nodiscard]] std::vector<QPointF> draughtsOffsetPath(const std::vector<QPointF>& points, double offset);

// The offered routes as drawn: each route's centre line through its origin and landings, fanned out
// 0.13 cell apart about the squares' centres.
[[nodiscard]] std::vector<std::vector<QPointF>> draughtsRouteChoiceLines(const DraughtsPaintInputs& inputs);

} // namespace kavo::draughts
