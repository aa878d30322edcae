// The plane token every ludo piece is drawn as: a disc with an aeroplane on it pointing where it travels,
// the shared aeroplane silhouette, and the painter of the small plane icon.
#pragma once

#include "games/ludo/ludo_board_painter.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstddef>
#include <map>
#include <tuple>

class QPainter;
class QPainterPath;

namespace kavo {
class GameBlurredOvals;
}

namespace kavo::ludo {

// The silhouette in glyph units, nose up at (0, −1); built once and shared.
[[nodiscard]] const QPainterPath& ludoPlanePath();

struct LudoPlaneStyle {
    double alpha = 1;
    bool dim = false;
    double lift = 0;
    double scale = 1;
};

// One token at centre; size is the nominal cell (radius 0.43 of it); heading 0 points up, clockwise.
// Shadows come from the given cache of blurred images, or are blurred where they are drawn.
void paintLudoPlane(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                    const LudoPlaneStyle& style = {}, GameBlurredOvals* shadows = nullptr);

// The device pixels per logical unit where the painter draws: its device transform's scale where it only
// scales and moves (a layer drawn at twice its size may sit on a device of ratio 1), else the device's ratio.
[[nodiscard]] double ludoCanvasScale(const QPainter& canvas);

// Tokens drawn once per look (hue, theme, size, heading, style, pixel ratio) into images that later
// frames only copy: a board keeps one for its resting pieces.
class LudoTokenImages final {
public:
    void paint(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
               const LudoPlaneStyle& style = {});
    // A token on the move (its scale and lift changing every frame): its disc kept per look and
    // 1/kMovingScaleSteps of scale and copied wherever the lift takes it, its aeroplane kept per look, scale
    // step and 1/kMovingTurnSteps of a turn (a quarter of a device pixel at its wing tips), its shadow from
    // the given cache. Each kind keeps kMovingImages images at most, then starts afresh.
    static constexpr int kMovingScaleSteps = 128;
    static constexpr int kMovingTurnSteps = 512;
    static constexpr std::size_t kMovingImages = 384;
    void paintMoving(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                     const LudoPlaneStyle& style, GameBlurredOvals* shadows);
    [[nodiscard]] int size() const { return int(images_.size()); }
    [[nodiscard]] int movingSize() const { return int(discs_.size() + glyphs_.size()); }

private:
    struct Token {
        QImage image;
        QPointF offset; // from the token's centre to the image's top-left corner, in logical pixels
    };
    std::map<std::tuple<QRgb, bool, long, long, long, long, long, bool, long>, Token> images_;
    // By hue, theme, size, scale step, alpha, dim, ratio and (for the aeroplane) heading.
    using MovingKey = std::tuple<QRgb, bool, long, long, long, bool, long, long>;
    std::map<MovingKey, Token> discs_;
    std::map<MovingKey, Token> glyphs_;
};

class LudoPlaneIconPainter final {
public:
    LudoPlaneIconPainter(const LudoHue* hue, double heading, bool dim, bool dark)
        : hue_(hue), heading_(heading), dim_(dim), dark_(dark)
    {
    }
    void paint(QPainter& canvas, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const LudoPlaneIconPainter& old) const;

private:
    const LudoHue* hue_;
    double heading_;
    bool dim_;
    bool dark_;
};

} // namespace kavo::ludo
