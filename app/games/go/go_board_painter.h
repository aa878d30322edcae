// How the go board is painted: its geometry (a wider margin with coordinates), the two wood palettes, the
// seeded wood texture recorded once per rounded size and brightness, the shaded stones with the white
// shells' grain, the territory squares, the base layer (the wood with its frame, grid, stars and coordinates
// through the view's raster, then the live marks) and the effects layer (fading and dropping stones, the
// preview, the hint ring and the refusal flash), and the stone icon. Every size is a fraction of the cell;
// strokes that would turn hair-thin on a small board have a floor.
#pragma once

#include "games/go/go_score.h"
#include "games/shell/board_art_names.h"
#include "games/shell/board_wood.h"
#include "games/shell/grid_hit_test.h"

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace kavo::go {

inline constexpr QRgb kGoMarkRed = 0xFFE5483B;   // the last-move ring on a white stone
inline constexpr QRgb kGoAlarmRed = 0xFFD7263D;  // the ko square, the refusal flash, forbidden crosses
inline constexpr QRgb kGoNearBlack = 0xFF1C1C1E; // crosses and labels on white stones
inline constexpr int kGoWoodPictures = 11;       // the wood pictures one cache keeps
inline constexpr double kGoStoneRadius = 0.485;  // in cells
inline constexpr char kGoColumnLetters[] = "ABCDEFGHJKLMNOPQRST";

struct GoGeometry {
    double cell = 0;
    double margin = 0; // in cells
    int n = 19;

    [[nodiscard]] static GoGeometry of(double side, int n, bool coordinates);
    // The centre of a point.
    [[nodiscard]] QPointF point(int index) const;
    [[nodiscard]] GridGeometry grid() const { return {margin * cell, cell, n}; }
};

struct GoWood final : BoardWood {
    [[nodiscard]] static const GoWood& of(bool dark);
};

// "640x640-true": the rounded size and the brightness.
[[nodiscard]] QString goWoodKey(QSizeF size, bool dark);
// The wood texture of that size from the cache (recorded on a miss; past eleven the oldest goes).
const QPicture& goWoodPicture(RecordedPictureCache& cache, QSizeF size, bool dark);

// One stone of colour 1 or 2; lift 0..1 raises it, opacity 0..1 fades it, the point index turns a white
// shell's grain.
void paintGoStone(QPainter& painter, QPointF centre, int colour, int index, double radius, double lift = 0,
                  double opacity = 1);
// The resting stones of one board as images at the canvas's pixel density, made once per colour, grain,
// size, density and opacity (a dead stone is half faded) and blitted afterwards; a board view keeps one. 800
// images at most (then it starts afresh): every white shell of a 19-line board at two sizes.
class GoStoneImages final {
public:
    void paint(QPainter& painter, QPointF centre, int colour, int index, double radius, double opacity = 1);
    [[nodiscard]] int size() const { return int(images_.size()); }

private:
    std::map<std::tuple<int, int, int, int, int>, QImage> images_;
    // The white shells' parts that do not turn with the grain (under it, over it), per size, density and
    // opacity.
    std::map<std::tuple<int, int, int>, std::pair<QImage, QImage>> whiteLayers_;
};
// The wood's texture (tones, grain, vignette) of each look drawn once into an image and scaled to the board:
// the grain grows with the board, so a resized board shows the same texture without stroking a hundred
// grain lines anew. An image is kept per look and per 512 device pixels of the board's side, two at most.
class GoWoodTextures final {
public:
    static constexpr int kStep = 512;
    static constexpr int kMaxImages = 2;

    // Draws the texture of the look into the square of the size at the painter's density.
    void paint(QPainter& painter, QSizeF size, bool dark);
    [[nodiscard]] int size() const { return int(images_.size()); }
    // The side of the image for a board of that many device pixels across.
    [[nodiscard]] static int pixelsFor(double devicePixels);

private:
    std::map<std::pair<bool, int>, QImage> images_;
};

// One territory square of owner 1 or 2; strength 0..1 scales its size and opacity.
void paintGoTerritory(QPainter& painter, QPointF centre, int owner, double cell, double strength = 1);
// The territory squares of one board as images at the canvas's pixel density, made once per owner,
// strength (in 64 steps), size and density and copied at whole device pixels afterwards: an estimate
// shows a square on most points, each a stroked and filled rectangle. 400 images at most (then it starts
// afresh).
class GoTerritoryImages final {
public:
    static constexpr int kStrengthSteps = 64;

    void paint(QPainter& painter, QPointF centre, int owner, double cell, double strength);
    [[nodiscard]] int size() const { return int(images_.size()); }

private:
    std::map<std::tuple<int, int, int, int>, QImage> images_;
};
// One line of text whose laid-out box (line height 1.0) is centred on the point.
void paintGoText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, int weight, QColor colour,
                 const QString& fontFamily);
// The stone icon: the stone at 0.42 of the box's width, nudged up and left, with the fixed grain 3.
void paintGoStoneIcon(QPainter& painter, QSizeF box, int colour);

// What the base layer paints. Territory and estimate are compared by identity.
struct GoBasePaint {
    BoardRaster* raster = nullptr;
    RecordedPictureCache* woods = nullptr; // none: the texture drawn without a cache
    GoStoneImages* stoneImages = nullptr;  // none: every stone painted as vectors
    GoTerritoryImages* territoryImages = nullptr; // none: every territory square painted as vectors
    GoWoodTextures* textures = nullptr;    // none: the texture drawn as vectors (through the woods)
    std::optional<double> pixelRatio;      // none: painted directly
    bool direct = false;                   // zoomed: the wood painted as vectors
    int n = 19;
    GoCells stones;
    bool dark = false;
    bool coordinates = true;
    std::optional<int> lastMove;
    std::optional<int> ko;
    std::optional<int> hidden; // the stone the drop draws
    std::optional<int> preview;
    std::set<int> dead;
    std::shared_ptr<const GoCells> territory;
    std::shared_ptr<const std::vector<double>> ownership;
    QRgb accent = 0xFF4F46E5;
    QString fontFamily;

    // "go|n|dark|coordinates|preview|accent|font"; the preview only while coordinates show.
    [[nodiscard]] QString woodKey() const;
};
[[nodiscard]] bool goBaseChanged(const GoBasePaint& before, const GoBasePaint& now);
// The wood through the raster (directly without one), then the marks.
void paintGoBase(QPainter& painter, const GoBasePaint& paint, double side);
// The wood layer as vectors: texture, frame, grid, border, stars, coordinates.
void paintGoWood(QPainter& painter, const GoBasePaint& paint, QSizeF size);
// The live marks: ownership, stones with dead crosses, territory, last-move ring, ko square; the crosses and
// the ring from images the raster keeps where the base has one and is not zoomed.
void paintGoBoardMarks(QPainter& painter, const GoBasePaint& paint, double side);

struct GoFading {
    int point = 0;
    int colour = 0;
    bool operator==(const GoFading&) const = default;
};

// The steps of the pulsing hint ring and of the refusal flash kept as images, each about a frame of its
// animation at 60 Hz.
inline constexpr int kGoHintSteps = 16;
inline constexpr int kGoFlashSteps = 32;

// What the effects layer paints; the animation values are raw (0..1), eased here.
struct GoFxPaint {
    BoardRaster* raster = nullptr;    // none: the rings painted as vectors
    std::optional<double> pixelRatio; // none: painted directly
    int n = 19;
    bool coordinates = true;
    GoCells stones;
    std::optional<int> preview; // only while there is a stone to play
    std::optional<int> previewColour;
    std::optional<int> hint;
    std::optional<int> drop;
    std::optional<int> flash;
    std::vector<GoFading> fading;
    bool dropRunning = false;
    bool fadeRunning = false;
    bool flashRunning = false;
    double dropValue = 0;
    double fadeValue = 0;
    double pulseValue = 0;
    double flashValue = 0;
    std::optional<int> cursor; // the keyboard cursor, once the keyboard is used
    QRgb accent = 0xFF4F46E5;
};
// The hint ring and the flash from images the raster keeps, at their nearest step, where the paint has one.
void paintGoEffects(QPainter& painter, const GoFxPaint& paint, double side);

// A square of that side with one stone.
class GoStoneIcon final : public QWidget {
public:
    GoStoneIcon(int colour, int size, QWidget* parent = nullptr);
    [[nodiscard]] int colour() const { return colour_; }
    void setColour(int colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int colour_;
};

} // namespace kavo::go
