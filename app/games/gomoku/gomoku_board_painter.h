// How the gomoku board is painted: its geometry, the two wood palettes, the seeded wood texture recorded
// once per rounded size and brightness, the shaded stones, and the three layers of the board view (the
// wood with its grid and coordinates through the view's raster, the stones with their marks, the effects
// of the winning line, the hint, the preview stone and the refusal flash). Every size is a fraction of the
// cell; stroke widths that would turn hair-thin on a small board have a floor.
#pragma once

#include "games/gomoku/gomoku_rules.h"
#include "games/shell/board_art_names.h"
#include "games/shell/board_wood.h"
#include "games/shell/grid_hit_test.h"

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace kavo::gomoku {

inline constexpr QRgb kGomokuMarkRed = 0xFFE5483B;   // last move, its number, the winning line
inline constexpr QRgb kGomokuAlarmRed = 0xFFD7263D;  // forbidden crosses, the refusal flash
inline constexpr QRgb kGomokuGold = 0xFFFFC53D;      // rings of the winning stones
inline constexpr QRgb kGomokuNearBlack = 0xFF1C1C1E; // numbers on white stones
inline constexpr int kGomokuWoodPictures = 9;        // the wood pictures one cache keeps
// The star points D12, L12, H8, D4, L4.
inline constexpr std::array<int, 5> kGomokuStars{48, 56, 112, 168, 176};

// The board is 15.9 cells wide: a margin of 0.95 cell on each side of the 14 cells of the grid.
struct GomokuBoardGeometry {
    double cell = 0;

    [[nodiscard]] static GomokuBoardGeometry of(double side) { return {side / 15.9}; }
    [[nodiscard]] double margin() const { return 0.95 * cell; }
    [[nodiscard]] QPointF point(int p) const
    {
        return {gomokuCol(p) * cell + margin(), gomokuRow(p) * cell + margin()};
    }
    [[nodiscard]] GridGeometry grid() const { return {margin(), cell, kGomokuSize}; }
};

struct GomokuWood final : BoardWood {
    [[nodiscard]] static const GomokuWood& of(bool dark);
};

// "640x640-true": the rounded size and the brightness.
[[nodiscard]] QString gomokuWoodKey(QSizeF size, bool dark);
// The wood texture of that size from the cache (recorded on a miss; the oldest goes past nine).
const QPicture& gomokuWoodPicture(RecordedPictureCache& cache, QSizeF size, bool dark);

// One black (1) or white (2) stone; lift 0..1 raises it and spreads its shadow.
void paintGomokuStone(QPainter& painter, QPointF centre, int stone, double radius, double lift = 0);
// The resting stones of one board as images at the canvas's pixel density, made once per stone, size and
// density and blitted afterwards; a board view keeps one. 32 images at most (then it starts afresh).
class GomokuStoneImages final {
public:
    void paint(QPainter& painter, QPointF centre, int stone, double radius);
    [[nodiscard]] int size() const { return int(images_.size()); }

private:
    std::map<std::tuple<int, int, int>, QImage> images_;
};

// The small stone icon: a stone of 0.42 of the box's width, nudged so that it and its shadow sit balanced.
void paintGomokuStoneIcon(QPainter& painter, QSizeF box, int stone);
// A stroke with round caps under a Gaussian blur of that sigma (the glow of a winning line), drawn as
// gradients sampled from the blurred edge, so it costs no offscreen image and records into a picture.
void paintGomokuBlurredStroke(QPainter& painter, QPointF from, QPointF to, double width, double sigma, QRgb colour,
                              double alpha);
// One line of text whose laid-out box is centred on the point.
void paintGomokuText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, int weight, QRgb colour,
                     const QString& fontFamily);

enum class GomokuLayer { wood, stones, effects };

// What the three layers paint, taken by the board view at each change.
struct GomokuPaint {
    BoardRaster* raster = nullptr;
    RecordedPictureCache* woods = nullptr;
    GomokuStoneImages* stones = nullptr; // none: every stone painted as vectors
    std::optional<double> pixelRatio; // none: painted directly
    bool direct = false;              // zoomed: the wood painted as vectors
    GomokuBoard board{};
    bool dark = false;
    std::optional<int> lastMove;
    std::optional<int> preview;
    std::optional<int> toPlay; // the stone the user places now
    std::optional<int> hint;
    std::optional<std::map<int, int>> numbers;
    std::vector<int> winLine;
    std::set<int> forbidden;
    QRgb accent = 0xFF4F46E5;
    QString fontFamily;
    std::optional<int> dropPoint;  // the stone dropping in, while its animation runs
    std::optional<int> flashPoint; // the refused point, while its flash runs
    std::optional<int> cursor;     // the keyboard cursor, once the keyboard is used
    double drop = 1;  // eased
    double line = 0;  // eased
    double pulse = 0;
    double flash = 0;

    // The raster key of the wood layer: "gomoku|dark|true|preview|accent|font".
    [[nodiscard]] QString woodKey() const;
};

// Whether a change of the inputs changes what the layer shows.
[[nodiscard]] bool gomokuLayerChanged(GomokuLayer layer, const GomokuPaint& before, const GomokuPaint& now);

// Paints the layer of a board of that side at the painter's origin.
void paintGomokuLayer(QPainter& painter, GomokuLayer layer, const GomokuPaint& paint, double side);

// The wood layer drawn as vectors: texture, bevel, grid, border, stars, coordinates.
void paintGomokuWood(QPainter& painter, const GomokuPaint& paint, QSizeF size);
void paintGomokuStones(QPainter& painter, const GomokuPaint& paint, double side);
void paintGomokuEffects(QPainter& painter, const GomokuPaint& paint, double side);

} // namespace kavo::gomoku
