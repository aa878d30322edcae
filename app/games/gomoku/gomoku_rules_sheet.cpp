// The gomoku rules sheet and its diagrams.
#include "games/gomoku/gomoku_rules_sheet.h"

#include "games/gomoku/gomoku_board_painter.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_rules_pages.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace kavo::gomoku {

// The widest the rules diagrams grow.
constexpr double kDiagramWidest = 330;

namespace {

using Point = GomokuRuleDiagram::Point;

// Points are (column, row) pairs counted from the top left. White is entered second, so a point
// named in both lists would end up White.
GomokuRuleDiagram diagramOf(int columns, int rows, std::vector<Point> black, std::vector<Point> white)
{
    GomokuRuleDiagram d;
    d.columns = columns;
    d.rows = rows;
    for (const Point& p : black) d.stones[p] = kGomokuBlack;
    for (const Point& p : white) d.stones[p] = kGomokuWhite;
    return d;
}

std::vector<std::pair<QString, GomokuRuleDiagram>> makeDiagrams()
{
    GomokuRuleDiagram goal = diagramOf(9, 5, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}, {{1, 3}, {3, 2}, {4, 1}, {6, 2}, {5, 4}});
    // Only the first and last points of the line are read when it is drawn, so the two ends are
    // enough.
    goal.line = {{2, 3}, {6, 3}};
    GomokuRuleDiagram play = diagramOf(7, 5, {{3, 2}, {2, 3}, {3, 3}}, {{4, 1}, {4, 3}});
    play.labels = {{{3, 2}, QStringLiteral("1")}, {{4, 1}, QStringLiteral("2")}, {{2, 3}, QStringLiteral("3")},
                   {{4, 3}, QStringLiteral("4")}, {{3, 3}, QStringLiteral("5")}};
    GomokuRuleDiagram rules = diagramOf(9, 3, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, {});
    for (int i = 1; i <= 6; ++i) rules.labels[{i, 1}] = QString::number(i);
    // A stone on the cross would join two black stones in its row and two in its column, making
    // two open threes at once.
    GomokuRuleDiagram r33 = diagramOf(7, 7, {{2, 3}, {4, 3}, {3, 2}, {3, 4}}, {{5, 5}});
    r33.crosses = {{3, 3}};
    // The crossed point makes columns 1 to 4 in its row, closed by White at column 0, and rows 1,
    // 2, 3 and 5 in its column, closed at row 0. Each line then has one five point, (5, 3) and (4,
    // 4), so these are two fours.
    GomokuRuleDiagram r44 = diagramOf(9, 7, {{1, 3}, {2, 3}, {3, 3}, {4, 1}, {4, 2}, {4, 5}}, {{0, 3}, {4, 0}, {6, 5}});
    r44.crosses = {{4, 3}};
    // Filling column 4 joins columns 1 to 6, a run of six.
    GomokuRuleDiagram overline = diagramOf(9, 3, {{1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}}, {{2, 0}, {5, 2}});
    overline.crosses = {{4, 1}};
    // White's diagonal four from (5, 3) to (8, 6) is stopped by Black at (9, 7), so only (4, 2)
    // completes it. Black would have to block there, but that stone would make threes in its row
    // and column. The ring marks the white stone at (8, 6).
    GomokuRuleDiagram end = diagramOf(10, 8, {{3, 2}, {5, 2}, {4, 1}, {4, 3}, {9, 7}}, {{5, 3}, {6, 4}, {7, 5}, {8, 6}});
    end.crosses = {{4, 2}};
    end.rings = {{8, 6}};
    return {{QStringLiteral("goal"), goal}, {QStringLiteral("play"), play},  {QStringLiteral("rules"), rules},
            {QStringLiteral("r33"), r33},   {QStringLiteral("r44"), r44},    {QStringLiteral("long"), overline},
            {QStringLiteral("end"), end}};
}

} // namespace

const std::vector<std::pair<QString, GomokuRuleDiagram>>& gomokuRuleDiagrams()
{
    // A constant table, built once.
    static const std::vector<std::pair<QString, GomokuRuleDiagram>> diagrams = makeDiagrams();
    return diagrams;
}

void paintGomokuDiagram(QPainter& p, const GomokuRuleDiagram& d, double width, bool dark, const QString& fontFamily,
                        RecordedPictureCache& woods)
{
    // The width alone sets the scale: at width 330, nine columns give cells of about 36.7, and
    // five rows a height of about 183.
    const double cell = width / d.columns;
    const double height = d.rows * cell;
    const GomokuWood& wood = GomokuWood::of(dark);
    // Points sit in the middle of their cells, so with cells of 36 the point (4, 1) is drawn at
    // (162, 54).
    const auto at = [cell](Point point) { return QPointF((point.first + 0.5) * cell, (point.second + 0.5) * cell); };
    // Paired with the restore at the end, so the clip, pens and brush set here do not reach the
    // caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, width, height), 12, 12);
    // Set before the wood and the grid, as both run out to the box's edges and would otherwise
    // fill the rounded corners.
    p.setClipPath(box);
    p.drawPicture(QPointF(0, 0), gomokuWoodPicture(woods, QSizeF(width, height), dark));

    // The grid runs to the box's edges.
    p.setPen(QPen(boardInkAt(wood.lines, 0.75), std::max(0.035 * cell, 0.8), Qt::SolidLine, Qt::FlatCap));
    for (int c = 0; c < d.columns; ++c) p.drawLine(QPointF((c + 0.5) * cell, 0), QPointF((c + 0.5) * cell, height));
    for (int r = 0; r < d.rows; ++r) p.drawLine(QPointF(0, (r + 0.5) * cell), QPointF(width, (r + 0.5) * cell));

    const bool line = d.line.size() >= 2;
    if (line) {
        // The glow goes under the stones and the sharp stroke over them, hence the two separate
        // tests of line.
        paintGomokuBlurredStroke(p, at(d.line.front()), at(d.line.back()), 0.32 * cell, 0.15 * cell, kGomokuMarkRed, 0.4);
    }
    for (const auto& [point, stone] : d.stones) paintGomokuStone(p, at(point), stone, 0.46 * cell);
    if (line) {
        p.setPen(QPen(boardInkAt(kGomokuMarkRed, 0.9), 0.1 * cell, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(d.line.front()), at(d.line.back()));
    }
    for (const Point& point : d.crosses) paintBoardDiagramCross(p, at(point), 0.32 * cell, 0.22 * cell, 0.09 * cell, kGomokuAlarmRed);
    // drawEllipse fills with the current brush, and a filled ring would hide the stone it marks.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kGomokuGold), 0.08 * cell));
    for (const Point& point : d.rings) p.drawEllipse(at(point), 0.48 * cell, 0.48 * cell);
    for (const auto& [point, text] : d.labels) {
        const auto stone = d.stones.find(point);
        // White ink on a black stone, near-black on a white one, and red for a label on an empty
        // point.
        const QRgb ink = stone == d.stones.end() ? kGomokuAlarmRed : stone->second == kGomokuBlack ? 0xFFFFFFFF : kGomokuNearBlack;
        paintGomokuText(p, text, at(point), 0.42 * cell, 800, ink, fontFamily);
    }
    p.restore();
}

GomokuDiagram::GomokuDiagram(GomokuRuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent)
{
    // The diagram parameter has been moved into the base by now, so nothing in this body may read
    // it.
    fixHeight(diagramHeight());
}

void GomokuDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGomokuDiagram(painter, diagram_, width_, dark_, font().family(), woods_);
}

const GameTextTable& gomokuRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("gomoku_rules_text.json"));
    return table;
}

RulesSheetOptions gomokuRulesOptions() { return boardRulesOptions(0.8, 440, 700); }

double gomokuDiagramWidth(int windowWidth) { return boardDiagramWidth(windowWidth, kDiagramWidest); }

std::vector<RulesPage> gomokuRulesPages(QWidget* context)
{
    // Uses the same widest value as gomokuDiagramWidth; the two must stay equal for that function
    // to give the width the pages are built with.
    return boardRulesPages<GomokuDiagram>(context, gomokuRulesTable(), kDiagramWidest, gomokuRuleDiagrams());
}

// Passes on the sheet's own task without awaiting it, so this function is not a coroutine itself.
QCoro::Task<void> showGomokuRules(QWidget* context) { return showRulesSheet(context, gomokuRulesPages(context), gomokuRulesOptions()); }

} // namespace kavo::gomoku
