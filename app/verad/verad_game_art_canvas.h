// The canvas of one cover painting pass: the shapes the cover scenes are built from (shadowed shapes,
// raised slabs, playing cards, mahjong tiles, glossy spheres, stones, xiangqi pieces, gems, wooden
// boards, letters), all in the units of the 120 × 76 design box.
#pragma once

#include "verad/verad_game_art.h"

#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <functional>
#include <initializer_list>
#include <vector>

class QBrush;
class QPainter;
class QPainterPath;

namespace kavo {

// c towards opaque black (deep) or opaque white (light) by t, every channel alpha included.
[[nodiscard]] QRgb veradArtDeep(QRgb color, double t);
[[nodiscard]] QRgb veradArtLight(QRgb color, double t);

class VeradArtCanvas final {
public:
    VeradArtCanvas(QPainter& painter, QRgb ink, bool dark) : p_(painter), ink_(ink), dark_(dark) {}

    // Draws the scene of the kind.
    void draw(VeradGameArtKind kind);

    [[nodiscard]] QPainter& painter() const { return p_; }
    [[nodiscard]] QRgb ink() const { return ink_; }
    [[nodiscard]] bool dark() const { return dark_; }

    // Paints: a solid fill, and a vertical gradient from the top centre to the bottom centre of rect.
    void fill(const QPainterPath& path, QRgb color) const;
    void fill(const QPainterPath& path, const QBrush& brush) const;
    void stroke(const QPainterPath& path, QRgb color, double width) const;
    [[nodiscard]] static QBrush linear(const QRectF& rect, std::vector<QRgb> colors, std::vector<double> stops = {});

    void shadow(const QPainterPath& path, double alpha, double blur, double drop) const;
    void slab(const QRectF& rect, double radius, QRgb top, QRgb bottom, double depth) const;
    void card(const QRectF& rect, double radius) const;
    void tile(const QRectF& rect) const;
    void sphere(QPointF centre, QRgb color, double r, bool matte = false) const;
    void stone(double x, double y, bool dark, double r = 8) const;
    void piece(const QString& text, QRgb color, double x, double y, double r, double fontSize) const;
    void gem(double x, double y, QRgb color) const;
    void board(const QRectF& rect) const;
    void grid(std::initializer_list<double> xs, std::initializer_list<double> ys) const;
    void squares() const;
    void text(const QString& text, QPointF position, QRgb color, double fontSize, bool center = true,
              bool engraved = false) const;
    void rotated(QPointF pivot, double degrees, const std::function<void()>& draw) const;

private:
    QPainter& p_;
    QRgb ink_;
    bool dark_;
};

// A rectangle with circular corners as a path.
[[nodiscard]] QPainterPath veradArtRRect(const QRectF& rect, double radius);
[[nodiscard]] QPainterPath veradArtCircle(QPointF centre, double r);

} // namespace kavo
