// The go rules sheet and its diagrams.
#include "games/go/go_rules_sheet.h"

#include "games/go/go_board_painter.h"
#include "games/go/go_position.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_rules_pages.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace kavo::go {

// The widest the rules diagrams grow.
constexpr double kDiagramWidest = 300;

namespace {

using Point = GoRuleDiagram::Point;
// Used as the index stride, the grid size and the board size handed to goScore, so diagram points
// must have column and row within 0..6.
constexpr int kDiagramLines = 7;
// Measured in cells. The 7.24 in paintGoDiagram and GoDiagram::cell() follows from it: 6 cells
// between the outer lines plus 2 × 0.62 of margin. A change here or to the line count has to reach
// both divisors.
constexpr double kDiagramMargin = 0.62;

// Row by row, the order goScore expects: column 2, row 4 gives 4 × 7 + 2 = 30.
int pointIndex(Point p) { return p.second * kDiagramLines + p.first; }

// White is written after Black through operator[], so a point listed for both ends up white.
GoRuleDiagram diagramWith(std::vector<Point> black, std::vector<Point> white)
{
    GoRuleDiagram d;
    for (const Point& p : black) d.stones[p] = kGoBlack;
    for (const Point& p : white) d.stones[p] = kGoWhite;
    return d;
}

// Joins column stretches with insert, which keeps an existing entry: where two stretches share a
// point, the earlier one wins.
GoRuleDiagram diagramOfColumns(const std::vector<std::map<Point, int>>& stretches)
{
    GoRuleDiagram d;
    for (const auto& stretch : stretches) d.stones.insert(stretch.begin(), stretch.end());
    return d;
}

std::vector<std::pair<QString, GoRuleDiagram>> makeGoDiagrams()
{
    // Two unbroken walls split the board. Black has 7 stones and 16 points behind them, White 7
    // and 19, so the count gives 23 to 26 and no neutral point.
    GoRuleDiagram goal = diagramWith({{2, 0}, {2, 1}, {3, 2}, {3, 3}, {2, 4}, {2, 5}, {2, 6}},
                                     {{3, 0}, {3, 1}, {4, 2}, {4, 3}, {3, 4}, {3, 5}, {3, 6}});
    goal.territory = true;
    // The marked liberties are written out by hand, not derived from the stones, so moving a stone
    // means editing them too: six for the black pair, two for the white corner stone.
    GoRuleDiagram lib = diagramWith({{3, 3}, {4, 3}}, {{0, 0}});
    lib.liberties = {{3, 2}, {4, 2}, {2, 3}, {5, 3}, {3, 4}, {4, 4}, {1, 0}, {0, 1}};
    // Each black chain has one liberty left, and the labels stand on it: A under the single stone,
    // B under the pair.
    GoRuleDiagram cap = diagramWith({{2, 3}, {5, 1}, {5, 2}}, {{2, 2}, {1, 3}, {3, 3}, {5, 0}, {4, 1}, {6, 1}, {4, 2}, {6, 2}});
    cap.labels = {{{2, 4}, QStringLiteral("A")}, {{5, 3}, QStringLiteral("B")}};
    // Black's stone on (3, 3) has only (2, 3) as a liberty, and that point is ringed by black
    // stones. A white stone there would take (3, 3) straight back, which is the repetition the
    // square marks.
    GoRuleDiagram ko = diagramWith({{2, 2}, {1, 3}, {2, 4}, {3, 3}}, {{3, 2}, {4, 3}, {3, 4}});
    ko.koMark = Point{2, 3};
    ko.lastMove = Point{3, 3};
    GoRuleDiagram suicide = diagramWith({{1, 0}, {0, 1}, {4, 3}, {3, 4}, {5, 4}, {4, 5}}, {});
    // All neighbours of both points are black: two for the corner, four for (4, 4). A white stone
    // on either would have no liberty and capture nothing.
    suicide.forbidden = {{0, 0}, {4, 4}};
    GoRuleDiagram eyes = diagramWith({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {1, 5}, {3, 5}, {0, 6}, {1, 6}, {2, 6}, {3, 6}},
                                     {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {4, 4}, {4, 5}, {4, 6}});
    eyes.eyes = {{0, 5}, {2, 5}};
    // The walls part below row 3, leaving (3, 4), (3, 5) and (3, 6) between both colours. They
    // stay neutral: Black counts 7 + 14 = 21, White 8 + 17 = 25, and 21 + 25 + 3 = 49.
    GoRuleDiagram count = diagramOfColumns(
        {goColumnStones(2, 0, 6, kGoBlack), goColumnStones(3, 0, 3, kGoWhite), goColumnStones(4, 3, 6, kGoWhite)});
    count.territory = true;
    GoRuleDiagram dead = diagramOfColumns({goColumnStones(2, 0, 6, kGoBlack), goColumnStones(3, 0, 6, kGoWhite)});
    // Each of these two stones stands inside the other side's area and is listed in dead as well.
    // The stone entry gets it drawn, the dead entry gets it emptied for the count, which then
    // reads 21 to 28.
    dead.stones[{5, 2}] = kGoBlack;
    dead.stones[{0, 3}] = kGoWhite;
    dead.dead = {{0, 3}, {5, 2}};
    dead.territory = true;
    return {{QStringLiteral("goal"), goal},       {QStringLiteral("lib"), lib},   {QStringLiteral("cap"), cap},
            {QStringLiteral("ko"), ko},           {QStringLiteral("suicide"), suicide}, {QStringLiteral("eyes"), eyes},
            {QStringLiteral("count"), count},     {QStringLiteral("dead"), dead}};
}

} // namespace

// A first row below the last one on the board gives an empty map, since the loop never runs.
std::map<GoRuleDiagram::Point, int> goColumnStones(int column, int firstRow, int lastRow, int stone)
{
    std::map<Point, int> stones;
    for (int row = firstRow; row <= lastRow; ++row) stones[{column, row}] = stone;
    return stones;
}

// The table lives until the program ends, so references to it, and the pointers goRuleDiagram
// takes into it, stay valid.
const std::vector<std::pair<QString, GoRuleDiagram>>& goRuleDiagrams()
{
    // A constant table, built once at its first use.
    static const std::vector<std::pair<QString, GoRuleDiagram>> diagrams = makeGoDiagrams();
    return diagrams;
}

// Compares topics one by one, exactly and with case. Callers have to check for null before using
// the result.
const GoRuleDiagram* goRuleDiagram(const QString& topic)
{
    for (const auto& [key, diagram] : goRuleDiagrams())
        if (key == topic) return &diagram;
    return nullptr;
}

// Lays the stones on a bare board and lets goScore decide. A dead stone's point takes the colour
// of the area around it: in "dead" the white stone on (0, 3) is index 21 and comes back as 1,
// black.
std::vector<int> goDiagramOwners(const GoRuleDiagram& d)
{
    GoCells board(kDiagramLines * kDiagramLines, 0);
    for (const auto& [point, stone] : d.stones) board[pointIndex(point)] = std::uint8_t(stone);
    std::vector<int> dead;
    for (const Point& point : d.dead) dead.push_back(pointIndex(point));
    const GoScore score = goScore(board, kDiagramLines, dead, 0);
    // The iterator pair widens the byte owners to int, which a plain return of score.owner could
    // not do.
    return {score.owner.begin(), score.owner.end()};
}

// Paints from the bottom up: wood, grid, territory, liberty dots, stones, then the marks that must
// stay visible on top of stones. Reordering the blocks would hide some of them.
void paintGoDiagram(QPainter& p, const GoRuleDiagram& d, double S, bool dark, const QString& fontFamily,
                    RecordedPictureCache& woods)
{
    // Everything scales from the cell. At a width of 300 the cell is about 41.4, the stone radius
    // 19.5, the margin 25.7 and the grid 248.6 wide.
    const double cell = S / 7.24;
    const double a = 0.47 * cell;
    const double m = kDiagramMargin * cell;
    const double span = (kDiagramLines - 1) * cell;
    const GoWood& wood = GoWood::of(dark);
    const auto at = [cell, m](Point point) { return QPointF(m + point.first * cell, m + point.second * cell); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPicture(QPointF(0, 0), goWoodPicture(woods, QSizeF(S, S), dark));

    // The floor of 0.8 keeps the lines from fading on small diagrams; it takes over once a cell is
    // narrower than about 26.7.
    p.setPen(QPen(boardInkAt(wood.lines, 0.8), std::max(0.8, 0.03 * cell), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < kDiagramLines; ++i) {
        p.drawLine(QPointF(m, m + i * cell), QPointF(m + span, m + i * cell));
        p.drawLine(QPointF(m + i * cell, m), QPointF(m + i * cell, m + span));
    }
    // The frame goes over the outer grid lines with a heavier pen, and the mitred joins keep its
    // corners sharp.
    p.setPen(QPen(boardInkAt(wood.lines, 0.9), std::max(1.2, 0.05 * cell), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(m, m, span, span));

    // Stays empty without territory, so owners may only be indexed under the same d.territory
    // test, as both blocks below do.
    const std::vector<int> owners = d.territory ? goDiagramOwners(d) : std::vector<int>{};
    if (d.territory) {
        for (int row = 0; row < kDiagramLines; ++row)
            for (int column = 0; column < kDiagramLines; ++column) {
                const Point point{column, row};
                // Occupied points are left out, the dead stones among them; those get their square
                // in a later pass. Owner 0 is a neutral point and gets none.
                if (!d.stones.contains(point) && owners[pointIndex(point)] != 0)
                    paintGoTerritory(p, at(point), owners[pointIndex(point)], cell, 1);
            }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF2F7DE1));
    for (const Point& point : d.liberties) p.drawEllipse(at(point), 0.13 * cell, 0.13 * cell);
    for (const auto& [point, stone] : d.stones) {
        const bool dead = d.dead.contains(point);
        paintGoStone(p, at(point), stone, pointIndex(point), a, 0, dead ? 0.5 : 1);
        if (!dead) continue;
        const double half = 0.38 * a;
        const QPointF c = at(point);
        // The cross takes the ink that contrasts with its stone: white on black, near black on
        // white.
        p.setPen(QPen(boardInkAt(stone == kGoBlack ? 0xFFFFFFFF : kGoNearBlack, 0.7), 0.07 * cell, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
        p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
    }
    // A second pass, because these squares must lie over the stones just drawn. A dead point that
    // holds no stone is skipped, as the first pass has already treated it as an empty point.
    if (d.territory) {
        // The dead stones' squares, for the side whose area takes them.
        for (const Point& point : d.dead)
            if (d.stones.contains(point)) paintGoTerritory(p, at(point), owners[pointIndex(point)], cell, 0.45);
    }
    // The contains test guards the at() below, which throws for a missing key; a last move without
    // a stone is simply not marked.
    if (d.lastMove && d.stones.contains(*d.lastMove)) {
        const bool black = d.stones.at(*d.lastMove) == kGoBlack;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(black ? QColor(Qt::white) : QColor::fromRgba(kGoMarkRed), 0.08 * cell));
        p.drawEllipse(at(*d.lastMove), 0.46 * a, 0.46 * a);
    }
    if (d.koMark) {
        const double half = 0.23 * cell;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(kGoAlarmRed), 0.075 * cell, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(at(*d.koMark) - QPointF(half, half), QSizeF(2 * half, 2 * half)));
    }
    for (const Point& point : d.forbidden) paintBoardDiagramCross(p, at(point), 0.3 * cell, 0.2 * cell, 0.09 * cell, kGoAlarmRed);
    // The liberty dots set a solid blue brush, and only the last-move and ko blocks clear it.
    // Without this line a diagram having neither could get filled discs instead of rings.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(0xFF2E9E5B), 0.08 * cell));
    for (const Point& point : d.eyes) p.drawEllipse(at(point), 0.3 * cell, 0.3 * cell);
    for (const auto& [point, text] : d.labels) {
        const auto stone = d.stones.find(point);
        if (stone == d.stones.end()) {
            // The disc hides the lines under the letter.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(wood.tones[0]));
            p.drawEllipse(at(point), 0.3 * cell, 0.3 * cell);
        }
        // A letter on an empty point is red on its disc; on a stone it takes the contrasting ink.
        const QRgb ink = stone == d.stones.end() ? kGoAlarmRed : stone->second == kGoBlack ? 0xFFFFFFFF : kGoNearBlack;
        paintGoText(p, text, at(point), 0.44 * cell, 800, QColor::fromRgba(ink), fontFamily);
    }
    p.restore();
}

GoDiagram::GoDiagram(GoRuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent)
{
    // The height follows the width held by the base class, which keeps the view square.
    fixHeight(width_);
}

QPointF GoDiagram::pointCentre(GoRuleDiagram::Point point) const
{
    // Must match the mapping in paintGoDiagram, or positions asked for here drift from what is
    // painted. At a width of 362 the cell is 50 and point (3, 3) lies at 3.62 × 50 = 181, the
    // exact middle.
    return {(kDiagramMargin + point.first) * cell(), (kDiagramMargin + point.second) * cell()};
}

// The rounded clip is set before painting, since paintGoDiagram fills the full square with wood.
// The cache is a member, so it outlives a single paint.
void GoDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, width_, width_), 12, 12);
    painter.setClipPath(box);
    paintGoDiagram(painter, diagram_, width_, dark_, font().family(), woods_);
}

const GameTextTable& goRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("go_rules_text.json"));
    return table;
}

RulesSheetOptions goRulesOptions() { return boardRulesOptions(); }

// Uses the same upper limit as goRulesPages, so the width reported here and the pages' diagrams
// stay bound by one constant.
double goDiagramWidth(int windowWidth) { return boardDiagramWidth(windowWidth, kDiagramWidest); }

std::vector<RulesPage> goRulesPages(QWidget* context)
{
    return boardRulesPages<GoDiagram>(context, goRulesTable(), kDiagramWidest, goRuleDiagrams());
}

// Not a coroutine itself: the pages and options are built at the call, and the task of
// showRulesSheet is handed on to the caller.
QCoro::Task<void> showGoRules(QWidget* context) { return showRulesSheet(context, goRulesPages(context), goRulesOptions()); }

} // namespace kavo::go
