// The glossy tile in a tone colour with a white glyph or icon on it: settings rows (36), mode sheets and
// quick cards (40), attachment tiles (56) and empty states (72).
#pragma once

#include "verad/verad_glyphs.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QPainterPath;

namespace kavo {

struct VeradTileIconData {
    std::optional<QString> icon;      // a toolkit icon name
    std::optional<VeradGlyph> glyph;  // wins over icon
    QRgb color = 0;
    double size = 36;
    double glyphScale = 20.0 / 36;
};

// A square of continuous-curvature corners of radius 0.3 × size.
[[nodiscard]] QPainterPath veradTileShape(double size);
[[nodiscard]] double veradTileCornerRadius(double size);

// The shadow under a tile: the tile's deep colour at 0.32, 0.08 × size down, blur radius 0.2 × size,
// spread −0.04 × size.
struct VeradTileShadow {
    QRgb color = 0;
    double dy = 0;
    double blur = 0;
    double spread = 0;
};
[[nodiscard]] VeradTileShadow veradTileShadow(QRgb color, double size);
// How far the shadow reaches beyond the tile, which the widget keeps free on every side.
[[nodiscard]] double veradTileShadowMargin(double size);

// Paints the tile in its size × size box at the painter's origin (its shadow reaches beyond).
void paintVeradTileIcon(QPainter& painter, const VeradTileIconData& tile, double pixelRatio);

class VeradTileIcon final : public QWidget {
public:
    explicit VeradTileIcon(VeradTileIconData tile, QWidget* parent = nullptr);

    void setTile(VeradTileIconData tile);
    [[nodiscard]] const VeradTileIconData& tile() const { return tile_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradTileIconData tile_;
};

} // namespace kavo
