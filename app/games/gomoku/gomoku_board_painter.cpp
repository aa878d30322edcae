// The gomoku wood, stones, marks and effects.
#include "games/gomoku/gomoku_board_painter.h"

#include "games/shell/board_blur.h"
#include "games/shell/board_centred_text.h"
#include "games/shell/board_grid.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/board_wood.h"
#include "games/shell/recorded_picture_cache.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kavo::gomoku {
namespace {

// A disc under a Gaussian blur, as a radial gradient sampled from the blurred edge.
QRadialGradient blurredDisc(QPointF centre, double radius, double sigma, QColor colour)
{
    // Three sigmas past the edge the blur has all but faded, so the gradient and the ellipse
    // callers fill with it both end there. Radius 10 and sigma 2 give a reach of 16.
    const double reach = radius + 3 * sigma;
    QRadialGradient gradient(centre, reach);
    constexpr int kStops = 12;
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        QColor c = colour;
        // The first argument is the signed distance inside the edge: with radius 10 and sigma 2 it
        // runs from 10 at the centre, through 0 on the edge, to −6 at the last stop.
        c.setAlphaF(float(colour.alphaF() * boardBlurCoverage(radius - t * reach, sigma)));
        gradient.setColorAt(t, c);
    }
    return gradient;
}

// Paints into an offscreen layer of those bounds and composes it at the opacity, as a group.
template <typename Draw>
void inLayer(QPainter& painter, const QRectF& bounds, double opacity, Draw draw)
{
    // The length of the mapped x unit vector is the number of device pixels per painter unit,
    // which holds under rotation too. The floor keeps the division by scale below finite.
    const QTransform& device = painter.deviceTransform();
    const double scale = std::max(std::hypot(device.m11(), device.m12()), 1e-3);
    // Two spare pixels make up for the rounding, so the layer does not cut off the far edges of
    // the drawing.
    const QSize pixels((bounds.size() * scale).toSize() + QSize(2, 2));
    // Bounds that round to nothing, or a layer above 2048 pixels a side, are drawn straight onto
    // the painter. The opacity then applies to each shape separately, so overlapping shapes show
    // through one another.
    if (pixels.width() <= 2 || pixels.height() <= 2 || pixels.width() > 2048 || pixels.height() > 2048) {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        draw(painter);
        painter.restore();
        return;
    }
    // The layer's origin is the corner of the bounds, so draw uses the same coordinates here as in
    // the direct branch.
    const QImage image = paintBoardImage(pixels, scale, bounds.topLeft(), [&](QPainter& layer) {
        layer.setRenderHint(QPainter::TextAntialiasing);
        draw(layer);
    });
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size comes from the rounded pixel count and not from the bounds, so the image is
    // not stretched. Bounds 100 wide at scale 1.5 make 152 pixels, drawn 101.33 units wide.
    painter.drawImage(QRectF(bounds.topLeft(), QSizeF(pixels) / scale), image);
    painter.restore();
}

// All variation comes from one sequence of dice, so the order and number of draws decide the
// texture. Adding, dropping or moving a draw changes each strand and band that follows it.
void recordWood(QPainter& p, QSizeF size, bool dark)
{
    const GomokuWood& wood = GomokuWood::of(dark);
    const double w = size.width();
    const double h = size.height();
    paintBoardWoodBase(p, size, wood);
    BoardGrainDice u(15, w);
    const double s = u.scale();
    p.setBrush(Qt::NoBrush);
    for (int strand = 0; strand < 64; ++strand) {
        const double y0 = u() * h;
        const double a = (1.5 + 6 * u()) * s;
        // Amplitudes are multiplied by the scale and frequencies divided by it, so the waves keep
        // their shape when the board grows.
        const double f1 = (0.008 + 0.02 * u()) / s;
        const double f2 = (0.03 + 0.05 * u()) / s;
        const double phase = 2 * std::numbers::pi * u();
        QPainterPath path(QPointF(-4, y0));
        // The path starts and ends 4 units outside the board, which keeps the strand's ends out of
        // sight.
        for (double x = -4; x <= w + 4; x += 5 * s)
            path.lineTo(x, y0 + a * std::sin(f1 * x + phase) + 0.25 * a * std::sin(f2 * x + 2 * phase));
        const double kind = u();
        const double width = (0.5 + 2.2 * u()) * s;
        // Strands with a kind below 0.22 are pale, the rest take the grain colour. Either branch
        // makes exactly one draw, so the choice does not shift the sequence for later strands.
        const QColor colour = kind < 0.22 ? boardInkFaded(0xFFFFFFFF, 0.05 + 0.06 * u()) : boardInkFaded(wood.grain, 0.05 + 0.09 * u());
        p.setPen(QPen(colour, width));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 3; ++band) {
        // With draws between 0 and 1 a band starts at 0.15 to 0.85 of the height and is 0.05 to
        // 0.13 high, so before its blur it ends at 0.98 at the latest.
        const double top = (0.15 + 0.7 * u()) * h;
        const double height = (0.05 + 0.08 * u()) * h;
        fillBoardBlurredBand(p, Qt::Vertical, top, height, w, 0.03 * h, boardInkFaded(wood.grain, 0.05));
    }
    // Darkening starts at 0.62 of the radius, which is 0.558 of a square board's side. The middle
    // of an edge lies at 0.5 and stays clear; a corner at 0.707 gets about 44 percent of the final
    // alpha.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.9 * std::min(w, h));
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.62, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, boardInkFaded(0xFF000000, dark ? 0.16 : 0.09));
    p.fillRect(QRectF(0, 0, w, h), vignette);
}

// Draws the letters below the grid and the numbers to its left, and lights the pair that names the
// preview point with the accent and a heavier weight.
void paintCoordinates(QPainter& p, const GomokuPaint& paint, const GomokuBoardGeometry& g)
{
    // The letters run on without skipping I, so column 11 is L. There must be one letter for each
    // of the kGomokuSize columns.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNO";
    const GomokuWood& wood = GomokuWood::of(paint.dark);
    const double m = g.margin();
    const double c = g.cell;
    const std::optional<int> column = paint.preview ? std::optional(gomokuCol(*paint.preview)) : std::nullopt;
    const std::optional<int> row = paint.preview ? std::optional(gomokuRow(*paint.preview)) : std::nullopt;
    for (int i = 0; i < kGomokuSize; ++i) {
        // An empty optional is unequal to any int, so without a preview no label is lit.
        const bool letterLit = column == i;
        paintGomokuText(p, QString(QLatin1Char(kLetters[i])), QPointF(m + i * c, m + 14 * c + 0.55 * m), 0.36 * c,
                        letterLit ? 900 : 700, letterLit ? paint.accent : boardInkFaded(wood.labels, 0.85).rgba(), paint.fontFamily);
        const bool numberLit = row == i;
        // Row 0 is the top row and reads 15. Point 48, in row 3 and column 3, is therefore D12.
        paintGomokuText(p, QString::number(15 - i), QPointF(0.45 * m, m + i * c), 0.36 * c, numberLit ? 900 : 700,
                        numberLit ? paint.accent : boardInkFaded(wood.labels, 0.85).rgba(), paint.fontFamily);
    }
}

// The range is tested before the board is indexed, so a missing or off-board point counts as not
// occupied.
bool occupied(const GomokuBoard& board, std::optional<int> p) { return p && *p >= 0 && *p < kGomokuPoints && board[*p] != 0; }

} // namespace

// Both palettes are static, so the returned reference stays valid and callers can hold it without
// a copy.
const GomokuWood& GomokuWood::of(bool dark)
{
    static constexpr GomokuWood kDark{{{0xFFC0915A, 0xFFA77846, 0xFFB4844F}, 0xFF4A2E12, 0xFF24170A, 0xFF2E1D0B}};
    static constexpr GomokuWood kLight{{{0xFFEFCF96, 0xFFE2B677, 0xFFE9C287}, 0xFF8A5A2B, 0xFF3B2712, 0xFF5B3B18}};
    return dark ? kDark : kLight;
}

// Works in a frame turned so that the line runs along the x axis from the origin. A linear
// gradient fills the body and two clipped half discs close the ends, so the three parts meet
// without overlapping.
void paintGomokuBlurredStroke(QPainter& p, QPointF from, QPointF to, double width, double sigma, QRgb colour, double alpha)
{
    const QColor ink = boardInkFaded(colour, alpha);
    const double half = width / 2;
    const double reach = half + 3 * sigma;
    const QPointF d = to - from;
    // When both ends coincide the length is 0: the body has no width and the two half caps join
    // into one blurred dot.
    const double length = std::hypot(d.x(), d.y());
    p.save();
    p.setPen(Qt::NoPen);
    p.translate(from);
    p.rotate(std::atan2(d.y(), d.x()) * 180 / std::numbers::pi);
    // The body: the blurred profile across the line.
    QLinearGradient across(0, -reach, 0, reach);
    constexpr int kStops = 16;
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        const double y = -reach + 2 * reach * t;
        QColor c = ink;
        // The profile at y is the coverage within one edge less the coverage past the other. Far
        // from the line both terms are equal and cancel; on the axis y = 0 the ink is strongest.
        c.setAlphaF(float(ink.alphaF() * (boardBlurCoverage(half + y, sigma) - boardBlurCoverage(y - half, sigma))));
        across.setColorAt(t, c);
    }
    p.fillRect(QRectF(0, -reach, length, 2 * reach), across);
    // The two round caps, each the half of a blurred disc beyond its end.
    const QRadialGradient cap = blurredDisc(QPointF(0, 0), half, sigma, ink);
    p.save();
    // Only the half before the start is painted. The other half would lie over the body and darken
    // the translucent ink twice.
    p.setClipRect(QRectF(-reach, -reach, reach, 2 * reach));
    p.setBrush(cap);
    p.drawEllipse(QPointF(0, 0), reach, reach);
    p.restore();
    // The gradient is centred on the origin, so moving the origin to the far end lets the same cap
    // serve there, now clipped to the half beyond the line.
    p.translate(length, 0);
    p.setClipRect(QRectF(0, -reach, reach, 2 * reach));
    p.setBrush(cap);
    p.drawEllipse(QPointF(0, 0), reach, reach);
    p.restore();
}

QString gomokuWoodKey(QSizeF size, bool dark) { return boardArtKey(size, dark); }

// The recording depends on nothing but size and brightness, the two inputs of the key. Any further
// input to recordWood has to enter the key as well, or a stale picture would be reused.
const QPicture& gomokuWoodPicture(RecordedPictureCache& cache, QSizeF size, bool dark)
{
    return cache.picture(gomokuWoodKey(size, dark), [size, dark](QPainter& p) { recordWood(p, size, dark); });
}

void paintGomokuText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, int weight, QRgb colour,
                     const QString& fontFamily)
{
    paintBoardCentredText(painter, text, boardTextFont(fontFamily, pixelSize, weight), QColor::fromRgba(colour), centre);
}

// Builds the stone from back to front: shadow, body, rim, highlight. Any value other than the two
// stone colours draws nothing, and only the shadow depends on lift.
void paintGomokuStone(QPainter& p, QPointF centre, int stone, double r, double lift)
{
    if (stone != kGomokuBlack && stone != kGomokuWhite) return;
    const bool black = stone == kGomokuBlack;
    p.save();
    p.setPen(Qt::NoPen);
    // Shadow.
    const QPointF shadowCentre = centre + QPointF((0.08 + 0.2 * lift) * r, (0.14 + 0.45 * lift) * r);
    // From lift 0 to 1 the shadow's radius grows from 0.95 r to 1.03 r and its sigma from 0.14 r
    // to 0.44 r, while its centre moves down and right and its alpha drops by 35 percent.
    const double shadowRadius = (0.95 + 0.08 * lift) * r;
    const double sigma = (0.14 + 0.3 * lift) * r;
    p.setBrush(blurredDisc(shadowCentre, shadowRadius, sigma, boardInkFaded(0xFF000000, (black ? 0.42 : 0.32) * (1 - 0.35 * lift))));
    // The ellipse has the same reach as the gradient from blurredDisc, so the shadow fades out
    // fully before the shape ends.
    p.drawEllipse(shadowCentre, shadowRadius + 3 * sigma, shadowRadius + 3 * sigma);
    // Body: the gradient centre in the stone's −1..1 square, its radius a fraction of the side 2r.
    const QPointF focus = centre + (black ? QPointF(-0.38, -0.42) : QPointF(-0.32, -0.40)) * r;
    // The gradient is wider than the stone. For black the farthest rim point is about 1.57 r from
    // the focus and the radius is 2.16 r, so the stone uses stops only up to about 0.72.
    QRadialGradient body(focus, (black ? 1.08 : 1.05) * 2 * r);
    if (black) {
        body.setColorAt(0, QColor::fromRgba(0xFF6E737C));
        body.setColorAt(0.42, QColor::fromRgba(0xFF2B2E35));
        body.setColorAt(1, QColor::fromRgba(0xFF0B0C0F));
    } else {
        body.setColorAt(0, QColor::fromRgba(0xFFFFFFFF));
        body.setColorAt(0.5, QColor::fromRgba(0xFFF3F1EA));
        body.setColorAt(1, QColor::fromRgba(0xFFCFCABD));
    }
    p.setBrush(body);
    p.drawEllipse(centre, r, r);
    // Rim.
    p.setBrush(Qt::NoBrush);
    // The pens lie inside the body's edge: black's ring ends at 0.93 r + 0.035 r = 0.965 r,
    // white's at 0.975 r + 0.025 r = r.
    if (black) {
        // Qt's sweep runs counter-clockwise: the clockwise stops are mirrored.
        QConicalGradient sweep(centre, 0);
        sweep.setColorAt(0, boardInkFaded(0xFFFFFFFF, 0));
        sweep.setColorAt(1 - 0.45, boardInkFaded(0xFFFFFFFF, 0));
        // A clockwise stop of 0.22 becomes 0.78, about 79 degrees clockwise from the right. The
        // glint therefore peaks near the bottom of the rim, opposite the highlight.
        sweep.setColorAt(1 - 0.22, boardInkFaded(0xFFFFFFFF, 0.12));
        sweep.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0));
        p.setPen(QPen(QBrush(sweep), 0.07 * r));
        p.drawEllipse(centre, 0.93 * r, 0.93 * r);
    } else {
        p.setPen(QPen(QColor::fromRgba(0x667D776A), 0.05 * r));
        p.drawEllipse(centre, 0.975 * r, 0.975 * r);
    }
    // Highlight: an oval turned about its own centre.
    p.setPen(Qt::NoPen);
    const QPointF spot = centre + QPointF(-0.3 * r, -0.38 * r);
    p.translate(spot);
    // Qt takes degrees, so −0.55 radians becomes about −31.5; a negative angle turns
    // counter-clockwise on screen.
    p.rotate(-0.55 * 180 / std::numbers::pi);
    QRadialGradient shine(QPointF(0, 0), 0.2 * r);
    shine.setColorAt(0, boardInkFaded(0xFFFFFFFF, black ? 0.42 : 0.9));
    shine.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0));
    p.setBrush(shine);
    p.drawEllipse(QRectF(-0.2 * r, -0.35 * r, 0.4 * r, 0.7 * r));
    p.restore();
}

// Blits a cached image of a resting stone, creating it on first use. Lift is not part of the key,
// so a lifted stone has to go through paintGomokuStone.
void GomokuStoneImages::paint(QPainter& painter, QPointF centre, int stone, double radius)
{
    const QTransform& device = painter.deviceTransform();
    const double scale = std::hypot(device.m11(), device.m12());
    // The stone and its shadow lie within −1.1 r .. 1.7 r of the centre on both axes.
    const QRectF box(centre - QPointF(1.1 * radius, 1.1 * radius), QSizeF(2.8 * radius, 2.8 * radius));
    const QSize pixels = (box.size() * scale).toSize();
    // An upright image cannot be laid one to one on a rotated canvas, and sizes below 2 or above
    // 1024 pixels are not cached. These cases draw the shapes directly.
    if (scale <= 0 || device.isRotating() || pixels.width() < 2 || pixels.width() > 1024) {
        paintGomokuStone(painter, centre, stone, radius);
        return;
    }
    // The radius is keyed in eighths of a device pixel and the scale in 64ths, so tiny layout
    // differences share an image. Radius 15.04 at scale 2 gives 30.08 pixels, key 241, with scale
    // key 128.
    const auto key = std::tuple(stone, int(std::lround(radius * scale * 8)), int(std::lround(scale * 64)));
    auto found = images_.find(key);
    if (found == images_.end()) {
        // Clearing invalidates the map's iterators; found is assigned anew from emplace just
        // below.
        if (images_.size() >= 32) images_.clear();
        found = images_
                    .emplace(key, paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) {
                        // The image's origin is the corner of the box, so the stone's centre lies
                        // 1.1 radii in from it on both axes.
                        paintGomokuStone(art, QPointF(1.1 * radius, 1.1 * radius), stone, radius);
                    }))
                    .first;
    }
    // Drawn one to one onto the device's pixel grid: the corner moved to a whole device pixel.
    const QPointF corner = device.map(box.topLeft());
    // The corner is rounded in device pixels and mapped back: a corner at 100.4 is drawn at 100. A
    // fractional offset would make the painter resample the image and soften it.
    const QPointF snapped = device.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
    // The size comes from the stored image, since one made for a slightly different radius can
    // share the key.
    painter.drawImage(QRectF(snapped, QSizeF(found->second.size()) / scale), found->second);
}

void paintGomokuStoneIcon(QPainter& painter, QSizeF box, int stone)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow falls to the lower right, so the stone moves the other way: in a box of 100 by
    // 100 the centre is at (47, 45) and the radius is 42.
    const QPointF centre(box.width() / 2 - 0.03 * box.width(), box.height() / 2 - 0.05 * box.height());
    paintGomokuStone(painter, centre, stone, 0.42 * box.width());
}

QString GomokuPaint::woodKey() const
{
    // The key names what the wood layer shows apart from its size and pixel ratio, which go to the
    // raster separately. All four values go into one arg call, so a percent sign in the font
    // family is not taken for a placeholder.
    return QStringLiteral("gomoku|%1|true|%2|%3|%4")
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"),
             preview ? QString::number(*preview) : QStringLiteral("null"), QString::number(quint32(accent)), fontFamily);
}

// Each case lists inputs its layer reads, so a new input to a paint function belongs here too. The
// progress values drop, line, pulse and flash are not compared: a step of an animation alone
// returns false.
bool gomokuLayerChanged(GomokuLayer layer, const GomokuPaint& a, const GomokuPaint& b)
{
    // The accent is used by every layer: the lit labels, the cross-hair, and the hint, preview
    // ring and cursor.
    if (a.dark != b.dark || a.accent != b.accent) return true;
    switch (layer) {
    case GomokuLayer::wood:
        return a.fontFamily != b.fontFamily || a.raster != b.raster || a.pixelRatio != b.pixelRatio || a.direct != b.direct ||
               a.preview != b.preview;
    case GomokuLayer::stones:
        return a.board != b.board || a.lastMove != b.lastMove || a.numbers != b.numbers || a.forbidden != b.forbidden ||
               a.preview != b.preview || a.toPlay != b.toPlay || a.fontFamily != b.fontFamily || a.dropPoint != b.dropPoint;
    case GomokuLayer::effects:
        return a.board != b.board || a.winLine != b.winLine || a.hint != b.hint || a.preview != b.preview ||
               a.toPlay != b.toPlay || a.flashPoint != b.flashPoint || a.cursor != b.cursor;
    }
    // Reached only for a value outside the enum; it asks for a repaint and so cannot leave an
    // outdated layer.
    return true;
}

void paintGomokuLayer(QPainter& painter, GomokuLayer layer, const GomokuPaint& paint, double side)
{
    switch (layer) {
    case GomokuLayer::wood: {
        const QSizeF size(side, side);
        if (paint.raster == nullptr) {
            paintGomokuWood(painter, paint, size);
            return;
        }
        // A missing pixel ratio is passed on as 0.
        paint.raster->paint(
            painter, [&paint, size](QPainter& p) { paintGomokuWood(p, paint, size); }, paint.woodKey(), QStringLiteral("wood"),
            size, paint.pixelRatio.value_or(0), 0, paint.direct);
        return;
    }
    case GomokuLayer::stones:
        paintGomokuStones(painter, paint, side);
        return;
    case GomokuLayer::effects:
        paintGomokuEffects(painter, paint, side);
        return;
    }
}

void paintGomokuWood(QPainter& p, const GomokuPaint& paint, QSizeF size)
{
    const double w = size.width();
    // The cell comes from the width alone, so the size is expected to be square.
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(w);
    const GomokuWood& wood = GomokuWood::of(paint.dark);
    const double c = g.cell;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // With a cache the strands are recorded once per key and replayed; without one recordWood
    // computes them again at each paint.
    if (paint.woods != nullptr)
        p.drawPicture(QPointF(0, 0), gomokuWoodPicture(*paint.woods, size, paint.dark));
    else
        recordWood(p, size, paint.dark);

    paintBoardBevel(p, size, boardInkFaded(0xFFFFFFFF, 0.28), boardInkFaded(0xFF000000, 0.18), 0.02 * w);
    std::vector<QPointF> stars;
    for (const int point : kGomokuStars) stars.push_back(g.point(point));
    // The floors take over on small boards: grid lines stop thinning below a cell of 25, where
    // 0.032 × 25 = 0.8. A cell of 20 would give 0.64 and gets 0.8.
    paintBoardGrid(p, g.grid(),
                   {boardInkFaded(wood.lines, 0.78), std::max(0.032 * c, 0.8), boardInkFaded(wood.lines, 0.9), std::max(0.07 * c, 1.4),
                    boardInkFaded(wood.lines, 0.9), std::max(0.12 * c, 2.0)},
                   stars);
    paintCoordinates(p, paint, g);
    p.restore();
}

void paintGomokuStones(QPainter& p, const GomokuPaint& paint, double side)
{
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(side);
    const double c = g.cell;
    const double m = g.margin();
    // Neighbouring stones are 0.94 cell wide on a pitch of one cell, which leaves a gap of 0.06
    // cell.
    const double r = 0.47 * c;
    const double t = paint.drop;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The cross-hair through the preview.
    if (paint.preview && paint.toPlay) {
        const QPointF at = g.point(*paint.preview);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.55), std::max(0.1 * c, 1.5), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(m, at.y()), QPointF(m + 14 * c, at.y()));
        p.drawLine(QPointF(at.x(), m), QPointF(at.x(), m + 14 * c));
    }
    // Forbidden points.
    for (const int point : paint.forbidden) {
        // A point off the board or already holding a stone gets no cross; the range test has to
        // precede the lookup.
        if (point < 0 || point >= kGomokuPoints || paint.board[point] != 0) continue;
        const QPointF at = g.point(point);
        p.setPen(Qt::NoPen);
        p.setBrush(boardInkFaded(0xFFFFFFFF, 0.35));
        p.drawEllipse(at, 0.3 * c, 0.3 * c);
        p.setPen(QPen(boardInkFaded(kGomokuAlarmRed, 0.92), std::max(0.085 * c, 1.6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at + QPointF(-0.2, -0.2) * c, at + QPointF(0.2, 0.2) * c);
        p.drawLine(at + QPointF(0.2, -0.2) * c, at + QPointF(-0.2, 0.2) * c);
    }
    // Stones; the dropping one fades in, shrinks to its size and settles its shadow.
    for (int point = 0; point < kGomokuPoints; ++point) {
        const int stone = paint.board[point];
        if (stone == 0) continue;
        const QPointF at = g.point(point);
        // The dropping stone bypasses the image cache: its radius and lift change from frame to
        // frame, so cached images would pile up and be of no further use.
        if (paint.dropPoint == point) {
            // Opacity starts at 0.25 and is full from t of about 0.47, while the radius eases from
            // 1.28 r through 1.07 r at t = 0.5 to r.
            const double opacity = std::min(1.6 * t + 0.25, 1.0);
            const double grown = r * (1 + 0.28 * (1 - t) * (1 - t));
            // Drawn as a group, so the shadow does not show through the half-transparent stone.
            inLayer(p, QRectF(at - QPointF(2.2 * r, 2.2 * r), QSizeF(4.4 * r, 4.4 * r)), opacity,
                    [&](QPainter& layer) { paintGomokuStone(layer, at, stone, grown, 1 - t); });
        } else if (paint.stones != nullptr) {
            paint.stones->paint(p, at, stone, r);
        } else {
            paintGomokuStone(p, at, stone, r);
        }
    }
    // Numbers replace the last-move dot: when they are present, the last move is marked by the red
    // ink of its number.
    if (paint.numbers) {
        for (const auto& [point, number] : *paint.numbers) {
            if (point < 0 || point >= kGomokuPoints || paint.board[point] == 0) continue;
            const QRgb ink = paint.lastMove == point ? kGomokuMarkRed
                             : paint.board[point] == kGomokuBlack ? 0xFFFFFFFF
                                                                  : kGomokuNearBlack;
            // From 100 on the text has three digits and a smaller size, to stay within the stone.
            paintGomokuText(p, QString::number(number), g.point(point), number < 100 ? 0.4 * c : 0.34 * c, 800, ink,
                            paint.fontFamily);
        }
    } else if (occupied(paint.board, paint.lastMove)) {
        const QPointF at = g.point(*paint.lastMove);
        // The dot grows with the stone while the last move is still dropping. The last move is
        // known to be set here, so equality cannot come from two empty optionals.
        const double dot = 0.13 * c * (paint.lastMove == paint.dropPoint ? t : 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kGomokuMarkRed));
        p.drawEllipse(at, dot, dot);
        // A pale ring sets the red dot off from the dark stone.
        if (paint.board[*paint.lastMove] == kGomokuBlack) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.7), 0.03 * c));
            p.drawEllipse(at, dot, dot);
        }
    }
    p.restore();
}

void paintGomokuEffects(QPainter& p, const GomokuPaint& paint, double side)
{
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(side);
    const double c = g.cell;
    const double r = 0.47 * c;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The winning line, swept from its first point towards its last, then its gold rings.
    if (paint.winLine.size() >= 2 && paint.line > 0) {
        // Only the first and last points fix the line, so winLine has to be ordered along it. With
        // paint.line at 0.5 the stroke ends halfway between them.
        const QPointF from = g.point(paint.winLine.front());
        const QPointF to = from + (g.point(paint.winLine.back()) - from) * std::min(paint.line, 1.0);
        const auto drawLine = [from, to, c](QPainter& canvas) {
            // The lambda may run on a raster's canvas instead of p, so it sets the hint itself.
            canvas.setRenderHint(QPainter::Antialiasing);
            paintGomokuBlurredStroke(canvas, from, to, 0.3 * c, 0.18 * c, kGomokuMarkRed, 0.45);
            canvas.setPen(QPen(boardInkFaded(kGomokuMarkRed, 0.92), 0.12 * c, Qt::SolidLine, Qt::RoundCap));
            canvas.drawLine(from, to);
        };
        const auto ring = [r, c](QPainter& canvas, QPointF centre, double pulse) {
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(boardInkFaded(kGomokuGold, 0.55 + 0.4 * pulse), (0.07 + 0.05 * pulse) * c));
            canvas.drawEllipse(centre, 1.04 * r, 1.04 * r);
        };
        const double ratio = paint.pixelRatio.value_or(0);
        // Without a raster or a positive pixel ratio nothing is kept, and the line and rings are
        // drawn afresh with the exact pulse.
        if (paint.raster == nullptr || ratio <= 0) {
            drawLine(p);
            if (paint.line >= 1)
                for (const int point : paint.winLine) ring(p, g.point(point), paint.pulse);
        } else {
            // The blurred line and the pulsing rings cost many frames' time drawn anew: the line kept per
            // points, size and how far it has swept; a ring per sixteenth of the pulse, each its own layer,
            // so the pulse never makes a layer change.
            const double margin = 0.15 * c + 3 * 0.18 * c + 2;
            // The margin covers half the glow's width, three sigmas of blur and two spare units:
            // 29.6 for a cell of 40. Normalizing is needed because the last point may lie left of
            // or above the first.
            const QRectF bounds = QRectF(from, to).normalized().adjusted(-margin, -margin, margin, margin);
            QString key = QStringLiteral("gomoku|line|%1|%2").arg(c).arg(std::min(paint.line, 1.0));
            for (const int point : paint.winLine) key += QLatin1Char('|') + QString::number(point);
            paintBoardArea(*paint.raster, p, drawLine, key, QStringLiteral("win-line"), bounds, ratio);
            if (paint.line >= 1) {
                // The pulse is rounded to one of 17 steps, 0 to 16; a pulse of 0.53 gives step 8.
                const int step = int(std::lround(std::clamp(paint.pulse, 0.0, 1.0) * 16));
                // The box holds the ring's radius plus half its widest pen, 0.12 cell, on both
                // sides, and two spare units. A cell of 40 gives about 45.9.
                const double side = 2 * (1.04 * r + 0.06 * c) + 2;
                const QSizeF box(side, side);
                const QString ringKey = QStringLiteral("gomoku|ring|%1|%2").arg(c).arg(step);
                const QString ringLayer = QStringLiteral("win-ring-%1").arg(step);
                // The ring is drawn from step / 16 and not from the raw pulse, so its image
                // matches its key. The key names no point, as the same ring fits each winning
                // stone.
                for (const int point : paint.winLine)
                    paintBoardPiece(
                        *paint.raster, p, [&ring, box, step](QPainter& canvas) { ring(canvas, QPointF(box.width() / 2, box.height() / 2), step / 16.0); },
                        ringKey, ringLayer, g.point(point), box, ratio);
            }
        }
    }
    // The hint.
    if (paint.hint && !occupied(paint.board, paint.hint)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.6 + 0.3 * paint.pulse), 0.08 * c));
        // The ring breathes between 0.85 r and the full stone radius as the pulse goes from 0 to
        // 1.
        const double ring = (0.85 + 0.15 * paint.pulse) * r;
        p.drawEllipse(g.point(*paint.hint), ring, ring);
    }
    // The preview stone.
    if (paint.preview && paint.toPlay && !occupied(paint.board, paint.preview)) {
        const QPointF at = g.point(*paint.preview);
        const int stone = *paint.toPlay;
        // At rest the shadow reaches about 1.51 r below the centre, so a layer of 2 r each way
        // holds it. The group opacity keeps the shadow from showing through the stone.
        inLayer(p, QRectF(at - QPointF(2 * r, 2 * r), QSizeF(4 * r, 4 * r)), 0.62,
                [&](QPainter& layer) { paintGomokuStone(layer, at, stone, r); });
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.9), 0.06 * c));
        p.drawEllipse(at, 1.08 * r, 1.08 * r);
    }
    // The flash of a refused point: it widens while it thins and fades.
    if (paint.flashPoint) {
        const double f = paint.flash;
        p.setBrush(Qt::NoBrush);
        // Over the flash the ring widens from 0.7 r to 1.3 r while its pen thins from 0.09 cell to
        // nothing.
        p.setPen(QPen(boardInkFaded(kGomokuAlarmRed, 1 - f), 0.09 * c * (1 - f)));
        const double ring = r * (0.7 + 0.6 * f);
        // At f = 1 the pen width is 0, which Qt draws as a one-pixel cosmetic line, so the
        // finished flash is skipped.
        if (f < 1) p.drawEllipse(g.point(*paint.flashPoint), ring, ring);
    }
    // The keyboard cursor.
    if (paint.cursor) {
        const QPointF at = g.point(*paint.cursor);
        p.setBrush(Qt::NoBrush);
        // Qt measures dashes in pen widths, so the dashes grow with the board along with the pen.
        p.setPen(QPen(boardInkFaded(paint.accent, 0.95), std::max(0.06 * c, 1.5), Qt::DashLine));
        p.drawRect(QRectF(at - QPointF(0.5 * c, 0.5 * c), QSizeF(c, c)));
    }
    p.restore();
}

} // namespace kavo::gomoku
