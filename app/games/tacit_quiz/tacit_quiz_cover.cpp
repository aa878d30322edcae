// The quiz's cover painter and the shared heart and sparkle outlines.
#include "games/tacit_quiz/tacit_quiz_cover.h"

#include "games/shell/game_cover_canvas.h"
#include "games/shell/game_services.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kavo::tacit {
namespace {

// Scales the alpha the colour already has instead of replacing it; an opaque input such as
// 0xFFFFFFFF with 0.28 ends at alpha 0.28.
QColor coverAlpha(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// A blurred silhouette: the path drawn into a small image, blurred by repeated box passes, drawn back.
void coverShadow(QPainter& painter, const QPainterPath& path, QColor color, double sigma)
{
    // Room for the blur to fade out inside the image. At sigma 5 and ratio 1 the pad is 15,
    // exactly what three passes of radius 5 can spread.
    const double pad = std::ceil(sigma * 3);
    const QRectF box = path.boundingRect().adjusted(-pad, -pad, pad, pad);
    const double ratio = std::max(1.0, veradPixelRatio(painter));
    // The extra pixel each way covers the fraction that toSize() may round off.
    QImage image((box.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        // The scope ends this painter before the passes below read and write the image's pixels
        // directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.translate(-box.topLeft());
        p.fillPath(path, color);
    }
    // Three box passes approximate a normal blur of the sigma.
    const int radius = std::max(1, int(std::lround(sigma * ratio * 0.9)));
    // Each pass averages along rows and then along columns, which gives the result of a square box
    // at a much lower cost than averaging the whole square for each pixel.
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            // Sampling needs an untouched copy: reading from the image being written would feed
            // already averaged pixels into their neighbours.
            const QImage source = image.copy();
            const int w = image.width(), h = image.height();
            for (int y = 0; y < h; ++y) {
                auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    int a = 0, n = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int sx = dir == 0 ? x + k : x, sy = dir == 0 ? y : y + k;
                        // A sample outside the image still counts in the divisor, so it acts as
                        // transparent and the shadow keeps fading towards the border.
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) { ++n; continue; }
                        a += qAlpha(reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx]);
                        ++n;
                    }
                    const int alpha = a / n;
                    // Only alpha is averaged, since the silhouette has a single colour. The
                    // colour's own alpha is already in those samples from the fill, and the image
                    // format needs premultiplied values.
                    out[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
                }
            }
        }
    }
    // Makes the image draw at its logical size: at ratio 2, twice the pixels cover the same box.
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box.topLeft(), image);
}

} // namespace

QPainterPath tacitHeartPath(QPointF centre, double s)
{
    // The outline runs from the bottom tip up the left side to the notch, then down the right. The
    // right-hand curves mirror the left-hand ones, so a change to one side needs the same change
    // on the other.
    const double cx = centre.x(), cy = centre.y(), b = 0.92 * s;
    QPainterPath path;
    path.moveTo(cx, cy + 0.5 * b);
    path.cubicTo(cx - 0.12 * s, cy + 0.38 * b, cx - 0.5 * s, cy + 0.1 * b, cx - 0.5 * s, cy - 0.12 * b);
    path.cubicTo(cx - 0.5 * s, cy - 0.52 * b, cx - 0.12 * s, cy - 0.58 * b, cx, cy - 0.32 * b);
    path.cubicTo(cx + 0.12 * s, cy - 0.58 * b, cx + 0.5 * s, cy - 0.52 * b, cx + 0.5 * s, cy - 0.12 * b);
    path.cubicTo(cx + 0.5 * s, cy + 0.1 * b, cx + 0.12 * s, cy + 0.38 * b, cx, cy + 0.5 * b);
    path.closeSubpath();
    return path;
}

QPainterPath tacitSparklePath(QPointF centre, double r)
{
    // The control points sit 0.098 r from the centre on both axes, which pulls the middle of each
    // side in to about 0.3 r on each axis, where a straight edge would pass at 0.5 r. A smaller
    // factor pinches more.
    const double cx = centre.x(), cy = centre.y(), a = 0.28 * 0.35 * r;
    QPainterPath path;
    path.moveTo(cx, cy - r);
    path.quadTo(cx + a, cy - a, cx + r, cy);
    path.quadTo(cx + a, cy + a, cx, cy + r);
    path.quadTo(cx - a, cy + a, cx - r, cy);
    path.quadTo(cx - a, cy - a, cx, cy - r);
    path.closeSubpath();
    return path;
}

double TacitRandom::next()
{
    // splitmix64: small, fast and the same on every platform.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double holds exactly, divided by 2^53: the largest result is
    // just below 1, never 1 itself.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

TacitCoverPainter::TacitCoverPainter(bool dark, QString fontFamily, std::optional<double> pixelRatio,
                                     std::optional<GameArtFilter> filter)
    : GameCoverPainter(QStringLiteral("cover|tacit_quiz"), pixelRatio, filter), dark_(dark), fontFamily_(std::move(fontFamily))
{
}

// Width limits the drawing below an aspect of 1.8, height above it: 320 × 180 gives min(64.8, 64)
// = 64, 300 × 100 gives 36. The outermost piece, the question disc, reaches 2.04 units left of the
// centre, inside the 2.5 units that half the width always allows.
double TacitCoverPainter::unit(QSizeF size) { return std::min(0.36 * size.height(), 0.2 * size.width()); }

QString TacitCoverPainter::cacheKey() const
{
    // All three values go in through one arg call, so a font family that happens to contain %3 is
    // not substituted again.
    return QStringLiteral("cover|tacit|%1|%2|%3")
        .arg(dark_ ? QStringLiteral("true") : QStringLiteral("false"),
             fontFamily_.isEmpty() ? QStringLiteral("null") : fontFamily_,
             gameCoverFilterKey(filter()));
}

bool TacitCoverPainter::shouldRepaint(const TacitCoverPainter& old) const
{
    // Compares every input of the painter, the pixel ratio included, which cacheKey() does not put
    // in its string. A new input that changes the picture belongs in both.
    return dark_ != old.dark_ || fontFamily_ != old.fontFamily_ || pixelRatio() != old.pixelRatio() || filter() != old.filter();
}

void TacitCoverPainter::text(QPainter& painter, const QString& text, QPointF centre, QRgb color, double size) const
{
    QFont font;
    if (!fontFamily_.isEmpty()) font.setFamily(fontFamily_);
    // QFont takes whole pixel sizes above zero only, hence the floor of 1 for very small covers.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Black);
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, metrics.horizontalAdvance(text), metrics.height());
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box.size()), Qt::AlignCenter, text);
}

void TacitCoverPainter::bubble(QPainter& painter, QPointF centre, bool tailLeft, QRgb body, QRgb disc, double d,
                               double angle) const
{
    painter.save();
    painter.translate(centre);
    // The angle is in radians and QPainter wants degrees; positive turns clockwise, so -0.12 leans
    // the left bubble about 7° to the left.
    painter.rotate(angle * 180 / M_PI);
    // Mirrors the tail alone: with d = 100 its tip lies at (-52, 78) or (52, 78), below the body's
    // edge at 66.
    const double k = tailLeft ? -1 : 1;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(-0.51 * d, -0.66 * d, 1.02 * d, 1.32 * d), 0.34 * d, 0.34 * d);
    QPainterPath tail;
    tail.moveTo(k * 0.3 * d, 0.4 * d);
    tail.lineTo(k * 0.52 * d, 0.78 * d);
    tail.lineTo(k * 0.04 * d, 0.46 * d);
    tail.closeSubpath();
    // One merged outline, so body and tail cast a single shadow without a darker patch where they
    // overlap.
    shape = shape.united(tail);
    coverShadow(painter, shape.translated(0, 4), coverAlpha(0xFF000000, 0.14), 5);
    painter.fillPath(shape, QColor::fromRgba(body));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(disc));
    painter.drawEllipse(QPointF(0, -0.02 * d), 0.3 * d, 0.3 * d);
    text(painter, QStringLiteral("B"), QPointF(0, -0.02 * d), 0xFFFFFFFF, 0.36 * d);
    // text() leaves its own pen on the painter, so the bar under the disc sets a new one.
    QPen pen(coverAlpha(disc, 0.25), 0.06 * d);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(-0.42 * d, 0.36 * d), QPointF(0.42 * d, 0.36 * d));
    painter.restore();
}

void TacitCoverPainter::paintCover(QPainter& painter, QSizeF size) const
{
    const double w = size.width(), h = size.height();
    // Written as negations so that a NaN size is turned away as well as zero and negative ones.
    if (!(w > 0) || !(h > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, w, h);
    background.setColorAt(0, QColor::fromRgba(dark_ ? 0xFF8A2D6B : 0xFFFF6F91));
    background.setColorAt(1, QColor::fromRgba(dark_ ? 0xFF3B2A8C : 0xFF8E7CFF));
    painter.fillRect(QRectF(0, 0, w, h), background);

    QRadialGradient glow(QPointF(0.5 * w, 0.55 * h), 0.62 * h);
    glow.setColorAt(0, coverAlpha(0xFFFFFFFF, 0.28));
    glow.setColorAt(1, coverAlpha(0xFFFFFFFF, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0.5 * w, 0.55 * h), 0.62 * h, 0.62 * h);

    // A fresh generator with a fixed seed on each paint keeps the hearts in the same places from
    // one repaint to the next.
    TacitRandom random(17);
    for (int i = 0; i < 14; ++i) {
        // Five draws per heart, taken in the order written. Adding, removing or reordering one
        // moves the hearts that follow.
        const double x = random.next() * w, y = random.next() * h, sizeFactor = random.next(), turn = random.next(),
                     opacity = random.next();
        painter.save();
        painter.translate(x, y);
        painter.rotate((turn - 0.5) * 0.8 * 180 / M_PI);
        // Widths run from 0.06 to 0.15 of the height, 12 to 30 at a height of 200, and opacity
        // from 0.08 to 0.16.
        painter.fillPath(tacitHeartPath({0, 0}, (0.06 + 0.09 * sizeFactor) * h), coverAlpha(0xFFFFFFFF, 0.08 + 0.08 * opacity));
        painter.restore();
    }

    const double d = unit(size);
    const QPointF c(0.5 * w, 0.54 * h);
    bubble(painter, c + QPointF(-0.78 * d, -0.08 * d), true, 0xFFFFFFFF, 0xFFFF4F81, d, -0.12);
    bubble(painter, c + QPointF(0.78 * d, 0.02 * d), false, 0xFFFFF4FB, 0xFF7A5CFF, d, 0.12);

    // The heart is painted after both bubbles because it overlaps their upper inner corners.
    const QPointF hc = c + QPointF(0, -0.62 * d);
    coverShadow(painter, tacitHeartPath(hc + QPointF(0, 3), 0.62 * d), coverAlpha(0xFF000000, 0.12), 4);
    QLinearGradient heart(hc - QPointF(0, 0.3 * d), hc + QPointF(0, 0.3 * d));
    heart.setColorAt(0, QColor::fromRgba(0xFFFF7AA2));
    heart.setColorAt(1, QColor::fromRgba(0xFFFF2E63));
    painter.fillPath(tacitHeartPath(hc, 0.6 * d), heart);
    painter.fillPath(tacitHeartPath(hc + QPointF(-0.1 * d, -0.07 * d), 0.16 * d), coverAlpha(0xFFFFFFFF, 0.45));
    painter.fillPath(tacitSparklePath(hc + QPointF(-0.62 * d, -0.12 * d), 0.13 * d), QColor::fromRgba(0xFFFFD66B));
    painter.fillPath(tacitSparklePath(hc + QPointF(0.58 * d, -0.22 * d), 0.1 * d), QColor::fromRgba(0xFFFFD66B));
    painter.fillPath(tacitSparklePath(c + QPointF(1.75 * d, -0.7 * d), 0.08 * d), coverAlpha(0xFFFFFFFF, 0.8));

    // For a 320 × 180 cover the unit is 64 and c is (160, 97.2), which puts this disc near (46,
    // 47) with a radius of about 16.6.
    const QPointF question = c + QPointF(-1.78 * d, -0.78 * d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(coverAlpha(0xFFFFFFFF, 0.85));
    painter.drawEllipse(question, 0.26 * d, 0.26 * d);
    text(painter, QStringLiteral("?"), question, 0xFF8E7CFF, 0.34 * d);
    painter.restore();
}

TacitQuizCoverArt::TacitQuizCoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent, VeradCornerRadii corners)
    : GameCoverView(QStringLiteral("tacit-cover"), filter, corners, parent), dark_(dark)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TacitQuizCoverArt::paintView(QPainter& painter)
{
    // Built anew for each paint, so a changed widget font or a move to a screen with another pixel
    // ratio is picked up without stored state.
    TacitCoverPainter(dark_, font().family(), veradPixelRatio(painter), filter()).paint(painter, size());
}

void registerTacitCover(GameCoverArts& covers)
{
    registerGameCoverView(covers, QStringLiteral("tacit_quiz"), [](const GameCoverArtInputs& inputs, QWidget* parent) -> QWidget* {
        return new TacitQuizCoverArt(inputs.dark, inputs.filter, parent, inputs.corners);
    });
}

} // namespace kavo::tacit
