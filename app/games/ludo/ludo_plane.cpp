// The ludo plane token and its silhouette.
#include "games/ludo/ludo_plane.h"

#include "games/shell/board_piece.h"
#include "games/shell/game_blurred_oval.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <array>
#include <numbers>

namespace kavo::ludo {
namespace {

QPainterPath makePlanePath()
{
    constexpr std::array<QPointF, 9> right{QPointF(0.14, -0.2), QPointF(0.92, 0.18), QPointF(0.93, 0.34),
                                           QPointF(0.14, 0.2),  QPointF(0.11, 0.56), QPointF(0.41, 0.78),
                                           QPointF(0.41, 0.9),  QPointF(0.06, 0.84), QPointF(0, 0.94)};
    QPainterPath path;
    path.moveTo(0, -1);
    path.quadTo(QPointF(0.11, -0.94), QPointF(0.13, -0.7));
    for (const QPointF& point : right) path.lineTo(point);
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

void paintLudoPlane(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                    const LudoPlaneStyle& style, GameBlurredOvals* shadows)
{
    const double alpha = style.alpha;
    const double r = 0.43 * size * style.scale;
    const QPointF top = centre - QPointF(0, 0.55 * size * style.lift);
    const double k = std::min(style.lift, 2.0);
    const QColor face = style.dim ? QColor::fromRgba(0xFFB9B9B9) : QColor::fromRgba(dark ? 0xFFF2EFEA : 0xFFFFFFFF);
    const QColor ring = style.dim ? QColor::fromRgba(0xFF8E8E8E) : QColor::fromRgba(hue.base);
    const QColor body = style.dim ? QColor::fromRgba(0xFF9A9A9A) : QColor::fromRgba(hue.base);
    const QColor tail = style.dim ? QColor::fromRgba(0xFF6E6E6E) : QColor::fromRgba(hue.deep);
    const QColor edge = ludoLerp(QColor::fromRgba(hue.deep), Qt::black, 0.25);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const double w = 2.1 * r * (1 - 0.12 * k);
    const double h = 0.9 * r * (1 - 0.12 * k);
    const QRectF oval(centre.x() - w / 2, centre.y() + 0.42 * r - h / 2, w, h);
    const QRgb shadow = withAlpha(Qt::black, (0.34 - 0.1 * k) * alpha).rgba();
    if (shadows != nullptr) shadows->paint(canvas, oval, 0.28 * r, shadow);
    else paintBlurredOval(canvas, oval, 0.28 * r, shadow);

    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlpha(edge, alpha));
    canvas.drawEllipse(top + QPointF(0, 0.16 * r), r, r);

    QRadialGradient faceFill(top - QPointF(0.35 * r, 0.4 * r), 1.5 * r);
    faceFill.setColorAt(0, withAlpha(face, alpha));
    faceFill.setColorAt(1, withAlpha(ludoLerp(face, QColor::fromRgba(0xFFC9C2B4), 0.55), alpha));
    canvas.setBrush(faceFill);
    canvas.drawEllipse(top, r, r);

    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(withAlpha(ring, alpha), 0.14 * r));
    canvas.drawEllipse(top, 0.93 * r, 0.93 * r);

    canvas.save();
    canvas.translate(top);
    canvas.rotate(heading * 180 / std::numbers::pi);
    canvas.scale(0.8 * r, 0.8 * r);
    const QPainterPath& plane = ludoPlanePath();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlpha(Qt::black, 0.18 * alpha));
    canvas.drawPath(plane.translated(0.05, 0.08));
    QLinearGradient bodyFill(QPointF(-0.8, -0.8), QPointF(0.8, 0.9));
    bodyFill.setColorAt(0, withAlpha(ludoLerp(body, Qt::white, 0.22), alpha));
    bodyFill.setColorAt(1, withAlpha(tail, alpha));
    canvas.setBrush(bodyFill);
    canvas.drawPath(plane);
    QPen outline(withAlpha(ludoLerp(tail, Qt::black, 0.2), 0.55 * alpha), 0.07);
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

    QPen glint(withAlpha(Qt::white, 0.7 * alpha), 0.07 * r);
    glint.setCapStyle(Qt::RoundCap);
    canvas.setPen(glint);
    canvas.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from three o'clock: 1.05π clockwise is −189°, swept −99°.
    const QRectF box(top.x() - 0.96 * r, top.y() - 0.96 * r, 1.92 * r, 1.92 * r);
    canvas.drawArc(box, int(-189 * 16), int(-99 * 16));
    canvas.restore();
}

void LudoTokenImages::paint(QPainter& canvas, QPointF centre, const LudoHue& hue, bool dark, double size, double heading,
                            const LudoPlaneStyle& style)
{
    const double ratio = canvas.device() != nullptr ? canvas.device()->devicePixelRatioF() : 1.0;
    const auto key = std::make_tuple(hue.base, dark, std::lround(size * ratio * 8), std::lround(heading * 1000),
                                     std::lround(style.scale * 1000), std::lround(style.alpha * 255), std::lround(style.lift * 200),
                                     style.dim, std::lround(ratio * 100));
    auto found = images_.find(key);
    if (found == images_.end()) {
        if (images_.size() > 512) images_.clear();
        // The token's reach: its shadow's blur below and to the sides, its lift above.
        const double r = 0.43 * size * style.scale;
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

void LudoPlaneIconPainter::paint(QPainter& canvas, QSizeF size) const
{
    paintLudoPlane(canvas, QPointF(size.width() / 2, size.height() / 2 - 0.04 * size.height()), *hue_, dark_,
                   size.width() / 0.98, heading_, LudoPlaneStyle{1, dim_, 0, 1});
}

bool LudoPlaneIconPainter::shouldRepaint(const LudoPlaneIconPainter& old) const
{
    return hue_ != old.hue_ || heading_ != old.heading_ || dim_ != old.dim_ || dark_ != old.dark_;
}

} // namespace kavo::ludo
