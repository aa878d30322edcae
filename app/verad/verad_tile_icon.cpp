// Painting the glossy tile through the raster cache.
#include "verad/verad_tile_icon.h"

#include "verad/gem_icon.h"
#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_gem.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_paint_caches.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// How far along each edge a corner's curve begins, in corner radii; and where its control points sit.
constexpr double kCornerReach = 1.28;
constexpr double kCornerControl = 0.3;

// The outline runs clockwise from the top edge, with a straight line along each side and one cubic
// per corner. A curve starts 1.28 radii before its corner and its control points sit 0.3 radii
// from it. A 36 box with radius 10.8 has a reach of 13.82, which leaves about 8.35 of straight
// edge per side.
QPainterPath tileShape(const QRectF& box, double radius)
{
    // Two reaches must fit on the shorter side, otherwise the straight parts would run backwards
    // and the outline would cross itself. For a 36 box the radius is capped at 36 / 2.56, about
    // 14.06.
    const double r = std::min(radius, std::min(box.width(), box.height()) / (2 * kCornerReach));
    const double reach = r * kCornerReach;
    const double control = r * kCornerControl;
    const double l = box.left(), t = box.top(), rt = box.right(), b = box.bottom();
    QPainterPath path;
    path.moveTo(l + reach, t);
    path.lineTo(rt - reach, t);
    path.cubicTo(rt - control, t, rt, t + control, rt, t + reach);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - control, rt - control, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + control, b, l, b - control, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + control, l + control, t, l + reach, t);
    path.closeSubpath();
    return path;
}

// The prefix keeps a glyph and an icon of the same name apart in the cache key. The glyph is
// tested first, as in drawTile, so the key names the symbol that is really drawn.
QString symbolText(const VeradTileIconData& tile)
{
    if (tile.glyph)
        return QStringLiteral("glyph:") + veradGlyphName(*tile.glyph);
    return QStringLiteral("icon:") + tile.icon.value_or(QString());
}

// Layers go from back to front: blurred shadow, diagonal fill, gloss with rim, then the symbol.
// Each later layer covers the earlier ones, so the order matters.
void drawTile(QPainter& painter, const VeradTileIconData& tile, double pixelRatio, VeradRasterCache& cache)
{
    const double s = tile.size;
    const VeradColorRamp ramp = VeradGem::tileRamp(tile.color);
    const QPainterPath shape = veradTileShape(s);
    painter.setRenderHint(QPainter::Antialiasing);

    const VeradTileShadow shadow = veradTileShadow(tile.color, s);
    const QRectF shadowBox = QRectF(0, 0, s, s).adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    // The spread is negative, so the shadow is smaller than the tile: at size 36 the box shrinks
    // by 1.44 per side to 33.12 and moves down 2.88. The corner radius still comes from the full
    // tile size.
    const QPainterPath shadowShape = tileShape(shadowBox.translated(0, shadow.dy), veradTileCornerRadius(s));
    veradPaintBlurred(painter, shadowShape.boundingRect(), veradBlurSigma(shadow.blur),
                      [&](QPainter& p) { p.fillPath(shadowShape, QColor::fromRgba(shadow.color)); });

    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0, QColor::fromRgba(ramp.light));
    fill.setColorAt(0.5, QColor::fromRgba(tile.color));
    fill.setColorAt(1, QColor::fromRgba(ramp.deep));
    painter.fillPath(shape, fill);

    // The clip holds the gloss and the rim inside the tile; the restore below lifts it before the
    // symbol is drawn.
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient gloss(0, 0, 0, s);
    gloss.setColorAt(0, QColor(255, 255, 255, 0x59));
    // The white reaches zero alpha at 55% of the height, and the gradient stays at that last stop,
    // so the lower part keeps the plain fill.
    gloss.setColorAt(0.55, QColor(255, 255, 255, 0));
    painter.fillPath(shape, gloss);
    // The rim: a 0.8 line inside the edge (half of a centred 1.6 line, clipped to the shape).
    painter.setPen(QPen(QColor(255, 255, 255, 0x33), 1.6));
    painter.drawPath(shape);
    painter.restore();

    // With the default scale of 20/36 a 36 tile gets a symbol of 20, moved in by 8 on both axes.
    const double symbol = tile.glyphScale * s;
    painter.save();
    painter.translate((s - symbol) / 2, (s - symbol) / 2);
    if (tile.glyph) {
        paintVeradGlyph(painter, *tile.glyph, QSizeF(symbol, symbol), 0xFFFFFFFF, pixelRatio, cache);
    } else {
        // The symbol's own shadow scales with the tile: at size 36 it lies 1.08 down with a blur
        // of 1.8.
        const VeradShadow extra{veradWithAlpha(veradLerp(ramp.deep, 0xFF000000, 0.45), 0.45), 0, 0.03 * s, 0.05 * s};
        const GemIconData icon = GemIconData::fromGlyph(veradGlyphFor(tile.icon.value_or(QString())));
        paintGemIcon(painter, icon, symbol, 0xFFFFFFFF, {extra}, QSizeF(symbol, symbol), pixelRatio, cache);
    }
    painter.restore();
}

} // namespace

double veradTileCornerRadius(double size) { return 0.3 * size; }

// Offset and blur are added and rounded up, without taking off the negative spread: size 36 gives
// 2.88 + 7.2 = 10.08, so 11.
double veradTileShadowMargin(double size) { return std::ceil(0.08 * size + 0.2 * size); }

QPainterPath veradTileShape(double size) { return tileShape(QRectF(0, 0, size, size), veradTileCornerRadius(size)); }

VeradTileShadow veradTileShadow(QRgb color, double size)
{
    return {veradWithAlpha(VeradGem::tileRamp(color).deep, 0.32), 0.08 * size, 0.2 * size, -0.04 * size};
}

void paintVeradTileIcon(QPainter& painter, const VeradTileIconData& tile, double pixelRatio)
{
    // Zero, negative, infinite and NaN sizes paint nothing and never reach the cache key.
    if (!(std::isfinite(tile.size) && tile.size > 0))
        return;
    // The identity holds symbol and size, and the key adds colour and glyph scale, so recolouring
    // a tile changes its key but not its identity. A new field that alters the picture has to go
    // into the key as well.
    const QString identity = QStringLiteral("tile|") + symbolText(tile) + QLatin1Char('|') +
                             VeradRasterCache::keyNumber(tile.size);
    const QString key = identity + QLatin1Char('|') + QString::number(tile.color) + QLatin1Char('|') +
                        VeradRasterCache::keyNumber(tile.glyphScale);
    // Room for the offset plus three sigmas of blur, rounded up, and one unit more, so that the
    // raster does not cut the shadow.
    const double bleed = std::ceil(0.08 * tile.size + 3 * veradBlurSigma(0.2 * tile.size)) + 1;
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) {
        VeradRasterCache& cache = caches.raster();
        // drawTile gets the same cache that is calling it, so the symbol's paint call is nested
        // inside the tile's.
        cache.paint(painter, [&](QPainter& p) { drawTile(p, tile, pixelRatio, cache); }, identity, key,
                    QSizeF(tile.size, tile.size), pixelRatio, bleed);
    });
}

VeradTileIcon::VeradTileIcon(VeradTileIconData tile, QWidget* parent) : QWidget(parent), tile_(std::move(tile))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeradTileIcon::setTile(VeradTileIconData tile)
{
    // The size hint follows the tile's size, so the layout has to be told as well as the painter.
    tile_ = std::move(tile);
    updateGeometry();
    update();
}

QSize VeradTileIcon::sizeHint() const
{
    // Room around the tile for its shadow, which widgets would otherwise cut at their edge.
    const int side = static_cast<int>(std::ceil(tile_.size + 2 * veradTileShadowMargin(tile_.size)));
    // A 36 tile asks for 36 + 2 × 11 = 58.
    return {side, side};
}

void VeradTileIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // At the hinted 58 the tile starts at 11, which is the shadow margin on every side.
    painter.translate((width() - tile_.size) / 2, (height() - tile_.size) / 2);
    paintVeradTileIcon(painter, tile_, veradPixelRatio(painter));
}

} // namespace kavo
