// The ludo plane token and its silhouette.
#include "games/ludo/ludo_plane.h"

#include "games/shell/board_piece.h"
#include "games/shell/game_blurred_oval.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace kavo::ludo {
namespace {

// Traces the right side from the nose (0, -1) to the tail, then the same corners upwards with x
// negated, so both sides stay mirror images. The last table point must stay on the axis, and the
// two nose curves must be changed as a pair.
QPainterPath makePlanePath()
{
    constexpr std::array<QPointF, 9> right{QPointF(0.14, -0.2), QPointF(0.92, 0.18), QPointF(0.93, 0.34),
                                           QPointF(0.14, 0.2),  QPointF(0.11, 0.56), QPointF(0.41, 0.78),
                                           QPointF(0.41, 0.9),  QPointF(0.06, 0.84), QPointF(0, 0.94)};
    QPainterPath path;
    path.moveTo(0, -1);
    path.quadTo(QPointF(0.11, -0.94), QPointF(0.13, -0.7));
    for (const QPointF& point : right) path.lineTo(point);
    // Starts at index 7, not 8: the tail point (0, 0.94) lies on the axis and is its own mirror
    // image. The first point added here is (-0.06, 0.84).
    for (int i = int(right.size()) - 2; i >= 0; --i) path.lineTo(-right[std::size_t(i)].x(), right[std::size_t(i)].y());
    path.lineTo(-0.13, -0.7);
    path.quadTo(QPointF(-0.11, -0.94), QPointF(0, -1));
    path.closeSubpath();
    return path;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

} // namespace

const QPainterPath& ludoPlanePath()
{
    // A true constant: built on first use and shared by every drawing of the process.
    static const QPainterPath path = makePlanePath();
    return path;
}

namespace {

// The colours of one token's look.
struct PlaneColours {
    QColor face;
    QColor ring;
    QColor body;
    QColor tail;
    QColor edge;
};

// Dimming swaps face, ring, body and tail for greys, but the edge still comes from hue.deep. A dim
// token therefore differs between hues, so the image keys need the hue even when dim is set.
PlaneColours planeColours(const LudoHue& hue, bool dark, bool dim)
{
    return {dim ? QColor::fromRgba(0xFFB9B9B9) : QColor::fromRgba(dark ? 0xFFF2EFEA : 0xFFFFFFFF),
            dim ? QColor::fromRgba(0xFF8E8E8E) : QColor::fromRgba(hue.base),
            dim ? QColor::fromRgba(0xFF9A9A9A) : QColor::fromRgba(hue.base),
            dim ? QColor::fromRgba(0xFF6E6E6E) : QColor::fromRgba(hue.deep),
            ludoLerp(QColor::fromRgba(hue.deep), Qt::black, 0.25)};
}

double planeRadius(double size, const LudoPlaneStyle& style)
{
    return 0.43 * size * style.scale;
}

// Lift raises the disc and aeroplane by 0.55 of the cell per unit, whatever the scale: size 40 at
// lift 0.5 rises by 11. The shadow is placed from the unlifted centre.
QPointF planeTop(QPointF centre, double size, const LudoPlaneStyle& style)
{
    return centre - QPointF(0, 0.55 * size * style.lift);
}

// The soft shadow on the ground below the token, smaller and fainter as it lifts.
void planeShadow(QPainter& canvas, QPointF centre, double r, const LudoPlaneStyle& style, GameBlurredOvals* shadows)
{
    // The cap holds the shadow at 0.76 of its size from lift 2 upwards. Without it the factor 1 -
    // 0.12 k would go on shrinking and turn negative for large lifts.
    const double k = std::min(style.lift, 2.0);
    const double w = 2.1 * r * (1 - 0.12 * k);
    const double h = 0.9 * r * (1 - 0.12 * k);
    const QRectF oval(centre.x() - w / 2, centre.y() + 0.42 * r - h / 2, w, h);
    const QRgb shadow = withAlpha(Qt::black, (0.34 - 0.1 * k) * style.alpha).rgba();
    if (shadows != nullptr) shadows->paint(canvas, oval, 0.28 * r, shadow);
    else paintBlurredOval(canvas, oval, 0.28 * r, shadow);
}

// The disc round top: its edge, face, coloured ring and the glint along its upper left rim. The glint lies
// outside 0.9 r, the aeroplane and its shadow inside 0.88 r, so the two never share a pixel.
void planeDisc(QPainter& canvas, QPointF top, double r, const PlaneColours& c, double alpha)
{
    canvas.setPen(Qt::NoPen);
    // The edge goes down first, 0.16 r lower, and the face then covers all but a crescent at the
    // bottom. It reaches 1.16 r below the centre, which the kept images must have room for.
    canvas.setBrush(withAlpha(c.edge, alpha));
    canvas.drawEllipse(top + QPointF(0, 0.16 * r), r, r);

    QRadialGradient faceFill(top - QPointF(0.35 * r, 0.4 * r), 1.5 * r);
    faceFill.setColorAt(0, withAlpha(c.face, alpha));
    faceFill.setColorAt(1, withAlpha(ludoLerp(c.face, QColor::fromRgba(0xFFC9C2B4), 0.55), alpha));
    canvas.setBrush(faceFill);
    canvas.drawEllipse(top, r, r);

    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(withAlpha(c.ring, alpha), 0.14 * r));
    canvas.drawEllipse(top, 0.93 * r, 0.93 * r);

    QPen glint(withAlpha(Qt::white, 0.7 * alpha), 0.07 * r);
    glint.setCapStyle(Qt::RoundCap);
    canvas.setPen(glint);
    canvas.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from three o'clock: 1.05π clockwise is −189°, swept −99°.
    const QRectF box(top.x() - 0.96 * r, top.y() - 0.96 * r, 1.92 * r, 1.92 * r);
    canvas.drawArc(box, int(-189 * 16), int(-99 * 16));
}

// The aeroplane on the disc, pointing along heading, with its drop shadow.
void planeGlyph(QPainter& canvas, QPointF top, double r, double heading, const PlaneColours& c, double alpha)
{
    canvas.save();
    // Points are scaled first, then turned about the origin, then moved to the disc's centre, so
    // this order of calls matters. From here on one unit is 0.8 r, pen widths included: the 0.07
    // outline is 0.056 r wide.
    canvas.translate(top);
    canvas.rotate(heading * 180 / std::numbers::pi);
    canvas.scale(0.8 * r, 0.8 * r);
    const QPainterPath& plane = ludoPlanePath();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlpha(Qt::black, 0.18 * alpha));
    // The offset lies inside the rotation, so the drop shadow turns with the aeroplane. Its
    // farthest corner, (0.46, 0.98), is about 0.87 r from the centre, within the 0.9 r that
    // paintMoving reserves.
    canvas.drawPath(plane.translated(0.05, 0.08));
    QLinearGradient bodyFill(QPointF(-0.8, -0.8), QPointF(0.8, 0.9));
    bodyFill.setColorAt(0, withAlpha(ludoLerp(c.body, Qt::white, 0.22), alpha));
    bodyFill.setColorAt(1, withAlpha(c.tail, alpha));
    canvas.setBrush(bodyFill);
    canvas.drawPath(plane);
    QPen outline(withAlpha(ludoLerp(c.tail, Qt::black, 0.2), 0.55 * alpha), 0.07);
    outline.setJoinStyle(Qt::RoundJoin);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(outline);
    canvas.drawPath(plane);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlpha(Qt::white, 0.85 * alpha));
    canvas.drawEllipse(QRectF(QPointF(-0.07, -0.78), QPointF(0.07, -0.52)));
    QPen spine(withAlpha(Qt::white, 0.38 * alpha), 0.05);
    spine.setCapStyle(Qt::RoundCap);
    canvas.setPen(spine);
    canvas.drawLine(QPointF(-0.035, -0.45), QPointF(-0.035, 0.5));
    canvas.restore();
}

// An image of what paint draws round the origin within reach (logical units) on every side, made at the
// ratio, and its corner's offset from the origin.
std::pair<QImage, QPointF> planePartImage(double reach, double ratio, const std::function<void(QPainter&)>& paint)
{
    // Rounding up and adding 2 leaves at least one spare pixel on each side. Reach 20.5 at ratio 2
    // gives 41 pixels, a side of 84 and an offset of -21 logical units.
    const int side = 2 * int(std::ceil(reach * ratio)) + 2; // even: the origin on a whole pixel
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double middle = side / 2.0;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(middle, middle);
        p.scale(ratio, ratio);
        paint(p);
    }
    // Set after the painter has ended: set earlier, Qt would scale the painter by the ratio too,
    // and the explicit scale would count twice.
    image.setDevicePixelRatio(ratio);
    return {std::move(image), QPointF(-middle, -middle) / ratio};
}

} // namespace

void paintLudoPlane(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                    const LudoPlaneStyle& style, GameBlurredOvals* shadows)
{
    const double r = planeRadius(size, style);
    const QPointF top = planeTop(centre, size, style);
    const PlaneColours colours = planeColours(hue, dark, style.dim);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    planeShadow(canvas, centre, r, style, shadows);
    planeDisc(canvas, top, r, colours, style.alpha);
    planeGlyph(canvas, top, r, heading, colours, style.alpha);
    canvas.restore();
}

void LudoTokenImages::paint(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                            const LudoPlaneStyle& style)
{
    // The canvas's own scale too (a layer drawn at twice its size), so the kept token is made at the pixels it lands on.
    const double ratio = ludoCanvasScale(canvas);
    // Looks that round to the same key share the image drawn first, so the steps are fine: size 40
    // at ratio 1.5 gives 480 eighths of a device pixel. hue.base stands for the whole hue, so hues
    // must differ in it. Anything new that changes the picture must join the key.
    const auto key = std::make_tuple(hue.base, dark, std::lround(size * ratio * 8), std::lround(heading * 1000),
                                     std::lround(style.scale * 1000), std::lround(style.alpha * 255), std::lround(style.lift * 200),
                                     style.dim, std::lround(ratio * 100));
    auto found = images_.find(key);
    if (found == images_.end()) {
        if (images_.size() > 512) images_.clear();
        // The token's reach: its shadow's blur below and to the sides, its lift above.
        const double r = 0.43 * size * style.scale;
        // Around the token's centre the box spans 2 r to each side, 1.2 r plus the lift above and
        // 1.9 r below. Size 40 at scale 1 without lift gives 68.8 by 53.32; at ratio 2 the image
        // is 140 by 109 pixels, two of them added each way against rounding.
        const QRectF box(-2 * r, -1.2 * r - 0.55 * size * style.lift, 4 * r, 3.1 * r + 0.55 * size * style.lift);
        QImage image((box.size() * ratio).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.scale(ratio, ratio);
            paintLudoPlane(p, -box.topLeft(), hue, dark, size, heading, style);
        }
        image.setDevicePixelRatio(ratio);
        found = images_.emplace(key, Token{std::move(image), box.topLeft()}).first;
    }
    // Copied pixel for pixel at the nearest whole device pixel where the canvas is not turned: a resampled
    // image is blended row by row.
    if (!paintBoardImageCopy(canvas, centre + found->second.offset, found->second.image, ratio))
        canvas.drawImage(centre + found->second.offset, found->second.image);
}

double ludoCanvasScale(const QPainter& canvas)
{
    const QTransform device = canvas.deviceTransform();
    // An even, unmirrored scale serves as the ratio. Under rotation, shear, flipping or unequal
    // axes m11 does not, so the device's own ratio is taken, or 1 without a device.
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && std::abs(device.m22() - device.m11()) < 1e-9) return device.m11();
    return canvas.device() != nullptr ? canvas.device()->devicePixelRatioF() : 1.0;
}

void LudoTokenImages::paintMoving(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                                  const LudoPlaneStyle& style, GameBlurredOvals* shadows)
{
    const double ratio = ludoCanvasScale(canvas);
    const long step = std::lround(style.scale * kMovingScaleSteps);
    LudoPlaneStyle stepped = style;
    // Nearly equal scales share images this way: 1.1 gives step 141 and is drawn at 1.1015625. The
    // shadow keeps the exact scale, and the lift stays exact because it just moves the copies.
    stepped.scale = double(step) / kMovingScaleSteps;
    const double r = planeRadius(size, stepped);
    const QPointF top = planeTop(centre, size, style);
    const PlaneColours colours = planeColours(hue, dark, style.dim);
    // remainder first brings the heading into -π to π, so headings a full turn apart share an
    // image. A heading of 3π/2 becomes -π/2 and step -128.
    const long turnStep = std::lround(std::remainder(heading, 2 * std::numbers::pi) / (2 * std::numbers::pi) * kMovingTurnSteps);
    const double turn = 2 * std::numbers::pi * double(turnStep) / kMovingTurnSteps;
    // Lift is left out because it changes the position, not the picture. The last slot stays 0
    // since the disc does not depend on the heading; the aeroplane's key puts its turn step there.
    const MovingKey discKey{hue.base, dark, std::lround(size * ratio * 8), step, std::lround(style.alpha * 255), style.dim,
                            std::lround(ratio * 100), 0};
    const auto copy = [&](const Token& token) {
        if (!paintBoardImageCopy(canvas, top + token.offset, token.image, ratio)) canvas.drawImage(top + token.offset, token.image);
    };
    const auto kept = [&](std::map<MovingKey, Token>& images, const MovingKey& key, double reach,
                          const std::function<void(QPainter&)>& paint) -> const Token& {
        // The returned reference points into the map and holds until that map is next cleared, so
        // use it before asking for another image of the same kind.
        auto found = images.find(key);
        if (found == images.end()) {
            if (images.size() > kMovingImages) images.clear();
            auto [image, offset] = planePartImage(reach, ratio, paint);
            found = images.emplace(key, Token{std::move(image), offset}).first;
        }
        return found->second;
    };
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    planeShadow(canvas, centre, planeRadius(size, style), style, shadows);
    copy(kept(discs_, discKey, 1.2 * r + 1 / ratio, [&](QPainter& p) { planeDisc(p, QPointF(0, 0), r, colours, style.alpha); }));
    MovingKey glyphKey = discKey;
    std::get<7>(glyphKey) = turnStep;
    copy(kept(glyphs_, glyphKey, 0.9 * r + 1 / ratio, [&](QPainter& p) { planeGlyph(p, QPointF(0, 0), r, turn, colours, style.alpha); }));
    canvas.restore();
}

void LudoPlaneIconPainter::paint(QPainter& canvas, QSizeF size) const
{
    // Width 49 gives size 50 and a radius of 21.5. The centre sits 4% of the height higher,
    // leaving more room for the edge and shadow below. The hue is held by pointer and must outlive
    // this painter.
    paintLudoPlane(canvas, QPointF(size.width() / 2, size.height() / 2 - 0.04 * size.height()), *hue_, dark_,
                   size.width() / 0.98, heading_, LudoPlaneStyle{1, dim_, 0, 1});
}

// Hues are compared by address, so another LudoHue object counts as a change even with equal
// colours.
bool LudoPlaneIconPainter::shouldRepaint(const LudoPlaneIconPainter& old) const
{
    return hue_ != old.hue_ || heading_ != old.heading_ || dim_ != old.dim_ || dark_ != old.dark_;
}

} // namespace kavo::ludo
