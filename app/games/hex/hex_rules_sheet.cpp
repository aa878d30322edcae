// The hex rules sheet and its diagrams.
#include "games/hex/hex_rules_sheet.h"

#include "games/hex/hex_board_layout.h"
#include "games/hex/hex_board_painter.h"
#include "games/hex/hex_position.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::hex {

// The widest the rules diagrams grow.
constexpr double kDiagramWidest = 340;

namespace {

// Describes five small boards as plain data, builds them once and turns them into rules pages
// whose widgets draw them with the real board's layout and stone painters. A diagram stores stones
// and marks but no chain: path() runs the game's own connection search on the stones, so the glow
// follows whatever is placed. HexDiagram fixes its height from its width and passes its diagram to
// paintHexDiagram, which does all the drawing.
constexpr QRgb kDiagramNavy = 0xFF1B2440;

std::vector<std::pair<QString, HexRuleDiagram>> buildHexDiagrams()
{
    HexRuleDiagram goal;
    // Each red cell touches the next, one row down in the same column or one to the left: 2, 7,
    // 11, 16, 20 runs from the top row to the bottom row.
    for (int c : {2, 7, 11, 16, 20}) goal.stones[c] = kHexRed;
    for (int c : {8, 10, 12, 17}) goal.stones[c] = kHexBlue;
    goal.pathWinner = kHexRed;

    HexRuleDiagram adj;
    adj.stones[12] = kHexRed;
    adj.dots = {7, 8, 11, 13, 16, 17};

    HexRuleDiagram bridge;
    // Cells 6 and 12 share the neighbours 7 and 11. Blue has taken 7, so the ring marks 11 as the
    // cell that still joins them; the dots 22 and 23 are the two ways from 18 to the bottom row.
    for (int c : {6, 12, 18}) bridge.stones[c] = kHexRed;
    bridge.stones[7] = kHexBlue;
    bridge.dots = {22, 23};
    bridge.rings = {11};

    HexRuleDiagram swap;
    swap.stones[12] = kHexRed;
    swap.labels[12] = QStringLiteral("1");

    HexRuleDiagram nodraw;
    // The 25 letters are the rows read in order, five at a time. Blue joins left to right through
    // 10, 6, 7, 8, 9, which shuts red's top stones off from the bottom.
    const QString pattern = QStringLiteral("RRBRRRBBBBBBRRRRBRBRBRRBB");
    for (int c = 0; c < 25; ++c) nodraw.stones[c] = pattern[c] == QLatin1Char('R') ? kHexRed : kHexBlue;
    nodraw.pathWinner = kHexBlue;

    return {{QStringLiteral("goal"), goal},
            {QStringLiteral("adj"), adj},
            {QStringLiteral("bridge"), bridge},
            {QStringLiteral("swap"), swap},
            {QStringLiteral("nodraw"), nodraw}};
}

} // namespace

std::vector<int> HexRuleDiagram::path() const
{
    if (!pathWinner) return {};
    std::vector<std::uint8_t> board(std::size_t(size * size), 0);
    // Cells without an entry stay 0, the empty value, and a stone keyed outside the board is
    // skipped because the key is used as an index.
    for (const auto& [cell, stone] : stones)
        if (cell >= 0 && cell < int(board.size())) board[cell] = std::uint8_t(stone);
    return hexConnection(board, size, *pathWinner);
}

const std::vector<std::pair<QString, HexRuleDiagram>>& hexRuleDiagrams()
{
    // Built once and never changed.
    static const std::vector<std::pair<QString, HexRuleDiagram>> diagrams = buildHexDiagrams();
    return diagrams;
}

const HexRuleDiagram* hexRuleDiagram(const QString& page)
{
    // The list is a static returned by reference, so the address handed out stays valid for the
    // rest of the program.
    for (const auto& [key, diagram] : hexRuleDiagrams())
        if (key == page) return &diagram;
    return nullptr;
}

// paintHexDiagram tests the same length for itself, so a new threshold has to go into both places.
bool hexDiagramGlows(const HexRuleDiagram& diagram) { return diagram.path().size() > 3; }

QRgb hexDiagramLabelColour(const HexRuleDiagram& diagram, int cell, bool dark)
{
    return dark || diagram.stones.contains(cell) ? 0xFFFFFFFF : kDiagramNavy;
}

void paintHexDiagram(QPainter& p, const HexRuleDiagram& diagram, QSizeF size, bool dark, QRgb primary, const QString& fontFamily)
{
    const HexLayout layout(diagram.size, size, false, 1.0);
    const double s = layout.scale();
    // The stone measure, from which dots and rings take their size: at a scale of 50 it is 20,
    // giving dots of radius 6.4 and rings of radius 21, just outside it.
    const double a = 0.4 * s;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintHexStatic(p, layout, HexPalette::of(dark), false, fontFamily);
    const std::vector<int> path = diagram.path();
    const bool glows = path.size() > 3;
    if (glows) {
        QPainterPath glow;
        glow.setFillRule(Qt::WindingFill);
        // The chain's hexagons are gathered into one path and filled once beneath the stones, so
        // the translucent gold does not build up cell by cell. The line further down comes after
        // the stones, or they would cover it.
        for (int c : path) glow.addPath(layout.hexagon(c, 0.98));
        QColor gold = QColor::fromRgba(kHexGold);
        gold.setAlphaF(0.4f);
        fillHexSoft(p, glow.simplified(), gold, 0.12 * s);
    }
    for (const auto& [cell, stone] : diagram.stones) paintHexStone(p, layout.cell(cell), stone, a);
    if (glows) {
        QPainterPath line(layout.cell(path[0]));
        for (std::size_t i = 1; i < path.size(); ++i) line.lineTo(layout.cell(path[i]));
        QColor gold = QColor::fromRgba(kHexGold);
        gold.setAlphaF(0.45f);
        strokeHexSoft(p, line, gold, 0.3 * s, 0.14 * s);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(kHexPaleGold), 0.08 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(line);
    }
    QColor dot = QColor::fromRgba(primary);
    dot.setAlphaF(0.85f);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    for (int cell : diagram.dots) p.drawEllipse(layout.cell(cell), 0.32 * a, 0.32 * a);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kHexGold), 0.08 * s));
    for (int cell : diagram.rings) p.drawEllipse(layout.cell(cell), 1.05 * a, 1.05 * a);
    for (const auto& [cell, text] : diagram.labels) {
        QFont font(fontFamily);
        // A pixel size must be above zero, hence the floor of 1 for very small diagrams; a scale
        // of 40 gives 14.
        font.setPixelSize(std::max(1, int(std::lround(0.36 * s))));
        font.setWeight(QFont::ExtraBold);
        p.setFont(font);
        p.setPen(QColor::fromRgba(hexDiagramLabelColour(diagram, cell, dark)));
        const QPointF c = layout.cell(cell);
        p.drawText(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), Qt::AlignCenter, text);
    }
    p.restore();
}

double HexDiagram::heightFor(double width)
{
    // Only the ratio of the two spans is used, so a 1 × 1 area will do. The 5 has to agree with
    // the default size of HexRuleDiagram.
    const QSizeF span = HexLayout(5, QSizeF(1, 1), false, 1.0).outlineSpan(false);
    return width * span.height() / span.width();
}

HexDiagram::HexDiagram(HexRuleDiagram diagram, double width, bool dark, QWidget* parent)
    : BoardDiagramView(std::move(diagram), width, dark, parent)
{
    fixHeight(heightFor(width_));
}

void HexDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHexDiagram(painter, diagram_, QSizeF(width_, heightFor(width_)), dark_, gameTokens(this).accent, font().family());
}

const GameTextTable& hexRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("hex_rules_text.json"));
    return table;
}

RulesSheetOptions hexRulesOptions() { return boardRulesOptions(); }

// Shares its upper limit with hexRulesPages, which keeps this width in line with the pages.
double hexDiagramWidth(int windowWidth) { return boardDiagramWidth(windowWidth, kDiagramWidest); }

std::vector<RulesPage> hexRulesPages(QWidget* context)
{
    return boardRulesPages<HexDiagram>(context, hexRulesTable(), kDiagramWidest, hexRuleDiagrams());
}

QCoro::Task<void> showHexRules(QWidget* context) { return showRulesSheet(context, hexRulesPages(context), hexRulesOptions()); }

} // namespace kavo::hex
