// The connect four board painter.
#include "games/connect4/connect4_board_painter.h"

#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::connect4 {
namespace {

constexpr Connect4Plastic kLightPlastic{{0xFF3B7BF0, 0xFF1F5FD6, 0xFF1748B0}, {0xFFEFF3FB, 0xFFD9E1F0}, 0xFF0E2F7A, 0xFF15409C};
constexpr Connect4Plastic kDarkPlastic{{0xFF2F64CF, 0xFF1C4DB3, 0xFF143A8C}, {0xFF161C2B, 0xFF0D111B}, 0xFF081C4C, 0xFF102F72};

// The body holds the three stops of the radial gradient from the lit spot to the edge. grooveLight
// is the opacity of the pale ring drawn beside the groove, stronger on yellow than on red.
struct DiscColours {
    std::array<QRgb, 3> body;
    QRgb groove;
    QRgb rim;
    double grooveLight;
};
constexpr DiscColours kRedDisc{{0xFFFF7A6B, 0xFFE8392F, 0xFFA81B16}, 0xFF8E1411, 0xFF6E0F0C, 0.28};
constexpr DiscColours kYellowDisc{{0xFFFFF6A8, 0xFFFFD21F, 0xFFC79A00}, 0xFFB08500, 0xFF8A6A00, 0.50};

// The back and the face are both filled from this outline, so their edges coincide.
QPainterPath frameShape(const Connect4Geometry& g)
{
    QPainterPath path;
    path.addRoundedRect(g.frame(), g.cornerRadius(), g.cornerRadius());
    return path;
}

// The line animation runs linearly and is eased here. Inputs of 0.25, 0.5 and 0.75 give 0.0625,
// 0.5 and 0.9375; the clamp keeps values outside 0 to 1 from overshooting the ends.
double easeInOutCubic(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

void paintBack(QPainter& p, const Connect4Geometry& g, const Connect4Plastic& plastic, bool dark)
{
    const double c = g.cell;
    // The two feet stand 0.62 cells in from either side. They are drawn before the back, which is
    // filled last and overlaps their tops, so no joint shows.
    for (const double x : {0.62 * c, g.width - 0.62 * c}) {
        QPainterPath foot;
        foot.moveTo(x - 0.2 * c, g.frameBottom() - 0.1 * c);
        foot.lineTo(x + 0.2 * c, g.frameBottom() - 0.1 * c);
        foot.lineTo(x + 0.5 * c, g.height() - 0.05 * c);
        foot.quadTo(QPointF(x, g.height() + 0.02 * c), QPointF(x - 0.5 * c, g.height() - 0.05 * c));
        foot.closeSubpath();
        p.setPen(Qt::NoPen);
        p.fillPath(foot, QColor::fromRgba(plastic.stand));
        // A faint light stroke along the left slope of the foot, running just inside the edge that
        // goes from 0.2 to 0.5 cells left of its middle.
        p.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.18), 0.04 * c, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 0.14 * c, g.frameBottom()), QPointF(x - 0.38 * c, g.height() - 0.08 * c));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(boardInkFaded(0xFF000000, dark ? 0.35 : 0.12));
    p.drawRoundedRect(QRectF(QPointF(0.05 * c, g.height() - 0.1 * c), QPointF(g.width - 0.05 * c, g.height())), 0.05 * c, 0.05 * c);
    QLinearGradient back(g.frame().topLeft(), g.frame().bottomLeft());
    back.setColorAt(0, QColor::fromRgba(plastic.back[0]));
    back.setColorAt(1, QColor::fromRgba(plastic.back[1]));
    p.fillPath(frameShape(g), back);
}

void paintFace(QPainter& p, const Connect4Geometry& g, const Connect4Plastic& plastic)
{
    const double c = g.cell;
    QPainterPath face = frameShape(g);
    // With the odd-even rule, a circle inside the frame's outline counts as outside the shape, so
    // the fill leaves the holes open and the discs painted earlier show through them.
    face.setFillRule(Qt::OddEvenFill);
    for (int r = 0; r < g.rows; ++r)
        for (int col = 0; col < g.cols; ++col) face.addEllipse(g.centre(r, col), g.holeRadius(), g.holeRadius());
    // The drop shadow: the face's outline, a little lower, in soft steps that fade outwards.
    p.setPen(Qt::NoPen);
    // The steps go from the widest to the narrowest, growing by 0.09, 0.06 and 0.03 cells. Each
    // adds 9 percent black, so the darkness builds up to about 25 percent where the three overlap.
    for (int step = 3; step >= 1; --step) {
        const double grow = 0.03 * c * step;
        p.setBrush(boardInkFaded(0xFF000000, 0.09));
        p.drawRoundedRect(g.frame().adjusted(-grow, -grow + 0.08 * c, grow, grow + 0.08 * c), g.cornerRadius() + grow,
                          g.cornerRadius() + grow);
    }
    QLinearGradient fill(g.frame().topLeft(), g.frame().bottomRight());
    fill.setColorAt(0, QColor::fromRgba(plastic.face[0]));
    fill.setColorAt(0.5, QColor::fromRgba(plastic.face[1]));
    fill.setColorAt(1, QColor::fromRgba(plastic.face[2]));
    p.fillPath(face, fill);
    p.setPen(QPen(boardInkFaded(0xFF000000, 0.07), 0.03 * c));
    for (int i = 1; i < g.cols; ++i) {
        // The border between columns i - 1 and i, with the same quarter-cell margin as centre().
        // For i = 1 it lies at 1.25 cells, midway between the column centres at 0.75 and 1.75.
        const double x = i * c + 0.25 * c;
        p.drawLine(QPointF(x, 1.2 * c), QPointF(x, g.frameBottom() - 0.15 * c));
    }
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < g.rows; ++r) {
        for (int col = 0; col < g.cols; ++col) {
            const QPointF at = g.centre(r, col);
            // Dark at the top and light at the bottom makes the hole look sunk into the plastic.
            // The gradient is set in board coordinates, so every hole needs its own.
            QLinearGradient rim(at - QPointF(0, g.holeRadius()), at + QPointF(0, g.holeRadius()));
            rim.setColorAt(0, boardInkFaded(0xFF000000, 0.38));
            rim.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0.28));
            p.setPen(QPen(QBrush(rim), 0.045 * c));
            p.drawEllipse(at, g.holeRadius(), g.holeRadius());
        }
    }
    QLinearGradient highlight(g.frame().topLeft(), g.frame().bottomLeft());
    highlight.setColorAt(0, boardInkFaded(0xFFFFFFFF, 0.45));
    highlight.setColorAt(0.5, boardInkFaded(0xFFFFFFFF, 0.05));
    highlight.setColorAt(1, boardInkFaded(plastic.rim, 0.70));
    p.setPen(QPen(QBrush(highlight), 0.04 * c));
    // Half of the pen's width: moving the outline in by that much keeps the stroke within the
    // frame instead of straddling its edge.
    const double in = 0.02 * c;
    p.drawRoundedRect(g.frame().adjusted(in, in, -in, -in), g.cornerRadius() - in, g.cornerRadius() - in);
}

// Keeps the painted face as an image, since its gradients and rings per hole are costly and do not
// change while discs fall. Without a raster it is painted directly, with the same result in vector
// form.
void paintFaceCached(QPainter& p, const Connect4Paint& paint, const Connect4Plastic& plastic)
{
    const Connect4Geometry& g = paint.geometry;
    if (paint.raster == nullptr) {
        paintFace(p, g, plastic);
        return;
    }
    // The key names what changes the look apart from size: the theme and the grid. Size and pixel
    // ratio are handed over separately below.
    const QString key = QStringLiteral("connect4|face|%1|%2x%3").arg(paint.dark ? QStringLiteral("true") : QStringLiteral("false")).arg(g.rows).arg(g.cols);
    // The geometry is captured by value, while the plastic may be held by reference because
    // connect4Plastic() returns one of two constants that live as long as the program.
    paint.raster->paint(p, [g, &plastic](QPainter& canvas) { paintFace(canvas, g, plastic); }, key, QStringLiteral("face"),
                        QSizeF(g.width, g.height()), paint.pixelRatio, 0.5 * g.cell);
}

// The stand and the frame's back behind the discs, kept like the face.
void paintBackCached(QPainter& p, const Connect4Paint& paint, const Connect4Plastic& plastic)
{
    const Connect4Geometry& g = paint.geometry;
    const bool dark = paint.dark;
    if (paint.raster == nullptr) {
        paintBack(p, g, plastic, dark);
        return;
    }
    const QString key = QStringLiteral("connect4|back|%1|%2x%3").arg(dark ? QStringLiteral("true") : QStringLiteral("false")).arg(g.rows).arg(g.cols);
    paint.raster->paint(p, [g, &plastic, dark](QPainter& canvas) { paintBack(canvas, g, plastic, dark); }, key, QStringLiteral("back"),
                        QSizeF(g.width, g.height()), paint.pixelRatio, 0.5 * g.cell);
}

// Discs are painted between the back and the face, so the face hides whatever lies outside the
// holes. The clip starts at the top of the board, which leaves a falling disc visible above the
// frame, and ends a little above the frame's bottom.
void paintDiscs(QPainter& p, const Connect4Paint& paint)
{
    const Connect4Geometry& g = paint.geometry;
    p.save();
    p.setClipRect(QRectF(0, 0, g.width, g.frameBottom() - 0.125 * g.cell));
    // The smaller of the two counts is used, so a cell list that does not match the grid is
    // neither read past its end nor drawn below the last row.
    const int count = std::min<int>(int(paint.cells.size()), g.rows * g.cols);
    for (int index = 0; index < count; ++index) {
        const int disc = paint.cells[std::size_t(index)];
        if (disc == 0) continue;
        const QPointF centre = g.centreOf(index) + QPointF(0, connect4FallOffset(paint, index));
        if (paint.raster == nullptr || paint.pixelRatio <= 0) {
            paintConnect4Disc(p, centre, disc, g.discRadius());
            continue;
        }
        // One image per colour and size: a full board is 42 discs of gradients and rings.
        const double r = g.discRadius();
        // The two extra units leave a border of one on each side for the smoothed edge, as the rim
        // stroke reaches slightly beyond the radius.
        const QSizeF box(2 * r + 2, 2 * r + 2);
        paintBoardPiece(
            *paint.raster, p, [disc, r, box](QPainter& canvas) { paintConnect4Disc(canvas, QPointF(box.width() / 2, box.height() / 2), disc, r); },
            QStringLiteral("connect4|disc|%1|%2").arg(disc).arg(r), QStringLiteral("disc-%1").arg(disc), centre, box,
            paint.pixelRatio);
    }
    p.restore();
}

// The same search as the view's landing(), but over the cells being painted; a full column or one
// outside the grid gives no row, and then no hint is drawn.
std::optional<int> lowestEmpty(const Connect4Paint& paint, int col)
{
    const Connect4Geometry& g = paint.geometry;
    if (col < 0 || col >= g.cols) return std::nullopt;
    for (int r = g.rows - 1; r >= 0; --r) {
        const std::size_t index = std::size_t(r * g.cols + col);
        if (index < paint.cells.size() && paint.cells[index] == 0) return r;
    }
    return std::nullopt;
}

QRectF columnRect(const Connect4Geometry& g, int col)
{
    // A column is one cell wide and starts at a quarter cell, so 0.29 and 0.92 leave a gap of 0.04
    // on both sides. Downwards the band reaches 0.15 cells past the first and last rows. Callers
    // round it by 0.46 cells, half its width, so its ends are half circles.
    return {col * g.cell + 0.29 * g.cell, 1.15 * g.cell, 0.92 * g.cell, g.rows * g.cell + 0.3 * g.cell};
}

void paintMarks(QPainter& p, const Connect4Paint& paint)
{
    const Connect4Geometry& g = paint.geometry;
    const double c = g.cell;
    p.setBrush(Qt::NoBrush);
    if (paint.aim && paint.aimDisc) {
        const int aim = *paint.aim;
        p.setPen(Qt::NoPen);
        p.setBrush(boardInkFaded(0xFFFFFFFF, 0.13));
        p.drawRoundedRect(columnRect(g, aim), 0.46 * c, 0.46 * c);
        // A full column has no landing row, so the ghost is left out while the band, the disc on
        // top and the arrow are still drawn.
        if (paint.aimRow) {
            const QPointF ghost = g.centre(*paint.aimRow, aim);
            paintConnect4Disc(p, ghost, *paint.aimDisc, g.discRadius() * 0.92, 0.38);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.75), 0.04 * c));
            p.drawEllipse(ghost, g.holeRadius() * 0.98, g.holeRadius() * 0.98);
        }
        const QPointF top = g.aimCentre(aim);
        const double r = g.discRadius();
        // The blurred shadow goes down first and 0.1 cells lower, so that the solid disc covers
        // most of it and a soft edge remains below.
        paintBlurredOval(p, QRectF(top + QPointF(-r, -r + 0.1 * c), QSizeF(2 * r, 2 * r)), 0.08 * c, 0x38000000);
        paintConnect4Disc(p, top, *paint.aimDisc, r);
        QPainterPath arrow;
        arrow.moveTo(top.x(), 1.03 * c);
        arrow.lineTo(top.x() - 0.1 * c, 0.93 * c);
        arrow.lineTo(top.x() + 0.1 * c, 0.93 * c);
        arrow.closeSubpath();
        p.fillPath(arrow, boardInkFaded(*paint.aimDisc == 1 ? kConnect4ArrowRed : kConnect4ArrowYellow, 0.9));
    }
    if (paint.hint) {
        if (const std::optional<int> row = lowestEmpty(paint, *paint.hint)) {
            const double pulse = paint.pulse;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(boardInkFaded(kConnect4RingGold, 0.6 + 0.35 * pulse), 0.07 * c));
            // The hint ring breathes with the same pulse as the winning rings: over a pulse from 0
            // to 1 its radius grows by 8 percent and its opacity rises from 0.6 to 0.95.
            const double radius = g.holeRadius() * (1 + 0.08 * pulse);
            p.drawEllipse(g.centre(*row, *paint.hint), radius, radius);
        }
    }
    const int cellCount = int(paint.cells.size());
    // The index comes from the page, so it is checked against the cells before it is used. The dot
    // waits for the falls to end, as it would otherwise stand in a hole its disc has not reached,
    // and it gives way to a winning line.
    if (paint.lastMove && *paint.lastMove >= 0 && *paint.lastMove < cellCount && paint.cells[std::size_t(*paint.lastMove)] != 0 &&
        !paint.dropping && paint.winningLine.empty()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.85), 0.035 * c));
        p.drawEllipse(g.centreOf(*paint.lastMove), 0.126 * c, 0.126 * c);
    }
    const double t = easeInOutCubic(paint.line);
    // The stroke runs from the first cell of the list to the last, so it needs at least two. The
    // easing also fades the rings in, because t scales their opacity.
    if (paint.winningLine.size() >= 2 && t > 0) {
        const bool kept = paint.raster != nullptr && paint.pixelRatio > 0;
        const double hole = g.holeRadius();
        const auto ring = [c, hole, t](QPainter& canvas, QPointF centre, double pulse) {
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(boardInkFaded(kConnect4RingGold, (0.6 + 0.4 * pulse) * t), c * (0.07 + 0.04 * pulse)));
            canvas.drawEllipse(centre, hole * 1.04, hole * 1.04);
        };
        // The rings pulse: kept, one ring per sixteenth of the pulse, each its own layer, so the pulse never
        // makes a layer change.
        const int step = int(std::lround(std::clamp(paint.pulse, 0.0, 1.0) * 16));
        // Room for the widest ring: at full pulse the pen is 0.11 cells, so half of it, 0.055,
        // fits in the 0.06 added to the radius, with one unit to spare on each side.
        const double side = 2 * (hole * 1.04 + 0.06 * c) + 2;
        for (const int cell : paint.winningLine) {
            if (!kept) {
                // Painted directly, the ring follows the pulse exactly. The kept images below
                // round it to 17 levels: a pulse of 0.52 becomes step 8 and is drawn as 0.5.
                ring(p, g.centreOf(cell), paint.pulse);
                continue;
            }
            const QSizeF box(side, side);
            paintBoardPiece(
                *paint.raster, p,
                [&ring, box, step](QPainter& canvas) {
                    canvas.setRenderHint(QPainter::Antialiasing);
                    ring(canvas, QPointF(box.width() / 2, box.height() / 2), step / 16.0);
                },
                QStringLiteral("connect4|ring|%1|%2|%3").arg(c).arg(t).arg(step), QStringLiteral("win-ring-%1").arg(step),
                g.centreOf(cell), box, paint.pixelRatio);
        }
        const QPointF from = g.centreOf(paint.winningLine.front());
        // The end point travels with t, so the line grows out of the first cell. The list must
        // therefore have the two ends of the line at its front and back; the order in between does
        // not matter here.
        const QPointF to = from + (g.centreOf(paint.winningLine.back()) - from) * t;
        const auto line = [c, from, to](QPainter& canvas) {
            // The glow: a wide soft stroke in a few passes that narrow towards the core.
            for (const double widen : {1.6, 1.3, 1.0}) {
                // The passes are 0.32, 0.26 and 0.2 cells wide. Each has a sixth of full opacity,
                // which adds up to about 0.42 in the middle and less towards the edges.
                canvas.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.5 / 3), 0.2 * c * widen, Qt::SolidLine, Qt::RoundCap));
                canvas.drawLine(from, to);
            }
            canvas.setPen(QPen(boardInkFaded(0xFFFFFFFF, 0.95), 0.07 * c, Qt::SolidLine, Qt::RoundCap));
            canvas.drawLine(from, to);
        };
        if (kept) {
            // Four wide strokes cost many frames' time: kept per line and how far it has run.
            const double margin = 0.17 * c + 2;
            // A line may run upwards or to the left, which would give a rectangle of negative
            // size, so it is normalised first. The margin covers half of the widest stroke, 0.16
            // cells, and gives a level or upright line some thickness.
            const QRectF bounds = QRectF(from, to).normalized().adjusted(-margin, -margin, margin, margin);
            paintBoardArea(
                *paint.raster, p,
                [&line](QPainter& canvas) {
                    canvas.setRenderHint(QPainter::Antialiasing);
                    line(canvas);
                },
                QStringLiteral("connect4|line|%1|%2|%3|%4|%5|%6").arg(c).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(t),
                QStringLiteral("win-line"), bounds, paint.pixelRatio);
        } else {
            line(p);
        }
    }
    if (paint.flashColumn && paint.flashing) {
        const double h = 1 - paint.flash;
        p.setBrush(Qt::NoBrush);
        // Opacity and width shrink together as the flash runs out. The width stops at 0.01 because
        // Qt draws a pen of width 0 as a one-pixel line instead of nothing.
        p.setPen(QPen(boardInkFaded(kConnect4RefusalRed, h), std::max(h * 0.07 * c, 0.01)));
        p.drawRoundedRect(columnRect(g, *paint.flashColumn), 0.46 * c, 0.46 * c);
    }
}

} // namespace

// The time grows with the square root of the distance, as in free fall, on top of a fixed part. A
// fall of n = 1 takes 219 ms and one of n = 6 takes 305 ms; callers pass the row plus one.
int connect4FallMs(int n) { return int(std::lround(120 + 70 * std::sqrt(double(n) + 1))); }

Connect4Geometry::Connect4Geometry(double width, int rows, int cols)
    : width(width), cell(width / (cols + 0.5)), rows(rows), cols(cols)
{
}

QPointF Connect4Geometry::centre(int row, int col) const
{
    // With cells of 100, row 5 and column 3 give x = 25 + 350 = 375 and y = 105 + 25 + 550 = 680.
    // The 1.05 cells at the top are the room where the aimed disc hovers.
    return {0.25 * cell + (col + 0.5) * cell, 1.05 * cell + 0.25 * cell + (row + 0.5) * cell};
}

int Connect4Geometry::column(double x) const
{
    if (cell <= 0) return 0;
    // Points in the margins or beside the board go to the nearest column. With cells of 100 and 7
    // columns, x = 374 gives 3, x = 10 gives -1 and is raised to 0, and x = 740 gives 7 and is
    // lowered to 6.
    const double at = std::floor((x - 0.25 * cell) / cell);
    return int(std::clamp(at, 0.0, double(cols - 1)));
}

const Connect4Plastic& connect4Plastic(bool dark) { return dark ? kDarkPlastic : kLightPlastic; }

// Gives how far a disc is from its resting place, negative meaning above it. A disc without a
// start time, or any disc once the falls are over, is at rest.
double connect4FallOffset(const Connect4Paint& paint, int cell)
{
    const auto start = paint.fallStart.find(cell);
    if (start == paint.fallStart.end() || !paint.dropping) return 0;
    const Connect4Geometry& g = paint.geometry;
    // The shared progress turned back into milliseconds, less this disc's own delay. While that is
    // not yet positive, the disc waits with its centre 0.525 cells from the top.
    const double elapsed = paint.drop * paint.dropMs - start->second;
    const int row = cell / g.cols;
    const double fall = connect4FallMs(row + 1);
    const double distance = g.centre(row, 0).y() - 0.525 * g.cell;
    if (elapsed <= 0) return -distance;
    if (elapsed < fall) {
        const double f = elapsed / fall;
        // The square makes the fall speed up: at half the time a quarter of the way is done. At f
        // = 1 the offset is 0, so the bounce takes over without a jump.
        return -distance * (1 - f * f);
    }
    const double u = std::clamp((elapsed - fall) / kConnect4BounceMs, 0.0, 1.0);
    // Short falls bounce less: the top row reaches a third of the full 0.16 cells, the second row
    // two thirds, and the third row and those below it the whole amount. The sine brings the disc
    // back to 0 at the end.
    const double amplitude = 0.16 * g.cell * std::min((row + 1) / 3.0, 1.0);
    return -amplitude * std::sin(std::numbers::pi * u) * (1 - 0.35 * u);
}

// Decides whether a layer needs a repaint. The line, pulse and flash are compared only for the
// marks, so a pulsing win leaves the discs and the plastic alone. A new field in Connect4Paint
// that affects the picture has to be added here, or refresh() will not notice its change.
bool connect4LayerChanged(Connect4Layer layer, const Connect4Paint& a, const Connect4Paint& b)
{
    const bool shared = a.raster != b.raster || a.pixelRatio != b.pixelRatio || a.geometry.width != b.geometry.width ||
                        a.geometry.rows != b.geometry.rows || a.geometry.cols != b.geometry.cols || a.cells != b.cells ||
                        a.dark != b.dark || a.lastMove != b.lastMove || a.aim != b.aim || a.aimDisc != b.aimDisc ||
                        a.aimRow != b.aimRow || a.hint != b.hint || a.flashColumn != b.flashColumn || a.dropMs != b.dropMs ||
                        a.winningLine != b.winningLine || a.fallStart != b.fallStart;
    if (shared) return true;
    const bool dropMoved = a.drop != b.drop || a.dropping != b.dropping;
    if (layer == Connect4Layer::board) return dropMoved;
    return dropMoved || a.line != b.line || a.pulse != b.pulse || a.flash != b.flash || a.flashing != b.flashing;
}

void paintConnect4Back(QPainter& painter, const Connect4Geometry& geometry, bool dark)
{
    // paintBack() leaves its own pen and brush behind, so the caller's painter state is saved
    // around it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBack(painter, geometry, connect4Plastic(dark), dark);
    painter.restore();
}

void paintConnect4Face(QPainter& painter, const Connect4Geometry& geometry, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintFace(painter, geometry, connect4Plastic(dark));
    painter.restore();
}

void paintConnect4(QPainter& painter, Connect4Layer layer, const Connect4Paint& paint)
{
    // A view with no width or height has cells of size 0, and there is nothing to draw or to
    // cache.
    if (paint.geometry.cell <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Connect4Plastic& plastic = connect4Plastic(paint.dark);
    // The order gives the depth: back and stand, then the discs, then the face with its holes over
    // them. Both tests exclude the other layer, so a value that is neither board nor marks gets
    // the full picture.
    if (layer != Connect4Layer::marks) {
        paintBackCached(painter, paint, plastic);
        paintDiscs(painter, paint);
        paintFaceCached(painter, paint, plastic);
    }
    if (layer != Connect4Layer::board) paintMarks(painter, paint);
    painter.restore();
}

void paintConnect4Disc(QPainter& p, QPointF centre, int disc, double r, double alpha)
{
    // Disc 1 is red and any other value is painted yellow; callers leave out empty cells before
    // coming here.
    const DiscColours& colours = disc == 1 ? kRedDisc : kYellowDisc;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The alpha multiplies the opacity already set on the painter, so a disc inside a faded
    // picture fades with it. A negative alpha counts as 0.
    if (alpha < 1) p.setOpacity(p.opacity() * std::max(alpha, 0.0));
    const QRectF box(centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
    // The gradient's centre is moved up and to the left, so the disc looks lit from that side; the
    // gloss below sits near the same spot.
    QRadialGradient body(centre + QPointF(-0.35 * r, -0.4 * r), 1.05 * r);
    body.setColorAt(0, QColor::fromRgba(colours.body[0]));
    body.setColorAt(0.5, QColor::fromRgba(colours.body[1]));
    body.setColorAt(1, QColor::fromRgba(colours.body[2]));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(box);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(boardInkFaded(colours.groove, 0.45), 0.13 * r));
    p.drawEllipse(centre, 0.72 * r, 0.72 * r);
    p.setPen(QPen(boardInkFaded(0xFFFFFFFF, colours.grooveLight), 0.05 * r));
    p.drawEllipse(centre + QPointF(-0.02 * r, -0.03 * r), 0.72 * r, 0.72 * r);
    p.setPen(QPen(boardInkFaded(colours.rim, 0.60), 0.04 * r));
    // The rim's pen is 0.04 r wide around 0.985 r, so its outer edge lies at 1.005 r, just over
    // the edge of the body.
    p.drawEllipse(centre, 0.985 * r, 0.985 * r);
    const QPointF glossAt = centre + QPointF(-0.3 * r, -0.38 * r);
    p.translate(glossAt);
    // The angle is 0.55 radians, about 31.5 degrees, turned counter-clockwise. The gloss is drawn
    // around the moved origin, and the final restore() undoes both the shift and the turn.
    p.rotate(-0.55 * 180 / std::numbers::pi);
    QRadialGradient gloss(QPointF(0, 0), 0.35 * r);
    gloss.setColorAt(0, boardInkFaded(0xFFFFFFFF, 0.7));
    gloss.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(-0.18 * r, -0.35 * r, 0.36 * r, 0.7 * r));
    p.restore();
}

Connect4DiscIcon::Connect4DiscIcon(int disc, int size, QWidget* parent) : QWidget(parent), disc_(disc)
{
    setFixedSize(size, size);
    // Clicks on the icon go to the widget beneath it, so it can sit on a button without blocking
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Connect4DiscIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A radius of 0.44 of the width leaves a border of 6 percent on each side: an icon of 50 has a
    // disc of radius 22 and 3 to spare.
    paintConnect4Disc(painter, QRectF(rect()).center(), disc_, 0.44 * width());
}

} // namespace kavo::connect4
