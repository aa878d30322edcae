// The hex plate, stones, marks and effects.
#include "games/hex/hex_board_painter.h"

#include "games/hex/hex_plate_direct.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_easing.h"
#include "games/shell/recorded_picture_cache.h"
#include "verad/verad_direct_blend.h"
#include "verad/verad_soft_strokes.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace kavo::hex {
namespace {

// The board's own shades, light then dark.
constexpr HexPalette kHexLight{
    {0xFFDDE4EE, 0xFFC3CEDD},             // plate
    {0xFFFFFFFF, 0xFFF3F6FA, 0xFFE2E8F1}, // cell
    {0xFFFF6B5E, 0xFFD63A2F},             // red band
    {0xFF3D8BFF, 0xFF1F5FD1},             // blue band
    0xFF8D9BB0,                           // rim
    0x408193AD,                           // cell outline
    0xFFB9C5D6,                           // grout
    0xF2FFFFFF,                           // labels
};
// Filled by position, so the order of the groups must stay that of the light palette. The colours
// are alpha first: the outline's 0x55 is a third opaque.
constexpr HexPalette kHexDark{
    {0xFF232A36, 0xFF171C25},
    {0xFF4A5568, 0xFF3E4757, 0xFF323A48},
    {0xFFC4534B, 0xFF8E2A25},
    {0xFF4A77BF, 0xFF284C8A},
    0xFF2E3646,
    0x55000000,
    0xFF0E1116,
    0xE6FFFFFF,
};

// The stones' four shades, light to dark.
constexpr std::array<QRgb, 4> kRedShades{0xFFFF9A8A, 0xFFF0433A, 0xFFB3211B, 0xFF6E0F0E};
// paintHexStone sets these at 0, 0.38, 0.78 and 1 of the body's gradient, so the first is the lit
// spot and the last the shaded rim.
constexpr std::array<QRgb, 4> kBlueShades{0xFFA9D4FF, 0xFF2F7DF2, 0xFF1A4FB3, 0xFF0C2563};

// Fast at first, slow at the end: t = 0.5 already gives 0.875. Values outside 0 to 1 are clamped.
double easeOutCubic(double t) { return 1 - std::pow(1 - std::clamp(t, 0.0, 1.0), 3); }
double easeInOutCubic(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The two halves meet at 0.5, and t = 0.25 gives 0.0625.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

std::vector<QPointF> asPoints(const std::array<QPointF, 4>& corners) { return {corners.begin(), corners.end()}; }

// An unset cell fails before it is dereferenced, and emptyAt and stoneAt index the cells only
// after this check. A true answer from any of the three therefore lets the caller dereference the
// optional.
bool inRange(const HexPaint& p, std::optional<int> cell) { return cell && *cell >= 0 && *cell < int(p.cells.size()); }
bool emptyAt(const HexPaint& p, std::optional<int> cell) { return inRange(p, cell) && p.cells[*cell] == 0; }
bool stoneAt(const HexPaint& p, std::optional<int> cell) { return inRange(p, cell) && p.cells[*cell] != 0; }

void drawHexText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, QColor colour, const QString& family)
{
    QFont font(family);
    // Qt takes whole pixel sizes above 0, so a tiny board still asks for 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    // The box is centred on the point and only as high as the font's pixel size, which can be less
    // than the line's height; TextDontClip keeps the glyphs whole.
    const QRectF box(centre.x() - metrics.horizontalAdvance(text) / 2 - 2, centre.y() - pixelSize / 2,
                     metrics.horizontalAdvance(text) + 4, pixelSize);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

// The painter's own image where soft rims can be blended into it directly, scaled alike both ways.
QImage* rimImage(QPainter& painter)
{
    // A null result tells the callers to stroke the rims with the painter instead.
    return veradEvenScale(painter.deviceTransform()) > 0 ? veradPlainImage(painter) : nullptr;
}

} // namespace

const HexPalette& HexPalette::of(bool dark) { return dark ? kHexDark : kHexLight; }

// Each corner becomes a quadratic curve with the corner itself as control point, starting and
// ending r along its two sides. Fewer than three points give an empty path.
QPainterPath hexRounded(const std::vector<QPointF>& points, double r)
{
    QPainterPath path;
    const int count = int(points.size());
    if (count < 3) return path;
    const auto toward = [r](QPointF from, QPointF to) {
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        // A curve takes at most 45 % of a side, so the curves at its two ends never meet: with a
        // side of 10 and r = 6 each takes 4.5 and 1 stays straight. A side of no length returns
        // its own point instead of dividing by zero.
        return length <= 0 ? from : from + d * std::min(r / length, 0.45);
    };
    for (int i = 0; i < count; ++i) {
        const QPointF p = points[i];
        const QPointF a = points[(i + count - 1) % count];
        const QPointF b = points[(i + 1) % count];
        const QPointF start = toward(p, a);
        if (i == 0) path.moveTo(start);
        else path.lineTo(start);
        path.quadTo(p, toward(p, b));
    }
    path.closeSubpath();
    return path;
}

std::vector<VeradRim> hexSoftFillRims(double sigma, double scale)
{
    constexpr int kRims = 4;
    std::vector<VeradRim> rims;
    // Widest first. For sigma 1 and scale 1 the half widths are 1.5, 1.125, 0.75 and 0.375.
    // Painted over one another at 0.22, the four add up to about 63 % next to the edge and thin
    // out to 22 % at the widest.
    for (int i = kRims; i >= 1; --i) rims.push_back({sigma * i / kRims * 1.5 * scale, 0.22});
    return rims;
}

void fillHexSoft(QPainter& painter, const QPainterPath& path, QColor colour, double sigma, const QPainterPath& covered)
{
    // A core fill with a few widening translucent rims in place of a Gaussian.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (QImage* image = rimImage(painter)) {
        // Stroking each rim rasterises its whole band: on the painter's own image all rims in one pass.
        const QTransform device = painter.deviceTransform();
        // The image is written in device pixels, so both paths go through the painter's transform
        // first, and the rims' half widths are scaled by m11 to match.
        const QList<QPolygonF> under = device.map(covered).toFillPolygons();
        const QList<QPolygonF> outlines = device.map(path).toSubpathPolygons();
        // The covered area is handed on only when it is a single polygon; otherwise an empty one
        // goes in and nothing is named as covered.
        veradStrokeRims(*image, outlines, hexSoftFillRims(sigma, device.m11()), colour, under.size() == 1 ? under.front() : QPolygonF());
        if (outlines.size() > 1) {
            // Apart (a winning path's hexagons), each outline is filled alone: one fill of them all hands its many
            // rows to the raster engine's thread pool.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            // The polygons come from the path in the painter's own coordinates: the mapped
            // outlines would go through the transform a second time.
            for (const QPolygonF& outline : path.toSubpathPolygons()) painter.drawPolygon(outline, Qt::WindingFill);
            painter.restore();
            return;
        }
    } else {
        // Scale 1 here, because the painter's transform already widens its pens. A pen straddles
        // the path, hence twice the half width below.
        for (const VeradRim& rim : hexSoftFillRims(sigma, 1)) {
            QColor c = colour;
            c.setAlphaF(float(colour.alphaF() * rim.alpha));
            painter.setPen(QPen(c, 2 * rim.halfWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(path);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

// Four widening strokes at 0.2 of the colour's alpha, then the line at its own width at 0.6. With
// width 0.34 and sigma 0.16 the full widths run 0.82, 0.70, 0.58, 0.46 and 0.34.
void strokeHexSoft(QPainter& painter, const QPainterPath& path, QColor colour, double width, double sigma)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    constexpr int kRims = 4;
    if (QImage* image = rimImage(painter)) {
        const QTransform device = painter.deviceTransform();
        std::vector<VeradRim> rims;
        // Counting down to 0 puts the narrow, stronger stroke last. The rims take half widths in
        // device pixels, so the pen widths of the painter's way below are halved and scaled.
        for (int i = kRims; i >= 0; --i)
            rims.push_back({(width + 3 * sigma * i / kRims) / 2 * device.m11(), i == 0 ? 0.6 : 0.2});
        veradStrokeRims(*image, device.map(path).toSubpathPolygons(), rims, colour);
        painter.restore();
        return;
    }
    for (int i = kRims; i >= 0; --i) {
        QColor c = colour;
        c.setAlphaF(float(colour.alphaF() * (i == 0 ? 0.6 : 0.2)));
        painter.setPen(QPen(c, width + 3 * sigma * i / kRims, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.restore();
}

// The area goes in as whole numbers, so sizes that round alike share a key. A board of 11 in 400 ×
// 300, light, with coordinates and lying, starts 11-400x300-false-true-false.
QString hexStaticKey(const HexLayout& layout, QSizeF area, bool dark, bool coordinates, const QString& fontFamily)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("%1-%2x%3-%4-%5-%6-%7")
        .arg(layout.size())
        .arg(std::lround(area.width()))
        .arg(std::lround(area.height()))
        .arg(flag(dark), flag(coordinates), flag(layout.upright()), fontFamily);
}

bool hexLabelsShown(const HexLayout& layout, bool coordinates)
{
    // 0.3 of the scale is the pixel size paintHexStatic gives its labels; the two must change
    // together.
    return coordinates && 0.3 * layout.scale() >= kHexLabelMinPoints;
}

namespace {

// The shadow, the plate, its rim and the four edge bands as vectors.
void paintPlateVectors(QPainter& p, const HexLayout& layout, const HexPalette& palette)
{
    // Painted from the bottom up: the shadow, the plate over it, the rim along its edge, and the
    // bands inside. Lengths are fractions of the scale, so the look is the same at every board
    // size.
    const double s = layout.scale();
    const QPainterPath plate = hexRounded(asPoints(layout.rhombus(HexLayout::kPlateOutset)), 0.9 * s);
    const QRectF bounds = plate.boundingRect();

    p.setPen(Qt::NoPen);
    // The plate is opaque: the shadow's rims under it are never seen.
    fillHexSoft(p, plate.translated(0, 0.12 * s), QColor(0, 0, 0, int(0.28 * 255 * 0.5)), 0.35 * s, plate);

    QLinearGradient plateFill(bounds.topLeft(), bounds.bottomRight());
    plateFill.setColorAt(0, QColor::fromRgba(palette.plate[0]));
    plateFill.setColorAt(1, QColor::fromRgba(palette.plate[1]));
    p.setPen(Qt::NoPen);
    p.setBrush(plateFill);
    p.drawPath(plate);

    QLinearGradient rim(bounds.topLeft(), bounds.bottomRight());
    rim.setColorAt(0, QColor(255, 255, 255, int(0.35 * 255)));
    rim.setColorAt(1, QColor::fromRgba(palette.rim));
    p.setBrush(Qt::NoBrush);
    // At least 1 wide, so a small board keeps its rim.
    p.setPen(QPen(QBrush(rim), std::max(0.05 * s, 1.0)));
    p.drawPath(plate);

    p.save();
    // The bands have sharp corners. The clip follows their outer edge, 1.02 units out, but rounds
    // its corners, and the restore after the loop lifts it again.
    p.setClipPath(hexRounded(asPoints(layout.rhombus(1.02)), 0.55 * s));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 4; ++k) {
        const QPainterPath band = layout.band(k);
        const QRectF b = band.boundingRect();
        // Edges 0 and 2 face each other and are red, 1 and 3 blue. On a lying board red is top and
        // bottom; on a standing one, with x and y exchanged, it is left and right.
        const std::array<QRgb, 2>& colours = k % 2 == 0 ? palette.red : palette.blue;
        QLinearGradient fill(b.left(), 0, b.right(), 0);
        fill.setColorAt(0, QColor::fromRgba(colours[0]));
        fill.setColorAt(1, QColor::fromRgba(colours[1]));
        p.setBrush(fill);
        p.drawPath(band);
    }
    p.restore();
}

} // namespace

void paintHexStatic(QPainter& p, const HexLayout& layout, const HexPalette& palette, bool coordinates, const QString& fontFamily,
                    HexStaticWay way)
{
    const double s = layout.scale();
    const int n = layout.size();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Null unless the caller asked for the image way and the painter has an image to write into.
    // In that case, or when the direct painting returns false, the vectors paint the plate.
    QImage* const plain = way == HexStaticWay::OnImage ? veradPlainImage(p) : nullptr;
    if (plain == nullptr || !paintHexPlateDirect(*plain, p.deviceTransform(), layout, palette)) paintPlateVectors(p, layout, palette);

    const QPen outline(QColor::fromRgba(palette.outline), std::max(0.025 * s, 0.6));
    // Every cell is the same shaded hexagon moved: drawn about its centre, at the origin.
    const QPointF first = layout.cell(0);
    // At 0.92 neighbouring cells leave 0.08 of a unit between them, 2.4 points at scale 30, where
    // the grout or the plate shows.
    const QPainterPath shape = layout.hexagon(0, 0.92).translated(-first);
    const auto shadedCell = [&](QPainter& canvas, QPointF c) {
        QLinearGradient fill(c - QPointF(s / 2, s / 2), c + QPointF(s / 2, s / 2));
        fill.setColorAt(0, QColor::fromRgba(palette.cell[0]));
        fill.setColorAt(0.5, QColor::fromRgba(palette.cell[1]));
        fill.setColorAt(1, QColor::fromRgba(palette.cell[2]));
        canvas.setPen(outline);
        canvas.setBrush(fill);
        canvas.drawPath(shape.translated(c));
    };
    // The grout between inner cells: each inner cell's full hexagon under its shaded one.
    const QPainterPath groutShape = layout.hexagon(0, 1).translated(-first);
    // A full-size hexagon meets its neighbours without a gap, so the grout closes the spaces
    // between inner cells. Around the outer cells the plate stays visible.
    const QColor grout = QColor::fromRgba(palette.grout);
    const auto groutCell = [&](QPainter& canvas, QPointF c) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(grout);
        canvas.drawPath(groutShape.translated(c));
    };
    // True off the four edges: 81 of the 121 cells on a board of 11, and none on a board smaller
    // than 3.
    const auto inner = [n](int i) { return i / n > 0 && i / n < n - 1 && i % n > 0 && i % n < n - 1; };
    const double scale = p.deviceTransform().m11();
    bool copied = false;
    if (way == HexStaticWay::OnImage && scale > 0) {
        // A hundred and more gradient and grout fills cost a first frame most of its time: one image of the
        // grout's hexagon and one of the shaded cell, copied at whole device pixels, all the grout first as
        // its fills were.
        const double pad = outline.widthF() + 2 / scale;
        // Gives an image and the top left corner of its box relative to the cell's centre; adding
        // that corner to a centre places the copy. The pad leaves room for the outline and its
        // smoothed edge, and the extra pixel makes up for a size rounded down.
        const auto stamp = [&](const QPainterPath& edge, const std::function<void(QPainter&)>& draw) {
            const QRectF box = edge.boundingRect().adjusted(-pad, -pad, pad, pad);
            return std::pair(paintBoardImage((box.size() * scale).toSize() + QSize(1, 1), scale, box.topLeft(), draw), box.topLeft());
        };
        const auto [groutImage, groutCorner] = stamp(groutShape, [&](QPainter& canvas) { groutCell(canvas, QPointF()); });
        const auto [cellImage, cellCorner] = stamp(shape, [&](QPainter& canvas) { shadedCell(canvas, QPointF()); });
        // The painter copies every image or, at the first, none: its transform decides, not the cell.
        copied = true;
        // The grout needs a loop of its own before the cells: its full hexagons reach to the
        // neighbours' borders, and their smoothed edges would touch cells already drawn.
        for (int i = 0; i < n * n && copied; ++i)
            if (inner(i)) copied = paintBoardImageCopy(p, layout.cell(i) + groutCorner, groutImage, scale);
        for (int i = 0; i < n * n && copied; ++i) copied = paintBoardImageCopy(p, layout.cell(i) + cellCorner, cellImage, scale);
    }
    // Reached on the vector way, with a scale that is not positive, or when a copy was refused.
    // The order is the same, grout first and then cells.
    if (!copied) {
        for (int i = 0; i < n * n; ++i)
            if (inner(i)) groutCell(p, layout.cell(i));
        for (int i = 0; i < n * n; ++i) shadedCell(p, layout.cell(i));
    }

    if (hexLabelsShown(layout, coordinates)) {
        const QColor ink = QColor::fromRgba(palette.labels);
        // Labels sit 0.78 units outside the centres of the first row and the first column, which
        // is within the bands' 0.3 to 1.02. The offsets are added in units before toScreen, so on
        // a standing board they turn with the cells.
        const QPointF left = HexLayout::edgeNormal(3) * 0.78;
        for (int column = 0; column < n; ++column)
            drawHexText(p, QString(QChar(char16_t(97 + column))), layout.toScreen(layout.unitOf(column) + QPointF(0, -0.78)),
                        0.3 * s, ink, fontFamily);
        for (int row = 0; row < n; ++row)
            drawHexText(p, QString::number(row + 1), layout.toScreen(layout.unitOf(n * row) + left), 0.3 * s, ink, fontFamily);
    }
    p.restore();
}

const QPicture& hexStaticBoard(RecordedPictureCache& cache, const HexLayout& layout, QSizeF area, bool dark, bool coordinates,
                               const QString& fontFamily)
{
    // dark is enough to stand for the palette in the key, since HexPalette::of knows just the two.
    return cache.picture(hexStaticKey(layout, area, dark, coordinates, fontFamily), [&](QPainter& painter) {
        paintHexStatic(painter, layout, HexPalette::of(dark), coordinates, fontFamily);
    });
}

QRectF hexPlateRect(const HexLayout& layout, std::optional<double> pixelRatio)
{
    const double s = layout.scale();
    // The shadow lies 0.12 units low and its widest rim reaches 0.525 units past it: 0.8 units and a point
    // hold it, and every pixel of the image beyond would stay clear.
    const double margin = 0.8 * s + 1;
    QRectF rect = hexRounded(asPoints(layout.rhombus(HexLayout::kPlateOutset)), 0.9 * s)
                      .boundingRect()
                      .adjusted(-margin, -margin, margin, margin);
    const double ratio = pixelRatio.value_or(0);
    // Left and top move outwards to whole device pixels, so the kept image starts on a pixel: at
    // ratio 2 a left edge of 10.3 becomes 10. Without a ratio the rectangle stays as measured.
    if (ratio > 0) {
        // QRectF keeps a width rather than a right edge, so both far edges are noted first and set
        // again afterwards; the rectangle can only grow.
        const double right = rect.right();
        const double bottom = rect.bottom();
        rect.setLeft(std::floor(rect.left() * ratio) / ratio);
        rect.setTop(std::floor(rect.top() * ratio) / ratio);
        rect.setRight(right);
        rect.setBottom(bottom);
    }
    return rect;
}

// Names what the plate's look depends on. The pixel ratio and the zoom are missing because
// paintHexPlate hands them to the raster separately.
QString hexPlateKey(const HexPaint& paint)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const HexLayout& l = paint.layout;
    return QStringLiteral("hex|%1|%2|%3|%4,%5|%6|%7|%8")
        .arg(l.size())
        .arg(flag(l.upright()))
        .arg(l.scale())
        .arg(l.origin().x())
        .arg(l.origin().y())
        .arg(flag(paint.dark), flag(paint.coordinates), paint.fontFamily);
}

// True when the plate must be painted again. Stones, marks and animation values are not compared,
// because paintHexPlate reads none of them and an animation would otherwise repaint the plate on
// each frame. Something new that changes the plate's look has to be added here and in hexPlateKey.
bool hexPlateChanged(const HexPaint& a, const HexPaint& b)
{
    return a.layout.size() != b.layout.size() || a.layout.scale() != b.layout.scale() ||
           a.layout.origin() != b.layout.origin() || a.layout.upright() != b.layout.upright() || a.dark != b.dark ||
           a.coordinates != b.coordinates || a.fontFamily != b.fontFamily || a.raster != b.raster ||
           a.pixelRatio != b.pixelRatio || a.zoomed != b.zoomed;
}

void paintHexPlate(QPainter& painter, const HexPaint& paint)
{
    const auto draw = [&paint](QPainter& p) {
        // Into the raster's own image the plate is painted as it is kept, its cells copied; a picture only
        // where it is painted anew each frame.
        if (p.device() != nullptr && p.device()->devType() == QInternal::Image)
            paintHexStatic(p, paint.layout, HexPalette::of(paint.dark), paint.coordinates, paint.fontFamily, HexStaticWay::OnImage);
        else if (paint.statics != nullptr)
            p.drawPicture(0, 0, hexStaticBoard(*paint.statics, paint.layout, paint.area, paint.dark, paint.coordinates, paint.fontFamily));
        else paintHexStatic(p, paint.layout, HexPalette::of(paint.dark), paint.coordinates, paint.fontFamily);
    };
    const double ratio = paint.pixelRatio.value_or(0);
    // Without a raster or a usable ratio nothing can be kept, so the plate goes straight to the
    // painter.
    if (paint.raster == nullptr || ratio <= 0) return draw(painter);
    const QRectF rect = hexPlateRect(paint.layout, paint.pixelRatio);
    painter.save();
    // Two shifts that cancel out: the painter moves to the rectangle's corner, where the kept
    // image is placed, and the drawing inside moves back by the same amount, so the plate still
    // draws in board coordinates.
    painter.translate(rect.topLeft());
    paint.raster->paint(
        painter,
        [&](QPainter& p) {
            p.translate(-rect.left(), -rect.top());
            draw(p);
        },
        hexPlateKey(paint), QStringLiteral("plate"), rect.size(), ratio, 0, paint.zoomed);
    painter.restore();
}

// The number of path cells the running line has come to, the first counting from the start. For 5
// cells, t = 0 gives 1, 0.5 gives 3, 0.99 gives 4 and 1 gives 5. An empty path gives 0.
int hexReachedPath(int length, double t)
{
    if (length <= 0) return 0;
    if (t >= 1) return length;
    return std::min(length, int(std::floor(t * (length - 1))) + 1);
}

// Draws a stone of radius x, from the bottom up: shadow, body, sheen, highlight. Stone 1 is red
// and other values blue. lift runs from 0, lying on the board, to 1, and moves only the shadow: it
// slides down and right, widens, softens and pales.
void paintHexStone(QPainter& p, QPointF centre, int stone, double x, double lift)
{
    const bool red = stone == 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double shadowR = (0.96 + 0.08 * lift) * x;
    const QPointF shadowAt = centre + QPointF((0.06 + 0.2 * lift) * x, (0.16 + 0.45 * lift) * x);
    // At lift 0 the shadow's radius is 0.96x plus a soft edge of 0.32x, 1.28x in all; at lift 1 it
    // is 1.04x plus 0.92x, 1.96x in all. The boxes of the kept images are sized to these reaches.
    QRadialGradient shadow(shadowAt, shadowR + 2 * (0.16 + 0.3 * lift) * x);
    const QColor shade(0, 0, 0, int(0.38 * (1 - 0.35 * lift) * 255));
    shadow.setColorAt(0, shade);
    // Full shade up to 80 % of the shadow's own radius, then fading out to the end of the soft
    // edge: at lift 0 the stop falls at 0.6.
    shadow.setColorAt(shadowR / (shadowR + 2 * (0.16 + 0.3 * lift) * x) * 0.8, shade);
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(shadowAt, shadowR + 2 * (0.16 + 0.3 * lift) * x, shadowR + 2 * (0.16 + 0.3 * lift) * x);

    const std::array<QRgb, 4>& shades = red ? kRedShades : kBlueShades;
    const QRectF square(centre.x() - x, centre.y() - x, 2 * x, 2 * x);
    // The centre lies up and to the left, so the light seems to come from there. The far side of
    // the stone is beyond the gradient's 1.1x and takes on the last, darkest shade.
    QRadialGradient body(centre + QPointF(-0.35 * x, -0.42 * x), 1.1 * x);
    body.setColorAt(0, QColor::fromRgba(shades[0]));
    body.setColorAt(0.38, QColor::fromRgba(shades[1]));
    body.setColorAt(0.78, QColor::fromRgba(shades[2]));
    body.setColorAt(1, QColor::fromRgba(shades[3]));
    p.setBrush(body);
    p.drawEllipse(square);

    // The gradient runs counter-clockwise from the right: lightest near the top at 0.2 and darkest
    // near the bottom at 0.72. Both ends are the same clear white, so no seam shows where they
    // meet.
    QConicalGradient sheen(centre, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.2, QColor(255, 255, 255, int(0.28 * 255)));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.72, QColor(0, 0, 0, int(0.18 * 255)));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(sheen), 0.07 * x));
    // The pen is 0.07x wide around 0.965x, so the sheen covers 0.93x to 1x and ends exactly at the
    // stone's edge.
    p.drawEllipse(centre, 0.965 * x, 0.965 * x);

    p.translate(centre + QPointF(-0.28 * x, -0.4 * x));
    // Half a radian counter-clockwise on the screen. The later scale narrows the highlight along
    // its own turned axis, to 0.21x by 0.39x, and squeezes the gradient with it.
    p.rotate(-0.5 * 180 / std::numbers::pi);
    QRadialGradient highlight(QPointF(0, 0), 0.39 * x);
    highlight.setColorAt(0, QColor(255, 255, 255, int(0.85 * 255)));
    highlight.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(highlight);
    p.scale(0.21 / 0.39, 1);
    p.drawEllipse(QPointF(0, 0), 0.39 * x, 0.39 * x);
    p.restore();
}

// Painted in layers, later ones on top: the preview's tint, the path's glow, the stones, the last
// move's dot, the path's line and rings, the swap, the hint, the preview stone, the cursor and the
// flash. With a raster and a pixel ratio the glow, stones, line and rings come from kept images;
// the rest is drawn anew.
void paintHexLive(QPainter& p, const HexPaint& paint)
{
    const HexLayout& layout = paint.layout;
    const double s = layout.scale();
    const double R = 0.4 * s;
    // The kept stones and rings are made at the scale rounded to an eighth of a device pixel, as go's stones
    // are: a resize by less makes no new images, and they stay within a sixteenth of a device pixel of it.
    const double ratio = paint.pixelRatio.value_or(0);
    // At ratio 2 a scale of 30.07 becomes 481 sixteenths, 30.0625. The cells' positions still use
    // the exact scale.
    const double keptS = ratio > 0 ? std::round(s * ratio * 8) / (ratio * 8) : s;
    const double keptR = 0.4 * keptS;
    const double tDrop = easeOutCubic(paint.dropValue);
    const double tPath = easeInOutCubic(paint.pathValue);
    const double pulse = paint.pulseValue;
    // The falling stone's cell, or -1 while none falls.
    const int dropping = paint.dropRunning && paint.drop ? *paint.drop : -1;
    // Decides both the tint under the stones and the stone above them. It also guards the later
    // dereferences of preview and turnStone.
    const bool previewing = paint.turnStone && emptyAt(paint, paint.preview);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    if (previewing) {
        p.setPen(Qt::NoPen);
        p.setBrush(boardInkFaded(paint.primary, 0.18));
        // The same 0.92 as the shaded cell, so the tint leaves the grout alone.
        p.drawPath(layout.hexagon(*paint.preview, 0.92));
    }

    const int length = int(paint.path.size());
    const int reached = hexReachedPath(length, tPath);
    // hexReachedPath gives 1 even at 0, so tPath is checked too; otherwise the first cell would
    // glow before the run starts.
    if (length > 0 && tPath > 0 && reached > 0) {
        QPainterPath glow;
        glow.setFillRule(Qt::WindingFill);
        for (int j = 0; j < reached; ++j) glow.addPath(layout.hexagon(paint.path[j], 0.98));
        if (paint.raster == nullptr || paint.pixelRatio.value_or(0) <= 0) {
            fillHexSoft(p, glow.simplified(), boardInkFaded(kHexGold, 0.28 + 0.22 * pulse), 0.12 * s);
        } else {
            // The glow's widening rims cost many frames' time stroked anew: one image of it at its brightest
            // per reached length, which the pulse fades.
            // The union's bounds are its hexagons' bounds: simplified only when the image is made.
            const double margin = 0.2 * s + 2;
            // The glow's widest rim reaches 1.5 × 0.12 = 0.18 of the scale, which the margin of
            // 0.2 and 2 points holds.
            const QRectF bounds = glow.boundingRect().adjusted(-margin, -margin, margin, margin);
            QString key = QStringLiteral("hex|glow|%1").arg(s);
            // The cells reached so far are in the key and the pulse is not, so a pulsing glow on a
            // finished path keeps one key.
            for (int j = 0; j < reached; ++j) key += QLatin1Char('|') + QString::number(paint.path[j]);
            p.save();
            // The image is made at alpha 0.5, the most the direct way gives. The opacity runs from
            // 0.56 at pulse 0 to 1 at pulse 1, which brings back 0.28 to 0.5.
            p.setOpacity((0.28 + 0.22 * pulse) / 0.5);
            paintBoardArea(
                *paint.raster, p,
                [&glow, s](QPainter& canvas) {
                    canvas.setRenderHint(QPainter::Antialiasing);
                    fillHexSoft(canvas, glow.simplified(), boardInkFaded(kHexGold, 0.5), 0.12 * s);
                },
                key, QStringLiteral("path-glow"), bounds, *paint.pixelRatio);
            p.restore();
        }
    }

    // The stones' keys and layers, named once a frame rather than once a stone.
    const std::array<QString, 2> stoneKeys{QStringLiteral("hex|stone|%1|%2").arg(1).arg(keptR),
                                           QStringLiteral("hex|stone|%1|%2").arg(2).arg(keptR)};
    const std::array<QString, 2> stoneLayers{QStringLiteral("stone-1"), QStringLiteral("stone-2")};
    for (int i = 0; i < int(paint.cells.size()); ++i) {
        // The index is the layout's, row times size plus column, and 0 is an empty cell.
        if (paint.cells[i] == 0) continue;
        if (dropping == i && paint.raster != nullptr && paint.pixelRatio.value_or(0) > 0) {
            // The falling stone at one of kHexDropSteps kept steps of its fall, each its own layer, like the
            // rings' pulse: its four gradient fills every frame cost more than the sixty resting stones' copies.
            const int stone = paint.cells[i] == 1 ? 1 : 2;
            const int step = int(std::lround(std::clamp(tDrop, 0.0, 1.0) * kHexDropSteps));
            // Size, opacity and lift are all taken from the rounded step, not from tDrop, so the
            // image depends on nothing that its key leaves out.
            const double t = double(step) / kHexDropSteps;
            // The stone starts 30 % too large and shrinks ever more slowly: 1.3 at t = 0, 1.075 at
            // 0.5 and 1 at the end.
            const double x = keptR * (1 + 0.3 * std::pow(1 - t, 2));
            const double side = 6 * x + 2; // the shadow of a stone at full lift reaches 2.6 x from its centre
            const QSizeF box(side, side);
            paintBoardPiece(
                *paint.raster, p,
                [stone, x, t, box](QPainter& canvas) {
                    // From a quarter opaque at the start to fully opaque at t = 0.47, a little
                    // before the middle of the eased fall.
                    canvas.setOpacity(std::min(1.0, 0.25 + 1.6 * t));
                    paintHexStone(canvas, QPointF(box.width() / 2, box.height() / 2), stone, x, 1 - t);
                },
                QStringLiteral("hex|drop|%1|%2|%3").arg(stone).arg(keptR).arg(step), QStringLiteral("drop-%1-%2").arg(stone).arg(step),
                layout.cell(i), box, *paint.pixelRatio);
        } else if (dropping == i) {
            const QPointF c = layout.cell(i);
            p.save();
            p.setOpacity(std::min(1.0, 0.25 + 1.6 * tDrop));
            // The same curve as the kept steps, but unrounded, as nothing is kept here.
            paintHexStone(p, c, paint.cells[i], R * (1 + 0.3 * std::pow(1 - tDrop, 2)), 1 - tDrop);
            p.restore();
        } else if (paint.raster == nullptr || paint.pixelRatio.value_or(0) <= 0) {
            paintHexStone(p, layout.cell(i), paint.cells[i], R);
        } else {
            // One image per colour and size: a full board is over a hundred stones of gradients.
            const int stone = paint.cells[i] == 1 ? 1 : 2;
            const QSizeF box(3.2 * keptR + 2, 3.2 * keptR + 2); // the shadow reaches 1.45 R below
            paintBoardPiece(
                *paint.raster, p,
                [stone, keptR, box](QPainter& canvas) { paintHexStone(canvas, QPointF(box.width() / 2, box.height() / 2), stone, keptR); },
                stoneKeys[std::size_t(stone - 1)], stoneLayers[std::size_t(stone - 1)], layout.cell(i), box, *paint.pixelRatio);
        }
    }

    if (stoneAt(paint, paint.lastMove)) {
        double r = 0.26 * R;
        // The dot grows with the fall of its own stone, so it does not appear full-sized before
        // the stone has landed.
        if (dropping == *paint.lastMove) r *= tDrop;
        p.setPen(QPen(QColor(0, 0, 0, int(0.25 * 255)), 0.06 * R));
        p.setBrush(QColor(255, 255, 255, int(0.92 * 255)));
        p.drawEllipse(layout.cell(*paint.lastMove), r, r);
    }

    if (length > 0 && tPath > 0) {
        QPainterPath line(layout.cell(paint.path[0]));
        const int m = length - 1;
        for (int i = 1; i <= m; ++i) {
            const QPointF from = layout.cell(paint.path[i - 1]);
            const QPointF to = layout.cell(paint.path[i]);
            // tPath times the number of links tells how far the line has run. With 5 cells and
            // tPath 0.6 that is 2.4: two whole links, then 0.4 of the third, and the loop ends
            // there.
            if (i > tPath * m) {
                line.lineTo(from + (to - from) * (tPath * m - (i - 1)));
                break;
            }
            line.lineTo(to);
        }
        const auto drawLine = [&line, s](QPainter& canvas) {
            strokeHexSoft(canvas, line, boardInkFaded(kHexGold, 0.45), 0.34 * s, 0.16 * s);
            const QColor core = boardInkFaded(kHexPaleGold, 0.95);
            if (QImage* image = rimImage(canvas)) {
                // The core as one rim on the painter's own image: the board-tall stroke through the raster
                // engine hands its rows to its thread pool.
                const QTransform device = canvas.deviceTransform();
                // A half width of 0.045 is the same core as the 0.09 pen below.
                veradStrokeRims(*image, device.map(line).toSubpathPolygons(), {{0.045 * s * device.m11(), 1.0}}, core);
                return;
            }
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(core, 0.09 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            canvas.drawPath(line);
        };
        if (paint.raster == nullptr || paint.pixelRatio.value_or(0) <= 0) {
            drawLine(p);
        } else {
            // The soft line, kept like the glow: per path, size and how far it has run.
            const double margin = 0.4 * s + 2;
            const QRectF bounds = line.boundingRect().adjusted(-margin, -margin, margin, margin);
            // Unlike the glow, the line changes with every bit of progress, so tPath is in the
            // key. Once the run has ended it stays at 1 and so does the key.
            QString key = QStringLiteral("hex|line|%1|%2").arg(s).arg(tPath);
            for (const int cell : paint.path) key += QLatin1Char('|') + QString::number(cell);
            paintBoardArea(
                *paint.raster, p,
                [&drawLine](QPainter& canvas) {
                    // The canvas is not p, so the hint set on p does not reach it.
                    canvas.setRenderHint(QPainter::Antialiasing);
                    drawLine(canvas);
                },
                key, QStringLiteral("path-line"), bounds, *paint.pixelRatio);
        }
        // From value 0 to 1 the ring goes from 0.6 to 0.95 opaque and from 0.06 to 0.1 of the
        // scale in width. Its radius is 1.07 of a resting stone's, so it runs just around the
        // edge.
        const auto ring = [](QPainter& canvas, QPointF centre, double value, double scale) {
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(boardInkFaded(kHexGold, 0.6 + 0.35 * value), (0.06 + 0.04 * value) * scale));
            canvas.drawEllipse(centre, 1.07 * 0.4 * scale, 1.07 * 0.4 * scale);
        };
        if (paint.raster == nullptr || paint.pixelRatio.value_or(0) <= 0) {
            for (int j = 0; j < reached; ++j) ring(p, layout.cell(paint.path[j]), pulse, s);
        } else {
            // The rings pulse: one kept ring per sixteenth of the pulse, each its own layer, so the pulse
            // never makes a layer change.
            const int step = int(std::lround(std::clamp(pulse, 0.0, 1.0) * 16));
            // The room is for the ring at its widest, so the box has the same size at each step.
            const double side = 2 * (1.07 * keptR + 0.1 * keptS) + 2;
            const QSizeF box(side, side);
            const QString ringKey = QStringLiteral("hex|ring|%1|%2").arg(keptS).arg(step);
            const QString ringLayer = QStringLiteral("path-ring-%1").arg(step);
            for (int j = 0; j < reached; ++j)
                paintBoardPiece(
                    *paint.raster, p,
                    [&ring, box, step, keptS](QPainter& canvas) {
                        canvas.setRenderHint(QPainter::Antialiasing);
                        ring(canvas, QPointF(box.width() / 2, box.height() / 2), step / 16.0, keptS);
                    },
                    ringKey, ringLayer, layout.cell(paint.path[j]), box, *paint.pixelRatio);
        }
    }

    if (paint.swapRunning && inRange(paint, paint.swapCell)) {
        const double v = paint.swapValue;
        const QPointF c = layout.cell(*paint.swapCell);
        p.setBrush(Qt::NoBrush);
        // The ring widens from R to 2.4 R while it fades and thins. At v = 1 the width is 0, which
        // Qt takes as a hairline, but the alpha is 0 by then as well.
        p.setPen(QPen(boardInkFaded(paint.primary, 1 - v), 0.1 * s * (1 - v)));
        p.drawEllipse(c, (1 + 1.4 * v) * R, (1 + 1.4 * v) * R);
        const double q = 1.32 * R;
        p.setPen(QPen(QColor(255, 255, 255, int(0.95 * (1 - v) * 255)), 0.07 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int j = 0; j < 2; ++j) {
            // Two arcs half a turn apart, each 126° long with 54° between them, turning 288°
            // clockwise over the whole run.
            const double start = j * std::numbers::pi + 1.6 * std::numbers::pi * v;
            const double sweep = 0.7 * std::numbers::pi;
            const double end = start + sweep;
            QPainterPath arc;
            const QRectF box(c.x() - q, c.y() - q, 2 * q, 2 * q);
            // Qt's angles run counter-clockwise in degrees; the screen's y grows downwards.
            arc.arcMoveTo(box, -start * 180 / std::numbers::pi);
            arc.arcTo(box, -start * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
            const QPointF e = c + QPointF(std::cos(end), std::sin(end)) * q;
            for (double turn : {-0.5, 0.5}) {
                arc.moveTo(e);
                // At the arc's end the motion points along end + π/2. The two barbs run back from
                // the tip, half a radian to either side of that direction.
                arc.lineTo(e - QPointF(std::cos(end + std::numbers::pi / 2 + turn), std::sin(end + std::numbers::pi / 2 + turn)) * (0.16 * s));
            }
            if (!paint.dark) {
                // White on the light cells reads only with a dark edge under it.
                const QPen white = p.pen();
                p.setPen(QPen(QColor(0, 0, 0, int(0.35 * (1 - v) * 255)), 0.11 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(arc);
                p.setPen(white);
            }
            p.drawPath(arc);
        }
    }

    if (emptyAt(paint, paint.hint)) {
        // The last move's dot leaves a white brush behind, so the outlines from here on clear it
        // or they would be filled. The hint itself goes once its cell has a stone.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.primary, 0.6 + 0.3 * pulse), 0.08 * s));
        const double r = (0.85 + 0.18 * pulse) * R;
        p.drawEllipse(layout.cell(*paint.hint), r, r);
    }

    if (previewing) {
        const QPointF c = layout.cell(*paint.preview);
        p.save();
        // paintHexStone sets no opacity of its own, so this one holds for all its layers. It is
        // restored before the ring, which is drawn at its own strength.
        p.setOpacity(0.6);
        paintHexStone(p, c, *paint.turnStone, R);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.primary, 0.95), 0.065 * s));
        p.drawEllipse(c, 1.12 * R, 1.12 * R);
    }

    // The cursor shows on empty and taken cells alike, and is at least 1.5 wide so that it can be
    // seen on a small board.
    if (inRange(paint, paint.cursor)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.primary, 0.95), std::max(0.06 * s, 1.5)));
        p.drawPath(layout.hexagon(*paint.cursor, 0.96));
    }

    if (paint.flashRunning && inRange(paint, paint.flash)) {
        const double v = paint.flashValue;
        p.setBrush(Qt::NoBrush);
        // Fades and thins like the swap's ring while growing from 0.7 R to 1.3 R.
        p.setPen(QPen(boardInkFaded(kHexAlertRed, 1 - v), 0.09 * s * (1 - v)));
        p.drawEllipse(layout.cell(*paint.flash), R * (0.7 + 0.6 * v), R * (0.7 + 0.6 * v));
    }
    p.restore();
}

HexStoneIcon::HexStoneIcon(int stone, int size, QWidget* parent) : QWidget(parent), stone_(stone)
{
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so the icon can lie on a button without taking
    // its presses.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HexStoneIcon::setStone(int stone)
{
    if (stone == stone_) return;
    stone_ = stone;
    update();
}

void HexStoneIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double w = width();
    // The stone stands a little up and left of the middle, from 0.05 to 0.89 of the width, which
    // leaves the room at the right and bottom to its shadow.
    paintHexStone(painter, QPointF(w / 2 - 0.03 * w, height() / 2.0 - 0.05 * height()), stone_, 0.42 * w);
}

HexEdgeSwatch::HexEdgeSwatch(int stone, int size, bool dark, QWidget* parent) : QWidget(parent), stone_(stone), dark_(dark)
{
    // A size of 20 makes a swatch 32 wide and 20 high.
    setFixedSize(int(std::lround(1.6 * size)), size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HexEdgeSwatch::setLook(int stone, bool dark)
{
    // Stone and shade are set together, so a change of both asks for a single repaint and no
    // change for none.
    if (stone == stone_ && dark == dark_) return;
    stone_ = stone;
    dark_ = dark;
    update();
}

void HexEdgeSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HexPalette& palette = HexPalette::of(dark_);
    const std::array<QRgb, 2>& colours = stone_ == 1 ? palette.red : palette.blue;
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, QColor::fromRgba(colours[0]));
    fill.setColorAt(1, QColor::fromRgba(colours[1]));
    const double inset = 0.2 * height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // At a height of 20 the inset is 4, leaving a bar 12 high with corners of radius 4. The
    // rectangle is turned into a QRectF first, since QRect would cut the inset to whole numbers.
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), inset, inset);
}

} // namespace kavo::hex
