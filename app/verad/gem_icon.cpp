// Painting gem icons through the raster cache, and the widget that shows one.
#include "verad/gem_icon.h"

#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_gem.h"
#include "verad/verad_paint_caches.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace kavo {
namespace {

// Font outlines are taken at this pixel size and scaled, so any icon size keeps its exact shape.
constexpr double kOutlinePixels = 256;

// How far a shadow reaches beyond the shape.
double reachOf(const VeradShadow& shadow)
{
    // The offset's length plus three sigma bounds the shadow in any direction, since a Gaussian
    // has almost nothing left past three sigma. An offset of (0, 3) with a sigma of 2 gives 3 + 6
    // = 9.
    return std::hypot(shadow.dx, shadow.dy) + 3 * veradBlurSigma(shadow.blur);
}

// Shape and ramp box are kept apart because the ink seldom fills the box. Gradients run over the
// box, so two icons of one size shade alike at the same height.
struct GemShape {
    QPainterPath path;
    QRectF box; // the glyph's box, which the ramps span
};

GemShape shapeOf(const GemIconData& icon, double size, QSizeF canvas)
{
    GemShape shape;
    if (icon.glyph) {
        QPainterPathStroker stroker;
        // The outline is stroked in the glyph's own 24-unit grid, before scaling, so the line
        // weight grows and shrinks with the icon.
        stroker.setWidth(veradGlyphWeight(*icon.glyph));
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath stroke = stroker.createStroke(veradGlyphOutline(*icon.glyph));
        shape.box = QRectF((canvas.width() - size) / 2, (canvas.height() - size) / 2, size, size);
        // Qt applies the last call first: points are scaled, then moved. With size 12 in a canvas
        // 20 wide the box starts at 4, and grid x 24 lands at 4 + 24 × 0.5 = 16.
        QTransform place;
        place.translate(shape.box.left(), shape.box.top());
        place.scale(size / 24, size / 24);
        shape.path = place.map(stroke);
    } else {
        QFont font(icon.fontFamily);
        font.setPixelSize(int(kOutlinePixels));
        // Going through UCS-4 lets a code point above U+FFFF become the surrogate pair that
        // QString needs.
        const QString text = QString::fromUcs4(&icon.codePoint, 1);
        const QFontMetricsF metrics(font);
        const double k = size / kOutlinePixels;
        const double width = metrics.horizontalAdvance(text) * k;
        // Line height 1.0 with the leading spread evenly: the baseline splits the box as ascent : descent.
        const double total = metrics.ascent() + metrics.descent();
        shape.box = QRectF((canvas.width() - width) / 2, (canvas.height() - size) / 2, width, size);
        // An ascent of 240 and a descent of 60 put the baseline of a 14-pixel icon at 14 × 0.8 =
        // 11.2 below the top. A font reporting no height gets its baseline at the bottom of the
        // box, which also avoids dividing by zero.
        const double baseline = shape.box.top() + (total > 0 ? size * metrics.ascent() / total : size);
        QPainterPath outline;
        outline.addText(0, 0, font, text);
        QTransform place;
        place.translate(shape.box.left(), baseline);
        place.scale(k, k);
        shape.path = place.map(outline);
    }
    // Contours may overlap. Under Qt's default odd-even rule an overlap could turn into a hole;
    // winding keeps overlaps of the same direction filled.
    shape.path.setFillRule(Qt::WindingFill);
    return shape;
}

void drawGem(QPainter& painter, const GemIconData& icon, double size, QRgb color, const VeradShadowList& shadows,
             QSizeF canvas)
{
    const GemShape shape = shapeOf(icon, size, canvas);
    // A character without ink, such as a space, has an empty outline and gets neither body nor
    // shadow.
    if (shape.path.isEmpty())
        return;
    const VeradColorRamp ramp = VeradGem::glyphRamp(color);
    const double alpha = qAlpha(color) / 255.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Shadows go down before the body, in list order, so the body covers whatever falls beneath
    // it.
    for (const VeradShadow& shadow : shadows) {
        const QPainterPath moved = shape.path.translated(shadow.dx, shadow.dy);
        const QColor shade = QColor::fromRgba(shadow.color);
        veradPaintBlurred(painter, moved.boundingRect(), veradBlurSigma(shadow.blur),
                          [&](QPainter& p) { p.fillPath(moved, shade); });
    }

    QLinearGradient body(shape.box.topLeft(), shape.box.bottomLeft());
    body.setColorAt(0, QColor::fromRgba(ramp.light));
    body.setColorAt(0.45, QColor::fromRgba(color));
    body.setColorAt(1, QColor::fromRgba(ramp.deep));
    painter.fillPath(shape.path, body);

    // Icons from 18 pixels up get the stronger gloss. It is multiplied by the colour's alpha so
    // that a faded icon's shine fades too: 14 pixels at half alpha starts at 0.24 × 0.5 = 0.12.
    const double gloss = size >= 18 ? 0.5 : 0.24;
    QLinearGradient shine(shape.box.topLeft(), shape.box.bottomLeft());
    shine.setColorAt(0, QColor::fromRgba(veradWithAlpha(0xFFFFFFFF, gloss * alpha)));
    shine.setColorAt(0.52, QColor::fromRgba(0x00FFFFFF));
    painter.fillPath(shape.path, shine);
    painter.restore();
}

// Names the icon within a cache key. The "glyph:" prefix keeps glyphs apart from font icons, whose
// text starts with digits. The mirroring flag is left out because drawGem ignores it; GemIcon
// mirrors through the painter.
QString sourceText(const GemIconData& icon)
{
    if (icon.glyph)
        return QStringLiteral("glyph:") + veradGlyphName(*icon.glyph);
    return QString::number(icon.codePoint) + QLatin1Char('|') + icon.fontFamily;
}

} // namespace

GemIconData GemIconData::fromFont(char32_t codePoint, QString fontFamily, bool matchTextDirection)
{
    // The values fill GemIconData by position, so they must follow its field order. The empty
    // glyph is what sends shapeOf and sourceText down their font branch.
    return {codePoint, std::move(fontFamily), matchTextDirection, std::nullopt};
}

GemIconData GemIconData::fromGlyph(VeradGlyph glyph) { return {0, QString(), false, glyph}; }

// The key must name whatever changes the picture, apart from the canvas and pixel ratio, which
// paintGemIcon hands to the cache separately. An input newly read by drawGem has to be added here
// as well.
GemRasterKey gemRasterKey(const GemIconData& icon, double size, QRgb color, const VeradShadowList& extraShadows)
{
    // The gem's own shadow counts towards the bleed but not the key text: it follows from colour
    // and size, which the key already holds.
    const VeradShadow shadow = VeradGem::glyphShadow(color, size);
    double reach = reachOf(shadow);
    QString key = QStringLiteral("gem|") + sourceText(icon) + QLatin1Char('|') + VeradRasterCache::keyNumber(size) +
                  QLatin1Char('|') + QString::number(color);
    for (const VeradShadow& extra : extraShadows) {
        reach = std::max(reach, reachOf(extra));
        key += QLatin1Char('|') + QString::number(extra.color) + QLatin1Char('/') +
               VeradRasterCache::keyNumber(extra.dx) + QLatin1Char(',') + VeradRasterCache::keyNumber(extra.dy) +
               QLatin1Char('/') + VeradRasterCache::keyNumber(extra.blur);
    }
    // The bleed takes the furthest shadow, adds 5% of the size, rounds up and adds one pixel. A
    // reach of 9.3 at size 20 gives ceil(10.3) + 1 = 12.
    return {QStringLiteral("gem|") + sourceText(icon) + QLatin1Char('|') + VeradRasterCache::keyNumber(size), key,
            std::ceil(reach + 0.05 * size) + 1};
}

void paintGemIcon(QPainter& painter, const GemIconData& icon, double size, QRgb color,
                  const VeradShadowList& extraShadows, QSizeF canvas, double pixelRatio, VeradRasterCache& cache)
{
    // Written as a negated test so that NaN is refused along with infinity, zero and negative
    // sizes.
    if (qAlpha(color) == 0 || !(std::isfinite(size) && size > 0))
        return;
    VeradShadowList shadows{VeradGem::glyphShadow(color, size)};
    shadows.insert(shadows.end(), extraShadows.begin(), extraShadows.end());
    // Takes the extra shadows alone, since gemRasterKey works out the gem's own shadow itself.
    // That shadow must come from the same colour and size as the one in the list above, or the
    // bleed would not fit the drawing.
    const GemRasterKey raster = gemRasterKey(icon, size, color, extraShadows);
    cache.paint(painter, [&](QPainter& p) { drawGem(p, icon, size, color, shadows, canvas); }, raster.identity,
                raster.key, canvas, pixelRatio, raster.bleed);
}

void paintGemIcon(QPainter& painter, const GemIconData& icon, double size, QRgb color,
                  const VeradShadowList& extraShadows, QSizeF canvas, double pixelRatio)
{
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) {
        paintGemIcon(painter, icon, size, color, extraShadows, canvas, pixelRatio, caches.raster());
    });
}

GemIcon::GemIcon(GemIconData icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GemIcon::setIcon(GemIconData icon)
{
    // No updateGeometry here: the size hint depends on the icon size and margins, not on which
    // icon is shown.
    if (!(icon_ == icon)) {
        icon_ = std::move(icon);
        update();
    }
}

void GemIcon::setIconSize(std::optional<double> size)
{
    if (size_ != size) {
        size_ = size;
        updateGeometry();
        update();
    }
}

void GemIcon::setColor(std::optional<QRgb> color)
{
    if (color_ != color) {
        color_ = color;
        update();
    }
}

void GemIcon::setShadows(VeradShadowList shadows)
{
    if (shadows_ != shadows) {
        shadows_ = std::move(shadows);
        update();
    }
}

// An unusable size (NaN, infinite, zero or negative) becomes 0, which leaves the hint with the
// margins alone and makes paintEvent draw nothing. Large sizes stop at 4096, so 5000 reads as
// 4096.
double GemIcon::iconSize() const
{
    const double size = size_.value_or(kGemDefaultSize);
    return std::isfinite(size) && size > 0 ? std::min(size, 4096.0) : 0;
}

QRgb GemIcon::effectiveColor() const { return color_.value_or(palette().color(QPalette::WindowText).rgba()); }

QSize GemIcon::sizeHint() const
{
    // Rounded up so that a fractional size still fits: 14.5 asks for 15 pixels plus the margins.
    const int side = static_cast<int>(std::ceil(iconSize()));
    const QMargins m = contentsMargins();
    return {side + m.left() + m.right(), side + m.top() + m.bottom()};
}

void GemIcon::paintEvent(QPaintEvent*)
{
    const QRgb color = effectiveColor();
    const double size = iconSize();
    if (qAlpha(color) == 0 || size <= 0)
        return;
    QPainter painter(this);
    const QRect content = contentsRect();
    // The gem sits in the centre of a size × size box; mirroring flips it about that centre.
    painter.translate(content.left() + (content.width() - size) / 2, content.top() + (content.height() - size) / 2);
    // Both the icon's flag and a right-to-left layout are needed. The two calls map x to size − x,
    // so in a 14-pixel box x = 3 lands at 11 and the gem stays inside its box.
    if (icon_.matchTextDirection && layoutDirection() == Qt::RightToLeft) {
        painter.translate(size, 0);
        painter.scale(-1, 1);
    }
    paintGemIcon(painter, icon_, size, color, shadows_, QSizeF(size, size), devicePixelRatioF());
}

} // namespace kavo
