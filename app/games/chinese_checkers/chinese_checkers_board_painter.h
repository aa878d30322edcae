// What the Chinese checkers board draws: the star's screen geometry under a rotation, the marble palette
// with its names and the player's accent, the plate (hexagon, star, tinted camps, grid, goal outline,
// sunk holes), the glass marble, hop routes with numbered badges, the three marble layers (under: turn
// glow, last move, targets, hint; marbles: with the hop animation and the shake of a refused marble;
// over: selection, previewed chain, the moving marble, the celebration), the animation timings, the
// marble icon and the rules diagrams.
#pragma once

#include "games/chinese_checkers/chinese_checkers_board_requests.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/shell/game_blurred_oval.h"

#include <QImage>

#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::chinese_checkers {

inline constexpr double kCcPlateUnits = 14.81621402; // the plate's width in hole spacings
inline constexpr double kCcAspect = kCcPlateUnits / 17.0;
inline constexpr double kCcHitUnits = 0.56;
inline constexpr QRgb kCcIndigo = 0xFF4F46E5;
inline constexpr QRgb kCcHintAmber = 0xFFFFB020;

using CcCampColors = std::array<std::optional<int>, kCcCamps>;
// Per movable marble, per target, the landing holes ending with the target.
using CcLegal = std::map<int, std::map<int, std::vector<int>>>;

class CcBoardGeometry final {
public:
    explicit CcBoardGeometry(QSizeF size, int rotation = 0);

    [[nodiscard]] QSizeF size() const { return size_; }
    [[nodiscard]] int rotation() const { return rotation_; }
    [[nodiscard]] double unit() const { return unit_; }
    [[nodiscard]] double marbleRadius() const { return 0.43 * unit_; }
    [[nodiscard]] QPointF centre() const { return {size_.width() / 2, size_.height() / 2}; }
    // The point x, y units from the centre, turned by the rotation.
    [[nodiscard]] QPointF at(double x, double y) const;
    [[nodiscard]] QPointF hole(int h) const;
    // The nearest hole strictly within 0.56 u; the earlier hole on a tie.
    [[nodiscard]] std::optional<int> holeAt(QPointF p) const;

private:
    QSizeF size_;
    int rotation_;
    double unit_;
    double cos_;
    double sin_;
};

// The rotation that brings the camp to the bottom.
[[nodiscard]] constexpr int ccRotationFor(int camp) { return ((3 - camp) % 6 + 6) % 6; }

[[nodiscard]] QRgb ccMarbleColor(int index);
[[nodiscard]] QString ccColorKey(int index);
// The player's markers: indigo without a colour, a darker beige for white, else the marble's colour.
[[nodiscard]] QRgb ccAccent(std::optional<int> myColor);
[[nodiscard]] std::array<int, 3> ccCampCorners(int camp);
// The hop segments of a route: two holes apart is a hop.
[[nodiscard]] bool ccIsHop(int a, int b);

[[nodiscard]] int ccMoveMs(const CcAnimatedMove& move, bool quick);
[[nodiscard]] int ccAnimationMs(const CcBoardAnimation& animation);

struct CcPlateLook {
    CcCampColors campColors{};
    bool dark = false;
    std::optional<int> goalCamp;
    int rotation = 0;
    std::set<int> activeCamps;
};

void paintCcPlate(QPainter& painter, QSizeF size, const CcPlateLook& look);
// The plate's raster key: rotation, camp colours, active camps, goal camp, dark flag.
[[nodiscard]] QString ccPlateKey(const CcPlateLook& look);
// The plate through the cache (bleed 2 u), directly while `direct`.
void paintCcPlateLayer(QPainter& painter, QSizeF size, const CcPlateLook& look, BoardRaster* raster, double pixelRatio,
                       bool direct);

void paintCcMarble(QPainter& painter, QPointF centre, int colorIndex, double radius, bool dark = false, double lift = 0,
                   double opacity = 1, GameBlurredOvals* ovals = nullptr);

// A route from a hole along its landings: hops curve to the left of travel, ends trimmed; with arrows each
// segment ends in an arrowhead.
void paintCcRoute(QPainter& painter, const CcBoardGeometry& g, int from, const std::vector<int>& landings, const QPen& pen,
                  bool arrows, std::optional<QRgb> arrowColor = std::nullopt);
void paintCcBadge(QPainter& painter, const CcBoardGeometry& g, QPointF at, const QString& text, QRgb color, bool last,
                  const QString& fontFamily);

enum class CcLayer { all, under, marbles, over };

// What the marble layers keep between frames: the blurred shadows and glows, each resting marble drawn
// once per colour, size, theme and pixel density (at most 64 of them, then it starts afresh), and the soft
// strokes of the turn camp's glow per camp, colour, size and step of its breath (the same). Both are copied
// at whole device pixels.
class CcPaintCache final {
public:
    GameBlurredOvals ovals;
    // A resting marble (no lift, opaque) from its image.
    void marble(QPainter& painter, QPointF centre, int colorIndex, double radius, bool dark);
    [[nodiscard]] int marbleImages() const { return int(marbles_.size()); }
    // What the painter draws in the canvas's coordinates inside the bounds, from the image kept under the
    // key (which names everything the painter draws) at the canvas's density.
    void area(QPainter& painter, const QString& key, const QRectF& bounds, const std::function<void(QPainter&)>& paint);
    [[nodiscard]] int areaImages() const { return int(areas_.size()); }

private:
    std::map<std::tuple<int, long, bool>, QImage> marbles_;
    std::map<QString, QImage> areas_;
};

// Everything the three marble layers draw, as values of this frame.
struct CcPiecesPaint {
    std::vector<int> cells = std::vector<int>(kCcCells, -1);
    bool dark = false;
    CcLegal legal;
    std::optional<int> selected;
    std::optional<int> preview;
    std::vector<int> path;
    std::optional<int> myColor;
    std::optional<int> turnCamp;
    std::optional<int> turnColor;
    std::optional<CcMove> hint;
    std::optional<CcLast> last;
    // The animation while its move runs, and the move's value 0..1.
    std::optional<CcBoardAnimation> animation;
    double animT = 0;
    double pulse = 0;
    std::optional<int> flashCell; // while the shake runs
    double flash = 0;
    std::optional<CcCelebration> party; // while it plays
    double partyT = 0;
    std::optional<int> cursor; // the keyboard's hole
    QString fontFamily;
};

// The animation's cells at its time, and the marble in flight (its move and fraction), if any.
struct CcAnimationState {
    std::vector<int> cells;
    std::optional<std::pair<CcAnimatedMove, double>> moving;
};
[[nodiscard]] CcAnimationState ccAnimationState(const CcBoardAnimation& animation, double animT);

// The shadows, glows and resting marbles come from the cache when one is given.
void paintCcPieces(QPainter& painter, const CcBoardGeometry& g, CcLayer layer, const CcPiecesPaint& paint,
                   CcPaintCache* cache = nullptr);
// Which layers a change between two frames repaints.
[[nodiscard]] bool ccLayerChanged(CcLayer layer, const CcPiecesPaint& before, const CcPiecesPaint& now);

// One static board picture of the rules sheet.
struct CcBoardDiagram {
    std::vector<int> cells = std::vector<int>(kCcCells, -1);
    int rotation = 3;
    CcCampColors campColors{};
    std::set<int> activeCamps;
    std::optional<int> goalCamp;
    std::vector<std::pair<int, std::vector<int>>> routes;
    std::set<int> marks;
    bool dark = false;
};

void paintCcDiagram(QPainter& painter, QSizeF size, const CcBoardDiagram& diagram, const QString& fontFamily);

// A diagram in a box of the plate's aspect, the given width.
class CcDiagramView final : public QWidget {
public:
    CcDiagramView(CcBoardDiagram diagram, double width, QWidget* parent = nullptr);
    [[nodiscard]] const CcBoardDiagram& diagram() const { return diagram_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CcBoardDiagram diagram_;
};

// One marble in a square box, radius 0.42 of the side.
class CcMarbleIcon final : public QWidget {
public:
    CcMarbleIcon(int colorIndex, int size, bool dark, QWidget* parent = nullptr);
    void setLook(int colorIndex, bool dark);
    [[nodiscard]] int colorIndex() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int color_;
    bool dark_;
};

} // namespace kavo::chinese_checkers
