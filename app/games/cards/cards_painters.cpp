/*
 * Draws a card table's small vector pieces (hats, a robot face, a countdown ring, a speech bubble,
 * a glowing pill and a stadium-shaped button) with QPainter. Shadows and glows are stacks of
 * translucent fills, each no wider than the one before. The stack can be built anew on every
 * paint, kept as paths, or kept as an image that is used only where it lands on whole device
 * pixels. The hat, robot, bubble and pill painters restore the painter's state, while the stadium
 * leaves its pen set for the label the caller draws next.
 */
#include "games/cards/cards_painters.h"

#include "games/shell/game_countdown_ring.h"
#include "verad/verad_color.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace kavo::cards {
namespace {

// QColor's constructor from a QRgb ignores the alpha, while fromRgba keeps it.
QColor painterColour(QRgb value) { return QColor::fromRgba(value); }

// Mixes each channel, alpha included, and rounds: 100 toward 255 at 0.25 gives 138.75, so 139. t
// is not clamped here, so callers keep it within 0 to 1 or a channel could leave its range.
QColor mixColor(QRgb from, QRgb to, double t)
{
    const QColor a = painterColour(from);
    const QColor b = painterColour(to);
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

} // namespace

namespace {

// Both the number of shapes built and the root taken of the alpha; the two must agree for the
// stack to add up to the requested colour.
constexpr int kSoftLayers = 6;
constexpr QRgb kQuietGrey = 0xFFB4B9C3; // what a disabled button's fill greys toward

} // namespace

std::vector<QPainterPath> ddzSoftLayers(const QPainterPath& path, double sigma)
{
    // A list of one is also the sign to ddzPaintSoftLayers that the shape is sharp and takes the
    // colour's full alpha.
    if (sigma <= 0) return {path};
    std::vector<QPainterPath> layers;
    for (int i = 0; i < kSoftLayers; ++i) {
        // Runs from 1.5 sigma down to -1 sigma in half steps. With sigma 3 the first three layers
        // grow by 4.5, 3 and 1.5, and the last three are the path itself.
        const double grow = sigma * (1.5 - i * 0.5);
        if (grow > 0) {
            QPainterPathStroker stroker;
            // A stroke lies half on each side of the outline, so twice the growth is needed;
            // uniting it with the path fills the middle.
            stroker.setWidth(2 * grow);
            stroker.setJoinStyle(Qt::RoundJoin);
            layers.push_back(stroker.createStroke(path).united(path));
        } else {
            // Shrinking a path is out of reach; the innermost layers fill it whole.
            layers.push_back(path);
        }
    }
    return layers;
}

void ddzPaintSoftLayers(QPainter& painter, const std::vector<QPainterPath>& layers, QColor color)
{
    if (layers.size() == 1) {
        painter.fillPath(layers.front(), color);
        return;
    }
    QColor layer = color;
    // Stacked alphas multiply what they let through, so each layer gets the sixth root of the
    // transparency. For alpha 0.2 that is about 0.036 a layer: the outer rim shows one layer, and
    // inside the path all six add up to 0.2.
    layer.setAlphaF(1 - std::pow(1 - color.alphaF(), 1.0 / kSoftLayers));
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const QPainterPath& shape : layers) painter.fillPath(shape, layer);
    painter.restore();
}

// Rebuilds only when the path or sigma differs. Colour is no part of the key, since the layers are
// pure geometry, so a glow can pulse without new strokes. The reference stays good until a call
// with another shape replaces the layers.
const std::vector<QPainterPath>& DdzKeptSoftLayers::of(const QPainterPath& path, double sigma)
{
    if (sigma != sigma_ || path != path_ || layers_.empty()) {
        layers_ = ddzSoftLayers(path, sigma);
        path_ = path;
        sigma_ = sigma;
        ++makings_;
    }
    return layers_;
}

void DdzKeptSoftImage::paint(QPainter& painter, const QPainterPath& path, double sigma, QColor color)
{
    const std::vector<QPainterPath>& layers = layers_.of(path, sigma);
    const double ratio = veradPixelRatio(painter);
    const QTransform& world = painter.worldTransform();
    // Whether a shift falls on a whole device pixel: at ratio 1.5 a shift of 2 gives 3 and passes,
    // a shift of 1 gives 1.5 and does not.
    const auto whole = [ratio](double v) { return std::abs(v * ratio - std::round(v * ratio)) < 1e-6; };
    // Scaling, rotation or a fractional shift would resample the image and blur it, so the layers
    // are filled directly then. The kept image stays for a later paint that fits.
    if (world.type() > QTransform::TxTranslate || !whole(world.dx()) || !whole(world.dy()) || layers.empty()) {
        ddzPaintSoftLayers(painter, layers, color);
        return;
    }
    // Unlike the layers, the image has its colour and pixel ratio baked in, so a change of either
    // draws it again.
    if (path != path_ || sigma != sigma_ || color.rgba() != color_ || ratio != ratio_ || image_.isNull()) {
        // The widest layer holds the others; the image starts on a whole device pixel, one pixel out.
        const QRectF bounds = layers.front().boundingRect();
        // Floor and ceil round outward for negative coordinates too: a left edge of -4.5 at ratio
        // 2 is pixel -9, the image starts at -10, and origin_ is -5 in logical units.
        const QPoint from(int(std::floor(bounds.left() * ratio)) - 1, int(std::floor(bounds.top() * ratio)) - 1);
        const QPoint to(int(std::ceil(bounds.right() * ratio)) + 1, int(std::ceil(bounds.bottom() * ratio)) + 1);
        image_ = QImage(QSize(to.x() - from.x(), to.y() - from.y()), QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised memory.
        image_.fill(Qt::transparent);
        origin_ = QPointF(from) / ratio;
        {
            // The inner scope ends this painter before the image is drawn from.
            QPainter onto(&image_);
            onto.setRenderHints(painter.renderHints());
            onto.translate(-origin_);
            ddzPaintSoftLayers(onto, layers, color);
        }
        path_ = path;
        sigma_ = sigma;
        color_ = color.rgba();
        ratio_ = ratio;
        ++makings_;
    }
    painter.drawImage(origin_, image_);
}

// Strokes the path anew on each call; a shape painted repeatedly is cheaper through one of the
// kept variants.
void ddzPaintSoftPath(QPainter& painter, const QPainterPath& path, QColor color, double sigma)
{
    ddzPaintSoftLayers(painter, ddzSoftLayers(path, sigma), color);
}

// Coordinates are fractions of the box, so the hat stretches with it. In both hats the brim is
// painted after the crown and overlaps its lower edge (0.58 against 0.62 of the height for the
// landlord), which hides the crown's flat base.
void DdzHatPainter::paint(QPainter& p, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (hat == DdzHat::landlord) {
        QPainterPath crown;
        crown.moveTo(0.2 * w, 0.62 * h);
        crown.quadTo(0.22 * w, 0.12 * h, 0.5 * w, 0.12 * h);
        crown.quadTo(0.78 * w, 0.12 * h, 0.8 * w, 0.62 * h);
        crown.closeSubpath();
        p.fillPath(crown, painterColour(0xFF3B2A1F));
        QPainterPath brim;
        brim.addRoundedRect(QRectF(0.04 * w, 0.58 * h, 0.92 * w, 0.24 * h), 0.12 * h, 0.12 * h);
        p.fillPath(brim, painterColour(0xFFE0A93B));
        p.strokePath(brim, QPen(painterColour(0xFF8A5A16), 0.05 * w));
        p.setBrush(painterColour(0xFFE63946));
        // Both radii come from the width, so the dot stays round in a box that is not square.
        p.drawEllipse(QPointF(0.5 * w, 0.4 * h), 0.1 * w, 0.1 * w);
        p.setBrush(QColor(255, 255, 255, 204));
        p.drawEllipse(QPointF(0.47 * w, 0.37 * h), 0.035 * w, 0.035 * w);
    } else {
        QPainterPath crown;
        crown.moveTo(0.26 * w, 0.6 * h);
        crown.quadTo(0.3 * w, 0.2 * h, 0.5 * w, 0.2 * h);
        crown.quadTo(0.7 * w, 0.2 * h, 0.74 * w, 0.6 * h);
        crown.closeSubpath();
        p.fillPath(crown, painterColour(0xFFE9C46A));
        QPainterPath brim;
        brim.addEllipse(QRectF(0, 0.52 * h, w, 0.32 * h));
        p.fillPath(brim, painterColour(0xFFF4D58D));
        p.strokePath(brim, QPen(painterColour(0xFFB08440), 0.045 * w));
        p.setPen(QPen(painterColour(0xFF2A9D8F), 0.08 * h));
        p.drawLine(QPointF(0.28 * w, 0.55 * h), QPointF(0.72 * w, 0.55 * h));
    }
    p.restore();
}

void DdzRobotPainter::paint(QPainter& p, QSizeF size) const
{
    // Every feature is measured from the width alone, so the face fits a square box; a taller one
    // only gets more ground below it.
    const double s = size.width();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(QPointF(0, size.height() / 2), QPointF(size.width(), size.height() / 2));
    ground.setColorAt(0, mixColor(color, 0xFFFFFFFF, 0.25));
    ground.setColorAt(1, painterColour(color));
    p.fillRect(QRectF(QPointF(0, 0), size), ground);
    p.setPen(QPen(Qt::white, 0.05 * s));
    p.drawLine(QPointF(0.5 * s, 0.3 * s), QPointF(0.5 * s, 0.16 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(painterColour(0xFFFFD166));
    p.drawEllipse(QPointF(0.5 * s, 0.14 * s), 0.06 * s, 0.06 * s);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.2 * s, 0.3 * s, 0.6 * s, 0.46 * s), 0.14 * s, 0.14 * s);
    // Eyes and mouth take the ground's own colour, so they look like holes cut in the white head.
    p.setBrush(painterColour(color));
    p.drawEllipse(QPointF(0.38 * s, 0.5 * s), 0.07 * s, 0.07 * s);
    p.drawEllipse(QPointF(0.62 * s, 0.5 * s), 0.07 * s, 0.07 * s);
    p.drawRoundedRect(QRectF(0.4 * s, 0.62 * s, 0.2 * s, 0.045 * s), 0.02 * s, 0.02 * s);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.12 * s, 0.44 * s, 0.08 * s, 0.18 * s), 0.03 * s, 0.03 * s);
    p.drawRoundedRect(QRectF(0.8 * s, 0.44 * s, 0.08 * s, 0.18 * s), 0.03 * s, 0.03 * s);
    p.restore();
}

void DdzRingPainter::paint(QPainter& p, QSizeF size) const
{
    paintGameCountdownRing(p, QRectF(QPointF(0, 0), size).adjusted(2, 2, -2, -2), fraction, 4, painterColour(track), painterColour(color));
}

// Maps the alignment's -1 to 1 onto the width, so 0.5 on a width of 200 gives 150, then holds the
// tail off the rounded corners. The narrow case must return first, because std::clamp is undefined
// when its lower bound exceeds the upper.
double DdzBubblePainter::tailX(double width) const
{
    const double tx = (alignment.x() + 1) / 2 * width;
    // Narrower than both margins: the tail keeps to the middle.
    if (width < 2 * kTailMargin) return width / 2;
    return std::clamp(tx, kTailMargin, width - kTailMargin);
}

QPainterPath DdzBubblePainter::outline(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const bool top = tailOnTop();
    QPainterPath body;
    body.addRoundedRect(top ? QRectF(0, 5, w, h - 5) : QRectF(0, 0, w, h - 5), 12, 12);
    const double tx = tailX(w);
    // The tail's base reaches one unit into the body so that the union leaves no seam. With height
    // 40 and the tail below, the body ends at 35, the base lies at 34 and the tip at 40.
    const double by = top ? 6 : h - 6;
    QPainterPath tail;
    tail.moveTo(tx - 6, by);
    tail.lineTo(tx, top ? 0 : h);
    tail.lineTo(tx + 6, by);
    tail.closeSubpath();
    return body.united(tail);
}

void DdzBubblePainter::paint(QPainter& p, QSizeF size) const
{
    const QPainterPath shape = outline(size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Painted first, under the bubble. With sigma 3 the shadow spreads 4.5 to the sides and, with
    // the shift, 6 below the outline, so it needs room outside the given size.
    ddzPaintSoftPath(p, shape.translated(0, 1.5), QColor(0, 0, 0, 0x33), 3);
    p.fillPath(shape, painterColour(color));
    p.restore();
}

QColor DdzPillBackPainter::fill() const
{
    // While active, the pulse sets the colour and the painter's own colour is unused. The clamp is
    // needed because mixColor would extrapolate.
    return active ? mixColor(0xFFE11D48, 0xFFFF6B6B, std::clamp(pulse, 0.0, 1.0)) : painterColour(color);
}

// The soft layers grow a path by up to 1.5 sigmas; one pixel more keeps the antialiased rim inside.
static_assert(1.5 * DdzPillBackPainter::kGlowSigma + 1 <= DdzPillBackPainter::kGlowReach);

// The size includes the glow's margin, so a caller adds twice kGlowReach to the pill it wants. The
// inset applies without a glow as well, which keeps the pill in place when it turns active.
QRectF DdzPillBackPainter::pillBox(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(kGlowReach, kGlowReach, -kGlowReach, -kGlowReach);
}

void DdzPillBackPainter::paint(QPainter& p, QSizeF size) const
{
    QPainterPath pill;
    pill.addRoundedRect(pillBox(size), 10, 10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (active) {
        QColor glow = painterColour(0xFFFF4D6D);
        // Pulse 0.5 gives an alpha of 0.55.
        glow.setAlphaF(std::clamp(0.35 + 0.4 * pulse, 0.0, 1.0));
        // A kept image wins over kept layers, and with neither the glow is stroked anew. Since the
        // image's key includes the alpha, each pulse step redraws it, though from layers it has
        // kept.
        if (glowImage) glowImage->paint(p, pill, kGlowSigma, glow);
        else if (glowLayers) ddzPaintSoftLayers(p, glowLayers->of(pill, kGlowSigma), glow);
        else ddzPaintSoftPath(p, pill, glow, kGlowSigma);
    }
    p.fillPath(pill, fill());
    p.restore();
}

// Sets the pen to the label's ink and does not restore it, so the caller can write the label
// straight away. Edges are smooth only if the caller has turned antialiasing on.
QPainterPath ddzPaintStadium(QPainter& painter, const QRectF& box, QRgb fill, QRgb ink, bool enabled, double drop, int dropAlpha)
{
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (enabled) {
        painter.fillPath(shape.translated(0, drop), QColor(0, 0, 0, dropAlpha));
        painter.fillPath(shape, QColor::fromRgba(fill));
        painter.setPen(QColor::fromRgba(ink));
        return shape;
    }
    // Disabled: the fill greyed toward a neutral and drawn whole, its label kept readable on it; a faded fill
    // and label would vanish into a dark sheet or the felt.
    const QRgb quiet = veradLerp(fill | 0xFF000000, kQuietGrey, 0.6);
    painter.fillPath(shape, QColor::fromRgba(quiet));
    // Chooses the direction in which the ink may be shifted: toward white or black, whichever
    // stands out more against the greyed fill.
    const bool lighter = veradContrast(0xFFFFFFFF, quiet) > veradContrast(0xFF000000, quiet);
    painter.setPen(QColor::fromRgba(veradEnsureContrast(ink | 0xFF000000, {quiet}, lighter)));
    return shape;
}

} // namespace kavo::cards
