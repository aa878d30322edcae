// The draughts rules diagrams.
#include "games/draughts/draughts_diagram_painter.h"

#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_board_wood.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/shell/board_ink.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kavo::draughts {
namespace {

// Draws a rules diagram in layers over a window of the board: squares, marks, pieces, target dots,
// crowning glows, struck-out routes, coloured routes and label badges, each covering the ones
// before. Everything is placed through draughtsDiagramCentre, which turns a whole-board index into
// a point in the window, so the window can move without renumbering squares. The widget derives
// its cell size from its width and passes it to the same painting function that other callers can
// use with any painter.
void strokeCross(QPainter& canvas, QPointF centre, double half, double width, const QColor& colour)
{
    canvas.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    canvas.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    canvas.drawLine(centre + QPointF(half, -half), centre + QPointF(-half, half));
}

// One move's arrow through its origin and landings; a crossed one grey with a red X on its end.
void diagramLine(QPainter& canvas, const DraughtsRuleDiagram& d, int n, double cell, const DraughtsMove& move,
                 const QColor& colour, bool crossed, double offset)
{
    // The list starts with the origin, so even a move with a single landing has the two points an
    // arrow needs.
    std::vector<QPointF> points{draughtsDiagramCentre(d, n, move.from, cell)};
    for (int square : move.path) points.push_back(draughtsDiagramCentre(d, n, square, cell));
    points = draughtsOffsetPath(points, offset);
    if (points.size() >= 2) {
        const QPointF last = points.back();
        const QPointF before = points[points.size() - 2];
        // Direction of the last leg, made one unit long. If both points coincide it stays zero,
        // which avoids dividing by zero.
        QPointF u = last - before;
        const double length = std::hypot(u.x(), u.y());
        if (length > 0) u /= length;
        QPainterPath shaft(points.front());
        for (std::size_t i = 1; i + 1 < points.size(); ++i) shaft.lineTo(points[i]);
        // The shaft stops 0.28 cell before the landing's centre, inside the head, which spans 0.2
        // to 0.46 cell before it. With a cell of 50 the tip is 10 short, the shaft 14 and the
        // head's base 23.
        shaft.lineTo(last - 0.28 * cell * u);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(colour, 0.1 * cell, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        canvas.drawPath(shaft);
        // The last leg's direction turned a quarter, used to spread the head 0.16 cell to either
        // side.
        const QPointF v(-u.y(), u.x());
        const QPointF tip = last - 0.2 * cell * u;
        QPainterPath head(tip);
        head.lineTo(tip - 0.26 * cell * u + 0.16 * cell * v);
        head.lineTo(tip - 0.26 * cell * u - 0.16 * cell * v);
        head.closeSubpath();
        canvas.fillPath(head, colour);
    }
    const QColor taken = crossed ? QColor::fromRgb(kDiagramGrey) : QColor::fromRgb(kDraughtsRed);
    // Crosses sit on the squares' true centres, not on the sideways offset, so fanned routes that
    // capture the same piece mark it in one place.
    for (int square : move.captured) strokeCross(canvas, draughtsDiagramCentre(d, n, square, cell), 0.16 * cell, 0.08 * cell, taken);
    // Drawn last so that the red X lies over the arrow's end.
    if (crossed) strokeCross(canvas, draughtsDiagramCentre(d, n, move.to(), cell), 0.28 * cell, 0.1 * cell, QColor::fromRgb(kDraughtsRed));
}

} // namespace

// With n = 10, topRow = 2 and a cell of 40, square 34 is row 3, column 4 and its centre is (180,
// 60).
QPointF draughtsDiagramCentre(const DraughtsRuleDiagram& diagram, int n, int square, double cell)
{
    const int row = square / n;
    const int col = square % n;
    return {(col + 0.5) * cell, (row - diagram.topRow + 0.5) * cell};
}

void paintDraughtsDiagram(QPainter& canvas, DraughtsVariant variant, const DraughtsRuleDiagram& d, double cell, bool dark,
                          const QString& fontFamily)
{
    const int n = DraughtsRules::of(variant).size;
    // Both ends of the window are included, hence the + 1: rows 2 to 4 make three cells of height.
    const QSizeF size((d.lastCol + 1) * cell, (d.bottomRow - d.topRow + 1) * cell);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), size), 10, 10);
    // The clip rounds the corners and also cuts off whatever lies outside the window; marks,
    // targets, routes and labels are not checked against it one by one.
    canvas.setClipPath(box);

    const DraughtsWood& wood = DraughtsWood::of(dark);
    // One generator with a fixed seed runs through the whole window, so a diagram looks the same
    // on each repaint, while a different window size changes the grain.
    DraughtsWoodRng rng(5);
    for (int row = d.topRow; row <= d.bottomRow; ++row) {
        for (int col = 0; col <= d.lastCol; ++col) {
            // Uses the board's own row, not the row within the window, so colours stay right when
            // topRow is odd.
            const bool darkSquare = (row + col) % 2 == 1;
            const QRectF square(col * cell, (row - d.topRow) * cell, cell, cell);
            const auto& pair = darkSquare ? wood.darkSquares : wood.lightSquares;
            QLinearGradient fill(square.topLeft(), square.bottomRight());
            fill.setColorAt(0, QColor::fromRgba(pair.first));
            fill.setColorAt(1, QColor::fromRgba(pair.second));
            canvas.fillRect(square, fill);
            canvas.save();
            canvas.setClipRect(square, Qt::IntersectClip);
            paintDraughtsGrain(canvas, square, rng, boardInkAt(0x000000, darkSquare ? 0.14 : 0.07).rgba(),
                               boardInkAt(0xFFFFFF, 0.08).rgba(), 6, cell / 48, !darkSquare);
            canvas.restore();
        }
    }

    canvas.setBrush(Qt::NoBrush);
    // Painted before the pieces, which cover the disc's middle. Pen and brush are set anew for
    // each square because the disc has no outline and the ring no fill.
    for (int square : d.marked) {
        const QPointF c = draughtsDiagramCentre(d, n, square, cell);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(boardInkAt(kDiagramBlue, 0.25));
        canvas.drawEllipse(c, 0.3 * cell, 0.3 * cell);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(QColor::fromRgb(kDiagramBlue), 0.06 * cell));
        canvas.drawEllipse(c, 0.3 * cell, 0.3 * cell);
    }
    for (int square = 0; square < int(d.board.size()); ++square) {
        const int row = square / n;
        // The board holds all n x n squares, so those outside the window are skipped along with
        // the empty ones.
        if (row < d.topRow || row > d.bottomRow || square % n > d.lastCol || d.board[square] == 0) continue;
        paintDraughtsPiece(canvas, draughtsDiagramCentre(d, n, square, cell), d.board[square], dark, 0.4 * cell);
    }
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(boardInkAt(kDiagramBlue, 0.8));
    for (int square : d.targets) canvas.drawEllipse(draughtsDiagramCentre(d, n, square, cell), 0.13 * cell, 0.13 * cell);
    for (int square : d.crowned) {
        const QPointF c = draughtsDiagramCentre(d, n, square, cell);
        // A soft gold glow: concentric discs fading outwards stand in for the blur.
        const double radius = 0.42 * cell;
        QRadialGradient glow(c, radius + 0.2 * cell);
        glow.setColorAt(0, boardInkAt(kDraughtsGold, 0.38));
        // The middle stop sits at the edge of the 0.42 cell radius, 0.42 / 0.62 or about 0.68 of
        // the way out. The glow stays nearly even up to there and fades to nothing over the last
        // 0.2 cell.
        glow.setColorAt(radius / (radius + 0.2 * cell), boardInkAt(kDraughtsGold, 0.3));
        glow.setColorAt(1, boardInkAt(kDraughtsGold, 0));
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(glow);
        canvas.drawEllipse(c, radius + 0.2 * cell, radius + 0.2 * cell);
        paintDraughtsCrown(canvas, c, 0.2 * cell, 0.95);
    }
    // Struck-out routes go first so that the coloured ones lie on top of them.
    for (const DraughtsMove& move : d.crossed) diagramLine(canvas, d, n, cell, move, boardInkAt(kDiagramGrey, 0.75), true, 0);
    const int k = int(d.moves.size());
    // Fans the routes evenly about the centre line: three get offsets of -0.12, 0 and 0.12 cell,
    // two get -0.06 and 0.06, and a single one stays centred. Colours follow the index and repeat
    // after six.
    for (int j = 0; j < k; ++j)
        diagramLine(canvas, d, n, cell, d.moves[j], QColor::fromRgba(draughtsRouteColor(j)), false, (j - (k - 1) / 2.0) * 0.12 * cell);

    QFont font(fontFamily.isEmpty() ? QStringLiteral("Roboto") : fontFamily);
    font.setWeight(QFont::Black);
    // Qt needs a pixel size above 0, so a tiny cell is held at 1; a cell of 40 gives 12.
    font.setPixelSize(std::max(1, int(std::lround(0.3 * cell))));
    canvas.setFont(font);
    const QFontMetricsF metrics(font);
    for (const auto& [square, text] : d.labels) {
        // The badge is centred up and to the right of the square's centre, which leaves most of a
        // piece visible.
        const QPointF c = draughtsDiagramCentre(d, n, square, cell) + QPointF(0.26 * cell, -0.3 * cell);
        // The badge grows with its text. This `box` hides the clip path of the same name above.
        const QSizeF box(metrics.horizontalAdvance(text) + 0.2 * cell, metrics.height() + 0.12 * cell);
        const QRectF badge(c - QPointF(box.width() / 2, box.height() / 2), box);
        QPainterPath round;
        round.addRoundedRect(badge, 0.12 * cell, 0.12 * cell);
        canvas.fillPath(round, boardInkAt(kDiagramBadge, 0.85));
        canvas.setPen(Qt::white);
        canvas.drawText(badge, Qt::AlignCenter, text);
    }
    canvas.restore();
}

// The height is fixed in the body because it needs the diagram and width that the base class holds
// by then. A width of 300 with lastCol = 5 makes a cell of 50, and rows 0 to 2 make a height of
// 150.
DraughtsDiagram::DraughtsDiagram(DraughtsVariant variant, DraughtsRuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent), variant_(variant)
{
    fixHeight(diagramHeight());
}

void DraughtsDiagram::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    paintDraughtsDiagram(canvas, variant_, diagram_, cell(), dark_, QStringLiteral("Roboto"));
}

} // namespace kavo::draughts
