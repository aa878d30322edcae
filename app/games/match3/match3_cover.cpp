/*
 * Paints the match-3 cover in layers, back to front: gradient and glows, the tilted plate with its
 * cells, the beam, the gems, and upright sparkles on top. Each paint of the view builds a
 * short-lived cover painter from the view's dark flag, filter and window ratio, and lends it the
 * gem art that the view keeps between paints. Measures derive from the given size, most of them
 * from one cell edge, so the picture scales as a whole. A single seeded generator feeds both glows
 * and sparkles, which makes the order of its draws part of the picture.
 */
#include "games/match3/match3_cover.h"

#include "base/seeded_random.h"
#include "games/shell/game_cover_canvas.h"
#include "verad/verad_raster_cache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {
namespace {

// The alpha argument replaces the one in the hex value, so a colour written with FF and passed
// alpha 0 is fully transparent yet keeps its hue for a gradient.
QColor argb(QRgb rgb, double alpha = 1)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(alpha));
    return colour;
}

// A disc from white at the alpha in its centre to nothing at its rim.
void glow(QPainter& p, QPointF centre, double radius, double alpha)
{
    QRadialGradient shade(centre, radius);
    shade.setColorAt(0, argb(0xFFFFFFFF, alpha));
    shade.setColorAt(1, argb(0xFFFFFFFF, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
}

// The rectangle lies around the origin, so the painter has to be translated to the wanted centre
// first.
QRectF centred(double width, double height) { return {-width / 2, -height / 2, width, height}; }

} // namespace

// The gem art is held by reference and must outlive the painter.
Match3CoverPainter::Match3CoverPainter(bool dark, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter, M3GemArt& gems)
    : GameCoverPainter(QStringLiteral("cover|match3"), pixelRatio, filter), dark_(dark), gems_(gems)
{
}

// The board of 6.4 by 4.4 cells gets a margin that leaves room for its tilt. A cover of 192 by 120
// gives min(26.7, 24.5), so the height decides.
double Match3CoverPainter::cellEdge(QSizeF size) { return std::min(size.width() / 7.2, size.height() / 4.9); }

QString Match3CoverPainter::cacheKey() const
{
    // A new setting that changes the picture belongs both here and in shouldRepaint, or two
    // different looks would share one key.
    return QStringLiteral("cover|match3|%1|%2")
        .arg(dark_ ? QStringLiteral("true") : QStringLiteral("false"),
             gameCoverFilterKey(filter()));
}

bool Match3CoverPainter::shouldRepaint(const Match3CoverPainter& old) const
{
    return dark_ != old.dark_ || pixelRatio() != old.pixelRatio() || filter() != old.filter();
}

void Match3CoverPainter::paintCover(QPainter& p, QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    // Written as negations so that a NaN size is turned away along with zero and negative ones.
    if (!(W > 0) || !(H > 0)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    QLinearGradient ground(QPointF(0, 0), QPointF(W, H));
    ground.setColorAt(0, argb(dark_ ? 0xFF2B1E6B : 0xFF8C7BFF));
    ground.setColorAt(1, argb(dark_ ? 0xFF5A1745 : 0xFFFF7FAE));
    p.fillRect(QRectF(0, 0, W, H), ground);

    // The same glows and sparkles on every paint.
    SeededRandom random(4);
    for (int i = 0; i < 9; ++i) {
        // The draws are separate statements because C++ leaves the order of evaluating function
        // arguments open. The sparkles below continue the same sequence, so another glow or
        // another draw here would move them all.
        const double x = random.nextDouble();
        const double y = random.nextDouble();
        const double r = random.nextDouble();
        glow(p, QPointF(x * W, y * H), (0.08 + 0.2 * r) * H, 0.18);
    }

    const double d = cellEdge(size);
    p.save();
    // From here to the restore, coordinates are measured from the plate's centre, a little below
    // the cover's middle, and tilted about 4.6 degrees counter-clockwise.
    p.translate(W / 2, 0.54 * H);
    p.rotate(-0.08 * 180 / M_PI);
    const QRectF plate = centred(6.4 * d, 4.4 * d);
    p.setBrush(argb(0xFF000000, 0.22));
    p.drawRoundedRect(plate.translated(0, 0.12 * d), 0.4 * d, 0.4 * d);
    p.setBrush(argb(0xFFFFFFFF, dark_ ? 0.14 : 0.32));
    p.drawRoundedRect(plate, 0.4 * d, 0.4 * d);

    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 6; ++j) {
            const bool odd = (i + j) % 2 == 1;
            const QRgb cell = dark_ ? (odd ? 0xFF20244A : 0xFF1A1D3D) : (odd ? 0xFFE3DEF8 : 0xFFEDEAFB);
            // The grid runs from -3d to 3d and from -2d to 2d, which leaves a rim of 0.2d of the
            // plate on each side.
            const QRectF square(-3 * d + j * d, -2 * d + i * d, d, d);
            p.setBrush(argb(cell, 0.85));
            p.drawRoundedRect(square.adjusted(0.04 * d, 0.04 * d, -0.04 * d, -0.04 * d), 0.18 * d, 0.18 * d);
        }
    }

    // The band is centred on -0.5d, the middle of the second row, and the glow after it on column
    // 3 of that row, where the tile table has 32. Moving that tile means moving these too. Both
    // are painted before the gems and so lie beneath them.
    QLinearGradient beam(QPointF(0, -0.7 * d), QPointF(0, -0.3 * d));
    beam.setColorAt(0, argb(0xFFFF6B7A, 0));
    beam.setColorAt(0.5, argb(0xFFFFD0D6, 0.75));
    beam.setColorAt(1, argb(0xFFFF6B7A, 0));
    p.setBrush(beam);
    p.drawRoundedRect(QRectF(QPointF(-3.2 * d, -0.7 * d), QPointF(3.2 * d, -0.3 * d)), 0.2 * d, 0.2 * d);
    glow(p, QPointF(0.5 * d, -0.5 * d), 1.3 * d, 0.8);

    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 6; ++j) {
            const int tile = kMatch3CoverTiles[std::size_t(i)][std::size_t(j)];
            M3GemDraw options;
            options.spin = 0.12;
            gems_.draw(p, tile, QPointF((j + 0.5) * d - 3 * d, (i + 0.5) * d - 2 * d), (tile == 32 ? 0.5 : 0.42) * d, options);
        }
    }
    p.restore();

    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFFFFFFFF, 0.85));
    for (int i = 0; i < 7; ++i) {
        const double x = random.nextDouble();
        const double y = random.nextDouble();
        const double s = random.nextDouble();
        const double cx = x * W;
        const double cy = 0.9 * y * H;
        const double arm = (0.025 + 0.03 * s) * H;
        const QPointF centre(cx, cy);
        // Each side curves through the centre as its control point, which pulls it inward and
        // leaves four thin points. On a cover 120 high the arms measure 3 to 6.6.
        QPainterPath star(QPointF(cx, cy - arm));
        star.quadTo(centre, QPointF(cx + arm, cy));
        star.quadTo(centre, QPointF(cx, cy + arm));
        star.quadTo(centre, QPointF(cx - arm, cy));
        star.quadTo(centre, QPointF(cx, cy - arm));
        star.closeSubpath();
        p.drawPath(star);
    }
    p.restore();
}

Match3CoverArt::Match3CoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent, VeradCornerRadii corners)
    : GameCoverView(QStringLiteral("match3-cover"), filter, corners, parent), dark_(dark)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void Match3CoverArt::paintView(QPainter& painter)
{
    // A view not yet in a window has no ratio of its own: it paints directly.
    const QWindow* handle = window()->windowHandle();
    const std::optional<double> ratio = handle != nullptr ? std::optional<double>(handle->devicePixelRatio()) : std::nullopt;
    // The painter lasts for this call only, while gems_ stays with the view, so its pictures can
    // serve the next paint.
    Match3CoverPainter(dark_, ratio, filter(), gems_).paint(painter, size());
}

void registerMatch3Cover(GameCoverArts& covers)
{
    registerGameCoverView(covers, QStringLiteral("match3"), [](const GameCoverArtInputs& inputs, QWidget* parent) -> QWidget* {
        return new Match3CoverArt(inputs.dark, inputs.filter, parent, inputs.corners);
    });
}

} // namespace kavo::match3
