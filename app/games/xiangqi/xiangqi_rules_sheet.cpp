// The xiangqi rules sheet and its diagrams.
#include "games/xiangqi/xiangqi_rules_sheet.h"

#include "games/shell/board_ink.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_sheet.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "verad/verad_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavo::xiangqi {
namespace {

using Point = XiangqiDiagramContent::Point;

// Describes board diagrams as plain content values, paints them, and pairs them with texts to make
// the pages of the rules sheet. showXiangqiRules starts the path: xiangqiRulesPages takes the
// content from the diagram functions and wraps it in XiangqiDiagram widgets, whose paint event
// hands it to the static paintDiagram. That function does the drawing and answers a record of what
// it drew. Points stay in board coordinates until at() turns them into pixels, and sizes in the
// painting are mostly fractions of one cell, so the same content scales with its width.
constexpr Piece red(int type) { return makePiece(kRed, type); }
constexpr Piece black(int type) { return makePiece(kBlack, type); }

// The width sets the scale, as a cell is width / files: five files across 200 pixels give cells of
// 40, and five ranks then make the height 200 too.
XiangqiDiagramContent window(int firstFile, int firstRank, int files, int ranks, double width, bool marks = true)
{
    XiangqiDiagramContent content;
    content.firstFile = firstFile;
    content.firstRank = firstRank;
    content.files = files;
    content.ranks = ranks;
    content.width = width;
    content.pointMarks = marks;
    return content;
}

// The arrow from one centre to another, moved sideways by the shift; answers the shaft's length.
double paintArrow(QPainter& painter, QPointF from, QPointF to, double c, double shift, QRgb colour)
{
    const QPointF v = to - from;
    const double length = std::hypot(v.x(), v.y());
    // Without this the division below would be by zero. The caller still records the 0, so
    // arrowShafts keeps one entry per arrow in the same order.
    if (length == 0) return 0;
    const QPointF u = v / length;
    // The normal turns round with the arrow's direction, so an arrow and its reverse given the
    // same shift move to opposite sides and do not overlap.
    const QPointF n = QPointF(-u.y(), u.x()) * shift;
    // A one-cell arrow with half a cell cut from each end would have no shaft left; with 0.2 c cut
    // it keeps 0.6 c. A six-cell arrow loses half a cell at each end and keeps 5 c.
    const double inset = length < 1.5 * c ? 0.2 * c : 0.5 * c;
    const QPointF start = from + u * inset + n;
    const QPointF end = to - u * inset + n;
    const QColor ink = boardInkAt(colour, 0.85);
    painter.setPen(QPen(ink, 0.08 * c, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(start, end);
    // The head runs from 0.12 c before the shaft's end to 0.14 c past it, so it covers the round
    // cap of the line.
    const QPointF base = end - u * 0.12 * c;
    const QPointF across = QPointF(-u.y(), u.x()) * 0.16 * c;
    QPainterPath head(end + u * 0.14 * c);
    head.lineTo(base + across);
    head.lineTo(base - across);
    head.closeSubpath();
    painter.fillPath(head, ink);
    const QPointF shaft = end - start;
    return std::hypot(shaft.x(), shaft.y());
}

// A diagram over its caption, which wraps within the diagram's width.
QWidget* captioned(QWidget* diagram, const QString& caption)
{
    // The item has no parent yet; WrapRow adopts it later. The diagram and the label become its
    // children and are deleted with it.
    auto* item = new QWidget;
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    diagram->setParent(item);
    column->addWidget(diagram, 0, Qt::AlignHCenter);
    QLabel* text = gameSheetText(caption, 13, 700, [](const VeradTokens& t) { return t.ink; }, Qt::AlignHCenter | Qt::AlignTop, item);
    text->setObjectName(QStringLiteral("rules-caption"));
    // The diagram has fixed its own size in its constructor, so its width can be read here before
    // any layout has run.
    text->setFixedWidth(std::max(diagram->width(), 96));
    column->addWidget(text, 0, Qt::AlignHCenter);
    return item;
}

// Items in centred rows that wrap to the width, so many apart across and down.
class WrapRow final : public QWidget {
public:
    // The row becomes the parent, so Qt deletes the items with it; items_ holds plain pointers
    // that keep the order.
    WrapRow(const std::vector<QWidget*>& items, int across, int down) : items_(items), across_(across), down_(down)
    {
        for (QWidget* item : items_) item->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // Measures with the same walk that places the items, so the height promised to a layout is the
    // height the rows take. Passing false leaves the items where they are.
    [[nodiscard]] int heightForWidth(int width) const override { return flow(width, false); }
    // The preferred size is one single row. Widths 96, 96 and 136 with 14 between them add up to
    // 370, and taking back the last gap gives 356; the clamp keeps an empty row at 0 instead of a
    // negative width.
    [[nodiscard]] QSize sizeHint() const override
    {
        int w = 0;
        for (QWidget* item : items_) w += item->sizeHint().width() + across_;
        return {std::max(0, w - across_), flow(std::max(0, w - across_), false)};
    }

protected:
    // There is no layout inside the row, so this is the one place where the items get their
    // geometry.
    void resizeEvent(QResizeEvent*) override { (void)flow(width(), true); }

private:
    // Fills rows greedily and answers the total height. At width 360 with gaps of 14, items 96,
    // 96, 136, 136, 136, 136, 136 wide break into rows of three (356), two (286) and two (286).
    int flow(int width, bool place) const
    {
        int y = 0;
        std::size_t first = 0;
        while (first < items_.size()) {
            // As many as fit, at least one.
            std::size_t last = first;
            int rowWidth = items_[first]->sizeHint().width();
            int rowHeight = items_[first]->sizeHint().height();
            while (last + 1 < items_.size() && rowWidth + across_ + items_[last + 1]->sizeHint().width() <= width) {
                ++last;
                rowWidth += across_ + items_[last]->sizeHint().width();
                rowHeight = std::max(rowHeight, items_[last]->sizeHint().height());
            }
            if (place) {
                // An item wider than the row starts at 0 and runs over on the right rather than
                // starting at a negative x.
                int x = std::max(0, (width - rowWidth) / 2);
                for (std::size_t i = first; i <= last; ++i) {
                    const QSize size = items_[i]->sizeHint();
                    items_[i]->setGeometry(x, y, size.width(), size.height());
                    x += size.width() + across_;
                }
            }
            y += rowHeight + down_;
            first = last + 1;
        }
        // Each row added a gap below itself, so the last one is taken back; with no items the
        // result is 0.
        return std::max(0, y - down_);
    }

    std::vector<QWidget*> items_;
    int across_;
    int down_;
};

} // namespace

bool XiangqiDiagramContent::contains(Point point) const
{
    // Both ranges are half-open: a window from file 2 and rank 5 with five of each holds files 2
    // to 6 and ranks 5 to 9.
    return point.first >= firstFile && point.first < firstFile + files && point.second >= firstRank && point.second < firstRank + ranks;
}

QPointF XiangqiDiagramContent::at(Point point) const
{
    const double c = cell();
    // Ranks count upwards while y grows downwards, hence the flip. With cells of 40 and that same
    // window, (4, 9) lands on (100, 20). Points outside the window get coordinates too, which
    // paintDiagram uses when it needs just the x of a file or the y of a rank.
    return {(point.first - firstFile + 0.5) * c, (firstRank + ranks - point.second - 1 + 0.5) * c};
}

XiangqiDiagram::XiangqiDiagram(XiangqiDiagramContent content, QWidget* parent) : QWidget(parent), content_(std::move(content))
{
    // Rounded up so a fractional size is not cut off: four ranks at 136 / 5 = 27.2 are 108.8 high
    // and get 109 pixels.
    setFixedSize(int(std::ceil(content_.width)), int(std::ceil(content_.height())));
    // Mouse events pass to whatever lies beneath, as if the diagram were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void XiangqiDiagram::paintEvent(QPaintEvent*)
{
    // Theme and font are looked up on each paint rather than kept, so a repaint is enough to show
    // a change of either. The record of what was drawn is dropped here.
    QPainter painter(this);
    paintDiagram(painter, content_, XiangqiBoardTheme::of(this), XiangqiPieceFont::of(this), pieces_);
}

// Paints back to front: wood, grid, marks, river words, glows, highlights, dashes, ghosts, pieces,
// arrows, then dots, rings and crosses. Moving a block changes what covers what. The painter's
// state is saved and restored round the whole, so the caller's pen and brush survive.
XiangqiDiagramDrawn XiangqiDiagram::paintDiagram(QPainter& painter, const XiangqiDiagramContent& d, const XiangqiBoardTheme& theme,
                                                 const XiangqiPieceFont& font, XiangqiPiecePainter& pieces)
{
    XiangqiDiagramDrawn drawn;
    const double c = d.cell();
    const double w = d.width;
    const double h = d.height();
    const int lastFile = d.firstFile + d.files - 1;
    const int lastRank = d.firstRank + d.ranks - 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The full board has 9 * 10 = 90 points, so any smaller window of it stays below the limit.
    drawn.planks = d.files * d.ranks > 89;
    paintXiangqiWood(painter, QRectF(0, 0, w, h), 0.22 * c, theme, c, drawn.planks, 5);

    QPen line(boardInkAt(theme.line, 0.86), std::max(0.035 * c, 1.0));
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    for (int rank = d.firstRank; rank <= lastRank; ++rank) {
        const double y = d.at({0, rank}).y();
        // A line stops at the outermost point where the board itself ends and runs to the
        // diagram's edge where the board goes on. With files 0 to 5 in cells of 35 it goes from
        // 17.5 to the full 210.
        const double x0 = d.firstFile > 0 ? 0 : d.at({0, rank}).x();
        const double x1 = lastFile == 8 ? d.at({8, rank}).x() : w;
        painter.drawLine(QPointF(x0, y), QPointF(x1, y));
    }
    // The river lies between ranks 4 and 5, so both have to be in the window. The inner files then
    // break between them, while files 0 and 8 run through as the board's border.
    const bool spansRiver = d.firstRank <= 4 && lastRank > 4;
    for (int file = d.firstFile; file <= lastFile; ++file) {
        const double x = d.at({file, 0}).x();
        const double top = lastRank == 9 ? d.at({file, 9}).y() : 0;
        const double bottom = d.firstRank > 0 ? h : d.at({file, 0}).y();
        if (spansRiver && file != 0 && file != 8) {
            drawn.interruptedFiles.push_back(file);
            painter.drawLine(QPointF(x, top), QPointF(x, d.at({file, 5}).y()));
            painter.drawLine(QPointF(x, d.at({file, 4}).y()), QPointF(x, bottom));
        } else {
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    }
    // The diagonals of both palaces. One is drawn when both its ends are in the window, so a
    // window that cuts a palace shows no partial cross.
    static constexpr std::array<std::pair<Point, Point>, 4> kPalace{
        {{{3, 0}, {5, 2}}, {{5, 0}, {3, 2}}, {{3, 7}, {5, 9}}, {{5, 7}, {3, 9}}}};
    for (const auto& [from, to] : kPalace)
        if (d.contains(from) && d.contains(to)) painter.drawLine(d.at(from), d.at(to));

    if (d.pointMarks) {
        // The painter holds its own copy of the pen, so thinning this one leaves the grid's pen
        // alone; it is handed to the mark painter below.
        line.setWidthF(std::max(0.03 * c, 1.0));
        static constexpr std::array<Point, 14> kMarks{{{1, 2}, {7, 2}, {1, 7}, {7, 7}, {0, 3}, {2, 3}, {4, 3},
                                                       {6, 3}, {8, 3}, {0, 6}, {2, 6}, {4, 6}, {6, 6}, {8, 6}}};
        for (const Point& point : kMarks) {
            // A mark under a piece is left out and not recorded either.
            if (!d.contains(point) || d.pieces.contains(point)) continue;
            drawn.pointMarks.push_back(point);
            paintXiangqiPointMark(painter, d.at(point), line, point.first > 0, point.first < 8, c);
        }
    }

    // The words sit at fixed distances from the left edge, 2.75 and 6.75 cells, which fit the
    // board only when all nine files show. On the full board y comes to 5 c, halfway down.
    if (d.files == 9 && spansRiver) {
        drawn.riverWords = true;
        QFont river = font.font(0.5 * c, 700);
        river.setLetterSpacing(QFont::AbsoluteSpacing, 0.5 * c);
        const double y = (d.at({0, 4}).y() + d.at({0, 5}).y()) / 2;
        // The trailing letter spacing is part of the laid-out box, so the words sit centred as written.
        paintXiangqiCenteredText(painter, QStringLiteral("楚河"), river, boardInkAt(theme.ink, 0.78).rgba(), QPointF(2.75 * c, y));
        paintXiangqiCenteredText(painter, QStringLiteral("汉界"), river, boardInkAt(theme.ink, 0.78).rgba(), QPointF(6.75 * c, y));
    }

    painter.setPen(Qt::NoPen);
    for (const Point& point : d.glows) {
        const QPointF centre = d.at(point);
        // Gradient and ellipse share one radius, so the glow has faded to nothing at its rim and
        // shows no edge.
        QRadialGradient glow(centre, 0.85 * c);
        glow.setColorAt(0, boardInkAt(0xFFFF3B30, 0.85));
        glow.setColorAt(1, boardInkAt(0xFFFF3B30, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, 0.85 * c, 0.85 * c);
    }
    // At 0.56 c this disc is larger than the 0.43 c given to the pieces, so a rim stays visible
    // round a piece painted over it.
    painter.setBrush(boardInkAt(0xFFFFC94A, 0.55));
    for (const Point& point : d.highlights) painter.drawEllipse(d.at(point), 0.56 * c, 0.56 * c);

    painter.setPen(QPen(boardInkAt(theme.capture, 0.85), 0.07 * c, Qt::SolidLine, Qt::RoundCap));
    for (const auto& [from, to] : d.dashes) {
        const QPointF a = d.at(from);
        const QPointF v = d.at(to) - a;
        const double length = std::hypot(v.x(), v.y());
        if (length == 0) continue;
        const QPointF u = v / length;
        // Dashes of 0.15 c start every 0.3 c, leaving equal gaps. They begin 0.55 c from the first
        // centre, and the last is clipped half a cell short of the second, so both points stay
        // clear.
        for (double s = 0.55 * c; s < length - 0.5 * c; s += 0.3 * c)
            painter.drawLine(a + u * s, a + u * std::min(s + 0.15 * c, length - 0.5 * c));
    }

    for (const auto& [point, piece] : d.ghosts) pieces.paint(painter, d.at(point), piece, font, 0.43 * c, 0, 0.38);
    for (const auto& [point, piece] : d.pieces) pieces.paint(painter, d.at(point), piece, font, 0.43 * c);

    for (const auto& [from, to] : d.arrows) {
        // An arrow whose reverse is also listed is moved aside. In cells of 35 each of the pair
        // shifts by 7, so they run 14 pixels apart.
        const bool twin = std::find(d.arrows.begin(), d.arrows.end(), std::pair(to, from)) != d.arrows.end();
        drawn.arrowShafts.push_back(paintArrow(painter, d.at(from), d.at(to), c, twin ? 0.2 * c : 0, theme.lastMove));
    }

    painter.setPen(Qt::NoPen);
    for (const Point& point : d.dots) {
        // A wider, faint white disc goes under each dot to set it off from the wood.
        painter.setBrush(QColor::fromRgba(0x66FFFFFF));
        painter.drawEllipse(d.at(point), 0.16 * c, 0.16 * c);
        painter.setBrush(boardInkAt(theme.target, 0.9));
        painter.drawEllipse(d.at(point), 0.12 * c, 0.12 * c);
    }
    // Without clearing the brush the rings would be filled with the colour of the dots.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(theme.capture), 0.07 * c));
    for (const Point& point : d.rings) painter.drawEllipse(d.at(point), 0.5 * c, 0.5 * c);
    painter.setPen(QPen(QColor::fromRgba(theme.capture), 0.09 * c, Qt::SolidLine, Qt::RoundCap));
    for (const Point& point : d.crosses) {
        const QPointF p = d.at(point);
        painter.drawLine(p + QPointF(-0.17 * c, -0.17 * c), p + QPointF(0.17 * c, 0.17 * c));
        painter.drawLine(p + QPointF(0.17 * c, -0.17 * c), p + QPointF(-0.17 * c, 0.17 * c));
    }
    painter.restore();
    return drawn;
}

const GameTextTable& xiangqiRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("xiangqi_rules_text.json"));
    return table;
}

QString xiangqiCaption(const QString& text)
{
    // The earlier of the two colons wins, whichever kind it is: with a full-width one at 4 and an
    // ASCII one at 9, the first four characters are kept. A text that starts with a colon gives an
    // empty caption.
    const qsizetype ascii = text.indexOf(QLatin1Char(':'));
    const qsizetype wide = text.indexOf(QChar(0xFF1A));
    qsizetype cut = -1;
    if (ascii >= 0) cut = ascii;
    if (wide >= 0 && (cut < 0 || wide < cut)) cut = wide;
    return cut < 0 ? text : text.left(cut);
}

XiangqiDiagramContent xiangqiGoalDiagram()
{
    XiangqiDiagramContent d = window(2, 5, 5, 5, 200);
    // The cannon on (4, 5) checks the king over the horse. The horse covers (3, 9) and (5, 9), and
    // a step to (4, 8) stays in the cannon's line, so the three crosses are the king's three
    // steps.
    d.pieces = {{{4, 9}, black(kKing)}, {{4, 7}, red(kHorse)}, {{4, 5}, red(kCannon)}};
    d.crosses = {{3, 9}, {5, 9}, {4, 8}};
    d.glows = {{4, 9}};
    return d;
}

XiangqiDiagramContent xiangqiBoardDiagram()
{
    XiangqiDiagramContent d = window(0, 0, 9, 10, 250);
    const XiangqiPosition start = positionFromFen();
    // Squares are numbered in rows of 16 with three rows before rank 0: square 52 is file 52 % 16
    // = 4 and rank 52 / 16 - 3 = 0.
    for (const Square square : allSquares())
        if (const Piece piece = start.at(square); piece != 0) d.pieces[{square % 16, square / 16 - 3}] = piece;
    return d;
}

// The order matters: xiangqiRulesPages names entry i as piece type i + 1, so a reordered list
// would carry the wrong captions.
std::vector<XiangqiDiagramContent> xiangqiMoveDiagrams()
{
    const auto mini = [](int firstFile, int firstRank, int files, int ranks, double width, std::map<Point, Piece> pieces,
                         std::set<Point> dots) {
        XiangqiDiagramContent d = window(firstFile, firstRank, files, ranks, width, false);
        d.pieces = std::move(pieces);
        d.dots = std::move(dots);
        return d;
    };
    // The pawn on (4, 5) is the screen. Quiet moves up the file stop at the cannon itself, and the
    // horse just behind the pawn is ringed as the capture.
    XiangqiDiagramContent cannon = mini(2, 2, 5, 5, 136, {{{4, 4}, red(kCannon)}, {{4, 5}, black(kPawn)}, {{4, 6}, black(kHorse)}},
                                        {{2, 4}, {3, 4}, {5, 4}, {6, 4}, {4, 2}, {4, 3}});
    cannon.rings = {{4, 6}};
    // The last diagram holds two pawns for comparison: the one on (2, 3) has not crossed the river
    // and may only step forward, while the one on (5, 5) has crossed and may also go sideways.
    return {
        mini(3, 0, 3, 3, 96, {{{4, 1}, red(kKing)}}, {{3, 1}, {5, 1}, {4, 0}, {4, 2}}),
        mini(3, 0, 3, 3, 96, {{{4, 1}, red(kAdvisor)}}, {{3, 0}, {5, 0}, {3, 2}, {5, 2}}),
        mini(2, 0, 5, 5, 136, {{{4, 2}, red(kElephant)}}, {{2, 0}, {6, 0}, {2, 4}, {6, 4}}),
        mini(2, 2, 5, 5, 136, {{{4, 4}, red(kHorse)}}, {{3, 6}, {5, 6}, {2, 5}, {6, 5}, {2, 3}, {6, 3}, {3, 2}, {5, 2}}),
        mini(2, 2, 5, 5, 136, {{{4, 4}, red(kRook)}}, {{2, 4}, {3, 4}, {5, 4}, {6, 4}, {4, 2}, {4, 3}, {4, 5}, {4, 6}}),
        cannon,
        mini(2, 3, 5, 4, 136, {{{2, 3}, red(kPawn)}, {{5, 5}, red(kPawn)}}, {{2, 4}, {5, 6}, {4, 5}, {6, 5}}),
    };
}

std::vector<XiangqiDiagramContent> xiangqiBlockDiagrams()
{
    XiangqiDiagramContent leg = window(2, 2, 5, 5, 132);
    // The pawn stands right in front of the horse, which rules out both jumps that begin in that
    // direction, (3, 6) and (5, 6). The other six stay open.
    leg.pieces = {{{4, 4}, red(kHorse)}, {{4, 5}, black(kPawn)}};
    leg.dots = {{2, 5}, {6, 5}, {2, 3}, {6, 3}, {3, 2}, {5, 2}};
    leg.crosses = {{3, 6}, {5, 6}};
    leg.highlights = {{4, 5}};
    XiangqiDiagramContent eye = window(2, 0, 5, 5, 132);
    // (3, 3) is the midpoint between the elephant on (4, 2) and (2, 4), so that one diagonal is
    // closed and the other three remain.
    eye.pieces = {{{4, 2}, red(kElephant)}, {{3, 3}, black(kPawn)}};
    eye.dots = {{2, 0}, {6, 0}, {6, 4}};
    eye.crosses = {{2, 4}};
    eye.highlights = {{3, 3}};
    return {leg, eye};
}

XiangqiDiagramContent xiangqiCannonDiagram()
{
    XiangqiDiagramContent d = window(0, 1, 5, 8, 170);
    // One piece, the red pawn, stands between the cannon and the rook, so the rook can be taken.
    // Nothing stands between the cannon and the horse on (4, 2), so that capture is crossed out.
    d.pieces = {{{1, 2}, red(kCannon)}, {{1, 5}, red(kPawn)}, {{1, 8}, black(kRook)}, {{4, 2}, black(kHorse)}};
    d.dots = {{1, 1}, {1, 3}, {1, 4}, {0, 2}, {2, 2}, {3, 2}};
    d.rings = {{1, 8}};
    d.crosses = {{4, 2}};
    d.arrows = {{{1, 2}, {1, 8}}};
    return d;
}

XiangqiDiagramContent xiangqiFaceDiagram()
{
    XiangqiDiagramContent d = window(2, 0, 5, 10, 132);
    // With no piece between them on file 3, the red king stepping to (3, 0) would face the black
    // one; the dashes trace that open file.
    d.pieces = {{{3, 9}, black(kKing)}, {{4, 0}, red(kKing)}};
    d.dots = {{4, 1}, {5, 0}};
    d.crosses = {{3, 0}};
    d.dashes = {{{3, 0}, {3, 9}}};
    return d;
}

XiangqiDiagramContent xiangqiEndDiagram()
{
    XiangqiDiagramContent d = window(0, 6, 6, 4, 210);
    // The rook checks along rank 9, the king steps down to (4, 8), the rook follows to (0, 8), and
    // both go back. The ghosts are the second half of the cycle, and each move is listed with its
    // reverse so the arrows pair up.
    d.pieces = {{{4, 9}, black(kKing)}, {{0, 9}, red(kRook)}, {{5, 9}, black(kAdvisor)}};
    d.ghosts = {{{0, 8}, red(kRook)}, {{4, 8}, black(kKing)}};
    d.glows = {{4, 9}};
    d.arrows = {{{0, 9}, {0, 8}}, {{0, 8}, {0, 9}}, {{4, 9}, {4, 8}}, {{4, 8}, {4, 9}}};
    return d;
}

std::vector<RulesPage> xiangqiRulesPages(QWidget* context)
{
    const auto text = [context](const char* key) { return boardRulesText(xiangqiRulesTable(), context, QString::fromLatin1(key)); };
    std::vector<QWidget*> moves;
    const std::vector<XiangqiDiagramContent> small = xiangqiMoveDiagrams();
    for (std::size_t i = 0; i < small.size(); ++i)
        moves.push_back(captioned(new XiangqiDiagram(small[i]), xiangqiPieceName(context, int(i) + 1)));
    const std::vector<XiangqiDiagramContent> blocks = xiangqiBlockDiagrams();
    const std::vector<QWidget*> blocked{
        captioned(new XiangqiDiagram(blocks[0]), xiangqiCaption(xqTexts().text(context, QStringLiteral("ill_horse_leg")))),
        captioned(new XiangqiDiagram(blocks[1]), xiangqiCaption(xqTexts().text(context, QStringLiteral("ill_elephant_eye")))),
    };
    // The diagrams and rows are made without a parent, so nothing deletes them until a widget
    // adopts them.
    return {
        RulesPage{text("goal_t"), new XiangqiDiagram(xiangqiGoalDiagram()), text("goal_b")},
        RulesPage{text("board_t"), new XiangqiDiagram(xiangqiBoardDiagram()), text("board_b")},
        RulesPage{text("moves_t"), new WrapRow(moves, 14, 12), text("moves_b")},
        RulesPage{text("block_t"), new WrapRow(blocked, 14, 10), text("block_b")},
        RulesPage{text("cannon_t"), new XiangqiDiagram(xiangqiCannonDiagram()), text("cannon_b")},
        RulesPage{text("face_t"), new XiangqiDiagram(xiangqiFaceDiagram()), text("face_b")},
        RulesPage{text("end_t"), new XiangqiDiagram(xiangqiEndDiagram()), text("end_b")},
    };
}

RulesSheetOptions xiangqiRulesOptions()
{
    RulesSheetOptions options;
    options.heightFactor = 0.82;
    options.minHeight = 440;
    options.maxHeight = 720;
    return options;
}

QCoro::Task<void> showXiangqiRules(QWidget* context)
{
    // QCoro tasks start at once, so the pages are built during the call itself and the context has
    // to be alive then. The task ends when the sheet's own task does.
    auto pages = xiangqiRulesPages(context);
    auto shown = showRulesSheet(context, std::move(pages), xiangqiRulesOptions());
    co_await std::move(shown);
}

} // namespace kavo::xiangqi
