// The geometry of the hex board: the n × n cells as a rhombus of hexagons fitted into an area, lying (rows
// top to bottom) or standing (rows left to right, x and y exchanged), with the cell centres and outlines,
// the rhombus pushed outwards for the plate and the four edge bands, and the cell under a tap. A plain
// value made anew on every layout pass.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

namespace kavo::hex {

class HexLayout final {
public:
    static constexpr double kDefaultFit = 0.99;
    static constexpr double kPlateOutset = 1.32;
    static constexpr double kHitTolerance = 0.62;

    // Without an orientation, the standing one only when it gives cells more than 3 % larger.
    HexLayout(int size, QSizeF area, std::optional<bool> upright = std::nullopt, double fit = kDefaultFit);

    [[nodiscard]] int size() const { return n_; }
    [[nodiscard]] double fit() const { return fit_; }
    [[nodiscard]] bool upright() const { return upright_; }
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] QPointF origin() const { return origin_; }

    [[nodiscard]] QPointF toScreen(QPointF unit) const;
    [[nodiscard]] QPointF unitOf(int cell) const;
    [[nodiscard]] QPointF cell(int index) const { return toScreen(unitOf(index)); }
    // The hexagon around a unit point; k = 1 is the full cell, smaller leaves a gap to the neighbours.
    [[nodiscard]] QPainterPath hexagonAt(QPointF unitCentre, double k) const;
    [[nodiscard]] QPainterPath hexagon(int index, double k) const { return hexagonAt(unitOf(index), k); }
    // The rhombus through the corner cells' centres with every edge pushed out by m units (corner order 0..3).
    [[nodiscard]] std::array<QPointF, 4> rhombusUnits(double m) const;
    [[nodiscard]] std::array<QPointF, 4> rhombus(double m) const;
    // The strip along edge k between 0.3 and 1.02 units outside the outer cells' centres.
    [[nodiscard]] QPainterPath band(int edge) const;
    [[nodiscard]] std::optional<int> hit(QPointF point) const;

    [[nodiscard]] QPointF centreUnits() const;
    [[nodiscard]] std::array<QPointF, 4> corners() const;
    [[nodiscard]] static QPointF edgeNormal(int edge);
    [[nodiscard]] static QPointF offsetCorner(QPointF corner, QPointF a, QPointF b, double m);
    // The unit spans of the fitting outline (x and y exchanged when upright).
    [[nodiscard]] QSizeF outlineSpan(bool upright) const;

private:
    [[nodiscard]] double scaleFor(QSizeF area, bool upright) const;

    int n_;
    double fit_;
    bool upright_ = false;
    double scale_ = 1;
    QPointF origin_;
};

} // namespace kavo::hex
