// The reversi rules sheet and its diagrams.
#include "games/reversi/reversi_rules_sheet.h"

#include "games/reversi/reversi_board_painter.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_rules_pages.h"
#include "verad/verad_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace kavo::reversi {

// The widest the rules diagrams grow.
constexpr double kDiagramWidest = 330;

namespace {

using Square = ReversiRuleDiagram::Square;

// Builds the rules diagrams as plain data and paints them at whatever width they are given.
// diagramOf and makeDiagrams describe positions on the full 8 x 8 board plus the part to show;
// frameOf turns that part and a width into a cell size and margin, and the painting and the widget
// both measure with it, so height and marks agree. ReversiRuleDiagram answers which discs and
// stars fall inside the part shown. The diagrams and the text table are built on first use and
// shared afterwards, while the pages are put together at each call.
ReversiRuleDiagram diagramOf(std::vector<Square> black, std::vector<Square> white, int toMove, int fill, std::pair<int, int> rows,
                             std::pair<int, int> columns)
{
    ReversiRuleDiagram d;
    for (const Square& s : black) d.discs[s] = kReversiBlack;
    // White is written second, so a square listed for both colours ends up White.
    for (const Square& s : white) d.discs[s] = kReversiWhite;
    d.toMove = toMove;
    d.fill = fill;
    d.rowFrom = rows.first;
    d.rowTo = rows.second;
    d.colFrom = columns.first;
    d.colTo = columns.second;
    return d;
}

std::vector<std::pair<QString, ReversiRuleDiagram>> makeDiagrams()
{
    // The start position with Black to move; the dots are Black's four legal points.
    ReversiRuleDiagram goal = diagramOf({{3, 4}, {4, 3}}, {{3, 3}, {4, 4}}, 1, 0, {1, 6}, {1, 6});
    goal.dots = {{2, 3}, {3, 2}, {4, 5}, {5, 4}};
    // Black has just played (4, 1), marked "+". To the right (4, 2) and (4, 3) are closed by (4,
    // 4), and up to the right (3, 2) is closed by (2, 3); these three are ringed but still drawn
    // White. The discs at (5, 1) and (5, 2) have no Black disc behind them and stay.
    ReversiRuleDiagram flip = diagramOf({{4, 1}, {4, 4}, {2, 3}}, {{4, 2}, {4, 3}, {3, 2}, {5, 1}, {5, 2}}, 1, 0, {1, 6}, {0, 6});
    flip.rings = {{4, 2}, {4, 3}, {3, 2}};
    flip.labels = {{{4, 1}, QStringLiteral("+")}};
    flip.arrows = {{{4, 1}, {4, 4}}, {{4, 1}, {2, 3}}};
    // White to move. Each dot has a Black disc between it and (4, 4). From (5, 3) the Black run
    // going up ends at the empty (1, 3), so that point is crossed out.
    ReversiRuleDiagram legal = diagramOf({{2, 3}, {3, 3}, {3, 4}, {4, 3}}, {{4, 4}}, 2, 0, {1, 6}, {1, 6});
    legal.dots = {{2, 2}, {2, 4}, {4, 2}};
    legal.crosses = {{5, 3}};
    // White fills the board except for two Black discs and two empty squares. From either empty
    // square the White runs reach the edge without a Black disc, so Black has to pass. The fill
    // also covers the rows and columns that are not shown.
    ReversiRuleDiagram pass = diagramOf({{5, 7}, {7, 7}}, {}, 1, 2, {4, 7}, {2, 7});
    pass.clear = {{6, 7}, {7, 6}};
    pass.crosses = {{6, 7}, {7, 6}};
    ReversiRuleDiagram end = diagramOf({}, {}, 1, 0, {0, 7}, {0, 7});
    end.discs = reversiEndRows();
    ReversiRuleDiagram tips = diagramOf({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 4}, {3, 5}}, {{1, 2}, {2, 1}, {2, 2}, {3, 3}, {2, 5}}, 1,
                                        0, {0, 3}, {0, 7});
    tips.rings = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    tips.crosses = {{0, 6}, {1, 6}, {1, 7}};
    return {{QStringLiteral("goal"), goal}, {QStringLiteral("flip"), flip}, {QStringLiteral("legal"), legal},
            {QStringLiteral("pass"), pass}, {QStringLiteral("end"), end},   {QStringLiteral("tips"), tips}};
}

struct DiagramFrame {
    double cell = 0;
    double margin = 0;
    int rowFrom = 0;
    int colFrom = 0;

    // A Square is row first, column second, so x comes from second and y from first; the 0.5 moves
    // from the square's corner to its middle.
    [[nodiscard]] QPointF centre(Square s) const
    {
        return {margin + (s.second - colFrom + 0.5) * cell, margin + (s.first - rowFrom + 0.5) * cell};
    }
};

DiagramFrame frameOf(const ReversiRuleDiagram& d, double width)
{
    // The extra 0.5 leaves a quarter cell of frame on both sides. Six columns at width 325 give a
    // cell of 50 and a margin of 12.5; with rows and columns from 1, the centre of (2, 3) is at x
    // 137.5, y 87.5.
    const double cell = width / (d.colTo - d.colFrom + 1 + 0.5);
    return {cell, 0.25 * cell, d.rowFrom, d.colFrom};
}

void strokeCross(QPainter& p, QPointF c, double cell)
{
    p.setPen(QPen(QColor::fromRgba(0xFFFF5A4E), 0.09 * cell, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(0.2, 0.2) * cell, c + QPointF(0.2, 0.2) * cell);
    p.drawLine(c + QPointF(0.2, -0.2) * cell, c + QPointF(-0.2, 0.2) * cell);
}

void drawArrow(QPainter& p, QPointF from, QPointF to, double cell)
{
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    // Two equal points have no direction, and the division below would be by zero.
    if (length <= 0) return;
    const QPointF u = delta / length;
    const QPointF n(-u.y(), u.x());
    // The shaft stops 0.2 cell before the target's centre; the head reaches 0.12 further, so its
    // tip stays 0.08 cell short.
    const QPointF end = to - 0.2 * cell * u;
    const QColor amber = QColor::fromRgba(kReversiAmber);
    p.setPen(QPen(amber, 0.07 * cell, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from + 0.3 * cell * u, end);
    QPainterPath head;
    head.moveTo(end + 0.12 * cell * u);
    head.lineTo(end - 0.1 * cell * u + 0.13 * cell * n);
    head.lineTo(end - 0.1 * cell * u - 0.13 * cell * n);
    head.closeSubpath();
    p.fillPath(head, amber);
}

} // namespace

std::array<std::uint8_t, 64> ReversiRuleDiagram::board() const
{
    std::array<std::uint8_t, 64> cells{};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const Square s{row, col};
            const auto listed = discs.find(s);
            // A listed disc wins over clear, and clear wins over fill; clear therefore matters
            // only where fill is a disc.
            cells[row * 8 + col] = std::uint8_t(listed != discs.end() ? listed->second : clear.contains(s) ? 0 : fill);
        }
    return cells;
}

std::map<Square, int> ReversiRuleDiagram::shownDiscs() const
{
    const auto cells = board();
    std::map<Square, int> shown;
    for (int row = rowFrom; row <= rowTo; ++row)
        for (int col = colFrom; col <= colTo; ++col)
            if (const int disc = cells[row * 8 + col]; disc != 0) shown[{row, col}] = disc;
    return shown;
}

// A star sits on a grid crossing, named by the square to its lower right. One on the border of the
// part shown is left out: with rows 4 to 7 and columns 2 to 7, (6, 2) lies on the left border and
// only (6, 6) remains.
std::vector<Square> ReversiRuleDiagram::stars() const
{
    std::vector<Square> shown;
    for (const Square& s : {Square{2, 2}, Square{2, 6}, Square{6, 2}, Square{6, 6}})
        if (rowFrom < s.first && s.first <= rowTo && colFrom < s.second && s.second <= colTo) shown.push_back(s);
    return shown;
}

// The full board of a finished game, 33 Black discs to 31 White.
std::map<Square, int> reversiEndRows()
{
    const std::array<const char*, 8> rows{"bbbbbbbw", "bbbbbbww", "bbbbbwww", "bbbbwbww",
                                          "bbbwbwww", "bbwwbwww", "bwbwwwww", "bwwwwwww"};
    std::map<Square, int> discs;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; rows[r][c] != '\0'; ++c) {
            if (rows[r][c] == '.') continue;
            discs[{r, c}] = rows[r][c] == 'b' ? kReversiBlack : kReversiWhite;
        }
    return discs;
}

const std::vector<std::pair<QString, ReversiRuleDiagram>>& reversiRuleDiagrams()
{
    // A constant table, built once on first use.
    static const std::vector<std::pair<QString, ReversiRuleDiagram>> diagrams = makeDiagrams();
    return diagrams;
}

// Paints from back to front: wood, felt, grid, stars, dots, discs, arrows, rings, crosses and
// labels, so marks stay visible on the discs. The painter's state is saved and restored, so the
// clip and pens set here do not reach the caller.
void paintReversiDiagram(QPainter& p, const ReversiRuleDiagram& d, double width, bool dark, const QString& fontFamily,
                         ReversiFelts& felts)
{
    const DiagramFrame f = frameOf(d, width);
    const double cell = f.cell;
    const double m = f.margin;
    // The same formula as diagramHeight(), which fixes the widget's height; the two must change
    // together.
    const double height = (d.rowTo - d.rowFrom + 1 + 0.5) * cell;
    const ReversiFelt& felt = ReversiFelt::of(dark);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, width, height), 12, 12);
    p.setClipPath(box);
    QLinearGradient wood(QPointF(0, 0), QPointF(width, 0));
    wood.setColorAt(0, QColor::fromRgba(felt.wood[0]));
    wood.setColorAt(0.5, QColor::fromRgba(felt.wood[1]));
    wood.setColorAt(1, QColor::fromRgba(felt.wood[2]));
    p.fillRect(QRectF(0, 0, width, height), wood);
    p.drawPicture(QPointF(m, m), felts.picture(QSizeF(width - 2 * m, height - 2 * m), dark));

    p.setPen(QPen(boardInkAt(felt.line, 0.75), std::max(1.0, 0.03 * cell)));
    // One line more than there are columns, to close the last one: six columns take seven lines.
    for (int i = 0; i <= d.colTo - d.colFrom + 1; ++i) p.drawLine(QPointF(m + i * cell, m), QPointF(m + i * cell, height - m));
    for (int i = 0; i <= d.rowTo - d.rowFrom + 1; ++i) p.drawLine(QPointF(m, m + i * cell), QPointF(width - m, m + i * cell));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(felt.line));
    for (const Square& s : d.stars()) {
        const double radius = std::max(2.0, 0.07 * cell);
        // No half cell is added here, as a star belongs on the crossing and not in the middle of a
        // square.
        p.drawEllipse(QPointF(m + (s.second - d.colFrom) * cell, m + (s.first - d.rowFrom) * cell), radius, radius);
    }
    // The dots take the colour of the side to move.
    p.setBrush(d.toMove == kReversiBlack ? boardInkAt(0xFF000000, 0.45) : boardInkAt(0xFFFFFFFF, 0.45));
    for (const Square& s : d.dots) p.drawEllipse(f.centre(s), 0.11 * cell, 0.11 * cell);
    const std::map<Square, int> shown = d.shownDiscs();
    for (const auto& [s, disc] : shown) paintReversiDisc(p, f.centre(s), disc, 0.41 * cell);
    for (const auto& [from, to] : d.arrows) drawArrow(p, f.centre(from), f.centre(to), cell);
    // Without this the rings would be filled with the brush last set and cover their discs.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kReversiAmber), 0.07 * cell));
    for (const Square& s : d.rings) p.drawEllipse(f.centre(s), 0.46 * cell, 0.46 * cell);
    for (const Square& s : d.crosses) strokeCross(p, f.centre(s), cell);
    for (const auto& [s, text] : d.labels) {
        const auto disc = shown.find(s);
        // The ink follows what lies under the label: white on a Black disc, nearly black on a
        // White one, pale yellow on an empty square. The "+" on the Black disc at (4, 1) is thus
        // white.
        const QRgb ink = disc == shown.end() ? 0xFFFFE082 : disc->second == kReversiBlack ? 0xFFFFFFFF : 0xFF1C1C1E;
        paintReversiText(p, text, f.centre(s), 0.36 * cell, 800, QColor::fromRgba(ink), fontFamily);
    }
    p.restore();
}

ReversiDiagram::ReversiDiagram(ReversiRuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent)
{
    // Must wait for the base to be built, since the height is worked out from diagram_ and width_;
    // the parameter diagram has been moved from by now.
    fixHeight(diagramHeight());
}

double ReversiDiagram::cell() const { return frameOf(diagram_, width_).cell; }
double ReversiDiagram::diagramHeight() const { return (diagram_.rowTo - diagram_.rowFrom + 1 + 0.5) * cell(); }
QPointF ReversiDiagram::centre(ReversiRuleDiagram::Square square) const { return frameOf(diagram_, width_).centre(square); }

void ReversiDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintReversiDiagram(painter, diagram_, width_, dark_, font().family(), felts_);
}

const GameTextTable& reversiRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("reversi_rules_text.json"));
    return table;
}

RulesSheetOptions reversiRulesOptions() { return boardRulesOptions(); }

// Uses the same upper limit as reversiRulesPages, so the width told here and the pages' diagrams
// keep to one cap.
double reversiDiagramWidth(int windowWidth) { return boardDiagramWidth(windowWidth, kDiagramWidest); }

std::vector<RulesPage> reversiRulesPages(QWidget* context)
{
    return boardRulesPages<ReversiDiagram>(context, reversiRulesTable(), kDiagramWidest, reversiRuleDiagrams());
}

QCoro::Task<void> showReversiRules(QWidget* context) { return showRulesSheet(context, reversiRulesPages(context), reversiRulesOptions()); }

} // namespace kavo::reversi
