// The empty wooden draughts board: the two woods (dark and light looks), the seeded grain, and the board
// picture (frame with its grain, the playing area's shadow and border, every square shaded and grained,
// the vignette, and the square numbers or the frame's coordinates), recorded once per look into the
// board view's picture cache.
#pragma once

#include "games/draughts/draughts_board_geometry.h"
#include "games/draughts/draughts_rules.h"
#include "games/shell/board_art_names.h"

#include <QPointF>
#include <QRgb>
#include <QString>

#include <random>
#include <utility>
#include <vector>

class QRectF;

namespace kavo::draughts {

struct DraughtsWood {
    std::pair<QRgb, QRgb> lightSquares;
    std::pair<QRgb, QRgb> darkSquares;
    std::pair<QRgb, QRgb> frame;
    QRgb edge;
    QRgb coordinates;
    QRgb numbers;

    [[nodiscard]] static const DraughtsWood& darkLook();
    [[nodiscard]] static const DraughtsWood& lightLook();
    [[nodiscard]] static const DraughtsWood& of(bool dark) { return dark ? darkLook() : lightLook(); }
};

// One seeded generator of doubles in [0, 1): a seed fixes a whole texture.
class DraughtsWoodRng final {
public:
    explicit DraughtsWoodRng(unsigned seed) : engine_(seed) {}
    [[nodiscard]] double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937 engine_;
};

// Strokes `lines` wavy grain lines across the rectangle, every draw from the generator.
void paintDraughtsGrain(QPainter& canvas, const QRectF& rect, DraughtsWoodRng& rng, QRgb darkLine, QRgb lightLine,
                        int lines, double scale, bool vertical);

// One printed name: the text, its anchor and how the text sits on it (-1 left or top of the anchor, 0
// centred, 1 right or below).
struct DraughtsBoardLabel {
    QString text;
    QPointF anchor;
    double fontSize = 0;
    QRgb color = 0;
    int alignX = 0;
    int alignY = 0;
};

// The numbers on the dark squares (international, english) or the file letters and rank numbers in the
// frame (russian, brazilian).
[[nodiscard]] std::vector<DraughtsBoardLabel> draughtsBoardLabels(const DraughtsBoardGeometry& geometry,
                                                                  const DraughtsWood& wood, DraughtsVariant variant);

// Fills and grains every square in index order from one generator seeded n + 31; answers the base colour
// each square got, in index order.
std::vector<QRgb> paintDraughtsSquares(QPainter& canvas, const DraughtsBoardGeometry& geometry, const DraughtsWood& wood);

// "<side>-<n>-<dark>-<flipped>-<variant>-<names>", the side rounded.
[[nodiscard]] QString draughtsBoardPictureKey(const DraughtsBoardGeometry& geometry, bool dark, bool showNames,
                                              DraughtsVariant variant);
// The recorded empty board of that look, from the cache or recorded into it.
[[nodiscard]] const QPicture& draughtsBoardPicture(RecordedPictureCache& cache, const DraughtsBoardGeometry& geometry,
                                                   bool dark, bool showNames, DraughtsVariant variant);
// The pictures a board view keeps.
inline constexpr int kDraughtsBoardPictures = 13;

} // namespace kavo::draughts
