// The connect four rules sheet and its diagrams.
#include "games/connect4/connect4_rules_sheet.h"

#include "games/shell/board_rules_pages.h"
#include "verad/verad_tokens.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::connect4 {

// The widest the rules diagrams grow.
constexpr double kDiagramWidest = 300;

// Turns small text boards into still pictures for the rules pages. connect4RulesPages hands the
// diagrams, the texts and the width cap to the shared page builder, with Connect4Diagram as the
// view. On a paint event the view converts its text board into painter input, draws the board and
// then lays the marks over it with the same geometry. Both tables are built on first use and
// shared from then on.
const std::vector<std::pair<QString, Connect4RuleDiagram>>& connect4RuleDiagrams()
{
    // A constant table of the five pages' boards.
    static const std::vector<std::pair<QString, Connect4RuleDiagram>> diagrams{
        {QStringLiteral("goal"),
         {{".......", ".......", ".......", ".......", "..yyy..", ".rrrr.."}, {}, {{5, 1}, {5, 4}}, {}, std::nullopt}},
        {QStringLiteral("drop"), {{".......", ".......", "...y...", "...r...", "..yry..", ".ryryr."}, {}, {}, {}, 4}},
        {QStringLiteral("lines"),
         {{".......", ".......", "...r...", "..ry...", ".ryr...", "ryyy..r"}, {}, {{2, 3}, {5, 0}}, {}, std::nullopt}},
        {QStringLiteral("threat"),
         {{".......", ".......", ".......", ".......", "..yy...", "..rrr.."},
          {{5, 1}, {5, 5}},
          {},
          {{{5, 1}, 1}, {{5, 5}, 1}},
          std::nullopt}},
        {QStringLiteral("end"),
         {{"yryyryy", "ryrrryr", "yyyryrr", "ryyryyr", "rrryyry", "yyrrryr"}, {}, {}, {}, std::nullopt}},
    };
    return diagrams;
}

Connect4Paint connect4DiagramPaint(const Connect4RuleDiagram& diagram, double width, bool dark)
{
    Connect4Paint paint;
    const int rows = int(diagram.rows.size());
    constexpr int cols = 7;
    paint.geometry = Connect4Geometry(width, rows, cols);
    paint.cells.assign(std::size_t(rows * cols), 0);
    for (int r = 0; r < rows; ++r) {
        const QString& text = diagram.rows[std::size_t(r)];
        // Cells start at 0, so a short row or a letter other than r and y leaves them empty.
        for (int c = 0; c < cols && c < text.size(); ++c)
            paint.cells[std::size_t(r * cols + c)] = text[c] == QLatin1Char('r') ? 1 : text[c] == QLatin1Char('y') ? 2 : 0;
    }
    // Points become cell indices: (5, 1) and (5, 4) of the goal page give 36 and 39, the two ends
    // of the line only.
    for (const auto& [r, c] : diagram.line) paint.winningLine.push_back(r * cols + c);
    if (diagram.aim) {
        paint.aim = diagram.aim;
        paint.aimDisc = 1;
        // Looks upward from the bottom for the first empty cell: on the drop page column 4 holds
        // discs in rows 5 and 4, so the aim lands in row 3.
        for (int r = rows - 1; r >= 0; --r) {
            if (paint.cells[std::size_t(r * cols + *diagram.aim)] == 0) {
                paint.aimRow = r;
                break;
            }
        }
    }
    paint.dark = dark;
    paint.dropMs = 1;
    paint.drop = 1;
    paint.line = 1;
    paint.pulse = 1;
    paint.flash = 0;
    return paint;
}

void paintConnect4DiagramMarks(QPainter& painter, const Connect4Geometry& g, const Connect4RuleDiagram& diagram)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // On the threat page these are red discs at (5, 1) and (5, 5), the two cells that would each
    // complete four with the red run in columns 2 to 4.
    for (const auto& [point, disc] : diagram.ghosts)
        paintConnect4Disc(painter, g.centre(point.first, point.second), disc, g.discRadius() * 0.92, 0.45);
    // Without a brush the rings are mere outlines that leave the discs under them visible; the pen
    // width scales with the cell.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kConnect4RingGold), 0.08 * g.cell));
    for (const auto& [r, c] : diagram.rings) painter.drawEllipse(g.centre(r, c), g.holeRadius() * 1.04, g.holeRadius() * 1.04);
    painter.restore();
}

Connect4Diagram::Connect4Diagram(Connect4RuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent)
{
    // Goes through the base class's diagram_, because the parameter has been moved from; the
    // height has to come from the same width, rows and columns that painting uses.
    fixHeight(geometry().height());
}

Connect4Geometry Connect4Diagram::geometry() const { return {width_, int(diagram_.rows.size()), 7}; }

void Connect4Diagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Connect4Paint paint = connect4DiagramPaint(diagram_, width_, dark_);
    paintConnect4(painter, Connect4Layer::all, paint);
    paintConnect4DiagramMarks(painter, paint.geometry, diagram_);
}

const GameTextTable& connect4RulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("connect4_rules_text.json"));
    return table;
}

RulesSheetOptions connect4RulesOptions() { return boardRulesOptions(); }

double connect4DiagramWidth(int windowWidth) { return boardDiagramWidth(windowWidth, kDiagramWidest); }

std::vector<RulesPage> connect4RulesPages(QWidget* context)
{
    // The cap is the constant that connect4DiagramWidth passes on too, so both work to the same
    // widest diagram.
    return boardRulesPages<Connect4Diagram>(context, connect4RulesTable(), kDiagramWidest, connect4RuleDiagrams());
}

QCoro::Task<void> showConnect4Rules(QWidget* context) { return showRulesSheet(context, connect4RulesPages(context), connect4RulesOptions()); }

} // namespace kavo::connect4
